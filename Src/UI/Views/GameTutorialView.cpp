/*
 * Mirrors the game state's tutorial each frame in a hand image laid over the game screen. Update
 * shows or hides the view when the tutorial starts or stops, then copies the hand's alpha and
 * angle. It swaps the hand's picture when the gesture changes, and places the hand so its pivot
 * sits on the tutorial's target. HandTarget converts the tutorial's coordinates into native screen
 * pixels.
 */
#include "Views/GameTutorialView.h"

#include "WDResourceProxy.h"

#include <AppServices/AppServices.h>
#include <DataDictionary/DataDictionary.h>
#include <GameScreen/Tutorial.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>

#include <lang/assert.h>

namespace UI
{

// The seeds differ from any real gesture and from a running tutorial. The first frame therefore
// sets the hand's picture, and Show runs once the tutorial first runs.
GameTutorialView::GameTutorialView() : _lastRunning(false), _lastGesture(-1) {}

void GameTutorialView::Init(const UIRect& frame)
{
    View::Init(frame);
    ClearSubviews();
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("GameScene", GetName());
    ZO_ASSERT(layout != NULL);
    Containers::DataDictionary* hand = layout->GetValueDictionaryAtPath("ImageHand");
    ZO_ASSERT(hand != NULL);
    _hand.SetViewName("ImageHand");
    _hand.Init(hand);
    _hand.SetInteraction(false);
    _pointImage = hand->GetValueString("ImageHandPoint");
    _tapImage = hand->GetValueString("ImageHandTap");
    SetInteraction(false);
    AddSubview(_hand);
    UpdateViewAnchors(true, true);
}

void GameTutorialView::Show(bool)
{
    SetVisible(true);
}

void GameTutorialView::Hide(bool)
{
    SetVisible(false);
}

UIPoint GameTutorialView::HandTarget(float x, float y)
{
    const float w = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float h = static_cast<float>(gw::GameParams::NativeScreenHeight);
    const float l = gw::GameParams::LetterBoxFrameWidth;
    const float f = gw::GameParams::FloorHeightInPixels;
    // x is measured from the left letterbox edge and y upward from the floor line. For example,
    // (0, 0) maps to (l, h - f), the floor at the letterbox edge.
    return UIPoint(l + x * (w - 2.0f * l) * 0.29325512f, (h - f) * (1.0f - 0.47067907f * y));
}

void GameTutorialView::Update(float dt)
{
    View::Update(dt);
    gw::AppServices* app = gw::AppServices::current();
    gw::GameState* state = app ? app->getGameState() : nullptr;
    if (!state)
        return;
    const gw::TutorialState& tutorial = state->tutorialState;
    if (tutorial.running != _lastRunning)
    {
        if (tutorial.running)
            Show(false);
        else
            Hide(true);
        _lastRunning = tutorial.running;
    }
    _hand.SetAlpha(tutorial.handAlpha);
    _hand.SetAngle(tutorial.handAngle);
    _hand.SetVisible(true);
    if (tutorial.handImage != _lastGesture)
    {
        // Gesture 1 is the tap picture and 0 the pointing one; any other value keeps the current
        // picture but is still recorded.
        const lang::String* image = tutorial.handImage == 1 ? &_tapImage : tutorial.handImage == 0 ? &_pointImage : nullptr;
        if (image)
        {
            _hand.SetImage(*image, false);
            _hand.ResizeFrameToImage(true, true);
        }
        _lastGesture = tutorial.handImage;
    }
    const UIPoint target = HandTarget(tutorial.handPosition.x, tutorial.handPosition.y);
    const UIPoint centre = _hand.GetCenter();
    const UIPoint pivot = _hand.GetPivot();
    // The centre is shifted by centre minus pivot, so the pivot lands on the target. A centre of
    // (50, 50), pivot (40, 90) and target (300, 200) set the centre to (310, 160).
    _hand.SetCenter(UIPoint(target.x + centre.x - pivot.x, target.y + centre.y - pivot.y));
}

} // namespace UI
