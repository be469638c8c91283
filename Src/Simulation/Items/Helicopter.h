#ifndef GW_HELICOPTER_H
#define GW_HELICOPTER_H

#include "Simulation/GameItem.h"

class b2Fixture;

namespace gw
{

struct Helicopter : GameItem
{
    bool needsController = false;  // taken from the tray, controller not yet placed
    Handle controller;             // the linked radio controller
    bool on = false;
    float thrust = 0.0f;           // newtons of lift along the body's up axis
    int reserved = 0;              // kept for the record's layout; nothing reads it
    float mainSpin = 0.0f;         // 0 to 15
    float mainRotorAngle = 0.0f;   // accumulated mainSpin * dt
    float tailSpin = 0.0f;         // 0 to 100
    float tailRotorAngle = 0.0f;   // accumulated tailSpin * dt
    b2Fixture* mainRotorFixture = nullptr;
    b2Fixture* tailRotorFixture = nullptr;
};

static_assert(std::is_trivially_copyable<Helicopter>::value, "item records are moved as bytes");

} // namespace gw

#endif
