#ifndef GW_SEESAW_H
#define GW_SEESAW_H

#include "Simulation/GameItem.h"

class b2RevoluteJoint;

namespace gw
{

struct Seesaw : GameItem
{
    int swingDirection = 0;            // sign of the plank's last loud swing, 0 before the first
    b2RevoluteJoint* hinge = nullptr;  // between stand and plank
};

static_assert(std::is_trivially_copyable<Seesaw>::value, "item records are moved as bytes");

} // namespace gw

#endif
