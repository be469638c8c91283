/*
 * Implements the scroll view's touch and glide handling. The TouchFilter follows one touch, which
 * is forwarded to the content view's own event handler until it moves far enough to become a drag.
 * While the finger moves, the content offset follows it. On release the content is either thrown
 * with an Animator glide or snapped to a page. Update reads a running glide's position back into
 * the offset, clamps the offset, places the content view at minus the offset and reports moves to
 * the delegate. _scrollAnimationId is the shared glide state: StartGlide sets it, and
 * CutGlideShort and AnimationFinished clear it.
 */
#include "WDScrollView.h"

#include "WDScene.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>
#include <cmath>

namespace UI
{

namespace
{

/** A touch released this long after it began is a drag wherever it ends. */
const float kTapTime = 10.0f;
/** A touch that moved more than this (squared, in pixels) is a drag. */
const float kTapSquaredDistance = 400.0f;
/** Release speed in pixels per second that turns a page on its own. */
const float kPageFlickVelocity = 1250.0f;

/** Lower bound first; an empty range yields the lower bound. */
float ClampLowFirst(float value, float low, float high)
{
    // min is applied before max, so when high is below low the result is low: value 5, low 0, high
    // -10 gives min(-10, 5) = -10, then max(0, -10) = 0.
    return std::max(low, std::min(high, value));
}

int ClampPage(int page, int count)
{
    // With count 0 or less the result is 0. Page 7 of 5 gives 4, and page -2 gives 0.
    return std::max(0, std::min(count - 1, page));
}

} // namespace

// StartGlide uses this as every glide's duration, and EndDragScrolling uses it to project how far
// a throw carries.
const float ScrollView::_kDecelerationDuration = 0.3f;

// TouchFilter ---------------------------------------------------------------

void ScrollView::TouchFilter::reset()
{
    _eventHistory[0] = Event();
    _eventHistory[1] = Event();
    _interval = 0.0f;
    _change = UIPoint();
}

void ScrollView::TouchFilter::begin(const Event& event)
{
    _eventHistory[0] = event;
    // Marking the latest event as absent makes the first notifyMove measure from the start event.
    _eventHistory[1].identifier = -1;
}

void ScrollView::TouchFilter::notifyMove(const Event& event)
{
    // The first move is measured from the start and later moves from the previous move. A start at
    // time 1.0, x 100, and a move at 1.1, x 130, give interval 0.1 and change 30.
    const Event& from = _eventHistory[1].identifier == -1 ? _eventHistory[0] : _eventHistory[1];
    _interval = static_cast<float>(event.time - from.time);
    _change = UIPoint(event.x - from.x, event.y - from.y);
    _eventHistory[1] = event;
}

void ScrollView::TouchFilter::stop()
{
    // Only the identifiers are cleared, so isTracking turns false while HandleEnd and
    // EndDragScrolling can still read the recorded times and positions.
    _eventHistory[0].identifier = -1;
    _eventHistory[1].identifier = -1;
}

float ScrollView::TouchFilter::getTouchTime() const
{
    // After stop both identifiers are -1, so the check passes when HandleEnd calls this.
    ZO_ASSERT(_eventHistory[0].identifier == _eventHistory[1].identifier);
    return static_cast<float>(_eventHistory[1].time - _eventHistory[0].time);
}

float ScrollView::TouchFilter::getSquaredDistance() const
{
    const float dx = _eventHistory[1].x - _eventHistory[0].x;
    const float dy = _eventHistory[1].y - _eventHistory[0].y;
    return dx * dx + dy * dy;
}

// ScrollView ----------------------------------------------------------------

ScrollView::ScrollView()
    : _touchPassedOn(false), _scrollingByTap(false), _delegate(nullptr), _horizontalScrolling(true),
      _verticalScrolling(true), _paging(false), _pageSize(-1.0f, -1.0f), _pageControlAreaLength(0.0f),
      _scrollAnimationId(0), _maxRubberbandFactor(1.0f)
{
    // The content view's own handler, fed by ForwardEvent, delivers the tracked touch to the views
    // added through AddSubview.
    _eventHandler.SetRootView(_contentView);
    _contentView.SetInteraction(false);
}

ScrollView::~ScrollView()
{
    // The animator keeps plain pointers to the content view and to this
    // delegate; it may already be gone while the program shuts down.
    if (_scrollAnimationId != 0)
        if (Animator* animator = Animator::ExistingInstance())
            animator->CancelAnimation(_scrollAnimationId);
}

void ScrollView::Init(const UIRect& frame)
{
    View::Init(frame);
    // A zero dimension means no content size was set, so the content takes the frame's size.
    if (_contentSize.width == 0.0f || _contentSize.height == 0.0f)
        _contentSize = UISize(frame.width, frame.height);
    _contentView.Init(UIRect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
    // The qualified call is needed because AddSubview is overridden to add into the content view;
    // unqualified, the content view would be added to itself.
    View::AddSubview(_contentView);
    _contentView.SetInteraction(false);
}

void ScrollView::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    // GetSize is the frame that View::Init has just read from the dictionary.
    if (_contentSize.width == 0.0f || _contentSize.height == 0.0f)
        _contentSize = GetSize();
    _contentView.Init(UIRect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
    View::AddSubview(_contentView);
    _contentView.SetInteraction(false);
    // Absent keys keep the constructor's defaults: both axes scroll and paging is off.
    if (item->ContainsKey("VerticalScrolling"))
        _verticalScrolling = item->GetValueBool("VerticalScrolling");
    if (item->ContainsKey("HorizontalScrolling"))
        _horizontalScrolling = item->GetValueBool("HorizontalScrolling");
    if (item->ContainsKey("Paging"))
        _paging = item->GetValueBool("Paging");
}

void ScrollView::Draw(gr::Context* context, const UIRect& rect)
{
    View::Draw(context, rect);
}

void ScrollView::AddSubview(View& view)
{
    _contentView.AddSubview(view);
}

void ScrollView::RemoveSubview(View& view)
{
    _contentView.RemoveSubview(view);
}

bool ScrollView::KeyDown(const Event& event)
{
    return _eventHandler.KeyPressed(event);
}

void ScrollView::SetViewName(const lang::String& name)
{
    View::SetViewName(name);
    // For example, "Shop" names the content view "Shop_ContentView".
    _contentView.SetViewName(lang::Format("{0}_ContentView", name).format());
}

void ScrollView::Show(bool)
{
    _touchFilter.reset();
}

void ScrollView::Hide(bool)
{
    _touchFilter.reset();
    // A paged view jumps to its nearest page without animation; SetActivePage would do nothing for
    // an unpaged view, so that case resets the offset instead.
    if (_paging)
        SetActivePage(GetActivePage(), false);
    else
        SetContentOffset(UIPoint(), false);
}

// Offsets and pages ---------------------------------------------------------

UISize ScrollView::PageSize() const
{
    // Only the width is checked; the constructor's (-1, -1) selects the view's own size.
    return _pageSize.width < 0.0f ? GetSize() : _pageSize;
}

void ScrollView::SetContentSize(const UISize& size)
{
    // An unchanged size returns early, so a running glide is left alone.
    if (size.width == _contentSize.width && size.height == _contentSize.height)
        return;
    if (_scrollAnimationId != 0)
    {
        // The cut glide is reported as finished. The paged snap that follows is computed before
        // _contentSize takes the new size below.
        CutGlideShort();
        if (_paging)
            SetActivePage(GetActivePage(), true);
    }
    _contentView.SetFrame(UIRect(0.0f, 0.0f, size.width, size.height));
    _contentSize = size;
}

void ScrollView::SetContentOffset(const UIPoint& offset, bool animated)
{
    if (animated)
    {
        StartGlide(offset);
        return;
    }
    // The glide must end first: while _scrollAnimationId is set, Update overwrites the offset with
    // the content view's position.
    CutGlideShort();
    _contentOffset = offset;
    _scrollAnimationId = 0;
}

void ScrollView::CutGlideShort()
{
    // AnimationFinished matches against _scrollAnimationId, which still holds id here. A
    // successful cancel therefore clears it and tells the delegate. Without an animator, or when
    // the cancel fails, the id is only cleared.
    const int id = _scrollAnimationId;
    if (id == 0)
        return;
    Animator* animator = Animator::ExistingInstance();
    if (animator && animator->CancelAnimation(id))
        AnimationFinished(id);
    else
        _scrollAnimationId = 0;
}

void ScrollView::StartGlide(const UIPoint& offset)
{
    // Two glides of one content view would fight over its frame, and the
    // first one's end would stop the offset following the second: the
    // running one ends here. Every glide, a snap to a page included, is
    // reported when it starts, so starts and finishes always pair.
    CutGlideShort();
    // Only the frame changes; angle, alpha, scale and pivot keep their current values. Offset
    // (200, 0) puts the frame at x -200.
    AnimationParameters target;
    target.frame = UIRect(-offset.x, -offset.y, _contentView.GetSize().width, _contentView.GetSize().height);
    target.angle = _contentView.GetAngle();
    target.alpha = _contentView.GetAlpha();
    target.scale = _contentView.GetScale();
    target.pivot = _contentView.GetPivot();
    target.easing = Interpolator::EASING_EASE_OUT;
    target.delay = 0.0f;
    target.duration = _kDecelerationDuration;
    target.repeat = 1;
    // Passing this makes the animator report the end through AnimationFinished with the returned
    // id.
    _scrollAnimationId = Animator::Instance()->Animate(&_contentView, target, this);
    if (_delegate)
        _delegate->ScrollViewStartedDecelerating(GetID());
}

int ScrollView::GetNumberOfPages() const
{
    // When both axes scroll, horizontal wins. Pages are truncated: a content width of 1000 with
    // 300-pixel pages gives 3.33, so 3; content narrower than a page still gives 1.
    const UISize page = PageSize();
    float pages;
    if (_horizontalScrolling)
    {
        ZO_ASSERT(page.width != 0);
        pages = _contentSize.width / page.width;
    }
    else
    {
        ZO_ASSERT(page.height != 0);
        pages = _contentSize.height / page.height;
    }
    return std::max(1, static_cast<int>(pages));
}

int ScrollView::GetActivePage() const
{
    const UISize page = PageSize();
    float position;
    if (_horizontalScrolling)
    {
        ZO_ASSERT(page.width != 0);
        // Adding half a page before truncating picks the nearest page: offset 450 with 300-pixel
        // pages gives 600 / 300 = 2. Small negative offsets truncate toward zero, and ClampPage
        // handles the rest.
        position = (_contentOffset.x + page.width * 0.5f) / page.width;
    }
    else
    {
        ZO_ASSERT(page.height != 0);
        position = (_contentOffset.y + page.height * 0.5f) / page.height;
    }
    return ClampPage(static_cast<int>(position), GetNumberOfPages());
}

void ScrollView::SetActivePage(int page, bool animated)
{
    if (!_paging)
        return;
    // The target keeps the offset on the other axis. Page 2 at width 300 gives x 600, held within
    // 0 and the content width.
    page = ClampPage(page, GetNumberOfPages());
    const UISize size = PageSize();
    UIPoint target = _contentOffset;
    if (_horizontalScrolling)
        target.x = ClampLowFirst(page * size.width, 0.0f, _contentSize.width);
    else
        target.y = ClampLowFirst(page * size.height, 0.0f, _contentSize.height);
    SetContentOffset(target, animated);
}

// Touches -------------------------------------------------------------------

UIPoint ScrollView::FromScreen(const Event& event, const View& view) const
{
    const View* root = nullptr;
    if (Scene* scene = GetParentScene())
        root = scene->GetView();
    // Without a scene, or when the scene has no root view, the walk up the parents supplies the
    // reference view.
    if (!root)
    {
        // Outside a scene the top of this view's tree stands for the screen.
        root = this;
        while (root->GetParent())
            root = root->GetParent();
    }
    return view.ConvertPointFromView(UIPoint(event.x, event.y), *root);
}

void ScrollView::ForwardEvent(const Event& event, Forward what)
{
    // A copy, so the caller's event keeps its screen position while the forwarded one carries
    // content-view coordinates.
    Event moved = event;
    const UIPoint p = FromScreen(event, _contentView);
    moved.x = p.x;
    moved.y = p.y;
    // The scroll view's interaction is switched off only for the handler call, then restored to
    // whatever it was before.
    const bool interaction = IsInteractable();
    SetInteraction(false);
    switch (what)
    {
    case FORWARD_STARTED:
        _eventHandler.TouchesStarted(moved);
        break;
    case FORWARD_MOVED:
        _eventHandler.TouchesMoved(moved);
        break;
    case FORWARD_FINISHED:
        _eventHandler.TouchesFinished(moved);
        break;
    case FORWARD_CANCEL:
        _eventHandler.TouchesCancel(moved);
        break;
    }
    SetInteraction(interaction);
}

ScrollView::Strip ScrollView::StripAt(const UIPoint& p) const
{
    const float w = GetSize().width;
    const float h = GetSize().height;
    // Strips of length l lie at both ends of the scrolling axis. With width 400 and l 80, x from 0
    // to 80 is the first strip and 320 to 400 the second. A point outside the cross-axis bounds,
    // or a view that scrolls on neither axis, gives none.
    const float l = _pageControlAreaLength;
    if (_horizontalScrolling)
    {
        if (p.y < 0.0f || p.y > h)
            return STRIP_NONE;
        if (p.x >= 0.0f && p.x <= l)
            return STRIP_FIRST;
        if (p.x >= w - l && p.x <= w)
            return STRIP_SECOND;
    }
    else if (_verticalScrolling)
    {
        if (p.x < 0.0f || p.x > w)
            return STRIP_NONE;
        if (p.y >= 0.0f && p.y <= l)
            return STRIP_FIRST;
        if (p.y >= h - l && p.y <= h)
            return STRIP_SECOND;
    }
    return STRIP_NONE;
}

void ScrollView::TouchesStarted(const Event& event)
{
    // A second finger while one is tracked, and any non-touch event, are ignored.
    if (_touchFilter.isTracking() || event.kind != Event::KIND_TOUCH)
        return;
    _touchFilter.begin(event);
    // When tap scrolling is on, a touch that starts on a strip is kept from the content's views so
    // it can turn a page.
    _touchPassedOn = !_scrollingByTap || StripAt(FromScreen(event, *this)) == STRIP_NONE;
    if (_touchPassedOn)
        ForwardEvent(event, FORWARD_STARTED);
    // A new touch ends a running glide, which is reported finished; the offset already holds the
    // position Update last read back.
    CutGlideShort();
}

void ScrollView::TouchesMovedInside(const Event& event)
{
    HandleMove(event);
}

void ScrollView::TouchesMovedOutside(const Event& event)
{
    HandleMove(event);
}

void ScrollView::HandleMove(const Event& event)
{
    // Moves of other fingers are ignored.
    if (!_touchFilter.isTracked(event))
        return;
    _touchFilter.notifyMove(event);

    if (_touchPassedOn)
    {
        const UISize contentViewSize = _contentView.GetSize();
        const bool movable = contentViewSize.width != _contentSize.width ||
                             contentViewSize.height != _contentSize.height || _maxRubberbandFactor != 0.0f;
        // A movable touch that goes past 20 pixels becomes a drag: moving (15, 15) gives 450 >
        // 400. The content's views then get a cancel and nothing more of this touch.
        if (_touchFilter.getSquaredDistance() > kTapSquaredDistance && movable)
        {
            _touchPassedOn = false;
            ForwardEvent(event, FORWARD_CANCEL);
        }
        else
            ForwardEvent(event, FORWARD_MOVED);
    }

    // Two moves within one frame carry the same time: the offset follows
    // the finger, but such an interval says nothing about its speed.
    const float interval = _touchFilter._interval;
    const UIPoint change = _touchFilter._change;
    if (_horizontalScrolling)
    {
        // The offset moves against the finger, so a finger moving right by 30 lowers x by 30. The
        // velocity keeps the finger's sign.
        _contentOffset.x -= change.x;
        if (interval > 0.0f)
            _velocity.x = change.x / interval;
    }
    if (_verticalScrolling)
    {
        _contentOffset.y -= change.y;
        if (interval > 0.0f)
            _velocity.y = change.y / interval;
    }
}

void ScrollView::TouchesFinishedInside(const Event& event)
{
    HandleEnd(event);
}

void ScrollView::TouchesFinishedOutside(const Event& event)
{
    HandleEnd(event);
}

void ScrollView::HandleEnd(const Event& event)
{
    if (!_touchFilter.isTracked(event))
    {
        // The end of an untracked finger snaps a paged view back to its nearest page, unless a
        // glide is running.
        if (_scrollAnimationId == 0 && _paging)
            SetActivePage(GetActivePage(), true);
        return;
    }
    // Only a touch event replaces the latest position before the tap-or-drag test.
    if (event.kind == Event::KIND_TOUCH)
        _touchFilter._eventHistory[1] = event;
    // Stopping first makes both identifiers -1, which getTouchTime requires.
    _touchFilter.stop();

    const bool drag =
        _touchFilter.getTouchTime() >= kTapTime || _touchFilter.getSquaredDistance() >= kTapSquaredDistance;
    if (drag)
        EndDragScrolling();
    else
    {
        // A tap carries no speed, so the settling below is not a throw. The tap position is the
        // midpoint of the first and last events.
        _velocity = UIPoint();
        if (_scrollingByTap)
        {
            const Event& first = _touchFilter._eventHistory[0];
            const Event& last = _touchFilter._eventHistory[1];
            Event middle = last;
            middle.x = (first.x + last.x) * 0.5f;
            middle.y = (first.y + last.y) * 0.5f;
            HandleTapScrolling(FromScreen(middle, *this));
        }
        else
            EndDragScrolling();
    }

    // The content's views get the finish only after scrolling has settled, and only while the
    // touch is still passed on.
    if (_touchPassedOn)
        ForwardEvent(event, FORWARD_FINISHED);
}

void ScrollView::TouchesCancel(const Event& event)
{
    if (!_touchFilter.isTracked(event))
        return;
    if (_touchPassedOn)
        ForwardEvent(event, FORWARD_CANCEL);
    // The touch is forgotten, then the content settles as at the end of a drag.
    _touchFilter.reset();
    EndDragScrolling();
}

void ScrollView::EndDragScrolling()
{
    if (_paging)
    {
        // Paging supports one scrolling axis at a time.
        ZO_ASSERT(!_horizontalScrolling || !_verticalScrolling);
        const Event& first = _touchFilter._eventHistory[0];
        const Event& last = _touchFilter._eventHistory[1];
        const UISize page = PageSize();
        float velocity;
        if (_horizontalScrolling)
            velocity = std::fabs(last.x - first.x) > page.width * 0.5f ? 0.0f : _velocity.x;
        else
            velocity = std::fabs(last.y - first.y) > page.height * 0.5f ? 0.0f : _velocity.y;
        int step = 0;
        if (velocity > kPageFlickVelocity)
            step = -1;
        else if (velocity < -kPageFlickVelocity)
            step = 1;
        SetActivePage(GetActivePage() + step, true);
    }
    else
    {
        const UISize size = GetSize();
        // Speed is capped at the view's size per second, then projected over the glide. With width
        // 400, a speed of -2000 becomes -400, moving the offset 120 further; Update later clamps
        // it at the edges.
        const float vx = ClampLowFirst(_velocity.x, -size.width, size.width);
        const float vy = ClampLowFirst(_velocity.y, -size.height, size.height);
        const UIPoint position = _contentView.GetPosition();
        StartGlide(UIPoint(-(position.x + vx * _kDecelerationDuration), -(position.y + vy * _kDecelerationDuration)));
    }
    _velocity = UIPoint();
}

void ScrollView::HandleTapScrolling(const UIPoint& point)
{
    // A tap turns pages only when both paging and tap scrolling are on.
    if (!_paging || !_scrollingByTap)
        return;
    const int active = GetActivePage();
    switch (StripAt(point))
    {
    case STRIP_FIRST:
        SetActivePage(std::max(0, active - 1), true);
        break;
    case STRIP_SECOND:
        SetActivePage(std::min(GetNumberOfPages() - 1, active + 1), true);
        break;
    case STRIP_NONE:
        // A tap elsewhere snaps back to the current page.
        SetActivePage(active, true);
        break;
    }
}

// Frames --------------------------------------------------------------------

void ScrollView::Update(float dt)
{
    _contentView.Update(dt);

    if (_scrollAnimationId != 0)
    {
        // While a glide runs, the offset follows the content view's animated position.
        const UIPoint p = _contentView.GetPosition();
        _contentOffset = UIPoint(-p.x, -p.y);
    }

    if (_paging)
    {
        const UISize page = PageSize();
        // Overshoot is half a page times the factor: factor 1 with 300-pixel pages allows -150 up
        // to content length - 300 + 150. Factor 0 allows none.
        const float margin = 0.5f * _maxRubberbandFactor * page.width;
        if (_horizontalScrolling)
            _contentOffset.x = ClampLowFirst(_contentOffset.x, -margin, _contentSize.width - page.width + margin);
        else if (_verticalScrolling)
            _contentOffset.y = ClampLowFirst(_contentOffset.y, -margin, _contentSize.height - page.height + margin);
    }
    else
    {
        const UISize size = GetSize();
        if (_horizontalScrolling)
            _contentOffset.x =
                ClampLowFirst(_contentOffset.x, 0.0f, std::max(0.0f, _contentSize.width - size.width));
        if (_verticalScrolling)
            _contentOffset.y =
                ClampLowFirst(_contentOffset.y, 0.0f, std::max(0.0f, _contentSize.height - size.height));
    }

    // The frame is set every update, replacing the animated frame with the clamped one.
    _contentView.SetFrame(UIRect(-_contentOffset.x, -_contentOffset.y, _contentSize.width, _contentSize.height));

    // Compared with the last update's offset, so the delegate hears at most once per update.
    if (_contentOffset.x != _previousOffset.x || _contentOffset.y != _previousOffset.y)
    {
        if (_delegate)
            _delegate->ScrollViewMoved(GetID());
    }
    _previousOffset = _contentOffset;
}

void ScrollView::AnimationFinished(int id)
{
    // Ids of earlier, replaced glides are ignored, and so is 0.
    if (id != _scrollAnimationId || id == 0)
        return;
    _scrollAnimationId = 0;
    if (_delegate)
        _delegate->ScrollViewFinishedDecelerating(GetID());
}

} // namespace UI
