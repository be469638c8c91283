#ifndef GW_RADIO_CONTROLLER_H
#define GW_RADIO_CONTROLLER_H

#include "Simulation/GameItem.h"

class b2PrismaticJoint;

namespace gw
{

// One wave of the controller's signal animation.
struct RadioSignal
{
    float drift;
    float growth;
    float fade;
    float age;
};

struct RadioController : GameItem
{
    enum { MaxSignals = 3 };

    Handle target;                           // the controlled truck or helicopter, 0 none
    b2PrismaticJoint* buttonJoint = nullptr; // carries the button
    bool active = false;                     // button held down and target switched on
    int motorClip = -1;                      // vehicle motor sound, kept by the sound renderer
    int motorSound = 0;                      // its sound identifier
    int signalCount = 0;
    RadioSignal signals[MaxSignals] = {};
};

static_assert(std::is_trivially_copyable<RadioController>::value, "item records are moved as bytes");

} // namespace gw

#endif
