/*
 * Checks the animated values kept in a GameScreenTransitions record. Each value is a
 * CubicInterpolator that a helper such as DisplayToolbox or RetractToolbarButton starts, and that
 * Update then advances by a time step and the current TouchMode. The fixture pins the process-wide
 * tray and screen parameters so that expected positions are plain sums, and restores them after
 * each test. The tests step Update in fixed increments and compare from, to, duration, elapsed and
 * value. They also cover the keyed ValueAnimator and Reset.
 */
#include <GameScreen/GameScreenTransitions.h>
#include <GameScreen/Toolbox.h>
#include <Simulation/GameParams.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace gw;
using namespace gw::GameScreenTransitionsUtils;

namespace
{

class TransitionsTest : public ::testing::Test
{
protected:
    // Saves the globals, then pins them: a 40 by 60 button, a 1024-wide screen, scale 1, no border
    // and no inset. Expected tray positions then reduce to sums such as 1024 - 0.7 * 40 = 996.
    void SetUp() override
    {
        savedButton = ToolboxUtils::ToolboxButtonSize;
        savedWidth = GameParams::NativeScreenWidth;
        savedScale = GameParams::PixelScale;
        savedFrame = GameParams::LetterBoxFrameWidth;
        savedInset = GameParams::TrayRightInset;
        ToolboxUtils::ToolboxButtonSize = Vec2{40.0f, 60.0f};
        GameParams::NativeScreenWidth = 1024;
        GameParams::PixelScale = 1.0f;
        GameParams::LetterBoxFrameWidth = 0.0f;
        GameParams::TrayRightInset = 0.0f;
    }
    // Restores every saved global, because these parameters are shared by the whole process and
    // later tests read them.
    void TearDown() override
    {
        ToolboxUtils::ToolboxButtonSize = savedButton;
        GameParams::NativeScreenWidth = savedWidth;
        GameParams::PixelScale = savedScale;
        GameParams::LetterBoxFrameWidth = savedFrame;
        GameParams::TrayRightInset = savedInset;
    }

    GameScreenTransitions transitions;
    Toolbox tray;
    // Copies of the globals taken in SetUp, one for each value that SetUp overwrites.
    Vec2 savedButton;
    int savedWidth = 0;
    float savedScale = 0.0f;
    float savedFrame = 0.0f;
    float savedInset = 0.0f;
};

// A fresh record is at rest: the tray is idle, the button is at 130, the zoom is 1 and the
// stopwatch is 0. An Update with nothing running leaves those values alone.
TEST_F(TransitionsTest, NewRecordRestsAtItsStartingValues)
{
    EXPECT_FALSE(transitions.trayPosition.active);
    EXPECT_EQ(130.0f, transitions.toolbarButton.value);
    EXPECT_EQ(1.0f, transitions.cameraZoom.value);
    EXPECT_EQ(0.0f, transitions.stopwatch.value);
    Update(0.1f, transitions, TouchMode::Idle);
    EXPECT_EQ(130.0f, transitions.toolbarButton.value) << "resting values stay where they are";
}

// A zero, near-zero or negative duration finishes in Start itself. The value jumps to the target,
// and later updates keep returning it.
TEST_F(TransitionsTest, ATinyDurationEndsAtOnce)
{
    for (float duration : {0.0f, 0.0001f, -1.0f})
    {
        CubicInterpolator c;
        c.Start(3.0f, 7.0f, duration);
        EXPECT_FALSE(c.active) << duration;
        EXPECT_EQ(7.0f, c.value) << duration;
        EXPECT_EQ(7.0f, c.Update(0.016f)) << duration;
    }
}

TEST_F(TransitionsTest, ClosingTheTrayWhileItOpensWaitsForTheStrip)
{
    // The tray starts idle off-screen at 1100. DisplayToolbox then aims it at 1024 - 0.7 * 40 =
    // 996 and sets buttonY to the expression checked below.
    transitions.trayPosition = CubicInterpolator::IdleAt(1100.0f);
    DisplayToolbox(transitions, tray);
    EXPECT_FLOAT_EQ(1024.0f - 0.7f * 40.0f, transitions.trayPosition.to);
    EXPECT_FLOAT_EQ((GameParams::FloorHeightInPixels - 39.0f) * 0.04f + 30.0f + 2.0f, tray.buttonY);
    // Ten 0.02 s steps take 0.2 s, which leaves the opening slide somewhere between 1100 and 996.
    for (int i = 0; i < 10; ++i)
        Update(0.02f, transitions, TouchMode::Idle);
    const float reached = transitions.trayPosition.value;
    ASSERT_LT(reached, 1100.0f);
    ASSERT_GT(reached, 1024.0f - 28.0f);

    // The strip is pulled out 200, then closed mid-slide. The button's slide restarts from where
    // it stands and heads for 1024 + 28, which is 0.7 of the button width past the edge. The strip
    // runs from 200 back to 0.
    tray.setEjectLength(200.0f);
    RetractToolbox(transitions, tray);
    EXPECT_EQ(0, tray.open);
    EXPECT_FLOAT_EQ(reached, transitions.trayPosition.from) << "the slide starts where the opening reached";
    EXPECT_FLOAT_EQ(1024.0f + 28.0f, transitions.trayPosition.to);
    EXPECT_FLOAT_EQ(200.0f, transitions.trayEject.from);

    // While the strip pulls in (0.3 s) the button stays put.
    for (int i = 0; i < 15; ++i)
    {
        Update(0.02f, transitions, TouchMode::Idle);
        EXPECT_FLOAT_EQ(reached, transitions.trayPosition.value) << "step " << i;
    }
    // Three more steps bring the total to 0.36 s. The strip has finished at 0 and only then has
    // the button moved toward 1052.
    for (int i = 0; i < 3; ++i)
        Update(0.02f, transitions, TouchMode::Idle);
    EXPECT_FALSE(transitions.trayEject.active);
    EXPECT_EQ(0.0f, transitions.trayEject.value);
    EXPECT_LT(transitions.trayPosition.value, reached) << "then the button heads for its hidden place";
    EXPECT_GT(transitions.trayPosition.value, 1024.0f + 28.0f);
}

// The tray shows clear of whichever is wider at the right, the letter-box
// border or the screen's inset (the sidebar drawn over it), and hides beyond
// the screen's edge whatever covers it.
TEST_F(TransitionsTest, TheTrayShowsClearOfTheRightInsetAndHidesBeyondTheScreen)
{
    // Each row gives a screen width, a letter-box border, a right inset and the expected shown
    // position of the button.
    struct Row
    {
        int width;
        float border, inset, shown;
    };
    // Shown = width - max(border, inset) - 28. Row one gives 1024 - 150 - 28 = 846. In row three
    // the border of 107 beats the inset of 60, giving 1280 - 107 - 28 = 1145.
    const Row rows[] = {{1024, 0.0f, 150.0f, 1024.0f - 150.0f - 28.0f},
                        {1280, 107.0f, 150.0f, 1280.0f - 150.0f - 28.0f},
                        {1280, 107.0f, 60.0f, 1280.0f - 107.0f - 28.0f}};
    for (const Row& row : rows)
    {
        GameParams::NativeScreenWidth = row.width;
        GameParams::LetterBoxFrameWidth = row.border;
        GameParams::TrayRightInset = row.inset;
        DisplayToolbox(transitions, tray);
        EXPECT_FLOAT_EQ(row.shown, transitions.trayPosition.to) << row.width << " " << row.inset;
        RetractToolbox(transitions, tray);
        // Hiding ignores both the border and the inset: the target is always the width plus 28.
        EXPECT_FLOAT_EQ(row.width + 28.0f, transitions.trayPosition.to) << row.width << " " << row.inset;
    }
}

TEST_F(TransitionsTest, RetractingTheToolbarButtonTwiceRestartsFromTheCurrentValue)
{
    DisplayToolbarButton(transitions);
    // Forty steps make 0.8 s, which is past the 0.6 s slide, so the button rests at 0 before the
    // retract tests begin.
    for (int i = 0; i < 40; ++i)
        Update(0.02f, transitions, TouchMode::Idle);
    ASSERT_EQ(0.0f, transitions.toolbarButton.value);

    RetractToolbarButton(transitions);
    for (int i = 0; i < 10; ++i)
        Update(0.02f, transitions, TouchMode::Idle);
    const float midway = transitions.toolbarButton.value;
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 130.0f);

    // A second retract during a retract does not continue the old one. It starts again from the
    // current value, with elapsed at 0 and the full 0.6 s duration.
    RetractToolbarButton(transitions);
    EXPECT_FLOAT_EQ(midway, transitions.toolbarButton.from);
    EXPECT_EQ(130.0f, transitions.toolbarButton.to);
    EXPECT_FLOAT_EQ(0.6f, transitions.toolbarButton.duration);
    EXPECT_EQ(0.0f, transitions.toolbarButton.elapsed);
    // The full 0.6 s again: 0.58 s in, not yet there.
    for (int i = 0; i < 29; ++i)
        Update(0.02f, transitions, TouchMode::Idle);
    EXPECT_LT(transitions.toolbarButton.value, 130.0f);
    // The thirtieth step reaches 0.6 s and lands exactly on 130.
    Update(0.02f, transitions, TouchMode::Idle);
    EXPECT_EQ(130.0f, transitions.toolbarButton.value);
}

TEST_F(TransitionsTest, HighlightFadesInHoldsWhileTouchedAndFadesOutAfterRelease)
{
    const Handle item(5, 1, 1);
    transitions.highlightHandle = item;
    // The fade-in is started from whatever the highlight shows now, toward 1 over 0.1 s.
    transitions.itemHighlight.Start(transitions.itemHighlight.value, 1.0f, 0.1f);

    Update(0.05f, transitions, TouchMode::FixedItemTouched);
    EXPECT_GT(transitions.itemHighlight.value, 0.0f);
    EXPECT_EQ(item, transitions.highlightHandle) << "fading in keeps the item";
    // Three more 0.05 s steps bring the total to 0.2 s, past the 0.1 s fade. Reaching full
    // strength while touched clears the handle to value 0.
    for (int i = 0; i < 3; ++i)
        Update(0.05f, transitions, TouchMode::FixedItemTouched);
    EXPECT_EQ(1.0f, transitions.itemHighlight.value);
    EXPECT_FALSE(transitions.itemHighlight.active);
    EXPECT_EQ(0u, transitions.highlightHandle.value) << "at full strength under the finger the item is forgotten";
    for (int i = 0; i < 20; ++i)
        Update(0.05f, transitions, TouchMode::FixedItemTouched);
    EXPECT_EQ(1.0f, transitions.itemHighlight.value) << "held at full strength while the finger stays";

    // The first idle update after release starts a fade toward 0 that lasts 1 s.
    Update(0.05f, transitions, TouchMode::Idle);
    ASSERT_TRUE(transitions.itemHighlight.active) << "release starts the fade-out";
    EXPECT_EQ(0.0f, transitions.itemHighlight.to);
    EXPECT_FLOAT_EQ(1.0f, transitions.itemHighlight.duration);
    for (int i = 0; i < 10; ++i)
        Update(0.05f, transitions, TouchMode::Idle);
    EXPECT_GT(transitions.itemHighlight.value, 0.0f);
    EXPECT_LT(transitions.itemHighlight.value, 1.0f);
    // Twelve more steps take the fade past its 1 s, so the value ends at exactly 0.
    for (int i = 0; i < 12; ++i)
        Update(0.05f, transitions, TouchMode::Idle);
    EXPECT_EQ(0.0f, transitions.itemHighlight.value);
}

// During a fade-out the handle is kept while the value is above 0.8 and cleared once it falls to
// 0.8 or below. At 0.1 s it is still above; by 0.4 s it is not.
TEST_F(TransitionsTest, FadeOutForgetsTheItemBelowEightTenths)
{
    const Handle item(5, 1, 1);
    transitions.highlightHandle = item;
    transitions.itemHighlight.Start(1.0f, 0.0f, 1.0f);
    Update(0.1f, transitions, TouchMode::Idle);
    EXPECT_GT(transitions.itemHighlight.value, 0.8f);
    EXPECT_EQ(item, transitions.highlightHandle);
    for (int i = 0; i < 3; ++i)
        Update(0.1f, transitions, TouchMode::Idle);
    EXPECT_LE(transitions.itemHighlight.value, 0.8f);
    EXPECT_EQ(0u, transitions.highlightHandle.value);
}

TEST_F(TransitionsTest, ValueAnimatorDropsTheExcessWhenAKeyEnds)
{
    // Two keys, read as (duration, start, end): 0.5 s from 0 to 10, then 1 s from 10 to 20. The
    // anim begins at key 0 with time 0 and has a count of 2.
    const ValueAnimKey keys[2] = {{0.5f, 0.0f, 10.0f}, {1.0f, 10.0f, 20.0f}};
    ValueAnim anim = {keys, 0, 0.0f, 2};
    struct Step
    {
        int key;
        float time;
        float value;
    };
    // The expected curve is start + span * sin²(t / duration * π/2). At 0.3 s into the first key
    // this is 10 * sin²(0.6 * π/2).
    const float s03 = std::sin(0.3f / 0.5f * 3.141592f * 0.5f);
    const Step steps[] = {
        {0, 0.3f, 10.0f * s03 * s03},  // 0.3 s into the first key
        {1, 0.0f, 10.0f},              // passing 0.5 s: the next key at time 0
        {1, 0.3f, 10.0f + 10.0f * std::pow(std::sin(0.3f * 3.141592f * 0.5f), 2.0f)},
    };
    for (const Step& step : steps)
    {
        // Each call adds 0.3 s. The second call reaches 0.6, passes the first key's 0.5 and lands
        // at time 0 of key 1 with value 10, so the extra 0.1 s is dropped.
        const float v = ValueAnimator(0.3f, anim);
        EXPECT_EQ(step.key, anim.keyIndex);
        EXPECT_NEAR(step.time, anim.time, 1e-6f);
        EXPECT_NEAR(step.value, v, 1e-4f);
    }
    // After the third step key 1 is at 0.3 s. These calls move it to 0.6 and 0.9, and the next one
    // reaches 1.2, which passes the last key.
    ValueAnimator(0.3f, anim);
    ValueAnimator(0.3f, anim);
    EXPECT_EQ(20.0f, ValueAnimator(0.3f, anim)) << "after the last key its end value";
    EXPECT_EQ(2, anim.keyIndex);
}

TEST_F(TransitionsTest, StartsOfTheOtherValues)
{
    // Each case holds a start helper, a pointer to the member it starts, and the expected starting
    // value, target and duration.
    struct Case
    {
        const char* name;
        void (*start)(GameScreenTransitions&);
        CubicInterpolator GameScreenTransitions::*field;
        float from;
        float to;
        float duration;
    };
    // A background slide starts one screen width (1024) off to the side given by its sign and runs
    // to 0 in 0.5 s. Zooming out starts from the given zoom and runs to 1. The stopwatch moves
    // between 0 and 180 in 0.2 s.
    const Case cases[] = {
        {"slide +1", [](GameScreenTransitions& t) { SlideBackground(t, 1); }, &GameScreenTransitions::background,
         -1024.0f, 0.0f, 0.5f},
        {"slide -1", [](GameScreenTransitions& t) { SlideBackground(t, -1); }, &GameScreenTransitions::background,
         1024.0f, 0.0f, 0.5f},
        {"zoom out", [](GameScreenTransitions& t) { ZoomCameraOut(t, 2.5f); }, &GameScreenTransitions::cameraZoom,
         2.5f, 1.0f, 0.6f},
        {"stopwatch away", RetractStopwatch, &GameScreenTransitions::stopwatch, 0.0f, 180.0f, 0.2f},
        {"stopwatch back", DisplayStopwatch, &GameScreenTransitions::stopwatch, 180.0f, 0.0f, 0.2f},
    };
    for (const Case& c : cases)
    {
        // Each case uses a fresh record. The "stopwatch back" case still starts at 180 rather than
        // at the resting 0, so these starts set the value outright.
        GameScreenTransitions t;
        c.start(t);
        const CubicInterpolator& value = t.*(c.field);
        EXPECT_TRUE(value.active) << c.name;
        EXPECT_EQ(c.from, value.value) << c.name;
        EXPECT_EQ(c.to, value.to) << c.name;
        EXPECT_FLOAT_EQ(c.duration, value.duration) << c.name;
    }
}

// Reset returns every value to its resting state and clears the angle, but the highlighted handle
// survives.
TEST_F(TransitionsTest, ResetPutsValuesBackWithoutForgettingTheItem)
{
    const Handle item(7, 1, 1);
    transitions.highlightHandle = item;
    transitions.highlightAngle = 1.0f;
    transitions.stopwatch.value = 90.0f;
    transitions.toolbarButton.value = 20.0f;
    transitions.cameraZoom.value = 2.0f;
    transitions.itemHighlight.value = 0.5f;
    Reset(transitions);
    EXPECT_EQ(0.0f, transitions.stopwatch.value);
    EXPECT_EQ(130.0f, transitions.toolbarButton.value);
    EXPECT_EQ(1.0f, transitions.cameraZoom.value);
    EXPECT_EQ(0.0f, transitions.itemHighlight.value);
    EXPECT_EQ(0.0f, transitions.highlightAngle);
    EXPECT_EQ(item, transitions.highlightHandle);
}

} // namespace
