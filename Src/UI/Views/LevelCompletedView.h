#ifndef UI_LEVELCOMPLETEDVIEW_H
#define UI_LEVELCOMPLETEDVIEW_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDLabelView.h"
#include "WDView.h"

// The controller brings the screen transitions' value animation.
#include <GameScreen/GameScreenController.h>


class GameScreenController;

namespace UI
{

/**
 * The results over the game screen, layout "GameScene" entry
 * "LevelCompletedView": a hero flies from where the level was completed
 * into the result panel, the panel fades in, up to three stars pop in, then
 * the buttons: menu, retry and (chapter levels) forward. Downloaded and
 * featured levels use the "WoW" menu and retry buttons and have no forward.
 * An improved result that completes the chapter unlocks its rewards.
 * Main thread only.
 */
class LevelCompletedView : public View, public ButtonDelegate, public AnimatorDelegate
{
public:
    LevelCompletedView();
    ~LevelCompletedView() override;

    /** Back keys press the visible menu button; keys are swallowed while the hero flies. */
    bool KeyDown(const Event& event) override;
    void Init(const UIRect& frame) override;
    using View::Init;
    void Update(float dt) override;
    void Show(bool animated) override;
    void Hide(bool animated) override;
    lang::String GetName() const override { return "LevelCompletedView"; }

    void ButtonPressed(int id) override;
    void AnimationStarted(int id) override;
    void AnimationFinished(int id) override;

    void SetGame(GameScreenController* controller) { _controller = controller; }
    void SetLevelImproved(bool improved) { _levelImproved = improved; }
    void SetDisableShare(bool disabled) { _shareDisabled = disabled; }
    bool IsShareDisabled() const { return _shareDisabled; }
    /** Called when the solutions list has closed; the results have nothing of their own to restore. */
    void ReturnFromSolutions(bool) {}

    /** The forward rule of a chapter level on the current game state. */
    static bool CanGoForward();

    bool IsHeroAnimating() const { return _heroAnimating; }
    Button& GetMenuButton() { return _buttonMenu; }
    Button& GetMenuWoWButton() { return _buttonMenuWoW; }
    Button& GetRetryButton() { return _buttonRetry; }
    Button& GetRetryWoWButton() { return _buttonRetryWoW; }
    Button& GetForwardButton() { return _buttonForward; }
    Button& GetShareButton() { return _buttonShare; }
    ImageView& GetStar(int k) { return _stars[k]; }
    ImageView& GetEmptyStar(int k) { return _emptyStars[k]; }
    ImageView& GetBestResult() { return _bestResult; }
    ImageView& GetFlyingHero() { return _flyingHero; }
    View& GetResultPanel() { return _resultPanel; }
    View& GetSolutionPanel() { return _solutionPanel; }
    int GetStarAnimation(int k) const { return _starAnimations[k]; }

private:
    bool _levelImproved;
    View _resultPanel;
    View _panelBackground;
    View _backgroundBottom;
    ImageView _panelHero;
    ImageView _flyingHero;
    Button _buttonMenu;
    Button _buttonMenuWoW;
    Button _buttonRetry;
    Button _buttonRetryWoW;
    Button _buttonForward;
    Button _buttonShare;
    LabelView _labelShare;
    LabelView _labelSharingSolution;
    LabelView _labelSharingSolutionCompleted;
    int _starAnimations[3];
    ImageView _emptyStars[3];
    ImageView _stars[3];
    ImageView _bestResult;
    View _solutionPanel;
    bool _shareDisabled;
    UIPoint _resultPanelPosition;
    UIPoint _panelHiddenPosition;
    UIPoint _panelShownPosition;
    GameScreenController* _controller;
    gw::GameScreenTransitionsUtils::ValueAnim _heroAnimation;
    bool _heroAnimating;
    UIPoint _heroDelta;
    UIPoint _heroStartPosition;
    UIPoint _heroStartCentre;
    int _starCount;

    bool InChapter() const;
    void ShowPanels();
    void ShowStars(int n);
    void ShowButtons();
    void HideButtons();
    void PopIn(Button& button);
    void ForwardPressed();
    /** Rewards of a chapter completed by an improved result; a failed save keeps them in memory. */
    void ApplyChapterRewards();
};

} // namespace UI

#endif
