#ifndef UI_WDBUTTON_H
#define UI_WDBUTTON_H

#include "WDAnimator.h"
#include "WDView.h"

#include <cstdint>

namespace UI
{

/**
 * The toolkit's pressable control.
 *
 * At most one touch in the whole program is held by a button at a time:
 * _processedTouchId names it, -1 when no button holds one. While it is
 * held, the game screen's own touch handlers leave every touch event alone,
 * so a press on a button over the game world never also edits the level.
 * A button takes the reservation when a touch starts on it while none is
 * held and frees it when that touch ends, leaves and ends outside, is
 * cancelled or is taken back by a back key, and when its release zoom ends.
 *
 * Buttons may be destroyed while the process tears its singletons down, so
 * they reach the animator through Animator::ExistingInstance().
 */
class Button : public View, public AnimatorDelegate
{
public:
    Button() = default;

    /** Whether some button holds a touch. */
    static bool TouchEventsReservedForButton();

    /**
     * Frees the reservation, so that a touch held when the program was
     * interrupted does not keep the buttons and the game screen blocked.
     */
    static void StopReservingTouchEventsForButton();

protected:
    static int32_t _processedTouchId;
};

} // namespace UI

#endif
