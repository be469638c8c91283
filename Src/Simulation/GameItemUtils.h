#ifndef GW_GAME_ITEM_UTILS_H
#define GW_GAME_ITEM_UTILS_H

#include "Simulation/ActionQueue.h"
#include "Simulation/GameItem.h"
#include "GameScreen/GameTouchHandler.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "GameScreen/Toolbox.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

namespace gw
{

struct WorldState;

// The generic item operations. Each dispatches on the physics object's kind
// and hands a kind with behaviour of its own to that kind's code, so the game
// screen, the contact handling, the action processing and the world call
// them without knowing the kind.
//
// The operations that only read or copy item records (CopySetUpData,
// RemoveRelatedItems) serve every kind.
namespace GameItemUtils
{

// A drag begins: a rope hands over to its own code; any other item unties
// every attached point whose partner is not a rope, so that only ropes stay
// tied while it is dragged.
void ManipulationStarted(GameItem& record, PhysicsObject& object, int partIndex, HandleManager& handles,
                         PhysicsObjectCollection& objects);

// The dragged position: for ropes and zip lines the position of the body
// with the part's index, for every other kind the object's position.
Vec2 GetSelectedPos(const PhysicsObject& object, int partIndex);

// Copies the fields the player sets up from source to destination, two
// records of one kind: a rope's end offset, a zip line's end offset, a
// slingshot's pouch, a radio controller's linked item, a book's variant.
void CopySetUpData(GameItem& destination, const GameItem& source);

// Invalidates the item linked to this one: a truck's or helicopter's radio
// controller and the reverse, a trapdoor's lever and the reverse. When a
// radio controller or a lever takes its partner with it, one piece of the
// partner's kind goes back into the tray at this item's level-pixel
// position. Returns the handle of the removed partner, or 0 when there was
// none (no link, or a link to an item that no longer exists).
Handle RemoveRelatedItems(const GameItem& record, WorldState& world, Toolbox& tray);

// The point magnets pull at: body 0's world centre of mass, except for darts
// and paper planes, which name their own.
Vec2 GetMagneticCenter(const PhysicsObject& object);

// Gives a new item its initial state; fromTray is true when the player takes
// it from the tray and false when a level is loaded. Scissors, books,
// darts, trucks, trapdoors and helicopters set theirs in their own code.
void SetInitialState(GameItem& record, PhysicsObject& object, bool fromTray);

// One of the object's attachment points was tied or untied: ropes rebuild
// their length limit; other kinds do nothing.
void AttachmentChanged(GameItem& record, PhysicsObject& object, int pointIndex, PhysicsObjectCollection& objects);

// Brings the item's tied points onto the points they are tied to: a rope's
// tied ends go there, its free ends stay (RopeUtils::LayTiedEnds); other
// kinds, whose points are fixed on their bodies, do nothing.
void FollowTiedPoints(GameItem& record, PhysicsObject& object, const PhysicsObjectCollection& objects);

// Breaks the item once: nothing when the broken bit is set already; else the
// bit is set, and a piggy bank runs its own breaking.
void Break(GameItem& record, PhysicsObject& object, const Vec2& impulse, ActionQueue& actions);

// Mirrors the item. Scissors turn by pi in their own code; any other item
// drops all its attachments, negates its mirror sign, has its bodies rebuilt
// in set-up mode (when it has any) and queues the untie and unsnap sounds of
// the dropped attachments.
void Flip(GameItem& record, PhysicsObject& object, HandleManager& handles, PhysicsObjectCollection& objects,
          ActionQueue& actions);

// Moves every body by (position - object position), keeping its angle, then
// sets the object's position.
void SetPos(GameItem& record, PhysicsObject& object, const Vec2& position);

// Turns the item to the angle: a rope only takes the value; any other item
// turns every body's position about the object's position and its angle by
// the difference, takes the angle and re-poses the ropes tied to it.
void UpdateAngle(GameItem& record, PhysicsObject& object, float angle, HandleManager& handles,
                 PhysicsObjectCollection& objects);

// Drags the item with the touch: the item takes the touch angle and moves so
// that its selected body follows the touch position, snapping one of its
// free points to a partner point within 1.1 x its size (a pipe end only when
// snapPipes is set); the bodies follow, tied ropes are re-posed, and an item
// dragged onto a slingshot's pouch is loaded into it.
void UpdatePos(GameItem& record, PhysicsObject& object, const TouchState& touch, bool snapPipes,
               HandleManager& handles, PhysicsObjectCollection& objects, ActionQueue& actions);

// A drag ends: the item is lifted to the floor line (y >= 0), kinds with a
// drop of their own run it, the ropes tied to the item run their end
// handler, and the item's free automatic points tie to nearby points.
void ManipulationEnded(GameItem& record, PhysicsObject& object, WorldState& world);

} // namespace GameItemUtils

} // namespace gw

#endif
