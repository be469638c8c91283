/*
 * The constructors give every goal and goal state zeroed fields, so a new goal has type None and
 * no items, and a new state is unreached with no stars and zero timers.
 */
#include "Simulation/Goal.h"

namespace gw
{

Goal::Goal()
    : type(0), itemCount(0), itemHandles(), itemHandles2(), timeLimit(0), height(0.0f), width(0.0f),
      angle(0.0f), negated(false)
{
}

GoalState::GoalState() : reached(false), stars(0), timers()
{
}

} // namespace gw
