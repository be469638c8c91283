#ifndef GW_MAGNET_H
#define GW_MAGNET_H

#include "Simulation/GameItem.h"

namespace gw
{

struct Magnet : GameItem
{
    bool attracting = false;            // anything was pulled in the last update
    float nearestDistanceSq = 10000.0f; // smallest squared distance pulled in the last update
    int loopClip = -1;                  // the playing loop sound, kept by the sound renderer
    float frameTimer = 0.0f;            // seconds
    int frame = 0;                      // animation frame, 0 to 5
};

static_assert(std::is_trivially_copyable<Magnet>::value, "item records are moved as bytes");

} // namespace gw

#endif
