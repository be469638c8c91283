#ifndef GW_DART_H
#define GW_DART_H

#include "Simulation/GameItem.h"

namespace gw
{

struct Dart : GameItem
{
    bool sparkling = false;
    bool stuck = false;
    float sparkleAngle = 0.0f;      // radians
    float sparkleScale = 0.0f;
    float sparkleDirection = 1.0f;  // +1 while the sparkle grows, -1 while it shrinks
    float sparkleTimer = 0.5f;      // seconds
};

static_assert(std::is_trivially_copyable<Dart>::value, "item records are moved as bytes");

} // namespace gw

#endif
