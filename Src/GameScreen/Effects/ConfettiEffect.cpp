/*
 * Runs a confetti particle effect in three stages. StartBurst queues a delayed burst at a
 * position. Update counts burst delays down, spawns a burst's particles when its delay runs out,
 * and moves, spins and fades every particle. GetGeometry writes one quad per particle. Particles
 * share one fixed array filled from particleTotal upward, and nothing in this file lowers that
 * total.
 */
#include "GameScreen/ConfettiEffect.h"

#include "GameScreen/Effects/ParticleQuads.h"
#include "Simulation/TimeUtils.h"

#include <Core/Random.h>
#include <Math/MathConstants.h>

#include <algorithm>

namespace gw
{
namespace ConfettiEffectUtils
{

const Range SizeRange = {0.02f, 0.06f};
const Range RotSpeedRange = {-5.0f * Pi, 5.0f * Pi};
const Range TTLRange = {0.4f, 0.8f};
const Range VelRange = {-3.0f, 3.0f};
const Range BurstPosOffsetRange = {-0.3f, 0.3f};
const Range BurstDelayRange = {0.4f, 0.5f};

void StartBurst(ConfettiEffect& confetti, Vec2 position)
{
    // A burst beyond MaxBursts is dropped without effect.
    if (confetti.burstCount < 0 || confetti.burstCount >= ConfettiEffect::MaxBursts)
        return;
    Random random;
    random.SetSeed(TimeUtils::GetEffectSeed());
    ConfettiBurst& burst = confetti.bursts[confetti.burstCount++];
    burst.delay = random.GetFloat(BurstDelayRange);
    burst.x = position.x;
    burst.y = position.y;
    burst.particleCount = BurstParticleCount;
}

namespace
{

void Spawn(ConfettiEffect& confetti, const ConfettiBurst& burst, Random& random)
{
    const int room = ConfettiEffect::MaxParticles - confetti.particleTotal;
    // The count is capped by the space left in the particle array, and neither value goes below 0.
    const int count = std::min(std::max(burst.particleCount, 0), std::max(room, 0));
    for (int i = 0; i < count; ++i)
    {
        ConfettiParticle& particle = confetti.particles[confetti.particleTotal + i];
        particle.x = burst.x + random.GetFloat(BurstPosOffsetRange);
        particle.y = burst.y + random.GetFloat(BurstPosOffsetRange);
        particle.size = random.GetFloat(SizeRange);
        particle.color = 0xFF80FEFEu;
        particle.angle = random.GetFloat(0.0f, Pi);
        particle.age = 0.0f;
        particle.timeToLive = random.GetFloat(TTLRange);
        particle.spin = random.GetFloat(RotSpeedRange);
        particle.vx = random.GetFloat(VelRange);
        particle.vy = random.GetFloat(VelRange);
    }
    confetti.particleTotal += count;
}

} // namespace

void Update(float dt, ConfettiEffect& confetti, int /*backgroundIndex*/)
{
    Random random;
    random.SetSeed(TimeUtils::GetEffectSeed());
    for (int b = 0; b < confetti.burstCount && b < ConfettiEffect::MaxBursts; ++b)
    {
        ConfettiBurst& burst = confetti.bursts[b];
        // The negated test also skips a NaN delay. A burst spawns only on the frame its delay
        // crosses to 0 or below, so it never spawns twice.
        if (!(burst.delay > 0.0f))
            continue;
        burst.delay -= dt;
        if (burst.delay <= 0.0f)
            Spawn(confetti, burst, random);
    }
    for (int i = 0; i < confetti.particleTotal; ++i)
    {
        ConfettiParticle& particle = confetti.particles[i];
        particle.age += dt;
        // t runs from 1 at birth to 0 at timeToLive and also sets the alpha. Particles move at
        // full speed until t falls to 2/3, then slow down; at t 0.5 the step is 0.75·dt.
        const float t = std::min(std::max(1.0f - particle.age / particle.timeToLive, 0.0f), 1.0f);
        const float step = std::min(1.5f * t, 1.0f) * dt;
        particle.x += particle.vx * step;
        particle.y += particle.vy * step;
        particle.angle += particle.spin * dt;
        particle.color = ParticleQuads::PackAlpha(t);
    }
}

void GetGeometry(ConfettiVertex* vertices, unsigned short* indices, const ConfettiEffect& confetti,
                 const GameResources& resources)
{
    const ParticleQuads::FrameUv uv = ParticleQuads::GetFrameUv(resources.itemsPage, ParticleQuads::ParticleFrame);
    for (int i = 0; i < confetti.particleTotal; ++i)
    {
        const ConfettiParticle& particle = confetti.particles[i];
        // Each particle takes 4 vertices and 6 indices, so the buffers must hold 4·particleTotal
        // and 6·particleTotal entries.
        ParticleQuads::AddQuad(vertices + 4 * i, indices + 6 * i, 4 * i, particle.x, particle.y, particle.angle,
                               particle.size, particle.color, uv);
    }
}

} // namespace ConfettiEffectUtils
} // namespace gw
