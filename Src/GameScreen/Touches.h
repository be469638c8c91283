#ifndef GW_TOUCHES_H
#define GW_TOUCHES_H

#include <Math/Vec2.h>

#include <type_traits>

namespace UI
{
struct Event;
}

namespace gw
{

// One finger on the game view. Positions are native screen pixels with y
// measured from the bottom; times are seconds.
struct Touch
{
    int identifier = -1;                     // the toolkit's touch identifier; -1 marks a free slot
    int tapCount = 0;                        // 2 for the second tap of a double tap
    Vec2 startPosition = Vec2{0.0f, 0.0f};   // where the touch began
    double eventTime = 0.0;                  // the began event's own time stamp
    Vec2 previousPosition = Vec2{0.0f, 0.0f}; // the position before the last move or end
    double previousTime = 0.0;
    Vec2 currentPosition = Vec2{0.0f, 0.0f}; // the latest position
    double time = 0.0;                       // when the current position was recorded
};

// A change of a touch, queued for the next frame's touch handler.
struct TouchEvent
{
    enum Phase
    {
        Began = 1,
        Ended = 2,
        Moved = 3,
        Cancelled = 4,
    };

    int phase = 0;
    int slot = 0;
};

// The game screen's touch table: 16 slots and a ring of the events queued
// since the last frame. The views fill it between frames; the touch
// handlers read the ring through the slots once per frame and the frame
// empties it.
struct Touches
{
    enum
    {
        SlotCount = 16,
        EventCapacity = 64,
    };

    Touch slots[SlotCount];
    int capacity = EventCapacity;
    int count = 0;
    int readPosition = 0;
    int writePosition = 0;
    TouchEvent events[EventCapacity];
};

static_assert(std::is_trivially_copyable<Touches>::value, "the touch table is plain data");

// Records the toolkit's touches in the table. Toolkit points (origin top
// left) become native screen pixels with y from the bottom. An event that
// finds the ring full is dropped, but its slot is still updated. Main
// thread only.
namespace TouchUtils
{

// Takes the first free slot, or slot 15 when all are taken (the touch held
// there is forgotten), and queues a began event.
void QueueTouchesBegan(const UI::Event& event, Touches& touches);
// Moves the slot holding the event's identifier and queues a moved event;
// an identifier no slot holds is ignored.
void QueueTouchesMoved(const UI::Event& event, Touches& touches);
// As moved, then queues an ended event and frees the slot.
void QueueTouchesEnded(const UI::Event& event, Touches& touches);
// Queues a cancelled event and frees the slot; its positions stay.
void QueueTouchesCancel(const UI::Event& event, Touches& touches);

// Slots whose identifier is not -1.
int GetActiveTouchCount(const Touches& touches);

// The i-th pending event (0 the oldest); i must be below the count.
const TouchEvent& GetEvent(const Touches& touches, int i);

// Empties the event ring.
void ClearEvents(Touches& touches);

// The clock that stamps the slots' times, in seconds. By default the
// wall clock (lang::System::currentTimeMillis() x 0.001); tests install
// their own. Null restores the wall clock.
typedef double (*Clock)();
void SetClock(Clock clock);
double Now();

} // namespace TouchUtils

} // namespace gw

#endif
