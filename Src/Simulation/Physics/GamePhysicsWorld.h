#ifndef GW_GAME_PHYSICS_WORLD_H
#define GW_GAME_PHYSICS_WORLD_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Physics/GamePhysicsUtils.h"
#include "Simulation/Physics/PhysicsObject.h"

namespace gw
{

struct GameState;
struct WorldState;

// The live world's physics world: creation with its contact listener, the
// bodies and joints of every object, the poses read back after a step and
// interpolated for drawing, runaway objects, and destruction.
namespace GamePhysicsUtils
{

// World gravity in m/s^2.
constexpr float Gravity = -9.8f;

// Play area: a body whose origin leaves it (|x| above the first value, two
// level widths, or y below the second, two level heights under the floor)
// is stopped while it still moves.
constexpr float RunawayMaxAbsX = 6.82f;
constexpr float RunawayMinY = -4.24918f;

// Speeds (m/s and rad/s) above which a body counts as moving.
constexpr float MotionThreshold = 0.001f;

// Creates the live world's physics world: gravity (0, -9.8), sleeping
// allowed, automatic clearing of forces off (the simulation step clears
// them), the shared collision filters written first, the contact listener of
// the mode (the simulation's or the set-up one, given the state and the
// queue, which must outlive the world and never move) and the game's
// destruction listener registered. A physics world the state already has is
// destroyed first, so there is only ever one.
void CreateWorld(GameState& state, ActionQueue& actions, PhysicsMode::Enum mode);

// Deletes the contact listener and the physics world (with all bodies and
// joints) and clears both pointers; nothing when there is no physics world.
// Deleting the world tells no destruction listener, so every pointer the
// game keeps into it is cleared here: each object is left without bodies,
// each attachment point without a joint (state and partner stay, so that
// CreateAttachments ties the pairs again), and the joint and fixture
// pointers of the item records are nulled.
void DestroyWorld(WorldState& world);

// Builds every object's bodies in the mode (each object's body count reset
// to 0 first).
void CreateDynamicPhysics(WorldState& world, PhysicsMode::Enum mode);

// Creates the joint of every attached point pair that has none, then
// re-poses every rope from the items it is tied to.
void CreateAttachments(WorldState& world);

// Objects that follow physics and have bodies take body 0's pose.
void GetStateFromPhysics(WorldState& world);

// out's objects that follow physics get the pose a + t (b - a) from the
// objects of the same index in a and b.
void LerpState(WorldState& out, const WorldState& a, const WorldState& b, float t);

// Stops (zero linear and angular velocity) every non-static moving body
// whose origin is outside the play area.
void StopRunawayObjects(WorldState& world);

// Whether any body moves or turns faster than MotionThreshold; body 0 of a
// rope (its handle, not part of the chain) is not looked at.
bool HasMovingObjects(WorldState& world);

} // namespace GamePhysicsUtils

} // namespace gw

#endif
