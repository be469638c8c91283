#ifndef GW_TRAPDOOR_LEVER_H
#define GW_TRAPDOOR_LEVER_H

#include "Simulation/GameItem.h"

class b2RevoluteJoint;

namespace gw
{

struct TrapdoorLever : GameItem
{
    Handle trapdoor;  // the linked trapdoor
    bool triggered = false;
    bool soundPlayed = false;
    b2RevoluteJoint* hingeJoint = nullptr;  // between base and stick
};

static_assert(std::is_trivially_copyable<TrapdoorLever>::value, "item records are moved as bytes");

} // namespace gw

#endif
