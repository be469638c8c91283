#ifndef UI_WDSCROLLVIEW_H
#define UI_WDSCROLLVIEW_H

#include "WDAnimator.h"
#include "WDEvent.h"
#include "WDEventHandler.h"
#include "WDView.h"

namespace UI
{

/**
 * Hears of a scroll view's glides and moves; each call carries the scroll
 * view's identifier (View::GetID).
 */
class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;

    /** A glide (a throw, a snap to a page) has started. */
    virtual void ScrollViewStartedDecelerating(int) {}
    /** The glide ended, ran out or was cut short. */
    virtual void ScrollViewFinishedDecelerating(int) {}
    /** The content offset changed during the last update. */
    virtual void ScrollViewMoved(int) {}
};

/**
 * The scrolling container: a view holding a larger content view that
 * follows the player's finger along one or both axes, glides on release
 * (0.3 s, eased out), can snap to pages and can turn taps on strips at its
 * two ends into page steps.
 *
 * Views added to a scroll view go into its content view, which has an event
 * handler of its own: the scroll view passes the touch it tracks on to the
 * content's views and takes it back from them (cancelling it there) once it
 * has become a drag, so a button under a dragging finger is never pressed.
 * Only one touch is tracked at a time; other fingers are ignored, except
 * that the end of one snaps a paged view back to its page.
 *
 * Every glide is bracketed by ScrollViewStartedDecelerating and
 * ScrollViewFinishedDecelerating, also one cut short by a new touch, a
 * content-size change or an unanimated offset change; ScrollViewMoved comes
 * once per update in which the offset changed.
 *
 * Touch positions are screen pixels, the coordinates of the scene's root
 * view. Main thread only.
 */
class ScrollView : public View, public AnimatorDelegate
{
public:
    /**
     * The one touch being tracked: the event that began it and the latest
     * one (identifier -1 for none), with the time and position change
     * between the latest two events.
     */
    class TouchFilter
    {
    public:
        TouchFilter() { reset(); }

        /** Both events empty, interval and change 0. */
        void reset();
        /** The touch event begins the tracked touch; no move recorded yet. */
        void begin(const Event& event);
        /**
         * A move of the tracked touch: the interval and change from the
         * latest event (the first one while no move was recorded) to this
         * one, which becomes the latest.
         */
        void notifyMove(const Event& event);
        /** Stops tracking; the recorded times and positions stay. */
        void stop();

        /** Seconds from the first to the latest event; both must belong to one touch. */
        float getTouchTime() const;
        /** Squared distance in pixels from the first to the latest event. */
        float getSquaredDistance() const;

        bool isTracking() const { return _eventHistory[0].identifier != -1; }
        bool isTracked(const Event& event) const { return isTracking() && event.identifier == _eventHistory[0].identifier; }

        /** [0] the first event, [1] the latest. */
        Event _eventHistory[2];
        float _interval;
        UIPoint _change;
    };

    /** Seconds of every glide. */
    static const float _kDecelerationDuration;

    ScrollView();
    ~ScrollView() override;

    void TouchesStarted(const Event& event) override;
    void TouchesFinishedInside(const Event& event) override;
    void TouchesFinishedOutside(const Event& event) override;
    void TouchesMovedInside(const Event& event) override;
    void TouchesMovedOutside(const Event& event) override;
    void TouchesMovedEnter(const Event&) override {}
    void TouchesMovedExit(const Event&) override {}
    /** Offered to the content's views. */
    bool KeyDown(const Event& event) override;
    /**
     * The view's frame; a content size with a 0 dimension becomes the
     * frame's size; the content view is placed at (0, 0) with that size.
     */
    void Init(const UIRect& frame) override;
    /**
     * The view's layout keys, the content view as for a frame, then the
     * optional boolean keys "VerticalScrolling", "HorizontalScrolling" and
     * "Paging".
     */
    void Init(Containers::DataDictionary* item) override;
    void Draw(gr::Context* context, const UIRect& rect) override;
    /** Moves the content after the finger or the glide and reports moves. */
    void Update(float dt) override;
    /** Adds to the content view. */
    void AddSubview(View& view) override;
    /** Removes from the content view. */
    void RemoveSubview(View& view) override;
    /** Leaves visibility alone; forgets the tracked touch. */
    void Show(bool animated) override;
    /**
     * Leaves visibility alone; forgets the tracked touch and jumps to the
     * active page when paging, else to offset (0, 0).
     */
    void Hide(bool animated) override;
    /** Names the content view "<name>_ContentView". */
    void SetViewName(const lang::String& name) override;
    lang::String GetName() const override { return "ScrollView"; }
    void TouchesCancel(const Event& event) override;

    /** The glide ended (from the animator or when the scroll view cut it short). */
    void AnimationFinished(int id) override;

    void SetDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    void SetHorizontalScrolling(bool on) { _horizontalScrolling = on; }
    void SetVerticalScrolling(bool on) { _verticalScrolling = on; }
    void SetPaging(bool on) { _paging = on; }
    /** A negative width means the scroll view's own size. */
    void SetPageSize(const UISize& size) { _pageSize = size; }
    void setScrollingByTap(bool on) { _scrollingByTap = on; }
    void SetPageControlAreaLength(float length) { _pageControlAreaLength = length; }
    /** Scales the overshoot allowed when paging; 0 turns it off. */
    void SetMaxRubberbandFactor(float factor) { _maxRubberbandFactor = factor; }

    bool IsPaging() const { return _paging; }
    UISize GetContentSize() const { return _contentSize; }
    UIPoint GetContentOffset() const { return _contentOffset; }
    /** Length of the tap strips at the two ends. */
    float GetPageControlAreaLength() const { return _pageControlAreaLength; }
    View& GetContentView() { return _contentView; }
    UIPoint GetVelocity() const { return _velocity; }
    bool IsDecelerating() const { return _scrollAnimationId != 0; }
    bool IsTouchPassedOn() const { return _touchPassedOn; }

    /**
     * Resizes the content; a running glide is cut short (and a paged view
     * glides back to its page).
     */
    void SetContentSize(const UISize& size);
    /** Jumps (cutting a glide short) or glides to the offset. */
    void SetContentOffset(const UIPoint& offset, bool animated);
    /** Whole pages along the scrolling axis, at least 1. */
    int GetNumberOfPages() const;
    /** The page nearest to the offset along the scrolling axis. */
    int GetActivePage() const;
    /** Paged views only: goes to the page, clamped to the pages there are. */
    void SetActivePage(int page, bool animated);

protected:
    TouchFilter _touchFilter;
    bool _touchPassedOn;
    bool _scrollingByTap;
    EventHandler _eventHandler;
    View _contentView;
    UISize _contentSize;
    UIPoint _contentOffset;
    UIPoint _previousOffset;
    ScrollViewDelegate* _delegate;
    bool _horizontalScrolling;
    bool _verticalScrolling;
    bool _paging;
    UISize _pageSize;
    float _pageControlAreaLength;
    UIPoint _velocity;
    int _scrollAnimationId;
    float _maxRubberbandFactor;

    /** Ends the finger's part: snaps to a page or throws the content. */
    void EndDragScrolling();
    /** A tap at the point (own coordinates) on a strip turns a page; elsewhere it snaps back. */
    void HandleTapScrolling(const UIPoint& point);

private:
    enum Strip
    {
        STRIP_NONE,
        STRIP_FIRST,
        STRIP_SECOND
    };

    /** The page size in use: the set one, or the view's size when its width is negative. */
    UISize PageSize() const;
    /** Which end strip holds the point, given in the scroll view's coordinates. */
    Strip StripAt(const UIPoint& point) const;
    /** An event's position in the coordinates of the view, from the scene's root view. */
    UIPoint FromScreen(const Event& event, const View& view) const;
    /** Cancels a running glide and handles it as finished. */
    void CutGlideShort();
    /** Starts a glide of the content view to the frame at minus the offset. */
    void StartGlide(const UIPoint& offset);
    void HandleMove(const Event& event);
    void HandleEnd(const Event& event);

    enum Forward
    {
        FORWARD_STARTED,
        FORWARD_MOVED,
        FORWARD_FINISHED,
        FORWARD_CANCEL
    };
    /** Hands the event, moved into the content's coordinates, to the content's handler. */
    void ForwardEvent(const Event& event, Forward what);
};

} // namespace UI

#endif
