#ifndef UI_WDTOGGLEBUTTON_H
#define UI_WDTOGGLEBUTTON_H

#include "WDButton.h"

#include <lang/String.h>

namespace UI
{

/**
 * A button with a checked flag that every completed press flips, showing
 * one set of four state images while unchecked (the layout keys ending in
 * "On") and another while checked (the keys ending in "Off").
 *
 * The flag flips just before the delegate hears of the press, so the
 * delegate reads the new value; a toggle without a delegate never flips by
 * itself, only SetChecked changes it. The images follow the flag one update
 * after each change.
 */
class ToggleButton : public Button
{
public:
    ToggleButton();
    ~ToggleButton() override;

    void Init(const UIRect& frame) override;
    void Init(const UIPoint& position) override;
    /**
     * The button's keys, then "ImageStateNormalOn" (unchecked normal and
     * disabled), "ImageStateNormalOff" (checked normal and disabled),
     * "ImageStateSelectedOn", "ImageStateSelectedOff",
     * "ImageStateHighlightedOn", "ImageStateHighlightedOff",
     * "ImageStateDisabledOn" and "ImageStateDisabledOff", in this order.
     * Without a background, the "ImageStateNormalOn" image then sizes the
     * toggle as "ImageStateNormal" sizes a button (keeping the layout's size
     * when "ResizeParent" is false).
     */
    void Init(Containers::DataDictionary* item) override;
    /** Hands the images of the current flag to the button when they changed. */
    void Update(float dt) override;
    /** A completed press: the flag flips. */
    void DelegateCalled() override;

    void SetChecked(bool checked);
    bool IsChecked() const { return _checked; }

    /** The image name of a button state for a value of the flag. */
    const lang::String& GetToggleImage(bool checked, ButtonState state) const
    {
        return _toggleImages[(checked ? 4 : 0) + state];
    }

protected:
    bool _checked;
    /** By (checked ? 4 : 0) + button state. */
    lang::String _toggleImages[2 * UI_BUTTON_NUMBER_OF_STATES];
    bool _imagesChanged;
};

} // namespace UI

#endif
