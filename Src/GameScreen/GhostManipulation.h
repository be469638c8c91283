#ifndef GW_GHOST_MANIPULATION_H
#define GW_GHOST_MANIPULATION_H

#include "Simulation/GameItem.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <type_traits>

namespace gw
{

struct ActionQueue;
struct WorldState;

// While the player drags an item through a place where it may not stay, a
// non-colliding copy of it, the ghost, marks the last place where it could
// stay, so that it can be put back there. The item and the ropes tied to it
// carry the ghost mark meanwhile (PhysicsObjectStateFlags::Ghost); the copy
// carries PhysicsObjectStateFlags::GhostCopy. Owned by the game-screen
// controller; main thread only.
struct GhostManipulationState
{
    enum
    {
        MaxItemRecordSize = 128,
        MaxRopes = PhysicsObject::MaxAttachments,
    };

    bool active = false;        // the dragged item is where it may not stay
    int ghostObject = -1;       // the ghost copy's object index, -1 when none
    bool hasGoodState = false;  // goodObject and goodItem hold a place where the item could stay
    PhysicsObject goodObject;   // the item's object at that place
    alignas(8) unsigned char goodItem[MaxItemRecordSize] = {};  // the item's record there
    int ropeCount = 0;
    int ropes[MaxRopes] = {-1, -1};  // ropes tied to the item when it became a ghost
    int copiedRopes[MaxRopes] = {-1, -1};  // by the ghost's point: the rope its rope copy stands for

    GhostManipulationState();
};

static_assert(std::is_trivially_copyable<GhostManipulationState>::value, "plain data");

namespace GhostManipulationUtils
{

// Remembers the item's present place as one where it may stay.
void SaveGoodState(GhostManipulationState& state, GameItem& item, PhysicsObject& object);

// Follows the dragged item once per frame. forceGhost marks it a ghost at
// once. An item that collides with nothing (nor do its tied ropes) and may
// stay (mayStay) leaves the ghost state, with the sounds of the attachment
// changes, and its place is saved. Otherwise, the first time, it becomes a
// ghost: it and its tied ropes are marked and, when a good place is known, a
// copy is left there. Without ropes the good place first moves as close to
// the present one as ten halvings find. The copies (the ghost and one rope
// copy per rope tied at the good place) are made only when the world has
// room for all of them; the item is marked in any case.
void Update(GhostManipulationState& state, GameItem& item, PhysicsObject& object, bool forceGhost,
            WorldState& world, ActionQueue& actions, bool mayStay);

// Removes the ghost, its rope copies (a copy whose rope the item no longer
// holds stays as a real rope) and the ropes that came loose, clears the
// marks and resets the record.
void ExitGhostState(GhostManipulationState& state, GameItem& item, PhysicsObject& object, WorldState& world);

// The item let go where it collides: when a free place lies near it,
// nearer than the way back to the good place, the good place (and the
// ghost with its rope copies) moves there, so that the item is pushed
// clear by the least distance instead of going back along its path.
// Searched in rings of twelve directions, the first ring that frees it
// winning, upwards first, at most 0.4 m away. `part` is the body the
// finger held: a rope's end (1 or 2) is pushed alone. A zip line keeps the
// part the finger let go where it is whenever its other end can make room
// (its end when it was carried by its start, its start when its end was
// dragged): that end moves by the least distance, or else the line turns
// about the held part by the least angle, its length kept; only then does
// the held part move too (the whole line when carried by its start). Any
// other item moves whole at its present angle. An item that had no good place (taken from the tray
// straight into a collision) gets that one. The good place keeps the
// item's present set-up but for the pushed end. Not for a rope end tied or
// snapped, nor a rope tied or snapped at an end pushed whole, nor a zip
// line with a tied or snapped point reshaped, nor for a turn that ended in
// a collision, nor when only a tied rope collides. The item stays where it
// was; true when the good place moved.
bool PushClear(GhostManipulationState& state, GameItem& item, PhysicsObject& object, WorldState& world,
               int part = 0);

// The finger holding the part lets the item go: a rope's part snaps as it
// would under a finger resting there, however fast the finger moved
// (RopeUtils::LetGo). Where the snap lays the rope where it may stay, it
// stays there, also when it was let go as a ghost (its end reaching into
// something beside the point), and the ghost state is left. A ghost that
// the snap leaves where it may not stay stays snapped: it goes back to its
// good place. A rope let go where it may stay that the snap would lay where
// it may not stays as it was let go, its part unsnapped. Nothing happens
// where no item may stay (mayStay false).
void LetGo(GhostManipulationState& state, GameItem& item, PhysicsObject& object, int part, WorldState& world,
           bool mayStay);

// Puts the item back at the ghost's place with its attachments there, then
// leaves the ghost state. Without a copy the item goes back to the good
// place. The action queue is not used.
void RevertGhostState(GhostManipulationState& state, GameItem& item, PhysicsObject& object, WorldState& world,
                      ActionQueue& actions);

// Removes the world's invalid items (WorldStateUtils::RemoveInvalidItems)
// with the record's object indices (the ghost, its ropes and their copies)
// following the objects they name, which a removal may move; one that was
// removed becomes -1.
void RemoveInvalidItems(GhostManipulationState& state, WorldState& world);

} // namespace GhostManipulationUtils

} // namespace gw

#endif
