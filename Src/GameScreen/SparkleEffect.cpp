#include "GameScreen/SparkleEffect.h"

#include <Core/Random.h>
#include <lang/System.h>

#include <cstdint>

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
    Random random;
    random.SetSeed(static_cast<int>(static_cast<uint32_t>(lang::System::currentTimeMillis())));

    effect.active = true;
    for (SparkleParticle& particle : effect.particles)
    {
        particle.x = position.x + random.GetFloat(SpawnOffsetRange);
        particle.y = position.y + random.GetFloat(SpawnOffsetRange);
        particle.vx = random.GetFloat(VelRange);
        particle.vy = random.GetFloat(VelRange);
        particle.angle = random.GetFloat(0.0f, kPi);
        particle.radius = random.GetFloat(RadiusRange);
        particle.alpha = 1.0f;
        particle.spin = random.GetFloat(RotSpeedRange);
        particle.timeToLive = random.GetFloat(TTLRange);
        particle.age = 0.0f;
    }
}

} // namespace SparkleEffectUtils
} // namespace gw
