#ifndef LEVELDESIGN_SOLUTIONPIECES_H
#define LEVELDESIGN_SOLUTIONPIECES_H

// What a hand placing a level's solution piece by piece asks of the level,
// its solution and the stage: which solution items the player places, which
// partner a piece brings from the tray (a vehicle's controller, a trapdoor's
// lever), the live objects of a handle or a kind, and whether a finger can
// carry something along a band of the stage without meeting other items.
// Shared by the level tool's hand trials and the levels' touch replay.

#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Physics/PhysicsObject.h>
#include <Simulation/WorldState.h>

#include <vector>

namespace leveldesign
{

/** Whether the level holds the solution's item (the same item handle). */
bool InLevel(const gw::LevelLayout& level, const gw::LevelLayout::ItemInfo& item);

/** The solution's partner (linked both ways) that piece i brings from the tray, or -1. */
int PartnerIn(const gw::LevelLayout& solution, int i);

/** Whether solution item i is the partner a piece the player places brings from the tray. */
bool BroughtAlong(const gw::LevelLayout& level, const gw::LevelLayout& solution, int i);

/** The live object of an item handle, or -1. */
int ObjectByHandle(const gw::PhysicsObjectCollection& objects, gw::Handle handle);

/** The live objects of a kind, by index. */
std::vector<int> ObjectsOfKind(const gw::PhysicsObjectCollection& objects, int kind);

/** The live object of a kind nearest to a point, or -1. */
int NearestOfKind(const gw::PhysicsObjectCollection& objects, int kind, const gw::Vec2& at);

/**
 * Whether no solid part of another item (the object of `ignore` aside, when
 * it is live) lies in a straight band of half width `halfWidth` from a to b.
 */
bool BandClear(const gw::WorldState& world, const gw::Vec2& a, const gw::Vec2& b, float halfWidth,
               gw::Handle ignore = gw::Handle());

/** The point 0.12 m from `from` towards `to` (or `to` when nearer). */
gw::Vec2 ShortOf(const gw::Vec2& from, const gw::Vec2& to);

} // namespace leveldesign

#endif
