/*
 * Implements EventHandler's touch routing, which keeps two tables keyed by touch identifier: the
 * origin, found by hit-testing when the touch starts, and the view last found under the finger. A
 * start fills both tables. A move or finish checks the origin first and otherwise hit-tests from
 * the root again. A finish or cancel drops both entries. PurgeTouches and ForgetView clear entries
 * that point at views leaving the tree; the first tells those views, the second does not.
 */
#include "WDEventHandler.h"

#include <lang/assert.h>

#include <initializer_list>

namespace UI
{

namespace
{

View* Lookup(const EventHandler::ViewTable& table, int identifier)
{
    return table[identifier];
}

/** Identifiers of the entries whose view is the given one. */
void CollectIdentifiers(const EventHandler::ViewTable& table, const View* view, lang::Array<int>& out)
{
    // Walks every entry. One view can appear under several identifiers when several fingers rest
    // on it, and each of them is collected.
    for (EventHandler::ViewTable::ConstIterator it = table.begin(); it != table.end(); ++it)
        if (it->value == view)
            out.add(it->key);
}

} // namespace

EventHandler::EventHandler() : _rootView(nullptr) {}

void EventHandler::SetRootView(View& root)
{
    _rootView = &root;
}

View* EventHandler::GetTouchedView(int identifier) const
{
    return Lookup(_touchedViews, identifier);
}

View* EventHandler::GetHoveredView(int identifier) const
{
    return Lookup(_hoveredViews, identifier);
}

// Converts the event's root-view point into the given view's coordinates, which IsPointInView
// works in; a root view must be set.
UIPoint EventHandler::PointIn(const View& view, const Event& event) const
{
    return view.ConvertPointFromView(UIPoint(event.x, event.y), *_rootView);
}

void EventHandler::Forget(int identifier)
{
    _touchedViews.remove(identifier);
    _hoveredViews.remove(identifier);
}

bool EventHandler::TouchesStarted(const Event& event)
{
    ZO_ASSERT(_rootView != NULL);
    // The hit view becomes both origin and hovered view, so a first move over the same view is
    // reported as inside, not as an enter.
    View* v = View::HitTest(_rootView, UIPoint(event.x, event.y));
    v->TouchesStarted(event);
    _touchedViews.put(event.identifier, v);
    _hoveredViews.put(event.identifier, v);
    return true;
}

bool EventHandler::TouchesMoved(const Event& event)
{
    ZO_ASSERT(_rootView != NULL);
    View* origin = GetTouchedView(event.identifier);
    // While the finger stays inside its origin, only the origin hears of the move, and the hovered
    // entry is set back to the origin.
    if (origin && origin->IsPointInView(PointIn(*origin, event)))
    {
        origin->TouchesMovedInside(event);
        _hoveredViews.put(event.identifier, origin);
        return true;
    }

    // Otherwise the view under the finger decides. For example, a touch started on A and moving
    // onto B sends A an exit and B an enter, makes B the hovered view, then tells A the move is
    // outside.
    View* hit = View::HitTest(_rootView, UIPoint(event.x, event.y));
    View* hovered = GetHoveredView(event.identifier);
    if (hit == hovered)
    {
        hit->TouchesMovedInside(event);
    }
    else
    {
        if (hovered)
            hovered->TouchesMovedExit(event);
        hit->TouchesMovedEnter(event);
        _hoveredViews.put(event.identifier, hit);
    }
    if (origin && origin != hit)
        origin->TouchesMovedOutside(event);
    return true;
}

bool EventHandler::TouchesFinished(const Event& event)
{
    ZO_ASSERT(_rootView != NULL);
    View* origin = GetTouchedView(event.identifier);
    if (origin && origin->IsPointInView(PointIn(*origin, event)))
    {
        // The touch is forgotten before the callback, so the view's handler already sees it as no
        // longer held.
        Forget(event.identifier);
        origin->TouchesFinishedInside(event);
        return true;
    }

    // The touch ended away from its origin or has none: the view under the finger hears a finish
    // inside, then the origin hears a finish outside.
    View* hit = View::HitTest(_rootView, UIPoint(event.x, event.y));
    Forget(event.identifier);
    hit->TouchesFinishedInside(event);
    if (origin && origin != hit)
        origin->TouchesFinishedOutside(event);
    return true;
}

void EventHandler::TouchesCancel(const Event& event)
{
    View* origin = GetTouchedView(event.identifier);
    View* hovered = GetHoveredView(event.identifier);
    // Both views are read before the entries are dropped, and both are told afterwards. A view
    // that is both origin and hovered view hears twice.
    Forget(event.identifier);
    if (origin)
        origin->TouchesCancel(event);
    if (hovered)
        hovered->TouchesCancel(event);
}

bool EventHandler::KeyPressed(const Event& event)
{
    ZO_ASSERT(_rootView != NULL);
    return _rootView->KeyDown(event);
}

void EventHandler::PurgeTouches(const View& view)
{
    lang::Array<int> touched;
    lang::Array<int> hovered;
    // Removal waits until the whole subtree has been walked, so each view is told of the cancel
    // while its touch is still held.
    PurgeBelow(view, touched, hovered);
    for (int i = 0; i < touched.size(); ++i)
        _touchedViews.remove(touched[i]);
    for (int i = 0; i < hovered.size(); ++i)
        _hoveredViews.remove(hovered[i]);
}

void EventHandler::ForgetView(const View& view)
{
    // Identifiers are collected first and removed afterwards, so no table changes while it is
    // being walked. No view is called.
    for (ViewTable* table : {&_touchedViews, &_hoveredViews})
    {
        lang::Array<int> found;
        CollectIdentifiers(*table, &view, found);
        for (int i = 0; i < found.size(); ++i)
            table->remove(found[i]);
    }
    if (_rootView == &view)
        _rootView = nullptr;
}

void EventHandler::PurgeBelow(const View& view, lang::Array<int>& touched, lang::Array<int>& hovered)
{
    // Subviews are held in a local array. Each one is recursed into before its own touches are
    // cancelled, so deeper views hear first: under root > panel > button, button's touches are
    // cancelled before panel's. The view passed in is never cancelled itself.
    const lang::Array<View*> subviews = view.GetSubviews();
    for (int i = 0; i < subviews.size(); ++i)
    {
        View* s = subviews[i];
        PurgeBelow(*s, touched, hovered);
        // Cancelled one table at a time: a view that is both origin and
        // hovered view of a touch hears of it twice, as a plain cancel would.
        for (ViewTable* table : {&_touchedViews, &_hoveredViews})
        {
            lang::Array<int> found;
            CollectIdentifiers(*table, s, found);
            for (int j = 0; j < found.size(); ++j)
            {
                (table == &_touchedViews ? touched : hovered).add(found[j]);
                Event cancel;
                cancel.identifier = found[j];
                s->TouchesCancel(cancel);
            }
        }
    }
}

} // namespace UI
