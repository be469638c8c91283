#ifndef GW_SLINGSHOT_UTILS_H
#define GW_SLINGSHOT_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Items/Slingshot.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

#include <box2d/box2d.h>

namespace gw
{

struct GameState;

// Points in the slingshot's own frame, shared with the drawing.
namespace SlingshotParams
{
// Where the pouch comes to rest.
constexpr Vec2 NeutralPointLS{0.0f, 0.076f};
// The bands' ends on the fork and the back of the pouch, for drawing only.
constexpr Vec2 NeutralPointElasticBack{0.04f, 0.091f};
constexpr Vec2 NeutralPointElasticFront{-0.02f, 0.056f};
constexpr Vec2 BackPocketOffset{0.02f, 0.02f};
} // namespace SlingshotParams

// A fixed fork (body 0) whose pouch the player pulls back in set-up, usually
// with an item in it. In the first step of the run the slingshot fires once:
// the item under the pouch gets a single push towards the rest point,
// stronger the further the pouch was pulled and growing with log2 of the
// item's mass, and from then on passes through the fork. During the run the
// pouch is not a body: it springs back to the rest point in the record, for
// drawing. In set-up a large circle (body 1) at the pouch lets the player
// pick it. No shape scales with the size.
namespace SlingshotUtils
{

// Pulled further than this from the fork's origin, a dragged pouch stops.
constexpr float MaxPull = 0.5f;
// Stretch sounds in set-up are at least this many seconds apart ...
constexpr float SoundInterval = 0.5f;
// ... and need the squared pull length to change by more than this.
constexpr float SoundChange = 0.002f;
// The firing force per metre of pull, before the mass factor.
constexpr float FireStrength = 2500.0f;
// The pouch's spring (per metre) and damping, per unit mass.
constexpr float PouchStiffness = 2000.0f;
constexpr float PouchDamping = 20.0f;
// Everything the firing query can hit.
constexpr int FireQueryMask = 255;

void CreatePhysics(const Slingshot& slingshot, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// The pouch in world coordinates: the record's pouch mirrored and turned
// with the slingshot, from its position.
Vec2 GetPouchPosWS(const Slingshot& slingshot, const PhysicsObject& object);

// A set-up drag: part 0 moves the fork to the touch, any other part pulls
// the pouch there (at most MaxPull from the fork's origin, with the stretch
// and release sounds); the pouch's body follows either way.
void UpdatePos(Slingshot& slingshot, PhysicsObject& object, int part, const Vec2& touchPosition,
               ActionQueue& actions);

// Every set-up frame: the time since the last stretch sound.
void UpdateSetUpMode(float dt, Slingshot* items, int count);

// Whether a contact between the slingshot and the item may take place: not
// with the item it fired.
bool ShouldCollide(const Slingshot& slingshot, Handle other);

// Once per simulation step, before the physics step: fires in the first
// step, then springs the pouch back.
void Update(float dt, Slingshot* items, int count, GameState& state, ActionQueue& actions);

} // namespace SlingshotUtils

} // namespace gw

#endif
