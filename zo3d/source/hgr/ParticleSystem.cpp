/*
 * Builds a particle-system node from a description file. load reads and checks a fresh
 * Description, gets its texture and shader through a resource manager, and only then swaps it in.
 * refreshCachedValues then reserves emission storage and fills the frame-grid cache, and restart
 * resets the run state with freshly sampled times. Both follow every load and every copy, in that
 * order.
 */
#include <hgr/ParticleSystem.h>

#include <gr/Context.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <hgr/DefaultResourceManager.h>
#include <io/FileInputStream.h>
#include <io/PathName.h>
#include <lang/Float.h>
#include <lang/assert.h>

namespace hgr
{

namespace
{

/** Longest folder accepted for textures and shaders. */
const int MAX_FOLDER = 249;

/** The folder part of a file name (up to and including its last separator), cut to MAX_FOLDER characters. */
lang::String folderOf(const lang::String& fileName)
{
    int end = fileName.length();
    // Walks back to the last '/' or '\\': "fx/smoke.txt" gives "fx/", and a name without a
    // separator gives an empty folder.
    while (end > 0 && fileName[end - 1] != '/' && fileName[end - 1] != '\\')
        --end;
    if (end > MAX_FOLDER)
        end = MAX_FOLDER;
    return fileName.substring(0, end);
}

lang::String folderFor(const lang::String& path, const lang::String& fileName)
{
    if (path.empty())
        return folderOf(fileName);
    ZO_ASSERT(path.length() <= MAX_FOLDER);
    return path;
}

} // namespace

ParticleSystem::ParticleSystem(gr::Context* context, const lang::String& fileName, ResourceManager* manager,
                               const lang::String& texturePath, const lang::String& shaderPath) :
    m_desc(new Description),
    m_emissionCounter(0),
    m_timeSinceRender(-lang::Float::MAX_VALUE),
    m_systemAge(0.f),
    m_systemStopTime(0.f),
    m_systemLifeTime(0.f)
{
    setClassId(NODE_PARTICLESYSTEM);
    load(context, fileName, manager, texturePath, shaderPath);
}

ParticleSystem::ParticleSystem(const ParticleSystem& other) :
    Visual(other),
    m_desc(other.m_desc),
    m_emissionCounter(0),
    m_timeSinceRender(-lang::Float::MAX_VALUE),
    m_systemAge(0.f),
    m_systemStopTime(0.f),
    m_systemLifeTime(0.f)
{
    // The shared description's grid is recomputed to the same values; what this copy gains is its
    // own reserved emission storage.
    refreshCachedValues();
    restart();
    // Copied after restart, which would otherwise recompute the basis from the description.
    m_userNormalBasis = other.m_userNormalBasis;
}

ParticleSystem::~ParticleSystem() = default;

Node* ParticleSystem::clone() const
{
    return new ParticleSystem(*this);
}

void ParticleSystem::load(gr::Context* context, const lang::String& fileName, ResourceManager* manager,
                          const lang::String& texturePath, const lang::String& shaderPath)
{
    setName(fileName);
    const lang::String textureFolder = folderFor(texturePath, fileName);
    const lang::String shaderFolder = folderFor(shaderPath, fileName);

    // Built aside, so that a failure in the file or the resources leaves the current description
    // untouched.
    lang::Ptr<Description> desc = new Description;
    {
        io::FileInputStream in(fileName);
        desc->read(&in);
    }
    desc->check(fileName);

    if (!manager)
        manager = DefaultResourceManager::get(context);
    desc->texture = manager->getTexture(io::PathName(textureFolder, desc->textureName).toString());
    desc->shader = manager->getShader(io::PathName(shaderFolder, desc->shaderName).toString(), 0);
    ZO_ASSERT(desc->shader);
    desc->shader->setTexture("BASEMAP", desc->texture);

    // The system changes only once everything is loaded.
    m_desc = desc;
    // Dropped so that the next draw makes a primitive for the new description.
    m_primitive = nullptr;
    refreshCachedValues();
    restart();
}

void ParticleSystem::refreshCachedValues()
{
    ZO_ASSERT(m_desc);
    Description& desc = *m_desc;

    // Reserve every emission's particles now, so that starting an emission
    // allocates nothing: emptying the list keeps each element's storage.
    m_emissions.resize(desc.systemMaxEmissions);
    for (int i = 0; i < m_emissions.size(); ++i)
        m_emissions[i].particles.setNewCapacity(desc.emissionMaxParticles);
    m_emissions.clear();

    int side = 0;
    // side is the whole square root of the frame count: 16 frames give side 4 and frameStep 0.25,
    // and frame 6 sits at u 0.5, v 0.25.
    while ((side + 1) * (side + 1) <= desc.textureFrames)
        ++side;
    // With no frames, side stays 0, frameStep is 0, and the loop below never reaches k % side.
    desc.frameStep = side > 0 ? 1.f / static_cast<float>(side) : 0.f;
    desc.uvcache.resize(2 * desc.textureFrames);
    for (int k = 0; k < desc.textureFrames; ++k)
    {
        desc.uvcache[2 * k] = static_cast<float>(k % side) * desc.frameStep;
        desc.uvcache[2 * k + 1] = static_cast<float>(k / side) * desc.frameStep;
    }
}

void ParticleSystem::restart()
{
    m_emissions.clear();
    m_emissionCounter = 0;
    m_timeSinceRender = -lang::Float::MAX_VALUE;
    m_systemAge = 0.f;
    // Sampled anew on every restart, so copies of one description can get different times.
    m_systemStopTime = m_desc->systemStopTime.getRandomFloat();
    m_systemLifeTime = m_desc->systemLifeTime.getRandomFloat();
    m_userNormalBasis.generateOrthonormalBasisFromZ(m_desc->particleUserNormal);
}

void ParticleSystem::getShaders(lang::Array<gr::Shader*>& shaders)
{
    // A plain pointer to the shader held by the shared description.
    shaders.add(m_desc->shader);
}

void ParticleSystem::computeBound()
{
}

} // namespace hgr
