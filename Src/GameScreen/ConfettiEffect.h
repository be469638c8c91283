#ifndef GW_CONFETTI_EFFECT_H
#define GW_CONFETTI_EFFECT_H

#include <Math/Range.h>
#include <Math/Vec2.h>

#include <cstdint>
#include <type_traits>

namespace gw
{

struct GameResources;

struct ConfettiParticle
{
    float x;
    float y;
    float size;        // half side, metres
    uint32_t color;    // packed alpha << 24 | 0x80FEFE
    float angle;       // radians
    float age;         // seconds
    float timeToLive;  // seconds
    float spin;        // radians per second
    float vx;
    float vy;
};

struct ConfettiBurst
{
    float delay;  // seconds until the burst's particles appear
    float x;
    float y;
    int particleCount;
};

// The level-completed confetti.
struct ConfettiEffect
{
    enum { MaxParticles = 1024, MaxBursts = 6 };

    int particleTotal = 0;
    ConfettiParticle particles[MaxParticles] = {};
    int burstCount = 0;
    ConfettiBurst bursts[MaxBursts] = {};
};

// One vertex of the confetti geometry: colour bytes are red, green, blue,
// alpha in memory order.
struct ConfettiVertex
{
    float x;
    float y;
    unsigned char color[4];
    float u;
    float v;
};

static_assert(sizeof(ConfettiVertex) == 20, "confetti vertices are 20 bytes");
static_assert(std::is_trivially_copyable<ConfettiEffect>::value, "effects are plain data");

namespace ConfettiEffectUtils
{

extern const Range SizeRange;           // 0.02 to 0.06, half side in metres
extern const Range RotSpeedRange;       // -5 pi to 5 pi, radians per second
extern const Range TTLRange;            // 0.4 to 0.8 seconds
extern const Range VelRange;            // -3 to 3, metres per second per axis
extern const Range BurstPosOffsetRange; // -0.3 to 0.3, metres per axis
extern const Range BurstDelayRange;     // 0.4 to 0.5 seconds

enum { BurstParticleCount = 250 };

// Adds a burst of 250 particles at the position, appearing after a random
// delay. Nothing when the six bursts are in use.
void StartBurst(ConfettiEffect& confetti, Vec2 position);

// Counts the bursts' delays down and spawns the particles of each burst whose
// delay runs out (only as many as the 1024 places left take), then ages
// every particle: its alpha and speed fade with t = 1 - age / time to live,
// and a faded particle stays, invisible, until the effect is stopped.
// Random draws come from a generator seeded with the effect clock
// (TimeUtils::GetEffectSeed). The background index changes nothing drawn.
void Update(float dt, ConfettiEffect& confetti, int backgroundIndex);

// Four vertices and six indices for each of the particleTotal particles, as
// the sparkles' geometry with the particle's size and packed colour.
void GetGeometry(ConfettiVertex* vertices, unsigned short* indices, const ConfettiEffect& confetti,
                 const GameResources& resources);

} // namespace ConfettiEffectUtils

} // namespace gw

#endif
