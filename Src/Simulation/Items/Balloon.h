#ifndef GW_BALLOON_H
#define GW_BALLOON_H

#include "Simulation/GameItem.h"

namespace gw
{

struct Balloon : GameItem
{
    bool popped = false;
    float popTimer = 0.0f;  // seconds until a popped balloon is removed
};

static_assert(std::is_trivially_copyable<Balloon>::value, "item records are moved as bytes");

} // namespace gw

#endif
