/*
 * Builds and moves a zip line's physics from two inputs: the object's position and the record's
 * end offset. KeepLength holds the offset at MinLength or longer before each use. GeometryOf turns
 * the offset into the wire's angle, the handle's angle and the wire's length, and every pose here
 * is derived from that result, so GetTiePosWS matches the built handle. Set-up builds no joint,
 * and drags re-pose bodies through UpdatePos and UpdateBodies; the run adds a prismatic slide for
 * the handle.
 */
#include "Simulation/Items/ZipLineUtils.h"

#include "Simulation/GameParams.h"
#include "Simulation/Items/ShapeBuilder.h"
#include "Simulation/Physics/AttachmentUtils.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include <lang/assert.h>

#include <cmath>

namespace gw
{

namespace ZipLineUtils
{

namespace
{

using namespace ShapeBuilder;

// Indexes into object.bodies, in the order CreatePhysics creates them. The wire body exists only
// when the bodies were built for set-up, so code checks bodyCount before using bodies 2 and 3.
constexpr int StartAnchor = 0;
constexpr int EndAnchor = 1;
constexpr int HandleBody = 2;
constexpr int WireBody = 3;

constexpr float kAnchorRadius = 0.02f;
constexpr float kWireHalfThickness = 0.02f;
// The snap search reaches 1.1 times the object's size; a size of 1 searches within 1.1.
constexpr float kSnapRadiusFactor = 1.1f;
constexpr double kPi = 3.14159265358979323846;

// The wire's direction and length and the handle's angle.
struct Geometry
{
    float wireAngle;
    float handleAngle;
    float length;
};

// Example: an offset of (1, -0.2) gives a wire angle of about -0.197 rad; its cosine is positive,
// so the handle keeps that angle. An offset of (-1, 0) gives pi, whose cosine is -1, so the handle
// turns to 2 pi. A vertical wire (cosine 0) also takes the turned angle.
Geometry GeometryOf(const Vec2& endOffset)
{
    const double theta = std::atan2(static_cast<double>(endOffset.y), static_cast<double>(endOffset.x));
    // The handle hangs below the wire: turned by pi when the wire runs
    // leftwards, where the wire's own down would point up.
    const double hang = -std::cos(theta);
    Geometry g;
    g.wireAngle = static_cast<float>(theta);
    g.handleAngle = static_cast<float>(hang >= 0.0 ? theta + kPi : theta);
    g.length = Length(endOffset);
    return g;
}

b2Body* CreateBodyAt(PhysicsObject& object, b2World& world, b2BodyType type, const Vec2& pos, float angle)
{
    b2Body* body = CreateBody(object, world, type);
    body->SetTransform(b2Vec2(pos.x, pos.y), angle);
    return body;
}

// The handle's origin lies 0.15 m along the wire from the start. For a wire running along +x from
// (2, 1), it lies at (2.15, 1).
Vec2 HandlePos(const Vec2& start, const Geometry& g)
{
    return start + Rotate(g.wireAngle, Vec2{HandleStart, 0.0f});
}

// The box spans local x from 0 to length, so a wire body posed at the start with the wire's angle
// reaches the end. For a length of 1, the box is centred at 0.5 with a half-width of 0.5.
void ShapeWire(b2PolygonShape& box, float length)
{
    box.SetAsBox(0.5f * length, kWireHalfThickness, b2Vec2(0.5f * length, 0.0f), 0.0f);
}

} // namespace

Vec2 KeepLength(const Vec2& endOffset)
{
    const double x = endOffset.x;
    const double y = endOffset.y;
    const double length = std::hypot(x, y);
    if (length >= MinLength)
        return endOffset;
    // The negated test also catches a NaN length, which fails every comparison.
    if (!(length > 0.0))
        return Vec2{MinLength, 0.0f};
    const double scale = MinLength / length;
    return Vec2{static_cast<float>(x * scale), static_cast<float>(y * scale)};
}

void CreatePhysics(ZipLine& zipLine, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    // The lengthened offset is written back, so the record holds the offset the bodies were built
    // from.
    zipLine.endOffset = KeepLength(zipLine.endOffset);
    const Vec2 p = object.pos;
    const Vec2 e = zipLine.endOffset;
    const Geometry g = GeometryOf(e);
    const b2BodyType anchorType = StaticInSimulation(mode);
    const b2Filter anchorFilter = WithGroup(CollisionFilters::NonCollidable, PartGroup);

    b2Body* start = CreateBodyAt(object, world, anchorType, p, 0.0f);
    AddCircle(start, kAnchorRadius, Values(0.5f, 0.4f, 1.0f, 1, anchorFilter));

    // The end anchor is pulled back along the wire by its own radius. Example: a 1 m wire from the
    // origin to (1, 0) puts it at (0.98, 0).
    b2Body* end = CreateBodyAt(object, world, anchorType, p + e - e * (kAnchorRadius / g.length), g.wireAngle);
    AddCircle(end, kAnchorRadius, Values(0.5f, 0.4f, 1.0f, 2, anchorFilter));

    b2Body* handle = CreateBodyAt(object, world, b2_dynamicBody, HandlePos(p, g), g.handleAngle);
    const b2Vec2 triangle[3] = {b2Vec2(0.0f, -0.15f), b2Vec2(0.13f, 0.04f), b2Vec2(-0.13f, 0.04f)};
    AddPolygon(handle, triangle, 3,
               Values(0.5f, 0.3f, 100.0f, 3, WithGroup(CollisionFilters::Dynamic, PartGroup)));

    // Set-up returns before any joint is made: selection circles on the two anchors and a wire
    // body let the player pick the parts.
    if (mode == PhysicsMode::Setup)
    {
        const FixtureValues selection = Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection);
        AddCircle(start, GameParams::MinSelectionRadius, selection, b2Vec2(-0.06f, 0.0f));
        AddCircle(start, GameParams::MinSelectionRadius, selection, b2Vec2(HandleStart, 0.0f));
        FixtureValues endSelection = selection;
        endSelection.tag = 2;
        AddCircle(end, GameParams::MinSelectionRadius, endSelection, b2Vec2(0.06f, 0.0f));

        b2Body* wire = CreateBodyAt(object, world, b2_dynamicBody, p, g.wireAngle);
        b2PolygonShape box;
        ShapeWire(box, g.length);
        AddShape(wire, box, Values(0.5f, 0.3f, 100.0f, 1, CollisionFilters::Rope));
        return;
    }

    // The length is at least MinLength here, so the division is defined. The slide's limits run
    // from the handle's starting place (0) to the wire's length along the unit axis.
    const Vec2 axis = e / g.length;
    b2PrismaticJointDef slide;
    slide.Initialize(start, handle, handle->GetWorldCenter(), b2Vec2(axis.x, axis.y));
    slide.enableLimit = true;
    slide.lowerTranslation = 0.0f;
    slide.upperTranslation = g.length;
    slide.enableMotor = true;
    slide.motorSpeed = 0.0f;
    // The motor's target speed is 0, so up to WireFriction of force resists sliding, and any
    // stronger pull moves the handle.
    slide.maxMotorForce = WireFriction;
    slide.collideConnected = false;
    world.CreateJoint(&slide);
}

// Uses the same KeepLength, GeometryOf and HandlePos as the built bodies, then turns template
// point 0 by the handle's angle. This lets a layout reader find the tie point before any body
// exists.
Vec2 GetTiePosWS(const Vec2& start, const Vec2& endOffset)
{
    const Geometry g = GeometryOf(KeepLength(endOffset));
    const AttachmentPoint& point = PhysicsObjectTemplates[ItemType::ZipLine].attachments[0];
    return HandlePos(start, g) + Rotate(g.handleAngle, Vec2{point.x, point.y});
}

void UpdateBodies(ZipLine& zipLine, PhysicsObject& object)
{
    zipLine.endOffset = KeepLength(zipLine.endOffset);
    if (object.bodyCount <= HandleBody)
        return;
    const Vec2 p = object.pos;
    const Vec2 e = zipLine.endOffset;
    const Geometry g = GeometryOf(e);
    object.bodies[StartAnchor]->SetTransform(b2Vec2(p.x, p.y), 0.0f);
    const Vec2 handle = HandlePos(p, g);
    object.bodies[HandleBody]->SetTransform(b2Vec2(handle.x, handle.y), g.handleAngle);
    object.bodies[EndAnchor]->SetTransform(b2Vec2(p.x + e.x, p.y + e.y), g.wireAngle);
    if (object.bodyCount <= WireBody)
        return;
    b2Body* wire = object.bodies[WireBody];
    b2Fixture* newest = wire->GetFixtureList();  // fixtures are listed newest first
    if (newest != nullptr && newest->GetType() == b2Shape::e_polygon)
    {
        // The box is reshaped in place and the mass is recomputed, because the wire's length sets
        // both.
        ShapeWire(*static_cast<b2PolygonShape*>(newest->GetShape()), g.length);
        wire->ResetMassData();
    }
    // A reshaped fixture keeps its old broad-phase box until its body moves.
    wire->SetTransform(b2Vec2(p.x, p.y), g.wireAngle);
}

// Dragging the end anchor moves only the end offset, with no snapping. Dragging any other body
// moves the start, and the end follows because the offset is kept.
void UpdatePos(ZipLine& zipLine, PhysicsObject& object, int bodyIndex, const Vec2& touchPosition,
               PhysicsObjectCollection& objects)
{
    if (bodyIndex == EndAnchor)
    {
        zipLine.endOffset = touchPosition - object.pos;
    }
    else
    {
        SnapResult snap;
        snap.position = touchPosition;
        if (object.bodyCount > HandleBody)
        {
            // The search turns the points by the object's angle less body
            // 0's (other items turn their bodies only after it). The zip
            // line's shape ignores the object's angle: its points are
            // searched where they stand.
            const float angle = object.angle;
            object.angle = object.bodies[StartAnchor]->GetAngle();
            AttachmentUtils::CalculateSnap(snap, object, touchPosition, touchPosition,
                                           kSnapRadiusFactor * object.size);
            object.angle = angle;
        }
        if (snap.snapped)
            AttachmentUtils::Snap(object, snap.pointIndex, *snap.other, snap.otherPoint);
        else
            AttachmentUtils::UnsnapAllNotAttached(object, objects);
        // A snapped drag takes the position the snap search found; otherwise the start follows the
        // touch.
        object.pos = snap.snapped ? snap.position : touchPosition;
    }
    UpdateBodies(zipLine, object);
}

void ManipulationEnded(ZipLine& zipLine, PhysicsObject& object, const HandleManager& /*handles*/,
                       PhysicsObjectCollection& /*objects*/)
{
    UpdateBodies(zipLine, object);
}

} // namespace ZipLineUtils

} // namespace gw
