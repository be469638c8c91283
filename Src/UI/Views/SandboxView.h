#ifndef UI_SANDBOXVIEW_H
#define UI_SANDBOXVIEW_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "Views/GameView.h"
#include "Views/GameControllerViews.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDToggleButton.h"
#include "WDView.h"

#include <lang/Array.h>
#include <lang/String.h>

class GameScreenController;

namespace UI
{

/**
 * The editor's ready button. While it is disabled but left touchable (the
 * tray choice with an empty tray), a tap on it still reaches its delegate,
 * so the player learns why it does not go on; it never takes the button
 * reservation then, nor flips its check.
 */
class SandboxReadyButton : public ToggleButton
{
public:
    void TouchesStarted(const Event& event) override;
    void TouchesFinishedInside(const Event& event) override;
    void TouchesFinishedOutside(const Event& event) override;
    void TouchesCancel(const Event& event) override;

private:
    /** The touch that began on the disabled button, -1 when none. */
    int _disabledTouch = -1;
};

/**
 * The level editor's view, layout "SandboxScene" entry "SandboxView". Like
 * the game view, its Draw runs one frame of the game-screen controller with
 * the time step its Update stored, and touches go to the controller's touch
 * table: the controller does the editing itself. Over the world it shows
 * the editor's controls and leads the player through three modes of the
 * controller: building (1), test-running (4) and choosing the tray (5),
 * and from there to sharing.
 *
 * Controls: the left panel with the back button; the background button at
 * the top, which cycles the four backgrounds; the right sidebar with the
 * play button (start or stop a test run) and the ready button (on to the
 * tray choice once the level has been completed in a test run, then on to
 * sharing once the tray holds a piece); an instruction label saying what
 * to do next.
 *
 * Back while the controller moves an item to or from the tray waits until
 * the move is over (the press repeats in the next updates). Main thread
 * only.
 */
class SandboxView : public ControllerTouchView, public ButtonDelegate, public AnimatorDelegate
{
public:
    SandboxView();
    ~SandboxView() override;

    void TouchesStarted(const Event& event) override;
    /** Back keys: leave the editor (at the next update) or stop a test run. */
    bool KeyDown(const Event& event) override;
    void Init(const UIRect& frame) override;
    using View::Init;
    void Draw(gr::Context* context, const UIRect& rect) override;
    void Update(float dt) override;
    /** Starts editing in mode 1: panels slide in, the view fades in over 0.3 s. */
    void Show(bool animated) override;
    /** Panels out, the view fades out over 0.3 s. */
    void Hide(bool animated) override;
    lang::String GetName() const override { return "SandboxView"; }

    void ButtonPressed(int id) override;
    void AnimationStarted(int) override {}
    void AnimationFinished(int id) override;

    void SetGame(GameScreenController* controller) { _controller = controller; }

    void ShowLeftPanel(bool animated);
    void HideLeftPanel(bool animated);
    void ShowGameControls(bool animated);
    void HideGameControls(bool animated);
    /** A test run starts: the left panel and the background button go away, play is checked. */
    void ShowSimulationControls();
    /** A test run ends: the left panel and the background button come back, play is unchecked. */
    void HideSimulationControls();
    void HideInstructions();

    int GetShowAnimation() const { return _showAnimation; }
    int GetHideAnimation() const { return _hideAnimation; }
    bool IsLeftPanelHidden() const { return _leftHidden != 0; }
    bool IsBackPending() const { return _backPending; }
    bool IsSharingStarted() const { return _sharingStarted; }
    Button& GetBackButton() { return _buttonBack; }
    Button& GetBackgroundButton() { return _buttonBackground; }
    ToggleButton& GetPlayButton() { return _buttonPlay; }
    ToggleButton& GetReadyButton() { return _buttonReady; }
    ImageView& GetLeftPanel() { return _sidebarLeft; }
    ImageView& GetRightSidebar() { return _sidebarRight; }
    OutlineLabelView& GetInstructions() { return _labelInstructions; }
    /** The instruction keys: working, complete-design, three-stars, pieces-to-tray, at-least-one-item. */
    const lang::String& GetInstructionKey(int index) const { return _instructionKeys[index]; }
    UIPoint GetLeftPanelHiddenPosition() const { return _leftHiddenPosition; }
    float GetLeftPanelWidth() const { return _leftWidth; }
    UIPoint GetRightShownPosition() const { return _rightShownPosition; }
    UIPoint GetRightHiddenPosition() const { return _rightHiddenPosition; }

    enum InstructionKey
    {
        TEXT_WORKING = 0,
        TEXT_COMPLETE_DESIGN = 1,
        TEXT_THREE_STARS = 2,
        TEXT_PIECES_TO_TRAY = 3,
        TEXT_AT_LEAST_ONE_ITEM = 4,
        INSTRUCTION_KEY_COUNT = 5
    };

private:
    int _showAnimation;
    int _hideAnimation;
    int _leftHidden;
    int _leftShowAnimation;
    int _leftHideAnimation;
    int _backgroundShowAnimation;
    int _backgroundHideAnimation;
    int _rightShowAnimation;
    int _rightHideAnimation;
    ImageView _sidebarLeft;
    /** Where the background button rests while shown (its layout place). */
    float _backgroundShownY;
    Button _buttonBack;
    Button _buttonBackground;
    UIPoint _rightShownPosition;
    UIPoint _rightHiddenPosition;
    ImageView _sidebarRight;
    ToggleButton _buttonPlay;
    SandboxReadyButton _buttonReady;
    lang::Array<View*> _leftGroup;
    lang::Array<View*> _backgroundGroup;
    lang::Array<View*> _rightGroup;
    OutlineLabelView _labelInstructions;
    lang::String _instructionKeys[INSTRUCTION_KEY_COUNT];
    float _frameTime;
    GameControllerViews::WorldLayer _worldLayer;
    int _traySlotCount;
    ImageView _constructionBorderLeft;
    ImageView _constructionBorderRight;
    LetterBoxView _borderLeft;
    LetterBoxView _borderRight;
    float _leftWidth;
    UIPoint _leftHiddenPosition;
    UIPoint _backHiddenPosition;
    bool _sharingStarted;
    bool _backPending;

    int Mode() const;
    bool ShareAllowed() const;
    void ShowInstructions(int key);
    /** Both left views at their hidden places plus dx, at once; the hidden flag follows. */
    void PlaceLeftPanel(bool shown);
    /** The left panel to its hidden place at once, when it is shown. */
    void JumpLeftPanelHidden();
    int AnimateLeftGroup(float dx);
    int AnimateGroup(const lang::Array<View*>& group, float dx, float dy, bool animated);
    /** The ready button disabled, yet still taking touches. */
    void DisableReadyTouchable();
    void PressBack();
    void PressBackground();
    void PressPlay();
    void PressReady();
    /** Saves the level and its thumbnail; a failed save is logged and editing goes on. */
    void SaveLevel();
};

} // namespace UI

#endif
