/*
 * Turns the toolkit's touch callbacks into the Touches table. A began event claims a slot, while
 * moves, ends and cancels find their slot by identifier; each change is appended to a ring of
 * TouchEvents, which the frame reads through GetEvent and empties with ClearEvents. Times come
 * from Now, which uses the installed clock when there is one and the wall clock otherwise.
 */
#include "GameScreen/Touches.h"

#include "Simulation/GameParams.h"

#include <UI/WDEvent.h>
#include <lang/System.h>
#include <lang/assert.h>

namespace gw
{

namespace TouchUtils
{

namespace
{

double WallClock()
{
    // Milliseconds to seconds: 1500 ms gives 1.5.
    return static_cast<double>(lang::System::currentTimeMillis()) * 0.001;
}

// Shared by the whole process; only SetClock changes it.
Clock gClock = nullptr;

Vec2 Flipped(const UI::Event& event)
{
    // For example, on a screen 768 high, a toolkit y of 0 (the top) becomes 768.
    return Vec2{event.x, static_cast<float>(GameParams::NativeScreenHeight) - event.y};
}

void Queue(Touches& touches, int phase, int slot)
{
    // A zero capacity is rejected here as well, so the modulo below never divides by zero. A
    // capacity above the array's size is refused too, which keeps writes inside events.
    if (touches.count >= touches.capacity || touches.capacity > Touches::EventCapacity)
        return;
    touches.events[touches.writePosition] = TouchEvent{phase, slot};
    touches.count += 1;
    // With capacity 64, a write at 63 wraps to 0. Reads never advance readPosition; only
    // ClearEvents resets it.
    touches.writePosition = (touches.writePosition + 1) % touches.capacity;
}

int FindSlot(const Touches& touches, int identifier)
{
    // Free slots hold -1, so looking up -1 would otherwise return a free slot.
    if (identifier == -1)
        return -1;
    for (int i = 0; i < Touches::SlotCount; ++i)
        if (touches.slots[i].identifier == identifier)
            return i;
    return -1;
}

// Moves the slot to the event's point; false when no slot holds the touch.
int MoveSlot(const UI::Event& event, Touches& touches)
{
    const int slot = FindSlot(touches, event.identifier);
    if (slot < 0)
        return -1;
    Touch& touch = touches.slots[slot];
    // The current point shifts to previous first, so previous and current bracket this event.
    touch.previousPosition = touch.currentPosition;
    touch.previousTime = touch.time;
    touch.currentPosition = Flipped(event);
    touch.time = Now();
    return slot;
}

} // namespace

void SetClock(Clock clock)
{
    gClock = clock;
}

double Now()
{
    return gClock ? gClock() : WallClock();
}

void QueueTouchesBegan(const UI::Event& event, Touches& touches)
{
    // Used only when no slot is free; it overwrites whatever touch slot 15 held.
    int slot = Touches::SlotCount - 1;
    for (int i = 0; i < Touches::SlotCount; ++i)
    {
        if (touches.slots[i].identifier == -1)
        {
            slot = i;
            break;
        }
    }
    Touch& touch = touches.slots[slot];
    touch.identifier = event.identifier;
    touch.eventTime = event.time;
    touch.tapCount = event.taps;
    touch.startPosition = Flipped(event);
    touch.currentPosition = touch.startPosition;
    // Previous starts at the start point, so the first move's delta is measured from where the
    // touch began.
    touch.previousPosition = touch.startPosition;
    touch.time = Now();
    touch.previousTime = touch.time;
    Queue(touches, TouchEvent::Began, slot);
}

void QueueTouchesMoved(const UI::Event& event, Touches& touches)
{
    const int slot = MoveSlot(event, touches);
    if (slot >= 0)
        Queue(touches, TouchEvent::Moved, slot);
}

void QueueTouchesEnded(const UI::Event& event, Touches& touches)
{
    const int slot = MoveSlot(event, touches);
    if (slot < 0)
        return;
    Queue(touches, TouchEvent::Ended, slot);
    // The slot is freed only after queueing; its positions stay readable until a later began
    // reuses it.
    touches.slots[slot].identifier = -1;
}

void QueueTouchesCancel(const UI::Event& event, Touches& touches)
{
    // A cancel moves nothing, so the slot keeps the positions of its last move.
    const int slot = FindSlot(touches, event.identifier);
    if (slot < 0)
        return;
    Queue(touches, TouchEvent::Cancelled, slot);
    touches.slots[slot].identifier = -1;
}

int GetActiveTouchCount(const Touches& touches)
{
    int n = 0;
    for (const Touch& touch : touches.slots)
        n += touch.identifier != -1;
    return n;
}

const TouchEvent& GetEvent(const Touches& touches, int i)
{
    ZO_ASSERT(i >= 0 && i < touches.count);
    // For example, readPosition 60, i 6 and capacity 64 give index 2.
    return touches.events[(touches.readPosition + i) % touches.capacity];
}

void ClearEvents(Touches& touches)
{
    // Both positions go back to 0, so the next frame's events start at events[0].
    touches.count = 0;
    touches.readPosition = 0;
    touches.writePosition = 0;
}

} // namespace TouchUtils

} // namespace gw
