#ifndef GW_SKATEBOARD_UTILS_H
#define GW_SKATEBOARD_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/Skateboard.h"

#include <box2d/box2d.h>

namespace gw
{

// A deck with upturned tail and nose (body 0) riding on a rear and a front
// wheel (bodies 1 and 2) that hang 0.08 below its centre line on sprung
// line joints. The deck and the wheel spacing scale with the size; the
// wheels and their drop do not.
namespace SkateboardUtils
{

constexpr float WheelRadius = 0.04f;
constexpr float WheelDrop = 0.08f;
constexpr float SuspensionFrequency = 15.0f;
constexpr float SuspensionDampingRatio = 0.8f;

void CreatePhysics(Skateboard& board, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

} // namespace SkateboardUtils

} // namespace gw

#endif
