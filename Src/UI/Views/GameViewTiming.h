#ifndef UI_VIEWS_GAMEVIEWTIMING_H
#define UI_VIEWS_GAMEVIEWTIMING_H

// The animation parameters the game view's parts build their animations from.

#include "WDAnimator.h"
#include "WDView.h"

namespace UI
{
namespace GameViewTiming
{

/** One pass of an animation over `base`'s values (none by default). */
inline AnimationParameters Timing(int easing, float delay, float duration,
                                  AnimationParameters base = AnimationParameters())
{
    base.easing = easing;
    base.delay = delay;
    base.duration = duration;
    base.repeat = 1;
    return base;
}

/** Parameters that keep a view's values: the base of every offset or alpha animation. */
inline AnimationParameters Keep(const View& view, int easing, float delay, float duration)
{
    return Timing(easing, delay, duration, Animator::Capture(view));
}

} // namespace GameViewTiming
} // namespace UI

#endif
