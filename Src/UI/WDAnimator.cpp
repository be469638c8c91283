/*
 * Drives timed animations of view frame, angle, alpha, scale and pivot from one process-wide
 * instance. Animate records each view's current values as start values, pairs them with targets
 * and appends an item under a fresh identifier. Update walks the list once per frame and hands
 * each item to Advance. Advance waits out the delay, reports the start, then steps time and calls
 * Interpolate until the pass completes; it then sets the views to the targets and reports the
 * pass. Delegate callbacks can change the list at any moment, so after every callback the item is
 * looked up again by identifier before it is touched, and ended items go to a small spare pool
 * that NewItem reuses.
 */
#include "WDAnimator.h"

#include "WDView.h"

#include <Math/MathConstants.h>

#include <lang/assert.h>

#include <algorithm>
#include <cmath>

namespace UI
{

// At t = 0 this gives a and at t = 1 it gives b; for example a = 10, b = 20 and t = 0.25 give
// 12.5.
float Interpolator::Linear(float a, float b, float t)
{
    return b * t + a * (1.0f - t);
}

// For a = 0, b = 100 and t = 0.5, s is 0.25, so the result is 25, behind the linear 50.
float Interpolator::EaseIn(float a, float b, float t)
{
    const float s = t * t;
    return b * s + a * (1.0f - s);
}

// For a = 0, b = 100 and t = 0.5, s is 0.75, so the result is 75, ahead of the linear 50.
float Interpolator::EaseOut(float a, float b, float t)
{
    const float s = 1.0f - (1.0f - t) * (1.0f - t);
    return b * s + a * (1.0f - s);
}

// For t = 0.25, s = 0.0625 * 2.5 = 0.15625; the slope is zero at both ends.
float Interpolator::SmoothStep(float a, float b, float t)
{
    const float s = t * t * (3.0f - 2.0f * t);
    return b * s + a * (1.0f - s);
}

float Interpolator::Cubic(float a, float b, float t)
{
    const float s = 3.0f * t * t - 2.0f * t * t * t;
    return b * s + a * (1.0f - s);
}

Animator* Animator::_instance = nullptr;

// The instance lives until it is deleted, and the destructor clears the pointer, so
// ExistingInstance returns null afterwards.
Animator* Animator::Instance()
{
    if (!_instance)
        _instance = new Animator;
    return _instance;
}

// Items start with serial 0 and Update never uses 0, so a new item never looks as if it has
// already been advanced.
Animator::Animator() : _nextId(1000), _updateSerial(0) {}

Animator::~Animator()
{
    CancelAllAnimations();
    // Animations started by the cancellation callbacks go without a word.
    for (int i = 0; i < _animations.size(); ++i)
        delete _animations[i];
    _animations.clear();
    for (int i = 0; i < _spareItems.size(); ++i)
        delete _spareItems[i];
    _spareItems.clear();
    if (_instance == this)
        _instance = nullptr;
}

AnimationParameters Animator::Capture(const View& view)
{
    AnimationParameters p;
    p.frame = view.GetFrame();
    p.angle = view.GetAngle();
    p.alpha = view.GetAlpha();
    p.scale = view.GetScale();
    p.pivot = view.GetPivot();
    return p;
}

Animator::AnimationItem* Animator::NewItem()
{
    if (_spareItems.size() == 0)
        return new AnimationItem;
    // The spare is taken from the end of the pool. Every field is reset so nothing carries over; a
    // leftover started = true, for example, would skip AnimationStarted.
    AnimationItem* item = _spareItems[_spareItems.size() - 1];
    _spareItems.remove(_spareItems.size() - 1);
    item->id = 0;
    item->views.clear();
    item->delegate = nullptr;
    item->startValues.clear();
    item->targets.clear();
    item->delayElapsed = 0.0f;
    item->time = 0.0f;
    item->passes = 0;
    item->started = false;
    item->updateSerial = 0;
    return item;
}

void Animator::Release(AnimationItem* item)
{
    // Once 32 spares are kept, further ended items are deleted.
    const int MaxSpareItems = 32;
    if (_spareItems.size() < MaxSpareItems)
        _spareItems.add(item);
    else
        delete item;
}

int Animator::Add(AnimationItem* item)
{
    item->id = _nextId++;
    // Identifiers stay positive and never 0, even after wrapping around.
    if (_nextId <= 0)
        _nextId = 1000;
    _animations.add(item);
    return item->id;
}

int Animator::Animate(View* view, const AnimationParameters& target, AnimatorDelegate* delegate)
{
    // Index i of views, startValues and targets describe the same view, and Advance reads the
    // timing from targets[0].
    ZO_ASSERT(view != NULL);
    AnimationItem* item = NewItem();
    item->views.add(view);
    item->delegate = delegate;
    item->startValues.add(Capture(*view));
    item->targets.add(target);
    return Add(item);
}

int Animator::Animate(const lang::Array<View*>& views, const AnimationParameters& offsets, AnimatorDelegate* delegate)
{
    // A delta of 0 keeps the current value. A scale of 1.0 with a delta of 0.15 gives 1.15.
    auto offset = [](float current, float delta) { return std::fabs(delta) >= gw::Epsilon ? current + delta : current; };

    AnimationItem* item = NewItem();
    item->views = views;
    item->delegate = delegate;
    for (int i = 0; i < views.size(); ++i)
    {
        const AnimationParameters start = Capture(*views[i]);
        // This copy brings easing, delay, duration and repeat over from offsets; every value field
        // is overwritten below.
        AnimationParameters target = offsets;
        target.frame.x = offset(start.frame.x, offsets.frame.x);
        target.frame.y = offset(start.frame.y, offsets.frame.y);
        target.frame.width = offset(start.frame.width, offsets.frame.width);
        target.frame.height = offset(start.frame.height, offsets.frame.height);
        target.angle = offset(start.angle, offsets.angle);
        target.alpha = offset(start.alpha, offsets.alpha);
        target.scale = offset(start.scale, offsets.scale);
        target.pivot.x = offset(start.pivot.x, offsets.pivot.x);
        target.pivot.y = offset(start.pivot.y, offsets.pivot.y);
        item->startValues.add(start);
        item->targets.add(target);
    }
    return Add(item);
}

// Returns -1 when the identifier is not listed, which is how callers detect that a callback
// removed, and possibly released, the item.
int Animator::IndexOf(int id) const
{
    for (int i = 0; i < _animations.size(); ++i)
        if (_animations[i]->id == id)
            return i;
    return -1;
}

void Animator::Update(float dt)
{
    // Callbacks may add, remove or finish animations anywhere in the list.
    // New ones are appended, so everything before a still-listed animation
    // has been advanced; when one goes, the walk starts over, and the serial
    // makes sure each animation is advanced once, new ones included.
    ++_updateSerial;
    if (_updateSerial == 0)
        _updateSerial = 1;
    for (int i = 0; i < _animations.size();)
    {
        AnimationItem* item = _animations[i];
        if (item->updateSerial == _updateSerial)
        {
            ++i;
            continue;
        }
        item->updateSerial = _updateSerial;
        const int id = item->id;
        Advance(item, dt);
        // For example, with A, B and C listed, if A's callback cancels A, IndexOf gives -1, the
        // walk restarts at 0, and B, now first, is advanced next.
        const int at = IndexOf(id);
        i = at >= 0 ? at + 1 : 0;
    }
}

void Animator::Advance(AnimationItem* item, float dt)
{
    const AnimationParameters& timing = item->targets[0];
    const float delay = timing.delay;
    const float duration = timing.duration;
    const int repeat = timing.repeat;
    const int id = item->id;

    // The update that crosses the delay does not move time. With a delay of 0.1 and dt of 0.06,
    // the first two updates count 0.06 and 0.12, and the third starts the pass.
    if (item->delayElapsed < delay)
    {
        item->delayElapsed += dt;
        return;
    }

    if (!item->started)
    {
        item->started = true;
        if (item->delegate)
        {
            item->delegate->AnimationStarted(id);
            if (IndexOf(id) < 0)
                return; // finished or cancelled by its delegate, and freed
        }
    }

    if (item->time < duration)
    {
        // Time is capped at duration, so the update that reaches it draws t = 1. With a duration
        // of 0.1 and dt of 0.06, time becomes 0.06, then 0.1, and the pass completes on the third
        // update.
        item->time = std::min(item->time + dt, duration);
        Interpolate(*item);
        return;
    }

    // The views are set to the exact targets, so the pass ends on the target values whatever the
    // curve left.
    for (int i = 0; i < item->views.size() && i < item->targets.size(); ++i)
    {
        View* view = item->views[i];
        const AnimationParameters& target = item->targets[i];
        view->SetFrame(target.frame);
        view->SetScale(target.scale);
        view->SetAlpha(target.alpha);
        view->SetAngle(target.angle);
        view->SetPivot(target.pivot);
    }
    ++item->passes;
    if (item->delegate)
    {
        item->delegate->AnimationFinished(id);
        if (IndexOf(id) < 0)
            return;
    }
    // With repeat 1 the item goes after its first pass, and repeat 0 never reaches this removal.
    if (repeat != 0 && item->passes >= repeat)
    {
        // The index is looked up again because the delegate's callback may have shifted the list.
        _animations.remove(IndexOf(id));
        Release(item);
        return;
    }
    // Time equals duration here, so the new pass begins at dt. With a duration of 0.1 and dt of
    // 0.016, the next pass starts at 0.016.
    item->time = item->time - duration + dt;
    Interpolate(*item);
}

void Animator::Interpolate(AnimationItem& item)
{
    for (int i = 0; i < item.startValues.size(); ++i)
    {
        const AnimationParameters& a = item.startValues[i];
        const AnimationParameters& b = item.targets[i];
        float (*curve)(float, float, float) = nullptr;
        switch (b.easing)
        {
        case Interpolator::EASING_LINEAR:
            curve = &Interpolator::Linear;
            break;
        case Interpolator::EASING_EASE_IN:
            curve = &Interpolator::EaseIn;
            break;
        case Interpolator::EASING_EASE_OUT:
            curve = &Interpolator::EaseOut;
            break;
        case Interpolator::EASING_SMOOTH_STEP:
            curve = &Interpolator::SmoothStep;
            break;
        case Interpolator::EASING_CUBIC:
            curve = &Interpolator::Cubic;
            break;
        default:
            ZO_ASSERT(false);
        }
        // A pass of no duration is complete at once (0 / 0 would give NaN).
        const float t = b.duration > 0.0f ? std::clamp(item.time / b.duration, 0.0f, 1.0f) : 1.0f;
        View* view = item.views[i];
        // Halfway through a pass, time 0.05 of duration 0.1 gives t = 0.5 for every curve.
        view->SetFrame(UIRect(curve(a.frame.x, b.frame.x, t), curve(a.frame.y, b.frame.y, t),
                              curve(a.frame.width, b.frame.width, t), curve(a.frame.height, b.frame.height, t)));
        view->SetAlpha(curve(a.alpha, b.alpha, t));
        view->SetScale(curve(a.scale, b.scale, t));
        view->SetAngle(curve(a.angle, b.angle, t));
        view->SetPivot(UIPoint(curve(a.pivot.x, b.pivot.x, t), curve(a.pivot.y, b.pivot.y, t)));
    }
}

bool Animator::FinishAnimation(int id)
{
    int index = -1;
    for (int i = _animations.size() - 1; i >= 0; --i)
        if (_animations[i]->id == id)
        {
            index = i;
            break;
        }
    if (index < 0)
        return false;
    AnimationItem* item = _animations[index];
    for (int i = 0; i < item->views.size() && i < item->targets.size(); ++i)
    {
        item->views[i]->SetFrame(item->targets[i].frame);
        item->views[i]->SetAlpha(item->targets[i].alpha);
    }
    // The item is removed before the delegate hears, so a nested FinishAnimation or
    // CancelAnimation for this id returns false. It is released only after the callback.
    _animations.remove(index);
    if (item->delegate)
        item->delegate->AnimationFinished(id);
    Release(item);
    return true;
}

bool Animator::CancelAnimation(int id)
{
    const int index = IndexOf(id);
    if (index < 0)
        return false;
    AnimationItem* item = _animations[index];
    _animations.remove(index);
    if (item->delegate)
        item->delegate->AnimationCanceled(id);
    Release(item);
    return true;
}

void Animator::CancelAllAnimations()
{
    // The list is copied and emptied first, so animations started from the callbacks land in the
    // empty list and this loop does not cancel them.
    lang::Array<AnimationItem*> cancelled = _animations;
    _animations.clear();
    for (int i = cancelled.size() - 1; i >= 0; --i)
    {
        AnimationItem* item = cancelled[i];
        if (item->delegate)
            item->delegate->AnimationCanceled(item->id);
        Release(item);
    }
}

} // namespace UI
