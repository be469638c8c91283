#ifndef GW_GOAL_H
#define GW_GOAL_H

#include <Core/Handle.h>

#include <cstdint>
#include <type_traits>

namespace gw
{

// The kinds of level goal. 0 and 4 are never reached.
struct GoalType
{
    enum Enum
    {
        None = 0,
        TouchAnything = 1,   // the first goal item touches anything that is not static
        TouchItem = 2,       // the first goal item touches the first second-list item
        OnFloor = 3,         // every goal item exists and touches the floor
        Unused4 = 4,
        AllBroken = 5,       // every goal item that still exists is broken
        AboveHeight = 6,     // every goal item exists with y >= height
        InSensor = 7,        // each second-list item stays in its goal item's sensor for 0.3 s
        BelowHeight = 8,     // every goal item exists with y <= height
        RightOfWidth = 9,    // every goal item exists with x >= width
        LeftOfWidth = 10,    // every goal item exists with x <= width
    };
};

// A level's goal as stored with the level. A new goal is all zero.
struct Goal
{
    enum { MaxItems = 9 };

    int32_t type;
    int32_t itemCount;                 // entries of the handle lists in use, 0 to 9
    Handle itemHandles[MaxItems];      // the goal items
    Handle itemHandles2[MaxItems];     // second items, paired by position (kinds 2 and 7)
    int32_t timeLimit;                 // stored with the level; the check does not use it
    float height;                      // metres: the y threshold of kinds 6 and 8
    float width;                       // metres: the x threshold of kinds 9 and 10
    float angle;                       // stored with the level; the check does not use it
    bool negated;                      // stored with the level; the check does not use it

    Goal();
};

// The goal's state during one run. A new state is all zero.
struct GoalState
{
    bool reached;                      // the goal was reached in this run; no further checks
    int32_t stars;                     // collectable stars collected in this run
    float timers[Goal::MaxItems];      // kind 7: seconds each pair has been in contact unbroken

    GoalState();
};

static_assert(std::is_trivially_copyable<Goal>::value, "goals are copied as bytes with level records");
static_assert(std::is_trivially_copyable<GoalState>::value, "the goal state is plain data");

} // namespace gw

#endif
