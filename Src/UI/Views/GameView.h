#ifndef UI_GAMEVIEW_H
#define UI_GAMEVIEW_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "Views/GameControllerViews.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDToggleButton.h"
#include "WDView.h"

// The controller brings the screen transitions' value animation.
#include <GameScreen/GameScreenController.h>

#include <lang/Array.h>
#include <math/float2.h>

#include <functional>

class GameScreenController;

namespace UI
{

/** A filled circle of a radius and colour, faded by the view's alpha. */
class CircleView : public View
{
public:
    CircleView(const UIPoint& centre, float radius, unsigned int colour);
    void Draw(gr::Context* context, const UIRect& rect) override;
    void SetRadius(float radius) { _radius = radius; }
    float GetRadius() const { return _radius; }

private:
    float _radius;
    unsigned int _colour;
};

/** A letter-box border: an image drawn with the view's alpha. */
class LetterBoxView : public ImageView
{
public:
    void Draw(gr::Context* context, const UIRect& rect) override;
};

/**
 * The game screen's view, layout "GameScene" entry "GameView". Its Draw runs
 * one frame of the game-screen controller with the time step its Update
 * stored, restores the engine's cached OpenGL state and then draws the
 * controls over the world: the right sidebar with the play button, the left
 * sidebar with the pause button and the pause menu (menu, restart,
 * solutions, audio), the level name and number, the letter-box borders and
 * the result popup (a white circle, then the hero) where the level was
 * completed. Touches go to the controller's touch table.
 *
 * Pause-menu states: 0 open, 1 closed after being open, 2 shown (closed),
 * 3 hidden or disabled. Main thread only.
 */
class GameView : public ControllerTouchView, public ButtonDelegate, public AnimatorDelegate
{
public:
    GameView();
    ~GameView() override;

    bool KeyDown(const Event& event) override;
    void Init(const UIRect& frame) override;
    using View::Init;
    void Draw(gr::Context* context, const UIRect& rect) override;
    void Update(float dt) override;
    /** Starts the level: sidebars slide in, the view fades in over 0.3 s. */
    void Show(bool animated) override;
    /** Sidebars slide out, the view fades out over 0.3 s. */
    void Hide(bool animated) override;
    lang::String GetName() const override { return "GameView"; }

    void ButtonPressed(int id) override;
    void ButtonAboutToBePressed(int id) override;
    void AnimationStarted(int id) override;
    void AnimationFinished(int id) override;

    void SetGame(GameScreenController* controller) { _controller = controller; }
    /** (h, h) with h the result circle's radius times 0.003996094. */
    math::float2 GetWeloPopupHalfsize() const;

    void UpdateLevelInfo();
    void ShowLevelName(bool animated);
    void HideLevelName(bool animated);

    void startLevelCompleted();
    void HideLevelCompleteStartAnim();

    void ShowGameControls(bool animated);
    void HideGameControls(bool animated);
    void EnableGameControls(bool animated);
    void DisableGameControls(bool animated);
    void ShowSimulationControls();
    void HideSimulationControls();

    void OpenPauseMenu(bool animated);
    void ClosePauseMenu(bool animated);
    void ShowPauseMenu(bool animated);
    void HidePauseMenu(bool animated);
    void EnablePauseMenu(bool animated);
    void DisablePauseMenu(bool animated);
    void ReturnFromSolutions(bool closedByBack);
    /** Clears the selection, the hint marker and the idle timer, and stops the tutorial. */
    void ClearGameSelection();

    /**
     * The news page's steps, installed by whoever provides the page (empty
     * while none does): load or show it when the menu has opened, show an
     * accepted page, hide it, and its step in every Update.
     */
    std::function<void()> loadNews;
    std::function<void()> showNews;
    std::function<void()> hideNews;
    std::function<void()> updateNews;
    /** Open (state 0) with neither the close, the hide nor the disable animation running. */
    bool IsPauseMenuSettledOpen() const;

    int GetPauseMenuState() const { return _pauseMenuState; }
    int GetShowAnimation() const { return _showAnimation; }
    int GetHideAnimation() const { return _hideAnimation; }
    ToggleButton& GetPlayButton() { return _buttonPlay; }
    Button& GetPauseButton() { return _buttonPause; }
    Button& GetMenuButton() { return _buttonMenu; }
    Button& GetRestartButton() { return _buttonRestart; }
    Button& GetSolutionsButton() { return _buttonSolutions; }
    ToggleButton& GetAudioButton() { return _buttonAudio; }
    ImageView& GetButtonArea() { return _sidebarButtonArea; }
    ImageView& GetSidebarBackground() { return _sidebarBackground; }
    ImageView& GetSidebarRight() { return _sidebarRight; }
    View& GetDimView() { return _dimView; }
    OutlineLabelView& GetLevelNameLabel() { return _labelLevelName; }
    OutlineLabelView& GetLevelNumberLabel() { return _labelLevelNumber; }
    ImageView& GetResultHero() { return _resultWelo; }
    CircleView& GetResultCircle() { return _circle; }
    bool IsPopupRunning() const { return _popupRunning; }
    float GetStoredFrameTime() const { return _frameTime; }
    /** The popup's placement factors, fixed at the first completion of the run. */
    static bool PopupFactors(float& fx, float& fy);

private:
    /** Shows the parts of the sidebars (and the level number) that lie on the screen, hides those that have left it. */
    void ShowOnlySidebarPartsOnScreen();

    int _showAnimation;
    int _hideAnimation;
    int _pauseMenuState;
    int _openAnimation;
    int _closeAnimation;
    int _showMenuAnimation;
    int _hideMenuAnimation;
    int _enableMenuAnimation;
    int _disableMenuAnimation;
    int _rightShowAnimation;
    int _rightHideAnimation;
    int _rightEnableAnimation;
    int _rightDisableAnimation;
    View _dimView;
    OutlineLabelView _labelLevelName;
    int _levelNameShowAnimation;
    int _levelNameHideAnimation;
    UIPoint _menuOpenPosition;
    UIPoint _menuClosedPosition;
    UIPoint _menuHiddenPosition;
    ImageView _sidebarButtonArea;
    ImageView _sidebarBackground;
    Button _buttonPause;
    OutlineLabelView _labelLevelNumber;
    Button _buttonMenu;
    Button _buttonRestart;
    Button _buttonSolutions;
    ToggleButton _buttonAudio;
    UIPoint _rightShownPosition;
    UIPoint _rightHiddenPosition;
    ImageView _sidebarRight;
    ToggleButton _buttonPlay;
    lang::Array<View*> _leftGroup;
    lang::Array<View*> _rightGroup;
    float _frameTime;
    GameControllerViews::WorldLayer _worldLayer;
    LetterBoxView _borderLeft;
    LetterBoxView _borderRight;
    gw::GameScreenTransitionsUtils::ValueAnim _circleAnimation;
    ImageView _resultWelo;
    CircleView _circle;
    bool _popupRunning;
    /** The level number belongs on the tab (a chapter level); it shows while the tab's part holding it is on the screen. */
    bool _levelNumberShown = false;
    bool _trayWasExtended;

    // The controls' helpers (GameViewControls.cpp).
    /** Moves the left sidebar to a position at once, or animated (0.2 s). */
    int MoveLeftSidebar(const UIPoint& position, bool animated);
    int AnimateRightGroup(float dx, float dalpha, bool animated);
    int AnimateLeftAlpha(float dalpha);
    void SetLeftButtonsTouchable(bool touchable);
    void HideNewsPage();
    void PressPause();
    void PressMenu();
    void PressRestart();
    void PressAudio();
};

} // namespace UI

#endif
