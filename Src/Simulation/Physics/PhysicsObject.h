#ifndef GW_PHYSICS_OBJECT_H
#define GW_PHYSICS_OBJECT_H

#include "Simulation/GameItem.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

#include <box2d/box2d.h>

#include <cstdint>
#include <type_traits>

namespace gw
{

// The two ways the physics runs.
struct PhysicsMode
{
    enum Enum
    {
        // The player places and edits items. The world is stepped with a zero
        // time step: nothing moves but contacts are found. Items that stay put
        // in the run are dynamic bodies here so that they can be dragged, and
        // small items carry selection fixtures.
        Setup = 0,
        // The level plays.
        Simulation = 1,
    };
};

// Bits of PhysicsObject::flags.
struct PhysicsObjectFlags
{
    enum : uint8_t
    {
        Valid = 0x01,           // live; cleared when the item is invalidated, removed later
        FollowsPhysics = 0x02,  // the pose is read back from body 0 after each step
        Fixed = 0x04,           // part of the level, not movable by the player
        Breakable = 0x10,       // a strong impact queues a break action
        Magnetic = 0x20,        // attracted by magnets
        Stabbable = 0x40,       // a dart's tip sticks into it
    };
};

// Bits of PhysicsObject::stateFlags.
struct PhysicsObjectStateFlags
{
    enum : uint8_t
    {
        Broken = 0x01,
        Ghost = 0x02,      // stands where it may not stay (the dragged item and its ropes)
        GhostCopy = 0x04,  // the non-colliding copy that marks the last place the item could stay
    };
};

// Types of attachment point (AttachmentPoint::typeMask). A point P may pair
// with a point Q when Q's typeMask and P's acceptMask share a bit.
struct AttachmentType
{
    enum : int32_t
    {
        Hook = 1,
        Tie = 2,      // a tie point on an item
        RopeEnd = 4,
        PipeEnd = 8,
    };
};

// States of an attachment point.
struct AttachmentState
{
    enum : int32_t
    {
        Free = 0,
        Snapped = 1,   // paired while dragging, no joint
        Attached = 2,  // tied, held by a revolute joint
    };
};

// A place where an item can be tied to another item or a pipe end joined to
// another pipe end.
struct AttachmentPoint
{
    float x = 0.0f;                  // offset from the body origin, in the unmirrored item frame
    float y = 0.0f;
    Vec2 direction = Vec2{1.0f, 0.0f};  // where the point faces (aligns snapped pipes)
    int32_t typeMask = 1;
    uint8_t acceptMask = 0xFF;
    int32_t bodyIndex = -1;          // the body in PhysicsObject::bodies carrying the point
    bool autoAttach = false;         // ties by itself on drop; snaps without turning the item
    int32_t state = AttachmentState::Free;
    int32_t partnerObject = -1;      // the partner's object index, -1 when free
    int32_t partnerPoint = -1;       // the partner's point index, -1 when free
    // The joint of an attached pair, or null. Both points of a pair hold the
    // same joint; the world's destruction listener clears both when Box2D
    // destroys it with a body.
    b2Joint* joint = nullptr;
};

// The physics half of an item: pose, flags, attachment points and up to 16
// Box2D bodies. Every body's user data is the object's address; every
// fixture's user data is a part tag (0 none, 1 the main part, 2 and 3 further
// parts).
//
// Objects live in a flat collection that is copied as bytes, so the record is
// trivially copyable.
struct PhysicsObject
{
    enum
    {
        MaxAttachments = 2,
        MaxParts = 3,
        MaxBodies = 16,
    };

    ItemType::Enum kind = ItemType::None;
    int32_t index = -1;            // own index in the collection, -1 in templates
    Handle itemHandle;             // the item record's handle, 0 in templates
    uint8_t flags = PhysicsObjectFlags::FollowsPhysics;
    uint8_t stateFlags = 0;
    Vec2 pos = Vec2{0.0f, 0.0f};   // metres: the item's centre (a rope's first end)
    float angle = 0.0f;            // radians, counter-clockwise
    Vec2 scale = Vec2{1.0f, 1.0f}; // x: the mirror sign (+1 or -1); y: 1
    float size = 1.0f;             // the kind's size in metres (radius or half-width)
    int32_t attachmentCount = 0;
    AttachmentPoint attachments[MaxAttachments];
    // Per selectable part (fixture tag 1 to 3): bit 0 set when a touch may
    // pick that part.
    uint8_t partFlags[MaxParts] = {1, 1, 1};
    int32_t bodyCount = 0;
    b2Body* bodies[MaxBodies] = {};
};

static_assert(std::is_trivially_copyable<PhysicsObject>::value, "objects are copied as bytes");

// The physics objects of one world; objects[i].index == i for i < count.
struct PhysicsObjectCollection
{
    enum { Capacity = 128 };

    bool stepping = false;  // true while a simulation step runs
    int32_t count = 0;
    PhysicsObject objects[Capacity];
};

static_assert(std::is_trivially_copyable<PhysicsObjectCollection>::value,
              "the collection is copied as bytes with the world");

// The object a body belongs to (its user data), or null for a body that is
// not the game's.
inline PhysicsObject* GetPhysicsObject(b2Body* body)
{
    return reinterpret_cast<PhysicsObject*>(body->GetUserData().pointer);
}

} // namespace gw

#endif
