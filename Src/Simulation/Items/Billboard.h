#ifndef GW_BILLBOARD_H
#define GW_BILLBOARD_H

#include "Simulation/GameItem.h"

namespace gw
{

struct Billboard : GameItem
{
    int itemData = 1;        // stored in and loaded from the level file's item data
    float reserved = 1.0f;   // kept for the record's layout; nothing reads it
};

static_assert(std::is_trivially_copyable<Billboard>::value, "item records are moved as bytes");

} // namespace gw

#endif
