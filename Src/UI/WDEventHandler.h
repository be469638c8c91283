#ifndef UI_WDEVENTHANDLER_H
#define UI_WDEVENTHANDLER_H

#include "WDEvent.h"
#include "WDView.h"

#include <lang/Array.h>
#include <lang/Hash.h>
#include <lang/Hashtable.h>

namespace UI
{

/**
 * Turns a stream of touch events into the touch callbacks of the views of
 * one tree: a touch's origin is the view it started on (found by
 * View::HitTest), kept for the touch's whole life; while the finger moves,
 * views hear when it enters, leaves, moves inside or outside them, and
 * where it ends. Keys go to the root view's KeyDown.
 *
 * Points are in the root view's coordinates. The handler keeps plain
 * pointers to views, so a view must be purged from it (PurgeTouches with an
 * ancestor) before it goes away. A move or end of a touch the handler never
 * saw is handled as a touch without origin: only the view under the finger
 * hears of it. Main thread only.
 */
class EventHandler
{
public:
    typedef lang::Hashtable<int, View*, lang::Hash<int> > ViewTable;

    EventHandler();

    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    /** The tree to serve from now on; touches already held stay. */
    void SetRootView(View& root);
    View* GetRootView() const { return _rootView; }

    /** The deepest touchable view under the point hears of the start and becomes the touch's origin; true. */
    bool TouchesStarted(const Event& event);
    /** Inside / outside / enter / exit reports along the move; true. */
    bool TouchesMoved(const Event& event);
    /** Finished inside / outside reports; the touch is forgotten; true. */
    bool TouchesFinished(const Event& event);
    /** The origin and then the hovered view hear the cancellation; the touch is forgotten. */
    void TouchesCancel(const Event& event);
    /** The root view's KeyDown. */
    bool KeyPressed(const Event& event);

    /**
     * Cancels and forgets every touch that started on or hovers a view
     * below the given one, deepest views first, each with a default event
     * carrying the touch's identifier. Touches held by the view itself stay.
     */
    void PurgeTouches(const View& view);

    /**
     * Forgets, without telling it, every touch whose origin or hovered view
     * is the view, and stops serving the tree when the view is its root: the
     * view is about to be deleted.
     */
    void ForgetView(const View& view);

    /** The origin of a held touch, or null. */
    View* GetTouchedView(int identifier) const;
    /** The view a held touch was last found over, or null. */
    View* GetHoveredView(int identifier) const;

private:
    View* _rootView;
    ViewTable _touchedViews;
    ViewTable _hoveredViews;

    UIPoint PointIn(const View& view, const Event& event) const;
    void Forget(int identifier);
    void PurgeBelow(const View& view, lang::Array<int>& touched, lang::Array<int>& hovered);
};

} // namespace UI

#endif
