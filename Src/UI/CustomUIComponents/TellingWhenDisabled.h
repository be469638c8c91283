#ifndef UI_TELLINGWHENDISABLED_H
#define UI_TELLINGWHENDISABLED_H

#include "WDButton.h"
#include "WDEvent.h"

namespace UI
{

/**
 * A button (Base: Button or one derived from it) that, while disabled but
 * left touchable, still reports a tap to its delegate, so that the screen
 * can tell the player why it does not go on. A touch that began while the
 * button was disabled is reported as a press when it ends inside; it never
 * takes the button reservation nor changes the button's own state.
 */
template <class Base>
class TellingWhenDisabled : public Base
{
public:
    void TouchesStarted(const Event& event) override
    {
        if (this->GetState() == Button::BUTTON_STATE_DISABLED && this->IsInteractable() &&
            !Button::TouchEventsReservedForButton())
            _disabledTouch = event.identifier;
        Base::TouchesStarted(event);
    }

    void TouchesFinishedInside(const Event& event) override
    {
        const bool tapped = event.identifier == _disabledTouch;
        _disabledTouch = -1;
        if (tapped && this->GetState() == Button::BUTTON_STATE_DISABLED && this->_delegate)
            this->_delegate->ButtonPressed(this->GetID());
        else
            Base::TouchesFinishedInside(event);
    }

    void TouchesFinishedOutside(const Event& event) override
    {
        _disabledTouch = -1;
        Base::TouchesFinishedOutside(event);
    }

    void TouchesCancel(const Event& event) override
    {
        _disabledTouch = -1;
        Base::TouchesCancel(event);
    }

private:
    /** The touch that began on the disabled button, -1 when none. */
    int _disabledTouch = -1;
};

} // namespace UI

#endif
