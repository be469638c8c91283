#include <WDButton.h>

#include <gtest/gtest.h>

namespace
{

// Stands for a button holding a touch, as the control does when pressed.
struct HoldingButton : UI::Button
{
    static void Hold(int touch) { _processedTouchId = touch; }
};

TEST(ButtonReservation, IsHeldUntilReleasedProgramWide)
{
    EXPECT_FALSE(UI::Button::TouchEventsReservedForButton());
    HoldingButton::Hold(0); // touch identifiers start at 0
    EXPECT_TRUE(UI::Button::TouchEventsReservedForButton());
    UI::Button::StopReservingTouchEventsForButton();
    EXPECT_FALSE(UI::Button::TouchEventsReservedForButton());
}

} // namespace
