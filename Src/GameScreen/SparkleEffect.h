#ifndef GW_SPARKLE_EFFECT_H
#define GW_SPARKLE_EFFECT_H

#include <Math/Range.h>
#include <Math/Vec2.h>

#include <type_traits>

namespace gw
{

struct GameResources;

struct SparkleParticle
{
    float x;
    float y;
    float vx;
    float vy;
    float angle;       // radians
    float age;         // seconds
    float spin;        // radians per second
    float radius;      // metres
    float alpha;
    float timeToLive;  // seconds
};

// The sparkle burst of a collected star.
struct SparkleEffect
{
    enum { ParticleCount = 32 };

    bool active = false;
    SparkleParticle particles[ParticleCount] = {};
};

// One vertex of the sparkle geometry: colour bytes are red, green, blue,
// alpha in memory order.
struct SparkleVertex
{
    float x;
    float y;
    unsigned char color[4];
    float u;
    float v;
};

static_assert(sizeof(SparkleVertex) == 20, "sparkle vertices are 20 bytes");
static_assert(std::is_trivially_copyable<SparkleEffect>::value, "effects are plain data");

namespace SparkleEffectUtils
{

extern const Range SpawnOffsetRange;  // -0.01 to 0.01, metres per axis
extern const Range VelRange;          // -0.5 to 0.5, metres per second per axis
extern const Range RadiusRange;       // 0.01 to 0.03, metres
extern const Range TTLRange;          // 0.4 to 0.8 seconds
extern const Range RotSpeedRange;     // -5 pi to 5 pi, radians per second

// Marks the effect active and spawns its 32 particles around the position
// with random offsets, velocities, angles, radii, spins and lifetimes, from
// a generator seeded with the current time in milliseconds.
void Start(SparkleEffect& effect, const Vec2& position);

// Ages and moves every particle: position by velocity, then the vertical
// velocity falls by dt (1 m/s^2), the angle turns by spin, and alpha is
// 1 - age / time to live clamped to 0 .. 1. The effect stays active after
// its particles have faded.
void Update(float dt, SparkleEffect& effect);

// Four vertices and six indices per particle (first + 0, 1, 3, 3, 1, 2,
// first advancing by 4): a square of half side `radius` turned by the
// particle's angle, frame 122 of the items page, colour (254, 254, 128) with
// the particle's alpha.
void GetGeometry(SparkleVertex* vertices, unsigned short* indices, int firstVertex, const SparkleEffect& effect,
                 const GameResources& resources);


} // namespace SparkleEffectUtils

} // namespace gw

#endif
