#ifndef GW_INTERSECTION_QUERIES_H
#define GW_INTERSECTION_QUERIES_H

#include "Simulation/Physics/PhysicsObject.h"

#include <Math/Vec2.h>

namespace gw
{

struct GameState;

// Finds the item under a finger in the live world.
namespace IntersectionQueries
{

// Half the size of the box around the touch point in which fixtures are
// looked at, in metres.
constexpr float QueryHalfSize = 0.04f;

struct Result
{
    PhysicsObject* object = nullptr;  // the hit object
    int bodyIndex = -1;               // the hit body in the object
    int partIndex = -1;               // the hit fixture's part tag - 1
    Vec2 position = Vec2{0.0f, 0.0f}; // the hit body's position
    int pouchObject = -1;             // a movable slingshot whose pouch the touch also hit, else -1
};

// The best item whose pickable fixture contains the point: fixtures whose
// category has the selection bit (0x0010), on a part that can be picked. A
// movable item wins over a fixed one; among items of the same kind of
// mobility the one whose hit body lies nearest the point wins. A hit on a
// movable slingshot's pouch is also reported in pouchObject, but does not
// take the place of a movable hit already found. False when nothing was hit.
bool GetNearestIntersectingObject(Result& result, const Vec2& point, const GameState& state);

// The same, billboards left out.
bool GetNearestIntersectingObjectMinusBillboards(Result& result, const Vec2& point, const GameState& state);

// The same as the last, for fixtures whose category shares a bit with the
// mask.
bool GetNearestIntersectingObjectWithFilter(Result& result, const Vec2& point, const GameState& state,
                                            int categoryMask);

} // namespace IntersectionQueries

} // namespace gw

#endif
