#ifndef GW_GAME_ITEM_CONTACTS_H
#define GW_GAME_ITEM_CONTACTS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/GameItem.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

namespace gw
{

// Item operations that react to contacts: the collision sounds and the joint
// that holds a stuck dart. They belong with the other generic item
// operations in GameItemUtils.
namespace GameItemUtils
{

// Smallest volume a queued collision sound may have.
constexpr float SoundEpsilon = 0.0001f;

// Most sounds of one identifier queued between two processing passes.
constexpr int MaxSoundsPerId = 10;

// Queues the impact sound of the item's kind at the object's position, for
// an approach speed s (the contact listener calls it when |s| > 0.5). The
// base volume is 0.2 s clamped to [0.1, 1]; trucks and helicopters use
// (s - 1) / 3 clamped to [0, 1]; each kind scales it by its own factor. Kinds
// without an impact sound queue nothing. The sound is dropped when its
// volume is below SoundEpsilon, when the queue already holds a sound of this
// item, or when it already holds ten actions naming this sound identifier,
// so one item sounds once per pass and one sound at most ten times.
void HandleCollisionSounds(const GameItem& record, const PhysicsObject& object, int bodyIndex, float speed,
                           ActionQueue& actions);

// The sound identifier and volume HandleCollisionSounds would queue for the
// kind at speed s; false for kinds without an impact sound of their own in
// the table (including those that make their own).
bool GetImpactSound(ItemType::Enum kind, float speed, int& sound, float& volume);

// The clock the bouncy ball's sound draw is seeded from: wall-clock seconds
// (TimeUtils::GetAbsoluteTime) unless a test pins it. Null restores the wall
// clock.
using ClockFunction = double (*)();
void SetImpactSoundClock(ClockFunction clock);

// Carries out a stuck dart: when both items exist (and name bodies they
// have), a revolute joint at the world point joins the dart's body (body A)
// to the target's body (body B), the two bodies still colliding, without
// limit, its motor at speed 0 with the maximum torque 4 v^2 where
// v = 0.2 speed clamped to [0.1, 1]: a fast dart sticks stiffly, a slow one
// wobbles. Then the dart's impact sound (22) is queued at the point with
// volume v.
void AttachSharpObject(Handle dart, int dartBody, Handle target, int targetBody, const Vec2& point, float speed,
                       const HandleManager& handles, PhysicsObjectCollection& objects, ActionQueue& actions);

} // namespace GameItemUtils

} // namespace gw

#endif
