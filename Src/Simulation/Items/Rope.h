#ifndef GW_ROPE_H
#define GW_ROPE_H

#include "Simulation/GameItem.h"

#include <Math/Vec2.h>

class b2DistanceJoint;

namespace gw
{

// A rope: its physics object's position is the first end; the second end
// lies at position + endOffset, whose length is the rope's length.
struct Rope : GameItem
{
    Vec2 endOffset = Vec2{0.0f, -0.6f};
    // The maximum-length joint between the two tied items (a distance joint
    // that only resists stretching), or null.
    b2DistanceJoint* joint = nullptr;
};

static_assert(std::is_trivially_copyable<Rope>::value, "item records are moved as bytes");

} // namespace gw

#endif
