/*
 * Builds the pulley's single circle body. The static filter gains the selection bit in its
 * category and the Rope category in its mask; the mask bit is what lets rope links hit the wheel.
 */
#include "Simulation/Items/PulleyUtils.h"

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Items/ShapeBuilder.h"

namespace gw
{

namespace PulleyUtils
{

void CreatePhysics(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;
    b2Body* body = CreateBody(object, world, StaticInSimulation(mode));
    b2Filter filter = CollisionFilters::Static;
    filter.categoryBits |= CollisionFilters::SelectionBit;
    filter.maskBits |= CollisionFilters::Rope.categoryBits;
    AddCircle(body, object.size, Values(0.4f, 0.5f, 5.0f, 1, filter));
}

} // namespace PulleyUtils

} // namespace gw
