#ifndef GW_LEVEL_LAYOUT_UTILS_H
#define GW_LEVEL_LAYOUT_UTILS_H

#include "Simulation/Levels/LevelLayout.h"

#include <Core/Handle.h>
#include <lang/String.h>

#include <string>

namespace Containers
{
class DataDictionary;
}

namespace gw
{

struct ActionQueue;
struct GameState;
struct WorldState;

// Level files and the moves of a level between its stored form and the
// running game state.
//
// Level files are property-list dictionaries (format version 7; versions 0
// to 6 are upgraded on reading). They are untrusted: downloaded levels use
// the same format and the file cipher authenticates nothing. Every reader
// checks kinds, counts, indexes, links and numbers and refuses a bad file
// with a readable reason; nothing in a file can trigger an assertion.
namespace LevelLayoutUtils
{

// Why a file or layout was refused: a short English text for logs and
// tests, naming the key, item or kind at fault.
using Reason = std::string;

// Reads a level file (path with extension; a bundle path with fromBundle,
// else an application-data path) into `layout`.
//
// The file is read over a copy of `layout`: a missing optional key keeps the
// copy's value. The copy is then upgraded (files of version 6 or less) and
// checked, and only when every check passes is it copied back with
// `levelIndex` set to the given index. Otherwise false is returned, `layout`
// is exactly as it was, and `reason` (when given) says why.
//
// Refused: a missing, unreadable or undecipherable file; a version above 7
// or negative; negative counts, more than 126 items, more than 64 tray slots,
// more than 2 attachments per item, more than 9 entries in a goal handle
// list; a missing required key or a value of the wrong kind; a tray slot
// whose kind is not 1 to 42 or that repeats a kind; an item whose handle
// carries no kind of 1 to 42, whose "type" is not that kind, whose handle
// index repeats another item's, or whose handle has slot 0 and counter 0 (the
// empty handle would find it); a position or rope end beyond 100 m, a rope
// longer than 5 m (a tied rope where the built world places it, see
// Validate), or another number beyond 1e6; a book whose item data (its
// size) is not 0 to 3; an attachment state outside
// 0 to 2, an attached
// or snapped point whose partner is not another item of the file, or a pair
// that does not point back; a link of a truck, radio controller, trapdoor,
// lever or helicopter that is not 0 and does not name an item of the partner
// kind that links back; a goal with an item count outside 0 to 9. Texts
// longer than their fields are cut on a character boundary.
bool LoadPlist(const lang::String& path, LevelLayout& layout, int levelIndex, bool fromBundle,
               Reason* reason = nullptr);

// The same for a dictionary already in memory (an uploaded level's text, the
// fuzz target).
bool ReadDictionary(const Containers::DataDictionary& dictionary, LevelLayout& layout, int levelIndex,
                    Reason* reason = nullptr);

// The checks of the reader on a layout in memory (after upgrading); true when
// it passes them all.
//
// A rope tied at an end is judged where the built world will place it
// (PlaceRopes): its tied ends must lie within 5 m of each other and its first
// end within 100 m, as a stored rope's must, so that the level written back
// from the built world reads again. This uses the kinds' attachment points,
// so it needs the physics-object templates; before they are initialised no
// tied pair can be built (CanApply) and ropes are judged as stored.
bool Validate(const LevelLayout& layout, Reason* reason = nullptr);

// Where attachment point `pointIndex` of a placed item lies in the world that
// set-up mode builds from the layout, for kinds that keep their stored pose
// there and carry the point on their first body: the kind's point, mirrored
// with the item and turned by its angle about its centre; a zip line's point
// on its handle, where the wire from its stored end offset puts it. False for ropes
// (PlaceRopes places them), for a point the kind's template does not have
// (also before the templates are initialised) and for a point on another
// body, whose place the kind's own code would have to give.
bool GetPlacedPointPosition(const LevelLayout::ItemInfo& item, int pointIndex, Vec2& position);

// The ropes of a layout as a world built from it in set-up mode places them:
// each rope in item order has its tied ends moved onto their partners' points
// (with both ends tied it spans the two points; with one, it is moved whole),
// its partner's point taken from GetPlacedPointPosition or from the partner
// rope's ends as placed so far. A rope tied to two points farther apart than
// a rope reaches (RopeUtils::TiedReach) lets its second end go and is moved
// whole onto its first point. Entries of items that are not ropes, and of
// ropes without a tie whose place is known, keep the stored geometry and are
// not marked moved. Expects a layout whose pairs the reader has checked.
struct PlacedRopes
{
    Vec2 first[LevelLayout::MaxItems];   // the first end (the stored centre)
    Vec2 offset[LevelLayout::MaxItems];  // from the first end to the second
    bool moved[LevelLayout::MaxItems];
    // From the first tied point to the second; 0 unless both are known.
    Vec2 tiedApart[LevelLayout::MaxItems];
};
void PlaceRopes(const LevelLayout& layout, PlacedRopes& ropes);

// Writes `layout` as a level file to the application-data path, atomically.
// The layout must hold its own limits (a programming error otherwise).
// Failures of the output throw io::IOException.
void SavePlist(const lang::String& path, const LevelLayout& layout);

// The dictionary of a layout as the writer builds it; owned by the caller.
Containers::DataDictionary* GetDictionary(const LevelLayout& layout);

// Loads the level at path (without extension, ".plist" added) and its
// solution (path + "_solution.plist"), when there is one that reads, and
// resets the game state from it with GameStateUtils::CreateNew. A solution
// keeps the level's background, title and author. A refused solution file is
// ignored. False, with the game state untouched, when the level file is
// refused or CanApply refuses the layout; `reason` then says why.
//
// The new world's contact listener refers to an action queue that belongs
// to the loader and lives as long as the program; nothing processes it.
bool LoadLevel(GameState& state, const lang::String& path, int levelIndex, bool fromBundle,
               Reason* reason = nullptr);

// Whether Apply can build every item of the layout in this program: each
// item's kind (from its handle) is 1 to 42 and has its bodies
// (PhysicsObjectUtils::CanCreatePhysics), every book has a size of 0 to 3,
// and every attached or snapped point names a point that exists on both
// items. Expects a layout that passed
// Validate for anything beyond the kinds.
bool CanApply(const LevelLayout& layout, Reason* reason = nullptr);

// Fills the game state from the layout: level information (texts,
// background, goal, reward, flags, index), a new goal state, the items with
// their handles, flags, kind data and attachment states, and the tray. A
// version-4 layout's goal is converted on the way (the layout is unchanged).
// Expects a world without items and without a physics world.
//
// Returns false when CanApply refuses the layout, after the level
// information and goal state were set and before any item was added.
bool Apply(GameState& state, const LevelLayout& layout, Reason* reason = nullptr);

// Fills `layout`, a newly constructed one, from the game state: one item per
// physics object in index order. The world must hold at most 126 objects (a
// programming error otherwise; the game screen keeps to that).
void Get(LevelLayout& layout, const GameState& state);

// `destination` becomes a copy of `source` without the items of that kind,
// in order. The kept items' attachments are renumbered to the items' new
// places; an attachment that named a dropped item is freed. Entries past the
// new count keep what the copy put there.
void StripItemsOfType(LevelLayout& destination, const LevelLayout& source, int kind);

// `destination` becomes a copy of `source` without the item of `handle`, in
// order; attachments are copied unchanged (the caller renumbers them).
// Returns the destination entry whose handle is `keepHandle` (the last one
// if several), or null.
LevelLayout::ItemInfo* StripItemHandle(LevelLayout& destination, const LevelLayout& source, Handle handle,
                                       Handle keepHandle);

// Frees every attachment below each item's attachment count that names
// objectIndex.
void CleanAttachments(LevelLayout& layout, int objectIndex);

// The item linked to the item of `handle` (a truck, radio controller,
// trapdoor, lever or helicopter), or 0: also when no item has that handle or
// its kind has no link.
Handle GetRelatedItem(const LevelLayout& layout, Handle handle);

} // namespace LevelLayoutUtils

namespace GameStateUtils
{

// Replaces the running level by the layout's, in set-up mode: the physics
// world and listener are destroyed, the world, visual state and tutorial
// state are replaced by new ones, the layout is applied, and the physics
// world, the bodies and the joints are created. The actions queue is the one
// the new world's listener queues into; it must outlive the world.
//
// Returns false when Apply refuses the layout; the world is then empty, no
// physics world exists, and `reason` says why.
bool CreateNew(GameState& state, ActionQueue& actions, const LevelLayout& layout,
               LevelLayoutUtils::Reason* reason = nullptr);

// Starts an empty own level: CreateNew with a new layout, then one world
// bound at (0, 0) with an unbroken floor, its bodies created in set-up mode.
void CreateNewSandbox(GameState& state, ActionQueue& actions);

} // namespace GameStateUtils

namespace WorldStateUtils
{

// Clears the fixed bit of every object whose item handle is the handle of no
// item of the layout: every item a solution placed from the tray.
void MarkAllSolutionItemsFromToolboxNotFixed(WorldState& world, const LevelLayout& layout);

} // namespace WorldStateUtils

} // namespace gw

#endif
