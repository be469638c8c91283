/*
 * Builds the physics side of items. It fills one template object per item kind (flags, a size in
 * metres derived from sprite frame extents, and attachment points). It creates each kind's Box2D
 * bodies for setup or simulation mode, and it answers contact questions about an object's bodies.
 * CreatePhysics switches on the kind: balls, boxes, shelves, hooks, the return area and world
 * bounds are built here, and every other kind goes to its item's utilities, with the item record
 * fetched through the handle manager where the shape needs it. Each body made through CreateBody
 * stores the object's address as user data and is appended to object.bodies, the list that
 * GetBodyIndex, DestroyPhysics and the collision queries walk.
 */
#include "Simulation/Physics/PhysicsObjectUtils.h"

#include "Simulation/Items/BalloonUtils.h"
#include "Simulation/Items/BumperUtils.h"
#include "Simulation/Items/BoxingGlove.h"
#include "Simulation/Items/BoxingGloveUtils.h"
#include "Simulation/Items/BillboardUtils.h"
#include "Simulation/Items/BookUtils.h"
#include "Simulation/Items/BucketUtils.h"
#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/Items/DartUtils.h"
#include "Simulation/Items/DollUtils.h"
#include "Simulation/GameParams.h"
#include "Simulation/Items/GoalStarUtils.h"
#include "Simulation/Items/HangingLampUtils.h"
#include "Simulation/Items/HelicopterUtils.h"
#include "Simulation/Items/LaundryBasketUtils.h"
#include "Simulation/Items/MagnetUtils.h"
#include "Simulation/Items/SpringUtils.h"
#include "Simulation/Items/TrapdoorUtils.h"
#include "Simulation/Items/PaperPlaneUtils.h"
#include "Simulation/Items/PiggyBankUtils.h"
#include "Simulation/Items/PipeUtils.h"
#include "Simulation/Items/RopeUtils.h"
#include "Simulation/Items/ScissorsUtils.h"
#include "Simulation/Items/PulleyUtils.h"
#include "Simulation/Items/RadioControllerUtils.h"
#include "Simulation/Items/Seesaw.h"
#include "Simulation/Items/SeesawUtils.h"
#include "Simulation/Items/SkateboardUtils.h"
#include "Simulation/Items/TruckUtils.h"
#include "Simulation/Items/SlingshotUtils.h"
#include "Simulation/Items/ZipLineUtils.h"

#include <lang/assert.h>

#include <cmath>

namespace gw
{

// Indexed by ItemType value. Once InitializePhysicsObjectTemplates has run, each entry's kind
// equals its index.
PhysicsObject PhysicsObjectTemplates[ItemType::Count];

namespace
{

// ---------------------------------------------------------------------------
// Templates

float FrameWidth(const Frame& frame)
{
    // fabs keeps the extent positive whichever way round the rect's edges lie.
    return std::fabs(frame.rect.right - frame.rect.left);
}

float FrameHeight(const Frame& frame)
{
    return std::fabs(frame.rect.top - frame.rect.bottom);
}

// The extent less 2 pixels, truncated towards zero.
float Trimmed(float extent)
{
    // Example: 37.6 becomes 35.6 and then 35. A frame 1.5 wide gives -0.5, truncated to 0, which
    // CanInitializeTemplates rejects.
    return static_cast<float>(static_cast<int>(extent - 2.0f));
}

// Frames whose width sizes a template, and those whose height does.
const int kWidthFrames[] = {112, 138, 12, 121, 1, 107, 26, 57, 30, 31, 42, 74, 79, 80, 113,
                            88, 108, 125, 62, 73, 33, 59, 61, 28, 94, 90, 144, 140};
// These two lists must name exactly the frames that W and H read in the rows table below.
// CanInitializeTemplates checks only the frames listed here.
const int kHeightFrames[] = {7, 123, 118, 141};

AttachmentPoint MakePoint(float x, float y, Vec2 direction, int32_t type, uint8_t accept,
                          bool autoAttach, int32_t bodyIndex = 0)
{
    // The state, partner and joint fields keep their defaults, so a new point is free and
    // unpaired.
    AttachmentPoint point;
    point.x = x;
    point.y = y;
    point.direction = direction;
    point.typeMask = type;
    point.acceptMask = accept;
    point.autoAttach = autoAttach;
    point.bodyIndex = bodyIndex;
    return point;
}

void SetPoints(PhysicsObject& object, const AttachmentPoint& first)
{
    // Only the first entry is written, so attachments[1] keeps whatever it held; in the templates
    // that is the default from the reset.
    object.attachmentCount = 1;
    object.attachments[0] = first;
}

void SetPoints(PhysicsObject& object, const AttachmentPoint& first, const AttachmentPoint& second)
{
    object.attachmentCount = 2;
    object.attachments[0] = first;
    object.attachments[1] = second;
}

// A tie point, which accepts rope ends and ties by itself.
AttachmentPoint TiePoint(float x, float y, Vec2 direction, int32_t bodyIndex = 0)
{
    // Pairs only with rope ends and ties by itself when dropped.
    return MakePoint(x, y, direction, AttachmentType::Tie, AttachmentType::RopeEnd, true, bodyIndex);
}

AttachmentPoint PipePoint(float x, float y, Vec2 direction)
{
    // Pairs only with another pipe end and never auto-attaches.
    return MakePoint(x, y, direction, AttachmentType::PipeEnd, AttachmentType::PipeEnd, false);
}

// ---------------------------------------------------------------------------
// Bodies and fixtures

b2Body* CreateBody(PhysicsObject& object, b2World& world, b2BodyType type, Vec2 position,
                   float angle)
{
    b2BodyDef def;
    def.type = type;
    def.position.Set(position.x, position.y);
    def.angle = angle;
    // GetPhysicsObject reads this address back. It points to the object only while the object
    // stays at its current address.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&object);
    b2Body* body = world.CreateBody(&def);
    // Appended after any bodies the object already has. AddBody asserts that fewer than MaxBodies
    // are present.
    PhysicsObjectUtils::AddBody(object, body);
    return body;
}

b2Fixture* AddFixture(b2Body* body, const b2Shape& shape, float friction, float restitution,
                      float density, uintptr_t tag, const b2Filter& filter)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = friction;
    def.restitution = restitution;
    def.density = density;
    // The part tag that TouchQuery uses to decide which part was picked.
    def.userData.pointer = tag;
    def.filter = filter;
    return body->CreateFixture(&def);
}

b2Fixture* AddCircle(b2Body* body, float radius, float friction, float restitution, float density,
                     uintptr_t tag, const b2Filter& filter)
{
    b2CircleShape circle;
    circle.m_radius = radius;
    return AddFixture(body, circle, friction, restitution, density, tag, filter);
}

b2Fixture* AddBox(b2Body* body, float halfWidth, float halfHeight, float friction, float density,
                  uintptr_t tag, const b2Filter& filter)
{
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    // Boxes never bounce: their restitution is always 0.
    return AddFixture(body, box, friction, 0.0f, density, tag, filter);
}

b2Filter WithSelectionBit(b2Filter filter)
{
    // Makes the fixture visible to the touch queries, which filter on the selection bit.
    filter.categoryBits |= CollisionFilters::SelectionBit;
    return filter;
}

// Mass and rotational inertia about the body origin, which is the centre of
// mass. Box2D recomputes mass data from the densities whenever a fixture
// with density is added or the body type changes, so this is set last.
void SetMassData(b2Body* body, float mass, float inertia)
{
    b2MassData data;
    data.mass = mass;
    data.center.SetZero();
    data.I = inertia;
    body->SetMassData(&data);
}

struct BallInfo
{
    float mass;
    float inertia;         // constant part
    float inertiaPerSize;  // times size squared
    float friction;
    float restitution;
    bool bullet;
};

// Returns mass, constant inertia, inertia per size squared, friction, restitution and the bullet
// flag. Example: a bowling ball of size 0.1 gets inertia 0 + 3.5 × 0.01 = 0.035.
BallInfo GetBallInfo(ItemType::Enum kind)
{
    switch (kind)
    {
    case ItemType::TennisBall: return BallInfo{0.057f, 0.00006f, 0.0f, 0.6f, 0.72f, true};
    case ItemType::BowlingBall: return BallInfo{7.0f, 0.0f, 3.5f, 0.5f, 0.2f, false};
    case ItemType::SoccerBall: return BallInfo{0.41f, 0.004f, 0.0f, 0.5f, 0.78f, false};
    case ItemType::BilliardsBall: return BallInfo{0.2f, 0.0f, 0.1f, 0.5f, 0.5f, true};
    case ItemType::Pinball: return BallInfo{0.1f, 0.0f, 0.05f, 0.5f, 0.3f, true};
    case ItemType::BouncyBall: return BallInfo{0.03f, 0.00002f, 0.0f, 0.9f, 0.99f, true};
    default: break;
    }
    // Only asserts. In a release build a non-ball kind gets an all-zero BallInfo.
    ZO_ASSERT(!"not a ball kind");
    return BallInfo{};
}

void CreateBall(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const BallInfo info = GetBallInfo(object.kind);
    const float s = object.size;
    b2Body* body = CreateBody(object, world, b2_dynamicBody, object.pos, object.angle);
    body->SetAngularDamping(0.2f);
    body->SetBullet(info.bullet);
    // The solid circle is 0.9 × size. Its density of 1 only matters until SetMassData below
    // overrides the mass.
    AddCircle(body, 0.9f * s, info.friction, info.restitution, 1.0f, 1,
              WithSelectionBit(CollisionFilters::Dynamic));
    // In setup, a ball smaller than the minimum selection radius gets an extra circle of that
    // radius. The circle has density 0 and only the selection filter, so it is easier to touch
    // without adding mass.
    if (mode == PhysicsMode::Setup && s < GameParams::MinSelectionRadius)
        AddCircle(body, GameParams::MinSelectionRadius, 0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection);
    // Must come after both fixtures, because adding a fixture with density makes Box2D recompute
    // mass from densities.
    SetMassData(body, info.mass, info.inertia + info.inertiaPerSize * s * s);
}

// Mass comes from density alone; SetMassData is not called here.
void CreateBox(PhysicsObject& object, b2World& world, float aspect, float density)
{
    const float s = object.size;
    b2Body* body = CreateBody(object, world, b2_dynamicBody, object.pos, object.angle);
    b2Filter filter = WithSelectionBit(CollisionFilters::Dynamic);
    filter.maskBits |= 0x0100;
    // Half-width is size and half-height is size × aspect. Example: size 0.2 with aspect 0.96
    // gives a 0.4 by 0.384 box.
    AddBox(body, s, s * aspect, 0.6f, density, 1, filter);
}

b2BodyType StaticInSimulation(PhysicsMode::Enum mode)
{
    // Items that stay put in a run are dynamic in setup so that they can be dragged.
    return mode == PhysicsMode::Simulation ? b2_staticBody : b2_dynamicBody;
}

void CreateShelf(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float s = object.size;
    b2Body* body = CreateBody(object, world, StaticInSimulation(mode), object.pos, object.angle);
    // A thin plank with half-height 0.05 × size. In setup, a taller selection-only box of 2/7 ×
    // size half-height makes it easier to grab.
    AddBox(body, s, 0.05f * s, 0.2f, 0.0f, 1, CollisionFilters::Static);
    if (mode == PhysicsMode::Setup)
        AddBox(body, s, (2.0f / 7.0f) * s, 0.2f, 0.0f, 1, CollisionFilters::Selection);
}

void CreateHook(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    const float s = object.size;
    b2Body* body = CreateBody(object, world, StaticInSimulation(mode), object.pos, object.angle);
    // In simulation the circle has tag 0 and the non-collidable filter, so a touch never picks it
    // and nothing hits it. In setup both circles have tag 1 and density 0.
    if (mode == PhysicsMode::Simulation)
    {
        // The hook only anchors ropes.
        AddCircle(body, s, 0.2f, 0.0f, 1.0f, 0, CollisionFilters::NonCollidable);
    }
    else
    {
        AddCircle(body, GameParams::MinSelectionRadius, 0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection);
        AddCircle(body, s, 0.2f, 0.0f, 0.0f, 1, CollisionFiltersUtils::MakeFilter(0x0010, 0x0100, 0));
    }
}

// The strip under the floor line across the floor's whole extent, gap
// included: an item released on it goes back to the tray.
void CreateReturnArea(PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    // Has no body at all in simulation.
    if (mode != PhysicsMode::Setup)
        return;
    // The centre (1.705, -0.5) with half-extents 2.705 by 0.5 covers x from -1 to 4.41 and y from
    // -1 to 0.
    b2Body* body = CreateBody(object, world, b2_staticBody, Vec2{1.705f, -0.5f}, 0.0f);
    b2Filter filter = CollisionFilters::Static;
    // Keeps the Static mask but takes the return-area category.
    filter.categoryBits = CollisionFilters::ReturnAreaBound.categoryBits;
    AddBox(body, 2.705f, 0.5f, 0.2f, 0.0f, 0, filter);
}

// The object's item record, of the object's own kind.
template <typename T> T* RecordOf(const PhysicsObject& object, const HandleManager& handles)
{
    // Asserts that the handle resolves and that the record's type is the object's kind.
    auto* record = static_cast<T*>(handles.Get(object.itemHandle));
    ZO_ASSERT(record != nullptr && record->GetType() == object.kind);
    return record;
}

} // namespace

// ---------------------------------------------------------------------------

namespace PhysicsObjectsUtils
{

// Returns false unless there is a frame above HighestTemplateFrame and every listed frame has a
// positive trimmed extent. InitializePhysicsObjectTemplates only asserts the count, so this is the
// check to call first.
bool CanInitializeTemplates(const CountedArray<Frame>& frames)
{
    if (frames.count <= HighestTemplateFrame)
        return false;
    for (int index : kWidthFrames)
        if (Trimmed(FrameWidth(frames[index])) <= 0.0f)
            return false;
    for (int index : kHeightFrames)
        if (Trimmed(FrameHeight(frames[index])) <= 0.0f)
            return false;
    return true;
}

void InitializePhysicsObjectTemplates(const CountedArray<Frame>& frames)
{
    ZO_ASSERT(frames.count > HighestTemplateFrame);

    // A size is the trimmed pixel extent × ItemPixelToMeters × a per-kind factor. Example: a
    // trimmed width of 40 with factor 0.9 gives 36 × u metres.
    const float u = ItemPixelToMeters;
    auto W = [&](int index) { return Trimmed(FrameWidth(frames[index])); };
    auto H = [&](int index) { return Trimmed(FrameHeight(frames[index])); };

    using F = PhysicsObjectFlags;
    const uint8_t V = F::Valid;
    const uint8_t P = F::FollowsPhysics;

    struct Row
    {
        uint8_t flags;
        float size;
    };
    // One row per ItemType value, in enum order. The numbers in the comments must follow that
    // order. Flags combine V (valid), P (follows physics) and the kind's extra bits.
    const Row rows[ItemType::Count] = {
        /* 0 none */ {P, 1.0f},
        /* 1 Shelf */ {uint8_t(V | F::Stabbable), W(112) * u * 0.98f},
        /* 2 Tennis ball */ {uint8_t(V | P), W(138) * u * 0.98f},
        /* 3 Bowling ball */ {uint8_t(V | P), W(12) * u},
        /* 4 Soccer ball */ {uint8_t(V | P), W(121) * u * 1.05f},
        /* 5 Balloon */ {uint8_t(V | P), W(1) * u},
        /* 6 Scissors */ {V, W(107) * u},
        /* 7 Bucket */ {uint8_t(V | P), W(26) * u * 0.9f},
        /* 8 Hook */ {V, W(57) * u},
        /* 9 Rope */ {uint8_t(V | P), 0.03f},
        /* 10 Medium box */ {uint8_t(V | P | F::Stabbable), W(30) * u * 0.9f},
        /* 11 Small box */ {uint8_t(V | P | F::Stabbable), W(31) * u * 0.9f},
        /* 12 Fish bowl */ {uint8_t(V | P), W(42) * u * 0.95f},
        /* 13 Piggy */ {uint8_t(V | P | F::Breakable), W(74) * u * 0.9f},
        /* 14 Boxing glove */ {V, 0.2f},
        /* 15 Book */ {uint8_t(V | P | F::Stabbable), H(7) * u},
        /* 16 Billiards ball */ {uint8_t(V | P), 0.056611f},
        /* 17 Pipe */ {V, W(79) * u * 0.97f},
        /* 18 Pipe90 */ {V, W(80) * u * 0.97f},
        /* 19 Doll */ {uint8_t(V | P | F::Stabbable), 0.15f},
        /* 20 Skateboard */ {uint8_t(V | P), W(113) * u},
        /* 21 Pulley */ {V, W(88) * u},
        /* 22 Seesaw */ {V, W(108) * u * 2.0f},
        /* 23 Star */ {V, W(125) * u * 0.91f},
        /* 24 Billboard */ {V, 0.2f},
        /* 25 Magnet */ {V, W(62) * u},
        /* 26 Pinball */ {uint8_t(V | P | F::Magnetic), 0.048286f},
        /* 27 Plane */ {uint8_t(V | P | F::Magnetic | F::Stabbable), W(73) * u},
        /* 28 Spring */ {uint8_t(V | P), H(123) * u},
        /* 29 Dart */ {uint8_t(V | P | F::Magnetic), W(33) * u},
        /* 30 Lamp */ {uint8_t(V | P | F::Stabbable), W(59) * u},
        /* 31 World bound */ {uint8_t(V | F::Stabbable), 0.0f},
        /* 32 Basket */ {uint8_t(V | P), W(61) * u},
        /* 33 Bumper */ {V, W(28) * u},
        /* 34 Slingshot */ {V, H(118) * u},
        /* 35 Truck */ {uint8_t(V | P), W(94) * u + 0.03996094f},
        /* 36 Radio cont */ {uint8_t(V | P), W(90) * u},
        /* 37 Trapdoor */ {V, (W(144) + W(140)) * u * 2.0f},
        /* 38 Trapdoor lever */ {V, H(141) * u},
        /* 39 Helicopter */ {uint8_t(V | P), 0.225f},
        /* 40 ReturnItemArea */ {V, 0.0f},
        /* 41 Bouncy ball */ {uint8_t(V | P), 0.04f},
        /* 42 Zip line */ {V, 1.0f},
    };

    // Each template is reset to defaults before its kind, flags and size are written. Rerunning
    // the function therefore drops every earlier attachment point.
    for (int k = 0; k < ItemType::Count; ++k)
    {
        PhysicsObject& t = PhysicsObjectTemplates[k];
        t = PhysicsObject();
        t.kind = static_cast<ItemType::Enum>(k);
        t.flags = rows[k].flags;
        t.size = rows[k].size;
    }

    // A quarter turn clockwise, since angles are counter-clockwise radians.
    PhysicsObjectTemplates[ItemType::Dart].angle = -1.5707963f;

    const Vec2 down{0.0f, -1.0f};
    const Vec2 up{0.0f, 1.0f};
    const Vec2 right{1.0f, 0.0f};
    const Vec2 left{-1.0f, 0.0f};

    SetPoints(PhysicsObjectTemplates[ItemType::Balloon], TiePoint(0.0f, -0.25f, down));
    SetPoints(PhysicsObjectTemplates[ItemType::Bucket], TiePoint(0.0f, 0.26f, up));
    SetPoints(PhysicsObjectTemplates[ItemType::Hook],
              MakePoint(0.0f, -0.03f, down, AttachmentType::Hook, AttachmentType::RopeEnd, true));
    // Both rope ends use the same point at the body origin. They accept hooks and ties and attach
    // by themselves.
    const AttachmentPoint ropeEnd = MakePoint(0.0f, 0.0f, right, AttachmentType::RopeEnd,
                                              AttachmentType::Hook | AttachmentType::Tie, true);
    SetPoints(PhysicsObjectTemplates[ItemType::Rope], ropeEnd, ropeEnd);

    // Reads the size that the loop above has just written, so this must come after the loop. Each
    // end sits 0.0051 m beyond the half-length and faces outwards.
    const float pipe = PhysicsObjectTemplates[ItemType::Pipe].size;
    SetPoints(PhysicsObjectTemplates[ItemType::Pipe], PipePoint(pipe + 0.0051f, 0.0f, right),
              PipePoint(-pipe - 0.0051f, 0.0f, left));
    const float pipe90 = PhysicsObjectTemplates[ItemType::Pipe90].size;
    // The end points are given as fractions of the size, so they scale with the frame.
    SetPoints(PhysicsObjectTemplates[ItemType::Pipe90], PipePoint(0.44f * pipe90, 0.967f * pipe90, up),
              PipePoint(-0.985f * pipe90, -0.42f * pipe90, left));

    SetPoints(PhysicsObjectTemplates[ItemType::Doll], TiePoint(-0.06f, -0.01f, right));
    SetPoints(PhysicsObjectTemplates[ItemType::Lamp], TiePoint(0.0f, 0.2f, right));
    const float truck = PhysicsObjectTemplates[ItemType::Truck].size;
    // The tie sits at the truck's rear edge (x = -size) and faces diagonally down and to the left.
    SetPoints(PhysicsObjectTemplates[ItemType::Truck],
              TiePoint(-truck, -0.02f, Vec2{-0.7071068f, -0.7071068f}));
    SetPoints(PhysicsObjectTemplates[ItemType::Helicopter], TiePoint(-0.09f, -0.084f, down));
    // The zip line's tie is carried by body 2, not body 0.
    SetPoints(PhysicsObjectTemplates[ItemType::ZipLine], TiePoint(0.0f, -0.17f, down, 2));
}

} // namespace PhysicsObjectsUtils

// ---------------------------------------------------------------------------

namespace PhysicsObjectUtils
{

// True for each of the 42 kinds that CreatePhysics has a case for. False for None and any other
// value.
bool CanCreatePhysics(ItemType::Enum kind)
{
    switch (kind)
    {
    case ItemType::Shelf:
    case ItemType::TennisBall:
    case ItemType::BowlingBall:
    case ItemType::SoccerBall:
    case ItemType::Scissors:
    case ItemType::Hook:
    case ItemType::Rope:
    case ItemType::MediumBox:
    case ItemType::SmallBox:
    case ItemType::FishBowl:
    case ItemType::BilliardsBall:
    case ItemType::Star:
    case ItemType::Pinball:
    case ItemType::WorldBound:
    case ItemType::ReturnItemArea:
    case ItemType::BouncyBall:
    case ItemType::Bucket:
    case ItemType::Book:
    case ItemType::Pipe:
    case ItemType::Pipe90:
    case ItemType::Billboard:
    case ItemType::Lamp:
    case ItemType::Balloon:
    case ItemType::Magnet:
    case ItemType::Basket:
    case ItemType::Plane:
    case ItemType::Dart:
    case ItemType::Spring:
    case ItemType::Bumper:
    case ItemType::Piggy:
    case ItemType::BoxingGlove:
    case ItemType::Trapdoor:
    case ItemType::TrapdoorLever:
    case ItemType::Pulley:
    case ItemType::Seesaw:
    case ItemType::Doll:
    case ItemType::Skateboard:
    case ItemType::Truck:
    case ItemType::RadioController:
    case ItemType::Helicopter:
    case ItemType::Slingshot:
    case ItemType::ZipLine:
        return true;
    default:
        return false;
    }
}

// Adds bodies to whatever the object already holds and does not reset bodyCount. Kinds whose shape
// depends on item data fetch their record through the object's handle.
void CreatePhysics(PhysicsObject& object, b2World& world, const HandleManager& handles,
                   PhysicsMode::Enum mode)
{
    switch (object.kind)
    {
    case ItemType::TennisBall:
    case ItemType::BowlingBall:
    case ItemType::SoccerBall:
    case ItemType::BilliardsBall:
    case ItemType::Pinball:
    case ItemType::BouncyBall:
        CreateBall(object, world, mode);
        break;
    case ItemType::MediumBox:
    case ItemType::SmallBox:
        CreateBox(object, world, 0.96f, 20.0f);
        break;
    case ItemType::FishBowl:
        CreateBox(object, world, 0.88f, 100.0f);
        break;
    case ItemType::Shelf:
        CreateShelf(object, world, mode);
        break;
    case ItemType::Hook:
        CreateHook(object, world, mode);
        break;
    case ItemType::ReturnItemArea:
        CreateReturnArea(object, world, mode);
        break;
    case ItemType::WorldBound:
    {
        // Only null is asserted here, while RecordOf also checks the record's type.
        const auto* record = static_cast<const WorldBound*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr);
        WorldBoundUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::Balloon:
        BalloonUtils::CreatePhysics(object, world);
        break;
    case ItemType::Scissors:
    {
        const auto* record = static_cast<const Scissors*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr);
        ScissorsUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::Bucket:
        BucketUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Rope:
    {
        const auto* record = static_cast<const Rope*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr);
        RopeUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::Piggy:
        PiggyBankUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::BoxingGlove:
    {
        auto* record = static_cast<BoxingGlove*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr);
        BoxingGloveUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::Book:
    {
        const auto* record = static_cast<const Book*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr);
        BookUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::Pipe:
        PipeUtils::CreatePhysicsStraight(object, world, mode);
        break;
    case ItemType::Pipe90:
        PipeUtils::CreatePhysics90(object, world, mode);
        break;
    case ItemType::Doll:
        DollUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Skateboard:
        SkateboardUtils::CreatePhysics(*RecordOf<Skateboard>(object, handles), object, world, mode);
        break;
    case ItemType::Pulley:
        PulleyUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Seesaw:
    {
        auto* record = static_cast<Seesaw*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr);
        SeesawUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::Star:
        GoalStarUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Billboard:
        BillboardUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Magnet:
        MagnetUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Plane:
        PaperPlaneUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Spring:
        SpringUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Dart:
        DartUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Lamp:
        HangingLampUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Basket:
        LaundryBasketUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Bumper:
        BumperUtils::CreatePhysics(object, world, mode);
        break;
    case ItemType::Truck:
        TruckUtils::CreatePhysics(*RecordOf<Truck>(object, handles), object, world, mode);
        break;
    case ItemType::RadioController:
        RadioControllerUtils::CreatePhysics(*RecordOf<RadioController>(object, handles), object, world, mode);
        break;
    case ItemType::Slingshot:
    {
        const auto* record = static_cast<const Slingshot*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr && record->GetType() == ItemType::Slingshot);
        SlingshotUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::Trapdoor:
    {
        auto* record = static_cast<Trapdoor*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr && record->GetType() == ItemType::Trapdoor);
        TrapdoorUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::TrapdoorLever:
    {
        auto* record = static_cast<TrapdoorLever*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr && record->GetType() == ItemType::TrapdoorLever);
        TrapdoorLeverUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::Helicopter:
        HelicopterUtils::CreatePhysics(*RecordOf<Helicopter>(object, handles), object, world, mode);
        break;
    case ItemType::ZipLine:
    {
        auto* record = static_cast<ZipLine*>(handles.Get(object.itemHandle));
        ZO_ASSERT(record != nullptr && record->GetType() == ItemType::ZipLine);
        ZipLineUtils::CreatePhysics(*record, object, world, mode);
        break;
    }
    case ItemType::None:
    case ItemType::Count:
        // Only an assertion. In a release build no bodies are made.
        ZO_ASSERT(!"CreatePhysics: an object without a kind has no bodies");
        break;
    }
}

// Each body is destroyed through its own world, and Box2D destroys its fixtures and joints with
// it. The joint pointers on both attachment slots are then cleared. Attachment state and partners
// stay, so the pair can be tied again later.
void DestroyPhysics(PhysicsObject& object)
{
    for (int i = 0; i < object.bodyCount; ++i)
    {
        b2Body* body = object.bodies[i];
        body->GetWorld()->DestroyBody(body);
        object.bodies[i] = nullptr;
    }
    object.bodyCount = 0;
    for (AttachmentPoint& point : object.attachments)
        point.joint = nullptr;
}

void AddBody(PhysicsObject& object, b2Body* body)
{
    ZO_ASSERT(object.bodyCount < PhysicsObject::MaxBodies);
    object.bodies[object.bodyCount++] = body;
}

// A linear search that returns -1 for a body not owned by this object. The collision queries use
// it to tell the object's own bodies from others.
int GetBodyIndex(const PhysicsObject& object, const b2Body* body)
{
    for (int i = 0; i < object.bodyCount; ++i)
        if (object.bodies[i] == body)
            return i;
    return -1;
}

namespace
{

// The rounding skin the physics library puts around polygons and edges; a
// circle's radius is its own outline.
float Skin(const b2Shape* shape)
{
    // Polygons and edges are rounded by a skin of m_radius. For a circle, m_radius is the outline
    // itself, so its skin is 0.
    return shape->GetType() == b2Shape::e_circle ? 0.0f : shape->m_radius;
}

// Whether a touching contact is more than resting against each other: a
// sensor overlaps whenever it touches; solid shapes when their own outlines,
// without the skins, go into each other by more than the library's slop.
bool Overlaps(const b2Contact& contact)
{
    const b2Fixture* a = contact.GetFixtureA();
    const b2Fixture* b = contact.GetFixtureB();
    if (a->IsSensor() || b->IsSensor())
        return true;
    const b2Manifold* manifold = contact.GetManifold();
    // A touching contact with no manifold points is never counted as overlap.
    if (manifold->pointCount == 0)
        return false;
    b2WorldManifold world;
    contact.GetWorldManifold(&world);
    // The limit is the sum of both skins plus the slop, as a negative separation. Example: skins
    // 0.01 and 0 with slop 0.005 give -0.015, so a point at separation -0.02 counts as overlap.
    const float limit = -(Skin(a->GetShape()) + Skin(b->GetShape())) - b2_linearSlop;
    for (int i = 0; i < manifold->pointCount; ++i)
        if (world.separations[i] < limit)
            return true;
    return false;
}

} // namespace

// Contacts between the object's own bodies are skipped. Any other body counts, whether or not it
// belongs to a game object. Only enabled, touching contacts that pass Overlaps make this true.
bool IsColliding(const PhysicsObject& object)
{
    for (int i = 0; i < object.bodyCount; ++i)
        for (const b2ContactEdge* edge = object.bodies[i]->GetContactList(); edge; edge = edge->next)
            if (edge->contact->IsTouching() && edge->contact->IsEnabled() && GetBodyIndex(object, edge->other) < 0 &&
                Overlaps(*edge->contact))
                return true;
    return false;
}

// Unlike OverlapsAnother, merely touching is enough here, so items resting against each other
// count.
bool IsCollidingWithAnother(const PhysicsObject& object, const PhysicsObject& other)
{
    for (int i = 0; i < object.bodyCount; ++i)
        for (const b2ContactEdge* edge = object.bodies[i]->GetContactList(); edge; edge = edge->next)
            if (edge->contact->IsTouching() && edge->contact->IsEnabled() &&
                GetBodyIndex(other, edge->other) >= 0)
                return true;
    return false;
}

bool OverlapsAnother(const PhysicsObject& object, const PhysicsObject& other)
{
    for (int i = 0; i < object.bodyCount; ++i)
        for (const b2ContactEdge* edge = object.bodies[i]->GetContactList(); edge; edge = edge->next)
            if (edge->contact->IsTouching() && edge->contact->IsEnabled() && GetBodyIndex(other, edge->other) >= 0 &&
                Overlaps(*edge->contact))
                return true;
    return false;
}

// Sums the masses Box2D reports for the object's bodies; static bodies report 0.
float GetMass(const PhysicsObject& object)
{
    float mass = 0.0f;
    for (int i = 0; i < object.bodyCount; ++i)
        mass += object.bodies[i]->GetMass();
    return mass;
}

// Each body becomes static and every fixture gets the non-collidable filter. Nothing in this
// function restores the old types or filters.
void SetNonCollidable(PhysicsObject& object)
{
    for (int i = 0; i < object.bodyCount; ++i)
    {
        b2Body* body = object.bodies[i];
        body->SetType(b2_staticBody);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
            fixture->SetFilterData(CollisionFilters::NonCollidable);
    }
}

} // namespace PhysicsObjectUtils

// ---------------------------------------------------------------------------

namespace WorldBoundUtils
{

int GetTypeForBackgroundIndex(int backgroundIndex)
{
    // Background index 3 selects floor type 1, the floor with a gap. Every other index selects
    // type 0.
    return backgroundIndex == 3 ? 1 : 0;
}

// Builds static boxes with tag 0, so a touch never picks them. The mode is ignored, so the bounds
// are the same in setup and in simulation.
void CreatePhysics(const WorldBound& record, PhysicsObject& object, b2World& world,
                   PhysicsMode::Enum /*mode*/)
{
    // Each call adds one more static body to the object.
    auto addBox = [&](Vec2 centre, float halfWidth, float halfHeight) {
        b2Body* body = CreateBody(object, world, b2_staticBody, centre, 0.0f);
        AddBox(body, halfWidth, halfHeight, 0.2f, 0.0f, 0, CollisionFilters::Static);
    };

    if (record.floorType == 1)
    {
        // A gap from x = 1.27875 to 2.13125 (level pixels 384 to 640).
        addBox(Vec2{-0.360625f, -0.5f}, 1.639375f, 0.5f);
        addBox(Vec2{3.770625f, -0.5f}, 1.639375f, 0.5f);
    }
    else
    {
        // The unbroken floor spans x from -1 to 4.41 and y from -1 to 0, the same box as the
        // return area.
        addBox(Vec2{1.705f, -0.5f}, 2.705f, 0.5f);
    }
    // The ceiling covers x from 0 to 3.41 and y from 30 to 31. The walls' inner faces are at x =
    // 3.41 and x = 0, and both walls run from y = 0 to 30.
    addBox(Vec2{1.705f, 30.5f}, 1.705f, 0.5f);  // ceiling
    addBox(Vec2{3.91f, 15.0f}, 0.5f, 15.0f);    // right wall
    addBox(Vec2{-0.5f, 15.0f}, 0.5f, 15.0f);    // left wall
}

} // namespace WorldBoundUtils

} // namespace gw
