#ifndef GW_TRAPDOOR_H
#define GW_TRAPDOOR_H

#include "Simulation/GameItem.h"

namespace gw
{

struct Trapdoor : GameItem
{
    bool needsLever = false;  // taken from the tray, lever not yet placed
    Handle lever;             // the linked lever
};

static_assert(std::is_trivially_copyable<Trapdoor>::value, "item records are moved as bytes");

} // namespace gw

#endif
