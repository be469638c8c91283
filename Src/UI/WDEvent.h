#ifndef UI_WDEVENT_H
#define UI_WDEVENT_H

namespace UI
{

/**
 * One touch or key on its way through the toolkit. The application fills a
 * touch with kind 1, its identifier, the time, the point in screen pixels
 * (origin top left) and the tap count; a key with kind 2 and the key code on
 * an otherwise default event.
 */
struct Event
{
    enum Kind
    {
        KIND_NONE = 0,
        KIND_TOUCH = 1,
        KIND_KEY = 2
    };

    /** Same for every event of one touch; -1 for none. */
    int identifier = -1;
    int kind = KIND_NONE;
    /** Key code of a key event (framework::App::KeyType). */
    int key = 0;
    /** Application time in seconds. */
    double time = 0.0;
    float x = 0.0f;
    float y = 0.0f;
    /** 1, or 2 for a touch that starts soon after and near the previous one. */
    int taps = -1;
};

/** Key codes the toolkit treats as "go back". */
enum BackKey
{
    BACK_KEY_A = 40,
    BACK_KEY_B = 86
};

inline bool IsBackKey(int key)
{
    return key == BACK_KEY_A || key == BACK_KEY_B;
}

/**
 * Everything that receives input: views and scenes. The seven touch
 * callbacks are pure; a key is reported as not handled unless overridden.
 */
class EventReceiver
{
public:
    virtual ~EventReceiver() = default;

    virtual void TouchesStarted(const Event& event) = 0;
    virtual void TouchesFinishedInside(const Event& event) = 0;
    virtual void TouchesFinishedOutside(const Event& event) = 0;
    virtual void TouchesMovedInside(const Event& event) = 0;
    virtual void TouchesMovedOutside(const Event& event) = 0;
    virtual void TouchesMovedEnter(const Event& event) = 0;
    virtual void TouchesMovedExit(const Event& event) = 0;
    virtual bool KeyDown(const Event&) { return false; }
};

} // namespace UI

#endif
