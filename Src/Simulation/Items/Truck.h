#ifndef GW_TRUCK_H
#define GW_TRUCK_H

#include "Simulation/GameItem.h"

class b2WheelJoint;

namespace gw
{

// One exhaust puff of the truck's animation.
struct TruckPuff
{
    float drift;
    float fade;
    float growth;
    float age;
};

struct Truck : GameItem
{
    enum { MaxPuffs = 3 };

    bool needsController = false;             // taken from the tray, controller not yet placed
    b2WheelJoint* rearWheelJoint = nullptr;
    b2WheelJoint* frontWheelJoint = nullptr;
    Handle controller;                        // the linked radio controller
    int puffCount = 0;
    TruckPuff puffs[MaxPuffs] = {};
};

static_assert(std::is_trivially_copyable<Truck>::value, "item records are moved as bytes");

} // namespace gw

#endif
