#ifndef GW_WORLD_BOUND_H
#define GW_WORLD_BOUND_H

#include "Simulation/GameItem.h"

namespace gw
{

// Floor, ceiling and walls of a level.
struct WorldBound : GameItem
{
    int floorType = 0;  // 0 unbroken floor, 1 floor with a gap
};

static_assert(std::is_trivially_copyable<WorldBound>::value, "item records are moved as bytes");

} // namespace gw

#endif
