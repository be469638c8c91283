#ifndef UI_VIEWSLIDE_H
#define UI_VIEWSLIDE_H

#include "WDAnimator.h"
#include "WDView.h"

namespace UI
{

/**
 * An animation that moves a view's top left to a point in the given
 * seconds, linearly, once and at once; its size, angle, alpha, scale and
 * pivot stay as they are.
 */
inline AnimationParameters SlideParameters(const View& view, const UIPoint& topLeft, float seconds)
{
    AnimationParameters target;
    target.frame = view.GetFrame();
    target.frame.x = topLeft.x;
    target.frame.y = topLeft.y;
    target.angle = view.GetAngle();
    target.alpha = view.GetAlpha();
    target.scale = view.GetScale();
    target.pivot = view.GetPivot();
    target.easing = Interpolator::EASING_LINEAR;
    target.delay = 0.0f;
    target.duration = seconds;
    target.repeat = 1;
    return target;
}

} // namespace UI

#endif
