/*
 * Sets off, moves and draws a fixed burst of sparkle particles. Start seeds a generator of its own
 * from TimeUtils::GetEffectSeed, marks the effect active and fills every particle. Update then
 * advances all particles each frame with a constant downward pull and a linear fade. GetGeometry
 * writes one quad per particle, faded ones included, into caller buffers that must hold 4 vertices
 * and 6 indices per particle. Nothing in this code clears the active flag.
 */
#include "GameScreen/SparkleEffect.h"

#include "GameScreen/Effects/ParticleQuads.h"
#include "Simulation/TimeUtils.h"

#include <Core/Random.h>

#include <algorithm>

namespace gw
{
namespace SparkleEffectUtils
{

namespace
{
const float kPi = 3.14159265358979f;
}

const Range SpawnOffsetRange = {-0.01f, 0.01f};
const Range VelRange = {-0.5f, 0.5f};
const Range RadiusRange = {0.01f, 0.03f};
const Range TTLRange = {0.4f, 0.8f};
const Range RotSpeedRange = {-5.0f * kPi, 5.0f * kPi};

void Start(SparkleEffect& effect, const Vec2& position)
{
    // The generator is created and seeded for each burst, so no random state carries over from one
    // burst to the next.
    Random random;
    random.SetSeed(TimeUtils::GetEffectSeed());

    effect.active = true;
    for (SparkleParticle& particle : effect.particles)
    {
        particle.x = position.x + random.GetFloat(SpawnOffsetRange);
        particle.y = position.y + random.GetFloat(SpawnOffsetRange);
        particle.vx = random.GetFloat(VelRange);
        particle.vy = random.GetFloat(VelRange);
        // The starting angle lies between 0 and pi, a narrower span than the spin range.
        particle.angle = random.GetFloat(0.0f, kPi);
        particle.radius = random.GetFloat(RadiusRange);
        particle.alpha = 1.0f;
        particle.spin = random.GetFloat(RotSpeedRange);
        particle.timeToLive = random.GetFloat(TTLRange);
        particle.age = 0.0f;
    }
}

void Update(float dt, SparkleEffect& effect)
{
    for (SparkleParticle& particle : effect.particles)
    {
        particle.age += dt;
        particle.x += particle.vx * dt;
        particle.y += particle.vy * dt;
        // Velocity changes only after the position has moved, so this step's position uses the
        // previous velocity. The vertical pull is a constant 1 unit per second squared.
        particle.vy -= dt;
        particle.angle += particle.spin * dt;
        // Fade example: timeToLive 0.5 and age 0.25 give alpha 0.5, while age 0.6 gives -0.2,
        // which is clamped to 0. The guard avoids dividing by a zero lifetime, as in an effect
        // still at its zero-initialised defaults.
        const float alpha = particle.timeToLive > 0.0f ? 1.0f - particle.age / particle.timeToLive : 0.0f;
        particle.alpha = std::min(std::max(alpha, 0.0f), 1.0f);
    }
}

void GetGeometry(SparkleVertex* vertices, unsigned short* indices, int firstVertex, const SparkleEffect& effect,
                 const GameResources& resources)
{
    // Every particle uses the same frame, so its texture rectangle is looked up only once.
    const ParticleQuads::FrameUv uv = ParticleQuads::GetFrameUv(resources.itemsPage, ParticleQuads::ParticleFrame);
    for (const SparkleParticle& particle : effect.particles)
    {
        ParticleQuads::AddQuad(vertices, indices, firstVertex, particle.x, particle.y, particle.angle, particle.radius,
                               ParticleQuads::PackAlpha(particle.alpha), uv);
        // Each particle takes 4 vertices and 6 indices, so the 32 particles need 128 vertices and
        // 192 indices starting at firstVertex.
        vertices += 4;
        indices += 6;
        firstVertex += 4;
    }
}

} // namespace SparkleEffectUtils
} // namespace gw
