#ifndef GW_ACTION_H
#define GW_ACTION_H

#include <Core/Handle.h>
#include <Math/Vec2.h>

#include <cstdint>
#include <type_traits>

namespace gw
{

// Kinds of deferred game action. The numbers are part of the game's contract
// with its screens and never change; 16, 20 and 23 are unused.
struct ActionType
{
    enum Enum
    {
        None = 0,
        StartManipulation = 1,
        EndManipulation = 2,  // p0.i 1 when a finger let the item go, p1.i the part it held
        SelectItem = 3,
        MoveItem = 4,
        RotateItem = 5,
        FlipItem = 6,
        RemoveItem = 7,
        TakeFromTray = 8,
        ReturnToTray = 9,
        RemovalFinished = 10,
        GoalReached = 11,
        BreakItem = 12,
        PlaySound = 13,
        FixedItemTouched = 14,
        FixedItemReleased = 15,
        StickDart = 17,
        ForceToItem = 18,
        RadialForce = 19,
        SimulationTap = 21,
        ButtonPressed = 22,
        SimulationTapAlternate = 24,
        CameraEvent = 25,
        TouchEnded = 26,
        Scroll = 27,
    };
};

// One 32-bit parameter word of an action: an integer or a float, by kind.
union ActionParam
{
    int32_t i;
    float f;
};

// An effect found somewhere it must not be carried out (above all inside a
// physics step), recorded to be carried out afterwards. Eight 32-bit words:
// kind, item, point (two words), p0 to p3. Every constructor clears all 32
// bytes first, so unused words are always zero. Actions are copied by value.
struct Action
{
    ActionType::Enum type;
    Handle item;   // the item concerned, or 0; ButtonPressed keeps a button index here
    Vec2 point;    // a world position or a vector, by kind
    ActionParam p0;
    ActionParam p1;
    ActionParam p2;
    ActionParam p3;

    Action();
    explicit Action(ActionType::Enum type);
    Action(ActionType::Enum type, Handle item);

private:
    void Clear();
};

static_assert(sizeof(Action) == 32, "an action is eight 32-bit words");
static_assert(std::is_trivially_copyable<Action>::value, "actions are copied by value");

} // namespace gw

#endif
