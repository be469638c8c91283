#ifndef GW_WORLD_STATE_H
#define GW_WORLD_STATE_H

#include "GameScreen/Camera.h"
#include "Simulation/GameItemCollection.h"
#include "Simulation/Physics/PhysicsObject.h"
#include "GameScreen/Toolbox.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

#include <type_traits>

class b2World;
class b2ContactListener;

namespace gw
{

// One world: the item records, their physics objects, the tray, the handle
// table, the camera and the physics world with its contact listener.
//
// The record is flat, so copies of it are plain memory copies; the
// simulation copies only the parts in use (CopyWorldInUse, CopyPoses). It is
// large (about 230 KB): keep worlds and their copies on the heap, never on a
// thread's stack. Bodies hold the
// address of their physics object, so the live world never moves once it has
// bodies. Copies share the live world's physics world, bodies, joints and
// listener by pointer; only their poses are their own. They are read for
// drawing and interpolation and are never given to code that changes
// physics.
//
// Units: metres, x to the right, y upwards, the floor's top at y = 0; the
// level is 3.41 m (1024 level pixels) wide.
struct WorldState
{
    GameItemCollection items;
    PhysicsObjectCollection objects;
    Toolbox toolbox;
    HandleManager handles;
    Camera camera;
    // Owned by the live world; created and destroyed by the physics-world
    // code, never by a copy.
    b2World* physicsWorld = nullptr;
    b2ContactListener* contactListener = nullptr;
};

static_assert(std::is_trivially_copyable_v<WorldState>, "world copies are single memory copies");

namespace WorldStateUtils
{

// Metres per level pixel: 3.41 / 1024.
constexpr float PixelToMeters = 0.0033300782f;

// Makes `to` a byte copy of `from`, the whole record (the previous world
// when the simulation starts). The copy shares the live world's physics by
// pointer.
void CopyWorld(WorldState& to, const WorldState& from);

// Makes `to` equal to `from` in everything a reader of the world sees, as
// CopyWorld does, while copying only the parts in use: the used bytes of the
// item store, the live objects and the handle entries in use, with the
// tray, the camera and the pointers (the render world of each frame). Parts
// that `to` still holds from a larger world are overwritten too, so every
// field of the result equals that of a whole-record copy. The unused parts
// of a world are kept as a new world has them (a zero store beyond `used`,
// default objects beyond `count`, untouched handle entries), which both
// records must hold, as every world and every copy of one does.
void CopyWorldInUse(WorldState& to, const WorldState& from);

// Copies the object count and the poses (position and angle) of the live
// objects of `from` into `to`; slots that `to` used beyond `from`'s count
// become default objects, as they are in `from`. Nothing else of `to`
// changes. Every pose of the result equals that of a whole-record copy
// (the previous world of each step, which is read only for its poses).
void CopyPoses(WorldState& to, const WorldState& from);

// Bytes the two copies above have copied since the program started, and
// how many copies they made: a statistic for the benchmarks. Main thread
// only, like every world.
struct CopyStatistics
{
    unsigned long long bytes = 0;
    unsigned long long copies = 0;
};
const CopyStatistics& GetCopyStatistics();

// Metres per level pixel, the same for every world.
float GetPixelToMetersFactor(const WorldState& world);

// A world point in level pixels, with the floor strip's height added to y.
Vec2 WorldPtToScreenPt(const Vec2& point, const WorldState& world);

// Adds an item of the kind: a physics object copied from the kind's template
// at the position, its angle the template's plus `angle`, and a new item
// record linked to it, given its initial state (`fromTray` true when the
// player takes it from the tray). Creates no bodies: the caller builds them
// in the physics mode it needs. Returns the record. A world holds at most 128
// objects; adding beyond that is a programming error.
GameItem* AddNewItem(WorldState& world, ItemType::Enum kind, const Vec2& position, float angle, bool fromTray);

// The same for an item that keeps a saved handle (level loading): the kind
// comes from the handle and the angle is taken as given. Returns null and
// adds nothing when the handle names no kind or its table entry is taken.
GameItem* AddItemWithHandle(WorldState& world, Handle handle, const Vec2& position, float angle);

// Removes all attachments of the item's object, destroys its bodies and
// clears its valid bit. The item stays in the world until
// RemoveInvalidItems.
void InvalidateItem(GameItem& record, WorldState& world);

// Removes every item whose object's valid bit is clear, records and objects.
void RemoveInvalidItems(WorldState& world);

// Empties the item collection, the object collection and the handle table;
// the tray, the camera and the physics-world pointers stay.
void PartialReset(WorldState& world);

// Sets / clears the fixed bit of every object.
void MarkAllObjectsFixed(WorldState& world);
void MarkAllObjectsNotFixed(WorldState& world);

// Sets the fixed bit of every collectable star.
void MarkAllStarsFixed(WorldState& world);

// The physics object of an item record; the record must belong to the world.
PhysicsObject& GetObject(WorldState& world, const GameItem& record);
const PhysicsObject& GetObject(const WorldState& world, const GameItem& record);

} // namespace WorldStateUtils

namespace PhysicsObjectsUtils
{

// Appends a copy of the kind's template object and sets its index. Returns
// the index. The collection holds at most 128 objects.
int Add(PhysicsObjectCollection& objects, ItemType::Enum kind);

// Removes the object at the index by moving the last object into the gap:
// the moved object's bodies, its item record and the partners of its
// attachment points are pointed at its new index.
void Remove(int index, PhysicsObjectCollection& objects, HandleManager& handles);

} // namespace PhysicsObjectsUtils

} // namespace gw

#endif
