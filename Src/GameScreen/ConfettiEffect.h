#ifndef GW_CONFETTI_EFFECT_H
#define GW_CONFETTI_EFFECT_H

#include <cstdint>
#include <type_traits>

namespace gw
{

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

} // namespace gw

#endif
