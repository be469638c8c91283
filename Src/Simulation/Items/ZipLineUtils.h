#ifndef GW_ZIP_LINE_UTILS_H
#define GW_ZIP_LINE_UTILS_H

#include "Simulation/Items/ZipLine.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Math/Vec2.h>

#include <box2d/box2d.h>

namespace gw
{

class HandleManager;

// A straight wire from a start anchor (body 0, at the object's position) to
// an end anchor (body 1, at the record's end offset from the start, in world
// axes) with a heavy handle (body 2) that hangs below the wire. In the run
// the handle slides down from 0.15 m along the wire, braked slightly, until
// the end anchor stops it; in set-up a wire body (body 3) lets the player
// pick the wire. The geometry ignores the object's angle, size and mirror
// sign, and no part scales.
//
// A wire of no length has no direction and its body no area: the end offset
// is kept at least MinLength long (along its own direction, or to the right
// when it has none) wherever it is set or bodies are built from it.
namespace ZipLineUtils
{

constexpr float MinLength = 0.05f;
// The handle starts this far along the wire.
constexpr float HandleStart = 0.15f;
// The slide's motor holds the handle with this force: a little friction.
constexpr float WireFriction = 2.0f;
// The filter group that joins the anchors and the handle.
constexpr int16_t PartGroup = 11;

// The end offset lengthened to MinLength when it is shorter.
Vec2 KeepLength(const Vec2& endOffset);

// Builds the bodies from the object's position and the record's end offset,
// which is lengthened first when it is too short.
void CreatePhysics(ZipLine& zipLine, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// Where the handle's tie point lies for a zip line starting at `start`; the
// same point the built bodies give, for readers that must know where a rope
// tied to the handle will be.
Vec2 GetTiePosWS(const Vec2& start, const Vec2& endOffset);

// Re-poses the bodies from the object's position and the end offset and
// reshapes the wire.
void UpdateBodies(ZipLine& zipLine, PhysicsObject& object);

// A set-up drag. Body 1 (the end anchor) moves the end to the touch; any
// other body moves the whole zip line with the handle's tie point snapping
// to a free point within 1.1 x the size, keeping the end offset.
void UpdatePos(ZipLine& zipLine, PhysicsObject& object, int bodyIndex, const Vec2& touchPosition,
               PhysicsObjectCollection& objects);

// The end of a drag: the bodies are re-posed.
void ManipulationEnded(ZipLine& zipLine, PhysicsObject& object, const HandleManager& handles,
                       PhysicsObjectCollection& objects);

} // namespace ZipLineUtils

} // namespace gw

#endif
