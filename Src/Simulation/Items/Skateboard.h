#ifndef GW_SKATEBOARD_H
#define GW_SKATEBOARD_H

#include "Simulation/GameItem.h"

class b2WheelJoint;

namespace gw
{

struct Skateboard : GameItem
{
    int loopClip = -1;                        // the playing roll sound, kept by the sound renderer
    b2WheelJoint* rearWheelJoint = nullptr;   // suspension of the rear wheel
    b2WheelJoint* frontWheelJoint = nullptr;  // suspension of the front wheel
};

static_assert(std::is_trivially_copyable<Skateboard>::value, "item records are moved as bytes");

} // namespace gw

#endif
