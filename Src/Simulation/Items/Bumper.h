#ifndef GW_BUMPER_H
#define GW_BUMPER_H

#include "Simulation/GameItem.h"

namespace gw
{

struct Bumper : GameItem
{
    int hitState = 0;        // 1 while resting after a kick
    float restTimer = 0.0f;  // seconds of rest left
};

static_assert(std::is_trivially_copyable<Bumper>::value, "item records are moved as bytes");

} // namespace gw

#endif
