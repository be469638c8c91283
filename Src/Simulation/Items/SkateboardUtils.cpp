/*
 * Builds a skateboard as one deck body with a flat middle and tilted tail and nose, then two wheel
 * bodies on sprung line joints whose pointers go into the record. A negative scale.x mirrors every
 * x offset and tilt through sigma. The deck gets its fixtures before the wheels are made, because
 * each joint's spring stiffness is computed from both bodies' masses.
 */
#include "Simulation/Items/SkateboardUtils.h"

#include "Simulation/Items/ShapeBuilder.h"

namespace gw
{

namespace SkateboardUtils
{

using namespace ShapeBuilder;

void CreatePhysics(Skateboard& board, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float s = object.size;
    const float sigma = object.scale.x < 0.0f ? -1.0f : 1.0f;
    const float a = object.angle;
    // Computed in double precision, so the end offsets below are rounded only once.
    const double ss = static_cast<double>(s) * sigma;

    b2Body* deck = CreateBody(object, world, b2_dynamicBody);
    const FixtureValues deckValues = Values(0.6f, 0.0f, 40.0f, 1, WithSelectionBit(CollisionFilters::Dynamic));
    // The middle's -0.02 shift is unscaled but still mirrored.
    AddBox(deck, 0.67f * s, 0.014f, deckValues, b2Vec2(-0.02f * sigma, 0.0f));
    // The tail lies at -0.81s and is tilted by 2π/11 (about 32.7°). The nose lies at 0.78s and is
    // tilted by 2π/17 (about 21.2°). Both are raised 0.025.
    AddBox(deck, 0.15f * s, 0.014f, deckValues, b2Vec2(static_cast<float>(-0.81 * ss), 0.025f),
           -(2.0f / 11.0f) * b2_pi * sigma);
    AddBox(deck, 0.19f * s, 0.014f, deckValues, b2Vec2(static_cast<float>(0.78 * ss), 0.025f),
           (2.0f / 17.0f) * b2_pi * sigma);
    if (mode == PhysicsMode::Setup)
        AddBox(deck, s, 0.28f * s, Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection),
               b2Vec2(0.0f, -0.02f));

    const FixtureValues wheelValues = Values(0.2f, 0.0f, 40.0f, 1, WithSelectionBit(CollisionFilters::Dynamic));
    // The object's local down serves as the suspension axis, so the springs act square to the deck
    // at any angle.
    const Vec2 down = Rotate(a, Vec2{0.0f, -1.0f});
    b2WheelJoint* joints[2] = {};
    const float offsets[2] = {-0.52f, 0.56f};
    for (int i = 0; i < 2; ++i)
    {
        // Index 0 is the rear wheel at -0.52s and index 1 the front wheel at 0.56s. Both hang
        // WheelDrop below the deck in the deck's frame.
        const Vec2 at = object.pos + Rotate(a, Vec2{offsets[i] * s * sigma, -WheelDrop});
        b2Body* wheel = CreateBodyAt(object, world, b2_dynamicBody, at, a);
        wheel->SetAngularDamping(0.3f);
        AddCircle(wheel, WheelRadius, wheelValues);
        // A maximum torque of 0 leaves the motor off, so the wheels roll freely. collideConnected
        // lets each wheel still touch the deck.
        joints[i] = AddWheelJoint(world, deck, wheel, b2Vec2(down.x, down.y), SuspensionFrequency,
                                  SuspensionDampingRatio, 0.0f, true);
    }
    board.rearWheelJoint = joints[0];
    board.frontWheelJoint = joints[1];
}

} // namespace SkateboardUtils

} // namespace gw
