// The tutorial hand over the game screen, following the real tutorial state.

#include "GameScreenShell.h"

#include <GameScreen/Tutorial.h>

namespace
{

// Drives the game screen's tutorial view from the tutorial state in the game state: the test
// writes the running flag, hand position, alpha and image directly and steps one frame so the view
// picks them up. The hand is placed so that its position plus its pivot lands, within a pixel, on
// the point HandTarget converts from level units to screen pixels. Stopping the tutorial through
// TutorialUtils and stepping once more hides the view.
class TutorialViewTest : public test::GameScreenShell
{
};

TEST_F(TutorialViewTest, TheTutorialHandLandsItsPivotOnTheConvertedPoint)
{
    PlayFirstLevel();
    WaitActive();
    gw::TutorialState& tutorial = app->getGameState()->tutorialState;
    UI::GameTutorialView& view = Game()->GetTutorialView();
    tutorial.running = true;
    tutorial.handPosition = gw::Vec2{1.5f, 1.0f};
    tutorial.handAlpha = 0.75f;
    tutorial.handImage = 1;
    Step();
    EXPECT_TRUE(view.IsVisible());
    const UIPoint target = UI::GameTutorialView::HandTarget(1.5f, 1.0f);
    const float l = gw::GameParams::LetterBoxFrameWidth;
    const float w = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float h = static_cast<float>(gw::GameParams::NativeScreenHeight);
    EXPECT_FLOAT_EQ(target.x, l + 1.5f * (w - 2 * l) * 0.29325512f);
    EXPECT_FLOAT_EQ(target.y, (h - gw::GameParams::FloorHeightInPixels) * (1.0f - 0.47067907f));
    const UI::ImageView& hand = view.GetHand();
    EXPECT_NEAR(hand.GetPosition().x + hand.GetPivot().x, target.x, 1.0f);
    EXPECT_NEAR(hand.GetPosition().y + hand.GetPivot().y, target.y, 1.0f);
    EXPECT_FLOAT_EQ(hand.GetAlpha(), 0.75f);
    // A gesture outside 0 and 1 keeps the image but is remembered.
    tutorial.handImage = 5;
    Step();
    tutorial.handImage = 0;
    Step();
    gw::TutorialUtils::Stop(tutorial, *app->getGameState());
    Step();
    EXPECT_FALSE(view.IsVisible());
}

} // namespace
