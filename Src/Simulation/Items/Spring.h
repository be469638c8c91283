#ifndef GW_SPRING_H
#define GW_SPRING_H

#include "Simulation/GameItem.h"

namespace gw
{

// The spring's soft distance joint is driven by frequency and damping ratio,
// but the physics library stores only the stiffness and damping derived from
// them and the bodies' masses. The record keeps the values the joint was last
// given, so the spring can read its frequency back and the stiffness can be
// recomputed whenever a mass or the frequency changes.
struct Spring : GameItem
{
    float frequency = 12.0f;    // Hz; 12 at rest, up to 90 while stiffened
    float dampingRatio = 0.1f;
};

static_assert(std::is_trivially_copyable<Spring>::value, "item records are moved as bytes");

} // namespace gw

#endif
