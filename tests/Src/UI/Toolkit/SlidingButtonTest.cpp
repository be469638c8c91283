/*
 * Checks the arithmetic a sliding button uses to lay out its menu: the closed and open container
 * frames and each menu button's centre, opening up or down, fully or partly open. The functions
 * are called directly on SlidingMenuGeometry with an 80 x 60 main button, a spacing of 60 and
 * three menu buttons, so no screen or view is needed.
 */
#include <WDSlidingButton.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{

using UI::SlidingMenuGeometry;

void ExpectRect(const UIRect& expected, const UIRect& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}

// A sliding button 80 x 60 (spacing 60) with three menu buttons.
TEST(SlidingMenuGeometry, OpensUpOrDownWithButtonZeroFarthest)
{
    // The open height 210 is three spacings of 60 plus 30, half the main button's height. Upwards
    // the container's top is 30 - 210 = -180; downwards it starts at 30, the main button's middle.
    const struct
    {
        int direction;
        UIRect open;
        std::vector<float> centres;
    } rows[] = {
        {SlidingMenuGeometry::DIRECTION_UP, UIRect(0, -180, 80, 210), {30, 90, 150}},
        {SlidingMenuGeometry::DIRECTION_DOWN, UIRect(0, 30, 80, 210), {180, 120, 60}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.direction);
        // Closed, the container has zero height at y 30, the middle of the 60-pixel main button.
        ExpectRect(UIRect(0, 30, 80, 0), SlidingMenuGeometry::ClosedFrame(80, 60));
        const UIRect open = SlidingMenuGeometry::OpenFrame(row.direction, 3, 60, 80, 60);
        ExpectRect(row.open, open);
        for (int i = 0; i < 3; ++i)
        {
            // Centres are inside the container. Upwards button i sits at 30 + 60 i from the top,
            // so button 0 is farthest. Downwards it sits at 210 - 30 - 60 i.
            const UIPoint c = SlidingMenuGeometry::ButtonCentre(row.direction, i, 60, UISize(open.width, open.height));
            EXPECT_FLOAT_EQ(40, c.x);
            EXPECT_FLOAT_EQ(row.centres[i], c.y) << "button " << i;
        }
    }
}

TEST(SlidingMenuGeometry, ButtonsThatDoNotFitYetWaitAtTheMainButtonsMiddle)
{
    // Half open: 100 of 210 pixels. Upwards the container's bottom edge is
    // the main button's middle; downwards its top edge.
    const UISize half(80, 100);
    EXPECT_FLOAT_EQ(30, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_UP, 0, 60, half).y);
    EXPECT_FLOAT_EQ(90, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_UP, 1, 60, half).y);
    // Button 2's full-open centre, 150, lies below the 100-pixel container, so it is held at 100,
    // the bottom edge.
    EXPECT_FLOAT_EQ(100, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_UP, 2, 60, half).y);
    EXPECT_FLOAT_EQ(70, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_DOWN, 0, 60, half).y);
    EXPECT_FLOAT_EQ(10, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_DOWN, 1, 60, half).y);
    // Downwards the centres are 100 - 30 - 60 i, giving 70 and 10. Button 2 would be at -50, so it
    // is held at 0, the top edge.
    EXPECT_FLOAT_EQ(0, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_DOWN, 2, 60, half).y);
}

} // namespace
