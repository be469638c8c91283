#ifndef GW_TRAPDOOR_UTILS_H
#define GW_TRAPDOOR_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/Trapdoor.h"
#include "Simulation/Items/TrapdoorLever.h"
#include "Simulation/WorldState.h"

#include <box2d/box2d.h>

namespace gw
{

class HandleManager;

// The lever's boxes, shared by the lever and by the trapdoor that carries it
// until it is placed. They do not scale with the size.
namespace TrapdoorShapes
{
constexpr float BaseHalfWidth = 0.08f;
constexpr float BaseHalfHeight = 0.04f;
constexpr float StickHalfWidth = 0.02f;
constexpr float StickHalfHeight = 0.14f;
constexpr float StickCentreY = 0.14f;
} // namespace TrapdoorShapes

// A frame (body 0) with two doors (bodies 1 and 2) on hinges that shut like
// a floor: in the simulation the doors are static until the trapdoor is
// unlocked, then they swing downwards by up to 0.6 pi. A trapdoor taken from
// the tray carries its lever along as body 3 until the end of its first drag
// places the lever as an item of its own and links the two.
namespace TrapdoorUtils
{

constexpr float DoorSoundVolume = 0.5f;

void CreatePhysics(Trapdoor& trapdoor, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

void SetInitialState(Trapdoor& trapdoor, bool fromTray);

// The doors become dynamic and the door sound is queued.
void Unlock(const Trapdoor& trapdoor, const PhysicsObject& object, ActionQueue& actions);

// At the end of a drag: a trapdoor still carrying its lever places it.
void ManipulationEnded(Trapdoor& trapdoor, PhysicsObject& object, WorldState& world);

} // namespace TrapdoorUtils

// A stick (body 1) hinged on a base (body 0). Pushed over by more than
// 0.1 pi, it unlocks its linked trapdoor, once per run.
namespace TrapdoorLeverUtils
{

constexpr float SoundSpeed = 5.0f;            // relative spin for the lever sound, rad/s
constexpr float TriggerAngle = 0.1f * b2_pi;  // the stick must pass this
constexpr float SoundVolume = 0.5f;

void CreatePhysics(TrapdoorLever& lever, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// Once per simulation step, before the physics step. Levers without their
// hinge are left alone. A lever whose trapdoor cannot be found (a stale or
// foreign handle) opens nothing and stays armed.
void Update(float dt, TrapdoorLever* items, int count, PhysicsObjectCollection& objects,
            const HandleManager& handles, ActionQueue& actions);

} // namespace TrapdoorLeverUtils

} // namespace gw

#endif
