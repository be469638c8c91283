#ifndef GW_PHYSICS_OBJECT_UTILS_H
#define GW_PHYSICS_OBJECT_UTILS_H

#include "Simulation/CountedArray.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "GameScreen/SpritePage.h"
#include "Simulation/Items/WorldBound.h"

#include <Core/Handle.h>

#include <box2d/box2d.h>

namespace gw
{

// Half a level pixel in metres: item sizes are frame extents times this.
constexpr float ItemPixelToMeters = 0.0016650391f;

// The template object of every kind, copied when an item is added to a world.
// Until InitializePhysicsObjectTemplates has run they are default objects.
extern PhysicsObject PhysicsObjectTemplates[ItemType::Count];

namespace PhysicsObjectsUtils
{

// The item page's frames that the templates read reach this index.
constexpr int HighestTemplateFrame = 144;

// Whether a frame list of the item page can size the templates: it reaches
// frame 144, and every frame the templates measure is wider (or taller, where
// the height is measured) than 2 pixels, so every size comes out positive.
// Callers that read the page from data check it before
// InitializePhysicsObjectTemplates.
bool CanInitializeTemplates(const CountedArray<Frame>& frames);

// Writes each kind's flags, size, angle and attachment points over the
// default object. The frames are the item page "Game/GameItems" in the order
// of its data file; the list must reach frame 144.
void InitializePhysicsObjectTemplates(const CountedArray<Frame>& frames);

} // namespace PhysicsObjectsUtils

namespace PhysicsObjectUtils
{

// Whether CreatePhysics builds the kind's bodies yet. Kinds whose behaviour
// lives with their own item code are refused until that code is in place;
// level loading refuses layouts that contain them.
bool CanCreatePhysics(ItemType::Enum kind);

// Creates the object's bodies, fixtures and internal joints for its kind and
// mode, appends the bodies to `bodies` and points each body's user data at
// the object. A kind that CanCreatePhysics refuses is a programming error.
void CreatePhysics(PhysicsObject& object, b2World& world, const HandleManager& handles,
                   PhysicsMode::Enum mode);

// Destroys every body (their fixtures and joints with them), leaves the
// object without bodies and clears the joint pointers of both attachment
// points; states and partners stay, so that a rebuilt world can tie the
// pairs again.
void DestroyPhysics(PhysicsObject& object);

// Appends a body created by a kind's code; at most 16 per object.
void AddBody(PhysicsObject& object, b2Body* body);

// Index of the body in the object's bodies, or -1.
int GetBodyIndex(const PhysicsObject& object, const b2Body* body);

// Whether a body of the object has a touching, enabled contact with another
// object's body in which the two overlap: a sensor that touches, or solid
// outlines that go into each other by more than the physics library's slop.
// An object's own parts never collide with each other, and items that only
// rest against each other (or stand on the floor) do not collide.
bool IsColliding(const PhysicsObject& object);

// Whether a touching, enabled contact joins a body of the object with a body
// of other.
bool IsCollidingWithAnother(const PhysicsObject& object, const PhysicsObject& other);

// Whether a body of the object goes into a body of other by more than
// resting against it (as IsColliding judges overlaps).
bool OverlapsAnother(const PhysicsObject& object, const PhysicsObject& other);

// Sum of the bodies' masses.
float GetMass(const PhysicsObject& object);

// Makes every body static and every fixture collide with nothing.
void SetNonCollidable(PhysicsObject& object);

} // namespace PhysicsObjectUtils

namespace WorldBoundUtils
{

// Floor type for a location background: 1 (floor with a gap) for background
// 3, else 0.
int GetTypeForBackgroundIndex(int backgroundIndex);

// Floor, ceiling and walls as static boxes; body 0 is the floor (with a gap,
// its left piece).
void CreatePhysics(const WorldBound& record, PhysicsObject& object, b2World& world,
                   PhysicsMode::Enum mode);

} // namespace WorldBoundUtils

} // namespace gw

#endif
