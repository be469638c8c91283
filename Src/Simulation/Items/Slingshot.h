#ifndef GW_SLINGSHOT_H
#define GW_SLINGSHOT_H

#include "Simulation/GameItem.h"

#include <Math/Vec2.h>

namespace gw
{

struct Slingshot : GameItem
{
    bool fired = false;
    // The pouch in the slingshot's own frame, before mirroring; stored in the
    // level file as the item's rope end.
    Vec2 pouch = Vec2{-0.11f, 0.03f};
    Vec2 pouchVelocity = Vec2{0.0f, 0.0f};
    float soundTimer = 0.0f;  // seconds since the last stretch sound in set-up
    Handle firedItem;         // the item that was pushed
};

static_assert(std::is_trivially_copyable<Slingshot>::value, "item records are moved as bytes");

} // namespace gw

#endif
