/*
 * Drives toggle and sliding buttons on a test screen. Presses are sent through the scene manager
 * as touches, frames advance the clock, and a Presses delegate records the ids that arrive and can
 * inspect the button during the callback. The pure SlidingMenuGeometry checks are repeated here as
 * well. The toggle tests cover when the checked flag and the shown images change, disabled images
 * and sizing. The sliding button tests cover both directions, presses during the slide, a close
 * that replaces an open, and cancelling both animations when the button is destroyed.
 */
#include <support/UiBundle.h>
#include <support/UiScreenTest.h>
#include <support/UiRecorders.h>

#include <WDAnimator.h>
#include <WDButton.h>
#include <WDSceneManager.h>
#include <WDSlidingButton.h>
#include <WDToggleButton.h>

#include <GameScreen/AudioSystem.h>

#include <lang/Math.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using UI::SlidingMenuGeometry;

// Compares all four fields, each with float tolerance.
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
    // Each row holds the expected open frame and the three centres for one direction: 210 is 3 x
    // 60 + 30.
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
        ExpectRect(UIRect(0, 30, 80, 0), SlidingMenuGeometry::ClosedFrame(80, 60));
        const UIRect open = SlidingMenuGeometry::OpenFrame(row.direction, 3, 60, 80, 60);
        ExpectRect(row.open, open);
        for (int i = 0; i < 3; ++i)
        {
            // With an open height of 210 the centres are 30 + 60 i upwards and 180 - 60 i
            // downwards.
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
    // Half open at 100 pixels, button 2's 150 is held at the bottom edge, 100.
    EXPECT_FLOAT_EQ(100, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_UP, 2, 60, half).y);
    EXPECT_FLOAT_EQ(70, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_DOWN, 0, 60, half).y);
    EXPECT_FLOAT_EQ(10, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_DOWN, 1, 60, half).y);
    // Downwards button 2's -50 is held at the top edge, 0.
    EXPECT_FLOAT_EQ(0, SlidingMenuGeometry::ButtonCentre(SlidingMenuGeometry::DIRECTION_DOWN, 2, 60, half).y);
}


/** One screen on the fixture bundle, with a sheet of button pictures. */
class ControlsWorld : public test::UiScreenTest
{
protected:
    void SetUp() override
    {
        // The last two numbers of each entry are the picture's pivot. The button pictures are 80 x
        // 60 and centred, SLIDER_BG is pivoted at its corner, and MENU is 40 x 40 and centred.
        OpenScreen({{"ON_N", 0, 0, 80, 60, 40, 30},
                    {"ON_H", 0, 0, 80, 60, 40, 30},
                    {"ON_S", 0, 0, 80, 60, 40, 30},
                    {"ON_D", 0, 0, 80, 60, 40, 30},
                    {"OFF_N", 0, 0, 80, 60, 40, 30},
                    {"OFF_H", 0, 0, 80, 60, 40, 30},
                    {"OFF_S", 0, 0, 80, 60, 40, 30},
                    {"OFF_D", 0, 0, 80, 60, 40, 30},
                    {"SLIDER_BG", 0, 0, 80, 60, 0, 0},
                    {"MENU", 0, 0, 40, 40, 20, 20}});
    }

    /** A touch down and up at the point, then frames until the press has been delivered. */
    void Press(float x, float y, const std::function<bool()>& delivered)
    {
        // The same event, stamped with the current clock, serves as both the touch down and the
        // touch up.
        UI::Event e = test::TouchEvent(1, x, y);
        e.time = now;
        manager->TouchesStarted(e);
        // One 10 ms frame passes between down and up.
        Frame(0.01f);
        manager->TouchesFinished(e);
        // The loop is capped at 100 frames (one simulated second), so a press that never arrives
        // ends the wait instead of hanging. One test relies on this with a predicate that is
        // always false.
        for (int i = 0; i < 100 && !delivered(); ++i)
            Frame(0.01f);
    }
};

/** Hears presses and runs a probe inside each. */
struct Presses : UI::ButtonDelegate
{
    std::vector<int> ids;
    std::function<void()> probe;
    void ButtonPressed(int id) override
    {
        // The id is recorded before the probe runs, so the probe sees the button as it is at
        // delivery.
        ids.push_back(id);
        if (probe)
            probe();
    }
};

// The test expects the ...On pictures while the toggle is unchecked and the ...Off ones once it is
// checked.
const char* const ToggleLayout = R"({"X": 100, "Y": 100, "W": 80, "H": 60, "ImageStateNormalOn": "ON_N", "ImageStateNormalOff": "OFF_N",
    "ImageStateSelectedOn": "ON_S", "ImageStateSelectedOff": "OFF_S",
    "ImageStateHighlightedOn": "ON_H", "ImageStateHighlightedOff": "OFF_H"})";

using ToggleButtonTest = ControlsWorld;

TEST_F(ToggleButtonTest, APressFlipsTheFlagBeforeTheDelegateAndTheImagesOneUpdateLater)
{
    UI::ToggleButton toggle;
    toggle.Init(test::Layout(ToggleLayout).get());
    screen->GetView()->AddSubview(toggle);
    // One frame lets the screen lay out the newly added toggle before its images are read.
    Frame(0.0f);
    EXPECT_FALSE(toggle.IsChecked());
    EXPECT_EQ(lang::String("ON_N"), toggle.GetImageForState(UI::Button::BUTTON_STATE_NORMAL));
    EXPECT_EQ(lang::String("ON_H"), toggle.GetImageForState(UI::Button::BUTTON_STATE_HIGHLIGHTED));
    EXPECT_EQ(lang::String("ON_S"), toggle.GetImageForState(UI::Button::BUTTON_STATE_SELECTED));

    Presses presses;
    bool checkedInside = false;
    lang::String imageInside;
    presses.probe = [&] {
        checkedInside = toggle.IsChecked();
        imageInside = toggle.GetImageForState(UI::Button::BUTTON_STATE_NORMAL);
    };
    toggle.SetDelegate(&presses);
    // (140, 130) is the middle of the 80 x 60 frame placed at (100, 100).
    Press(140, 130, [&] { return !presses.ids.empty(); });
    ASSERT_EQ(std::vector<int>{toggle.GetID()}, presses.ids);
    // Inside the callback the flag has already flipped to true, but the normal image is still
    // ON_N. The image only follows on the next Frame.
    EXPECT_TRUE(checkedInside);
    EXPECT_EQ(lang::String("ON_N"), imageInside);
    Frame(0.0f);
    EXPECT_EQ(lang::String("OFF_N"), toggle.GetImageForState(UI::Button::BUTTON_STATE_NORMAL));
    EXPECT_EQ(lang::String("OFF_S"), toggle.GetImageForState(UI::Button::BUTTON_STATE_SELECTED));

    // A second press flips it back.
    Press(140, 130, [&] { return presses.ids.size() == 2; });
    // The second press clears the flag before the delegate runs.
    EXPECT_FALSE(checkedInside);
    Frame(0.0f);
    EXPECT_EQ(lang::String("ON_N"), toggle.GetImageForState(UI::Button::BUTTON_STATE_NORMAL));
    // The local toggle is taken off the screen before it is destroyed at the end of the test.
    screen->GetView()->RemoveSubview(toggle);
}

TEST_F(ToggleButtonTest, WithoutADelegateOnlySetCheckedChangesTheFlag)
{
    UI::ToggleButton toggle;
    toggle.Init(test::Layout(ToggleLayout).get());
    screen->GetView()->AddSubview(toggle);
    Frame(0.0f);
    // With no delegate set, the predicate is always false, so Press runs its full 100 frames and
    // the flag stays false.
    Press(140, 130, [] { return false; });
    EXPECT_FALSE(toggle.IsChecked());

    toggle.SetChecked(true);
    // Setting the same value twice leaves it true; the call does not flip the flag.
    toggle.SetChecked(true);
    EXPECT_TRUE(toggle.IsChecked());
    Frame(0.0f);
    // The picture switches only after a frame, as with a press.
    EXPECT_EQ(lang::String("OFF_N"), toggle.GetImageForState(UI::Button::BUTTON_STATE_NORMAL));
    screen->GetView()->RemoveSubview(toggle);
}

TEST_F(ToggleButtonTest, TheNormalImageStandsForTheDisabledOneUntilADisabledKeyIsGiven)
{
    // Without disabled keys, the normal pictures stand for the disabled ones in both checked
    // states.
    const struct
    {
        const char* layout;
        const char* disabledOn;
        const char* disabledOff;
    } rows[] = {
        {R"({"ImageStateNormalOn": "ON_N", "ImageStateNormalOff": "OFF_N"})", "ON_N", "OFF_N"},
        {R"({"ImageStateNormalOn": "ON_N", "ImageStateNormalOff": "OFF_N", "ImageStateDisabledOn": "ON_D",
             "ImageStateDisabledOff": "OFF_D"})",
         "ON_D", "OFF_D"},
    };
    for (const auto& row : rows)
    {
        UI::ToggleButton toggle;
        toggle.Init(test::Layout(row.layout).get());
        toggle.SetState(UI::Button::BUTTON_STATE_DISABLED);
        // The toggle is not on the screen, so Update is called directly to apply the state to the
        // shown picture.
        toggle.Update(0.0f);
        EXPECT_EQ(lang::String(row.disabledOn), toggle.GetImageForState(UI::Button::BUTTON_STATE_DISABLED));
        // The state image view shows the disabled picture, not only the lookup result.
        EXPECT_EQ(lang::String(row.disabledOn), toggle.GetStateImageView().GetImageName());
        toggle.SetChecked(true);
        toggle.Update(0.0f);
        EXPECT_EQ(lang::String(row.disabledOff), toggle.GetImageForState(UI::Button::BUTTON_STATE_DISABLED));
    }
}

TEST_F(ToggleButtonTest, ItsUncheckedNormalImageSizesItAtItsLayoutPlaceAsAButtonsDoes)
{
    // The images are 80 x 60 with their pivot at the centre.
    const struct
    {
        const char* layout;
        UIRect frame;
    } rows[] = {
        {R"({"X": 100, "Y": 100, "ImageStateNormalOn": "ON_N", "ImageStateNormalOff": "OFF_N"})",
         UIRect(100, 100, 80, 60)},
        {R"({"X": 100, "Y": 100, "W": 120, "H": 90, "ImageStateNormalOn": "ON_N", "ImageStateNormalOff": "OFF_N"})",
         UIRect(100, 100, 80, 60)},
        {R"({"X": 100, "Y": 100, "W": 120, "H": 90, "ResizeParent": false, "ImageStateNormalOn": "ON_N",
             "ImageStateNormalOff": "OFF_N"})",
         UIRect(100, 100, 120, 90)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.layout);
        UI::ToggleButton toggle;
        toggle.Init(test::Layout(row.layout).get());
        screen->GetView()->AddSubview(toggle);
        Frame(0.0f);
        const UIRect f = toggle.GetFrame();
        EXPECT_EQ(f.x, row.frame.x);
        EXPECT_EQ(f.y, row.frame.y);
        EXPECT_EQ(f.width, row.frame.width);
        EXPECT_EQ(f.height, row.frame.height);
        // The picture lies in the middle of the frame, not around its corner.
        const UIRect image = toggle.GetStateImageView().GetFrame();
        // For the 120 x 90 frame the picture is inset by (20, 15). For the others the inset is 0.
        EXPECT_EQ(image.x, (row.frame.width - 80) / 2);
        EXPECT_EQ(image.y, (row.frame.height - 60) / 2);
        // A touch near the lower right of the picture presses it.
        Presses presses;
        toggle.SetDelegate(&presses);
        // The touch lands 75 and 55 pixels into the picture, near its lower right corner. For the
        // third row that is (195, 170) on the screen.
        Press(row.frame.x + image.x + 75, row.frame.y + image.y + 55, [&] { return !presses.ids.empty(); });
        EXPECT_EQ(std::vector<int>{toggle.GetID()}, presses.ids);
        // A delivered press has also checked the toggle.
        EXPECT_TRUE(toggle.IsChecked());
        screen->GetView()->RemoveSubview(toggle);
    }
}

using SlidingButtonControl = ControlsWorld;

// A sliding button 80 x 60 at (200, 150) with three 40 x 40 menu buttons.
struct Slider
{
    UI::SlidingButton slider;
    UI::Button menu[3];

    explicit Slider(const char* direction)
    {
        // The layout gives no W or H, yet the test expects an 80 x 60 slider.
        const std::string layout = std::string(R"({"X": 200, "Y": 150, "ImageBackground": "SLIDER_BG",
            "ImageStateNormal": "MENU", "Direction": ")") + direction + "\"}";
        slider.Init(test::Layout(layout.c_str()).get());
        for (UI::Button& b : menu)
        {
            b.Init(UIRect(0, 0, 40, 40));
            // Buttons are added in order 0, 1, 2, and button 0 ends up farthest from the main
            // button.
            slider.AddMenuButton(b);
        }
    }
};

TEST_F(SlidingButtonControl, OpensUpOrDownWithTheFirstMenuButtonFarthest)
{
    const struct
    {
        const char* direction;
        UIRect open;
        float centres[3];
    } rows[] = {
        {"UP", UIRect(0, -180, 80, 210), {30, 90, 150}},
        {"DOWN", UIRect(0, 30, 80, 210), {180, 120, 60}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.direction);
        Slider s(row.direction);
        EXPECT_EQ(80.0f, s.slider.GetSize().width);
        EXPECT_EQ(60.0f, s.slider.GetSize().height);
        // Opening without animation takes effect at once: the frame, the open flag and the angle
        // are read without any Frame.
        s.slider.ShowMenu(false);
        const UIRect open = s.slider.GetMenuContainer().GetFrame();
        EXPECT_EQ(row.open.y, open.y);
        EXPECT_EQ(row.open.height, open.height);
        EXPECT_EQ(row.open.width, open.width);
        for (int i = 0; i < 3; ++i)
        {
            const UIRect f = s.menu[i].GetFrame();
            EXPECT_EQ(40.0f, f.x + f.width / 2) << i;
            EXPECT_EQ(row.centres[i], f.y + f.height / 2) << i;
        }
        EXPECT_TRUE(s.slider.IsMenuOpen());
        EXPECT_TRUE(s.slider.GetMenuContainer().IsVisible());
        // When open the main button is turned half a circle; when closed it is at angle 0.
        EXPECT_FLOAT_EQ(lang::Math::PI, s.slider.GetMainButton().GetAngle());

        s.slider.HideMenu(false);
        EXPECT_FALSE(s.slider.IsMenuOpen());
        EXPECT_FALSE(s.slider.GetMenuContainer().IsVisible());
        // Closed, the container's height goes back to 0, matching ClosedFrame.
        EXPECT_EQ(0.0f, s.slider.GetMenuContainer().GetSize().height);
        EXPECT_EQ(0.0f, s.slider.GetMainButton().GetAngle());
    }
}

TEST_F(SlidingButtonControl, APressMidAnimationReachesTheDelegateWithoutMovingTheMenu)
{
    Slider s("UP");
    Presses presses;
    s.slider.SetDelegate(&presses);
    screen->GetView()->AddSubview(s.slider);
    Frame(0.0f);

    const int main = s.slider.GetMainButton().GetID();
    // (240, 180) is the middle of the 80 x 60 slider at (200, 150).
    Press(240, 180, [&] { return !presses.ids.empty(); });
    ASSERT_EQ(1u, presses.ids.size());
    EXPECT_EQ(main, presses.ids[0]);
    // The press starts an animated opening. Its start time is kept to time the slide.
    ASSERT_TRUE(s.slider.IsMenuMoving());
    const double opened = now;

    // A second press while the menu slides out, as the main button reports it.
    Frame(0.05f);
    const UIRect midway = s.slider.GetMenuContainer().GetFrame();
    // The main button's report is passed to the slider directly. The test expects it to reach the
    // delegate while the slide keeps its place, still moving and not yet open.
    s.slider.ButtonPressed(main);
    ASSERT_EQ(2u, presses.ids.size());
    EXPECT_EQ(main, presses.ids[1]);
    EXPECT_EQ(midway.y, s.slider.GetMenuContainer().GetFrame().y);
    EXPECT_TRUE(s.slider.IsMenuMoving());
    EXPECT_FALSE(s.slider.IsMenuOpen());
    // The wait is capped at one simulated second after the opening started.
    while (s.slider.IsMenuMoving() && now < opened + 1.0)
        Frame(0.01f);
    // The slide is expected to take about 0.3 s. The tolerance covers the 10 ms frame steps and
    // the earlier 50 ms frame.
    EXPECT_NEAR(opened + 0.3, now, 0.035);
    EXPECT_TRUE(s.slider.IsMenuOpen());
    // -180 is the open frame's y for an upward menu.
    EXPECT_EQ(-180.0f, s.slider.GetMenuContainer().GetFrame().y);
    EXPECT_FLOAT_EQ(lang::Math::PI, s.slider.GetMainButton().GetAngle());

    // A point in the open menu, above the main button, is inside.
    EXPECT_TRUE(s.slider.IsPointInView(UIPoint(40, -150)));
    EXPECT_FALSE(s.slider.IsPointInView(UIPoint(40, -200)));

    // Closing turns the main button back.
    Press(240, 180, [&] { return presses.ids.size() == 3; });
    while (s.slider.IsMenuMoving() && now < opened + 3.0)
        Frame(0.01f);
    EXPECT_FALSE(s.slider.IsMenuOpen());
    EXPECT_FALSE(s.slider.GetMenuContainer().IsVisible());
    EXPECT_FLOAT_EQ(0.0f, s.slider.GetMainButton().GetAngle());
    screen->GetView()->RemoveSubview(s.slider);
}

TEST_F(SlidingButtonControl, AClosingThatReplacesAnOpeningLeavesTheMenuClosed)
{
    Slider s("DOWN");
    screen->GetView()->AddSubview(s.slider);
    s.slider.ShowMenu(true);
    // After 0.1 s the opening is still under way when the closing replaces it.
    Frame(0.1f);
    s.slider.HideMenu(true);
    // 40 frames of 20 ms, 0.8 s in all, give the closing time to finish.
    for (int i = 0; i < 40; ++i)
        Frame(0.02f);
    EXPECT_FALSE(s.slider.IsMenuMoving());
    EXPECT_FALSE(s.slider.IsMenuOpen());
    EXPECT_FALSE(s.slider.GetMenuContainer().IsVisible());
    // Closed, the container is also not interactable, so its buttons cannot take touches.
    EXPECT_FALSE(s.slider.GetMenuContainer().IsInteractable());
    EXPECT_FLOAT_EQ(0.0f, s.slider.GetMainButton().GetAngle());
    screen->GetView()->RemoveSubview(s.slider);
}

/** Lets the test read the animations a sliding button keeps. */
struct ProbeSlider : UI::SlidingButton
{
    // Derived only to read the two protected animation ids.
    int slide() const { return _animationId; }
    int turn() const { return _turnAnimationId; }
};

TEST_F(SlidingButtonControl, DestroyedWhileTheMenuMovesItCancelsBothAnimations)
{
    auto s = std::make_unique<ProbeSlider>();
    // The slider is never added to a screen. The animator is advanced directly, without Frame.
    s->Init(UIRect(0, 0, 80, 60));
    s->ShowMenu(true);
    UI::Animator::Instance()->Update(0.1f);
    const int slide = s->slide();
    const int turn = s->turn();
    ASSERT_TRUE(UI::Animator::Instance()->IsRunning(slide));
    ASSERT_TRUE(UI::Animator::Instance()->IsRunning(turn));
    // Destroying the slider mid-slide must stop both the slide and the turn, not leave them
    // running.
    s.reset();
    EXPECT_FALSE(UI::Animator::Instance()->IsRunning(slide));
    EXPECT_FALSE(UI::Animator::Instance()->IsRunning(turn));
}

} // namespace
