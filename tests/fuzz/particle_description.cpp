// Fuzzes reading and checking a particle-system description: any bytes are
// either refused with io::IOException or give a description whose counts,
// frame grid and restart values are usable without reaching an assertion.

#include <hgr/ParticleSystem.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Ptr.h>
#include <math/float3x3.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    io::ByteArrayInputStream in(data, static_cast<int>(size));
    lang::Ptr<hgr::ParticleSystem::Description> desc = new hgr::ParticleSystem::Description;
    try
    {
        desc->read(&in);
        desc->check("fuzz");
    }
    catch (const io::IOException&)
    {
        return 0;
    }

    Check(desc->systemMaxEmissions >= 1 && desc->emissionMaxParticles >= 1);
    Check(desc->systemMaxEmissions * desc->emissionMaxParticles <= hgr::ParticleSystem::MAX_PARTICLES);
    Check(desc->textureFrames >= 1 && desc->textureFrames <= hgr::ParticleSystem::MAX_TEXTURE_FRAMES);
    Check(desc->textureAnimation != hgr::ParticleSystem::ANIM_COUNT);
    Check(desc->view != hgr::ParticleSystem::VIEW_COUNT);
    Check(desc->systemLimitKill != hgr::ParticleSystem::KILL_COUNT);
    Check(desc->emissionLimitKill != hgr::ParticleSystem::KILL_COUNT);

    // What a restart does with the description; each call asserts on what
    // check should have refused.
    (void)desc->systemStopTime.getRandomFloat();
    (void)desc->systemLifeTime.getRandomFloat();
    math::float3x3 basis;
    basis.generateOrthonormalBasisFromZ(desc->particleUserNormal);
    return 0;
}
