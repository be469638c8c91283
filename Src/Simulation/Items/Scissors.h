#ifndef GW_SCISSORS_H
#define GW_SCISSORS_H

#include "Simulation/GameItem.h"

namespace gw
{

struct Scissors : GameItem
{
    int state = 0;                   // 0 open, 1 closing, 2 closed
    float openAngle = 0.2617994f;    // radians each blade turns away from the axis (15 degrees)
    int shineFrame = -1;             // glint frame: -1 waiting, 0 to 4 running along the blade
    float shineTimer = 0.5f;         // seconds left in the current glint phase
    bool shining = false;            // the twinkle is showing
    float shineAngle = 0.0f;         // the twinkle's rotation, radians
    float shineScale = 0.0f;         // the twinkle's scale
    float shineDirection = 1.0f;     // +1 while the twinkle grows, -1 while it shrinks
};

static_assert(std::is_trivially_copyable<Scissors>::value, "item records are moved as bytes");

} // namespace gw

#endif
