#ifndef GW_ATTACHMENT_UTILS_H
#define GW_ATTACHMENT_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

#include <box2d/box2d.h>

namespace gw
{

// Where a dragged item must go so that one of its points meets a partner.
struct SnapResult
{
    bool snapped = false;
    Vec2 position = Vec2{0.0f, 0.0f};  // the item's new position
    float angle = 0.0f;                // radians to add to the item's angle
    int pointIndex = -1;               // the dragged item's point
    PhysicsObject* other = nullptr;    // the partner's object
    int otherPoint = -1;               // the partner's point
};

// Items tie to each other at attachment points. While an item is dragged its
// points snap to nearby free points (a pairing without a joint); when it is
// dropped, automatic points tie to nearby points, and a tied pair is held by
// a revolute joint. All objects belong to one world's collection.
namespace AttachmentUtils
{

// Box and radius of the search when an item is dropped.
constexpr float AttachSearchHalfSize = 0.07f;
constexpr float AttachRadius = 0.03f;
// Radius around a dragged point within which a partner snaps.
constexpr float SnapRadius = 0.08f;
// The candidate search looks at this many objects at most.
constexpr int MaxCandidates = 32;
// Volume of the tie, untie, snap and unsnap sounds.
constexpr float SoundVolume = 0.2f;

// World position of the point: its body's position plus the offset (mirrored
// by the object's x scale) turned by the body's angle.
Vec2 GetPosWS(const PhysicsObject& object, int pointIndex);

// Pairs a's point i with b's point j as snapped, when neither is snapped.
void Snap(PhysicsObject& a, int i, PhysicsObject& b, int j);

// Frees a's point i and its partner when it is not free. Joints are not
// touched.
void Unsnap(PhysicsObject& a, int i, PhysicsObjectCollection& objects);

// Frees every snapped point of a with its partner.
void UnsnapAllNotAttached(PhysicsObject& a, PhysicsObjectCollection& objects);

// Ties a's point i to b's point j and creates their joint. A point i that is
// snapped is released first; one that is attached is detached first, so its
// old joint does not outlive the pairing.
void Attach(PhysicsObject& a, int i, PhysicsObject& b, int j, PhysicsObjectCollection& objects,
            HandleManager& handles);

// Unties a's point i: destroys the pair's joint when there is one, clears
// both joint pointers, frees both points and tells both items. A pair whose
// joint Box2D has already destroyed (with one side's bodies) is freed without
// calling Box2D. A snapped point is only released; a free one is left alone.
void Detach(PhysicsObject& a, int i, PhysicsObjectCollection& objects, HandleManager& handles);

// Releases every snapped point of a and detaches every attached one.
void RemoveAllAttachments(PhysicsObject& a, PhysicsObjectCollection& objects, HandleManager& handles);

// Creates the revolute joint of a's attached point i and its partner, stores
// it in both points and tells both items. Both objects need their bodies.
void CreateJoint(PhysicsObject& a, int i, PhysicsObjectCollection& objects, HandleManager& handles);

// Queues the sounds of the attachment changes from oldObject to newObject,
// two states of the same object: a tie (64) or pipe snap (66) for each point
// that became paired, an untie (65) or pipe unsnap (67) for each that became
// free; at the object's position with volume 0.2.
void PlayAttachmentSounds(const PhysicsObject& newObject, const PhysicsObject& oldObject,
                          ActionQueue& actions);

// Ties a's free or snapped automatic points to free points within 0.03 m.
void AttachToNearbyItems(PhysicsObject& a, PhysicsObjectCollection& objects, HandleManager& handles);

// Finds a snap for a's free or snapped points when a is placed at desired
// (its new angle already set, its bodies not yet moved), among the objects
// around centre +- radius. The caller passes a zeroed result.
void CalculateSnap(SnapResult& result, PhysicsObject& a, Vec2 desired, Vec2 centre, float radius);

} // namespace AttachmentUtils

// Box2D destroys the joints of a body with it. This listener clears every
// pointer the game keeps to such a joint: both attachment points of a tied
// pair. Every physics world the game creates registers one.
class PhysicsDestructionListener : public b2DestructionListener
{
public:
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;
};

} // namespace gw

#endif
