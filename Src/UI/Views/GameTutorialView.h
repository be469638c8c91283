#ifndef UI_GAMETUTORIALVIEW_H
#define UI_GAMETUTORIALVIEW_H

#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDView.h"

namespace UI
{

/**
 * The scripted tutorial's hand over the game screen, layout "GameScene"
 * entry "GameTutorialView". Every frame it copies the hand's place, angle,
 * alpha and gesture (0 point, 1 tap) from the game state's tutorial, and
 * shows or hides itself when the tutorial starts or stops.
 */
class GameTutorialView : public View, public ButtonDelegate, public AnimatorDelegate
{
public:
    GameTutorialView();

    void Init(const UIRect& frame) override;
    using View::Init;
    void Update(float dt) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "GameTutorialView"; }
    void ButtonPressed(int) override {}
    void AnimationFinished(int) override {}

    ImageView& GetHand() { return _hand; }
    /** The screen point of a hand at world (x, y): the inverse of the game's world-to-hand conversion. */
    static UIPoint HandTarget(float x, float y);

private:
    ImageView _hand;
    lang::String _pointImage;
    lang::String _tapImage;
    bool _lastRunning;
    int _lastGesture;
};

} // namespace UI

#endif
