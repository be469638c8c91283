#ifndef GW_GOAL_STAR_H
#define GW_GOAL_STAR_H

#include "Simulation/GameItem.h"

namespace gw
{

// A collectable star.
struct GoalStar : GameItem
{
    int pickupState = 0;      // 0 waiting, 1 being collected, 2 collected
    float pickupTime = 0.0f;  // seconds since the star was touched
};

static_assert(std::is_trivially_copyable<GoalStar>::value, "item records are moved as bytes");

} // namespace gw

#endif
