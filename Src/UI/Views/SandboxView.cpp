/*
 * Runs the level editor's overlay on top of the game-screen controller. Update stores the time
 * step for Draw, watches the toolbox count during the tray choice and notices when sharing ends.
 * It also replays a deferred back press. Button presses move the controller between the Editor,
 * TestRun and TrayChoice modes and save the level through SaveControllerOrLog. Panel slides and
 * fades are Animator runs whose ids sit in the animation fields. AnimationFinished zeroes each id
 * and, for the left panel, sets _leftHidden, so the Running and Cancel checks on those ids decide
 * whether a new slide starts.
 */
#include "Views/SandboxView.h"

#include <gr/Context.h>

#include "Scenes/SandboxScene.h"
#include "Views/GameControllerViews.h"
#include "WDResourceProxy.h"
#include "WDScene.h"
#include "WDSceneManager.h"

#include <AppServices/AnalyticsUtils.h>
#include <AppServices/AppServices.h>
#include <DataDictionary/DataDictionary.h>
#include <GameScreen/GameScreenController.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/WorldState.h>

#include <lang/Exception.h>
#include <lang/assert.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace UI
{

namespace
{

using GameControllerViews::Cancel;
using GameControllerViews::LevelLoaded;
using GameControllerViews::Running;
using GameControllerViews::State;

/** One pass of a movement: easing 1, no delay, 0.2 s when animated and at once otherwise. */
AnimationParameters Movement(bool animated)
{
    // AnimateGroup fills in the frame offsets of these parameters, so one pass moves a whole group
    // by dx and dy.
    AnimationParameters p;
    p.easing = Interpolator::EASING_EASE_IN;
    p.delay = 0.0f;
    p.duration = animated ? 0.2f : 0.0f;
    p.repeat = 1;
    return p;
}

/** The view's own values with a 0.3 s cubic pass towards an alpha. */
AnimationParameters Fade(const View& view, float alpha)
{
    // Starting from the view's captured values leaves everything but alpha as it is. Show first
    // sets alpha to 0, so its fade runs from 0 to 1.
    AnimationParameters p = Animator::Capture(view);
    p.easing = Interpolator::EASING_CUBIC;
    p.delay = 0.0f;
    p.duration = 0.3f;
    p.repeat = 1;
    p.alpha = alpha;
    return p;
}

void SetTouchable(View& view, bool visible)
{
    // Visibility and touch are switched together, so a hidden button never takes taps.
    view.SetVisible(visible);
    view.SetInteraction(visible);
}

void InitFrom(View& view, Containers::DataDictionary* layout, const char* name)
{
    // The name is both the layout path and the view's name, and the entry must exist.
    Containers::DataDictionary* entry = layout->GetValueDictionaryAtPath(name);
    ZO_ASSERT(entry != NULL);
    view.SetViewName(name);
    view.Init(entry);
}

/**
 * Runs a save of the controller. A save that fails (a full or read-only
 * disk) has kept the previous file whole: it is logged and the editor goes
 * on; a save that throws is caught here, so it never ends the program.
 */
void SaveControllerOrLog(const char* what, const std::function<bool()>& save)
{
    try
    {
        // A save that returns true ends here quietly. A save that returns false is only logged.
        if (save())
            return;
        std::fprintf(stderr, "%s not saved; the previous file stays.\n", what);
    }
    catch (const lang::Exception& e)
    {
        // Only lang::Exception and std::exception are caught here; any other thrown type still
        // propagates.
        std::fprintf(stderr, "%s not saved: %s\n", what, e.getMessage().format().c_str());
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s not saved: %s\n", what, e.what());
    }
}

} // namespace

// ---- The editor view ----

SandboxView::SandboxView()
    : _showAnimation(0), _hideAnimation(0), _leftHidden(0), _leftShowAnimation(0), _leftHideAnimation(0),
      _backgroundShowAnimation(0), _backgroundHideAnimation(0), _rightShowAnimation(0), _rightHideAnimation(0),
      _backgroundShownY(0.0f), _frameTime(0.0f), _traySlotCount(0), _leftWidth(0.0f),
      _sharingStarted(false), _backPending(false)
{
}

SandboxView::~SandboxView()
{
    // Each id was started with this view as its delegate, so all of them are cancelled on
    // destruction.
    for (int* id : {&_showAnimation, &_hideAnimation, &_leftShowAnimation, &_leftHideAnimation,
                    &_backgroundShowAnimation, &_backgroundHideAnimation, &_rightShowAnimation, &_rightHideAnimation})
        Cancel(*id);
}

// ---- Building ----

void SandboxView::Init(const UIRect& frame)
{
    View::Init(frame);
    // Clearing first keeps a repeated Init from adding the subviews twice.
    ClearSubviews();
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("SandboxScene", GetName());
    ZO_ASSERT(layout != NULL);

    Containers::DataDictionary* left = layout->GetValueDictionaryAtPath("SidebarLeft");
    ZO_ASSERT(left != NULL);
    _sidebarLeft.SetViewName("SidebarLeft");
    _sidebarLeft.Init(left);
    InitFrom(_buttonBack, left, "ButtonBack");
    _buttonBack.SetDelegate(this);

    InitFrom(_buttonBackground, layout, "ButtonBackground");
    _buttonBackground.SetDelegate(this);

    Containers::DataDictionary* right = layout->GetValueDictionaryAtPath("SidebarRight");
    ZO_ASSERT(right != NULL);
    _sidebarRight.SetViewName("SidebarRight");
    _sidebarRight.Init(right);
    InitFrom(_buttonPlay, right, "ButtonPlay");
    _buttonPlay.SetState(Button::BUTTON_STATE_NORMAL);
    _buttonPlay.SetDelegate(this);
    InitFrom(_buttonReady, right, "ButtonReady");
    _buttonReady.SetState(Button::BUTTON_STATE_DISABLED);
    _buttonReady.SetDelegate(this);

    Containers::DataDictionary* label = layout->GetValueDictionaryAtPath("LabelInstructions");
    ZO_ASSERT(label != NULL);
    _labelInstructions.SetViewName("LabelInstructions");
    _labelInstructions.Init(label);
    _labelInstructions.SetVisible(false);
    // This order must match InstructionKey. For example, _instructionKeys[TEXT_PIECES_TO_TRAY]
    // holds the "TextPiecesToToolbox" value.
    const char* const keys[INSTRUCTION_KEY_COUNT] = {"TextWorkingWidgetron", "TextCompleteDesign", "TextThreeStars",
                                                     "TextPiecesToToolbox", "TextAtleastOneItem"};
    for (int i = 0; i < INSTRUCTION_KEY_COUNT; ++i)
        _instructionKeys[i] = label->GetValueString(keys[i]);

    InitFrom(_constructionBorderLeft, layout, "ConstructionBorderLeft");
    InitFrom(_constructionBorderRight, layout, "ConstructionBorderRight");

    // The letter-box borders are built and added only when letter-boxing is on.
    if (gw::GameParams::LetterBox)
    {
        InitFrom(_borderLeft, layout, "BorderLeft");
        InitFrom(_borderRight, layout, "BorderRight");
        AddSubview(_borderLeft);
        AddSubview(_borderRight);
    }
    AddSubview(_sidebarLeft);
    AddSubview(_buttonBack);
    AddSubview(_buttonBackground);
    AddSubview(_sidebarRight);
    AddSubview(_buttonPlay);
    AddSubview(_buttonReady);
    AddSubview(_labelInstructions);
    AddSubview(_constructionBorderLeft);
    AddSubview(_constructionBorderRight);
    UpdateViewAnchors(true, true);

    // Each group is cleared first, so a repeated Init does not list views twice. The Animator then
    // moves each group's views together.
    _leftGroup.clear();
    _leftGroup.add(&_sidebarLeft);
    _leftGroup.add(&_buttonBack);
    _backgroundGroup.clear();
    _backgroundGroup.add(&_buttonBackground);
    _rightGroup.clear();
    _rightGroup.add(&_sidebarRight);
    _rightGroup.add(&_buttonPlay);
    _rightGroup.add(&_buttonReady);

    const UIRect rightFrame = _sidebarRight.GetFrame();
    _rightShownPosition = UIPoint(rightFrame.x, rightFrame.y);
    // The hidden x is the screen width, so the right sidebar's left edge sits just off the right
    // edge of the screen.
    _rightHiddenPosition = UIPoint(static_cast<float>(gw::GameParams::NativeScreenWidth), rightFrame.y);
    _leftWidth = _sidebarLeft.GetFrame().width;
    // The layout places the left panel at its hidden spot, and shown means that spot plus
    // _leftWidth. With x -120 and width 120, the shown x is 0.
    _leftHiddenPosition = _sidebarLeft.GetPosition();
    _backHiddenPosition = _buttonBack.GetPosition();
    _leftHidden = 1;
    _backgroundShownY = _buttonBackground.GetFrame().y;

    if (gw::GameParams::LetterBox)
    {
        // l is the letter-box width in pixels. With 40 and a pixel scale of 2, the left border
        // ends at 80 and the right border starts at the screen width minus 81.
        const float l = gw::GameParams::LetterBoxFrameWidth * gw::GameParams::PixelScale;
        _borderLeft.SetPosition(UIPoint(l - _borderLeft.GetFrame().width, _borderLeft.GetFrame().y));
        _borderRight.SetPosition(UIPoint(gw::GameParams::NativeScreenWidth - l - 1.0f, _borderRight.GetFrame().y));
        // The left construction border marks the world's edge, inside the letter-box border.
        const UIRect border = _constructionBorderLeft.GetFrame();
        _constructionBorderLeft.SetPosition(UIPoint(border.x + l, border.y));
    }
    // Init starts with no sharing, no deferred back press and an empty tray count.
    _sharingStarted = false;
    _backPending = false;
    _traySlotCount = 0;
}

// ---- Frame ----

int SandboxView::Mode() const
{
    // Returns 0 when there is no controller.
    return _controller ? static_cast<int>(_controller->getMode()) : 0;
}

bool SandboxView::ShareAllowed() const
{
    // Share needs a controller, a loaded level and the controller's own permission.
    return _controller && LevelLoaded() && _controller->isShareAllowed();
}

void SandboxView::Update(float dt)
{
    View::Update(dt);
    _frameTime = dt;
    // The tray count is watched only during the tray choice, and the ready state changes only on a
    // change of count. A count going from 0 to 1 enables ready; going from 1 to 0 disables it but
    // keeps it touchable.
    if (_controller && Mode() == GameMode::TrayChoice)
    {
        const int count = _controller->getNumItemsInToolbox();
        if (count != _traySlotCount)
        {
            _traySlotCount = count;
            if (count >= 1)
                _buttonReady.SetState(Button::BUTTON_STATE_NORMAL);
            else
                DisableReadyTouchable();
        }
    }
    SandboxScene* scene = dynamic_cast<SandboxScene*>(GetParentScene());
    // Sharing counts as over once the parent scene no longer reports it, or when the parent is not
    // a SandboxScene.
    if (_sharingStarted && !(scene && scene->IsSharing()))
    {
        // Back from the sharing dialog: choosing the tray again.
        _sharingStarted = false;
        ShowInstructions(TEXT_PIECES_TO_TRAY);
        JumpLeftPanelHidden();
        ShowLeftPanel(true);
        if (gw::GameState* state = State())
        {
            // This restores the tray-choice state that PressReady left before sharing: objects can
            // move again, while stars stay fixed.
            gw::WorldStateUtils::MarkAllObjectsNotFixed(state->world);
            gw::WorldStateUtils::MarkAllStarsFixed(state->world);
        }
        ShowSimulationControls();
        HideGameControls(false);
        ShowGameControls(true);
    }
    if (_backPending)
    {
        // The flag is cleared before the replay, so PressBack can set it again while an item is
        // still moving. Back then retries on each frame.
        _backPending = false;
        ButtonPressed(_buttonBack.GetID());
    }
    // The side panels rest outside the screen while away: a panel with no
    // part on the screen is not drawn and takes no touch.
    const float width = GetFrame().width;
    // With a screen width of 1024, a panel at x -120 and width 120 ends at 0, so it is not
    // visible.
    for (const lang::Array<View*>* group : {&_leftGroup, &_rightGroup})
        for (int i = 0; i < group->size(); ++i)
        {
            View& view = *(*group)[i];
            const UIRect f = view.GetFrame();
            view.SetVisible(f.x + f.width > 0.0f && f.x < width);
        }
}

void SandboxView::Draw(gr::Context* context, const UIRect& rect)
{
    // The game screen draws with OpenGL calls of its own, recorded as a
    // layer of the frame over what is queued before it.
    GameControllerViews::DrawFrame(context, _worldLayer, _controller, _frameTime);
    // The child views are drawn after the world frame, so the controls lie over it.
    View::Draw(context, rect);
}

// ---- Touches and keys ----

void SandboxView::TouchesStarted(const Event& event)
{
    // Any touch hides the instruction label before the controller gets the touch.
    HideInstructions();
    ControllerTouchView::TouchesStarted(event);
}

bool SandboxView::KeyDown(const Event& event)
{
    // Child views get the key first.
    if (View::KeyDown(event))
        return true;
    if (!IsBackKey(event.key))
        return false;
    // While the left panel is fully shown, the editor is left on the next Update. With the panel
    // hidden and play checked, a test run is stopped. In every other case the back key is still
    // consumed.
    if (_leftHidden == 0)
        _backPending = true;
    else if (_buttonPlay.GetState() == Button::BUTTON_STATE_NORMAL && _buttonPlay.IsChecked())
    {
        // As a press of the button: the check flips first.
        _buttonPlay.SetChecked(false);
        // With the check already cleared, PressPlay takes its stop branch.
        ButtonPressed(_buttonPlay.GetID());
    }
    return true;
}

// ---- Show and hide ----

void SandboxView::Show(bool)
{
    gw::GameState* state = State();
    if (_controller)
    {
        // Editor mode, a new level started when one is loaded, and rendering on. Rendering goes
        // off again when the hide fade finishes.
        _controller->setMode(GameMode::Editor);
        if (LevelLoaded())
            _controller->playNewLevel();
        _controller->m_renderingEnabled = true;
    }
    if (state)
        gw::WorldStateUtils::MarkAllObjectsNotFixed(state->world);
    // Jumping the panel to hidden first makes the slide always start from off screen.
    JumpLeftPanelHidden();
    ShowLeftPanel(true);
    HideGameControls(false);
    ShowGameControls(true);
    // A running hide is cancelled, and alpha starts at 0 so the fade-in begins transparent.
    Cancel(_hideAnimation);
    SetAlpha(0.0f);
    _showAnimation = Animator::Instance()->Animate(this, Fade(*this, 1.0f), this);
    _buttonPlay.SetState(Button::BUTTON_STATE_NORMAL);
    ShowInstructions(ShareAllowed() ? TEXT_THREE_STARS : TEXT_WORKING);
    // The loading scene is removed once the editor is showing.
    SceneManager::Instance()->RemoveScene("LevelLoadingScene");
}

void SandboxView::Hide(bool animated)
{
    HideLeftPanel(animated);
    HideGameControls(animated);
    Cancel(_showAnimation);
    // When this fade ends, AnimationFinished turns rendering off and notifies the scene.
    _hideAnimation = Animator::Instance()->Animate(this, Fade(*this, 0.0f), this);
    HideInstructions();
}

void SandboxView::AnimationFinished(int id)
{
    // 0 is the idle value of every id field, so it must never match one.
    if (id == 0)
        return;
    SandboxScene* scene = dynamic_cast<SandboxScene*>(GetParentScene());
    if (id == _showAnimation)
    {
        // The scene recognises the identifier: it is cleared only after.
        if (scene)
            scene->AnimationFinished(id);
        _showAnimation = 0;
    }
    else if (id == _hideAnimation)
    {
        if (_controller)
            _controller->m_renderingEnabled = false;
        if (scene)
            scene->AnimationFinished(id);
        _hideAnimation = 0;
    }
    else if (id == _leftShowAnimation)
    {
        _leftShowAnimation = 0;
        // _leftHidden changes only when a slide completes; a cancelled slide leaves the old value.
        // That is why the show and hide methods also ask Running.
        _leftHidden = 0;
    }
    else if (id == _leftHideAnimation)
    {
        _leftHideAnimation = 0;
        _leftHidden = 1;
    }
    else if (id == _backgroundShowAnimation)
        _backgroundShowAnimation = 0;
    else if (id == _backgroundHideAnimation)
        _backgroundHideAnimation = 0;
    else if (id == _rightShowAnimation)
        _rightShowAnimation = 0;
    else if (id == _rightHideAnimation)
        _rightHideAnimation = 0;
}

// ---- Movement ----

int SandboxView::AnimateGroup(const lang::Array<View*>& group, float dx, float dy, bool animated)
{
    AnimationParameters p = Movement(animated);
    // Callers pass the target minus the current position, so the frame carries a displacement.
    p.frame.x = dx;
    p.frame.y = dy;
    return Animator::Instance()->Animate(group, p, this);
}

int SandboxView::AnimateLeftGroup(float dx)
{
    return AnimateGroup(_leftGroup, dx, 0.0f, true);
}

void SandboxView::PlaceLeftPanel(bool shown)
{
    Cancel(_leftShowAnimation);
    Cancel(_leftHideAnimation);
    // Shown means the hidden position shifted right by the panel's width.
    const float dx = shown ? _leftWidth : 0.0f;
    _sidebarLeft.SetPosition(UIPoint(_leftHiddenPosition.x + dx, _leftHiddenPosition.y));
    _buttonBack.SetPosition(UIPoint(_backHiddenPosition.x + dx, _backHiddenPosition.y));
    _leftHidden = shown ? 0 : 1;
}

void SandboxView::JumpLeftPanelHidden()
{
    // The panel is snapped back when it is shown or still sliding in.
    if (_leftHidden == 0 || Running(_leftShowAnimation))
        PlaceLeftPanel(false);
}

void SandboxView::ShowLeftPanel(bool animated)
{
    // Hidden, or on its way out.
    if (_leftHidden == 0 && !Running(_leftHideAnimation))
        return;
    // Without animation the panel is placed at once, which also cancels both slides.
    if (!animated)
    {
        PlaceLeftPanel(true);
        return;
    }
    // A slide already on its way in is left to finish.
    if (Running(_leftShowAnimation))
        return;
    Cancel(_leftHideAnimation);
    // The remaining way: a hide cut short leaves the panel part way out.
    _leftShowAnimation = AnimateLeftGroup(_leftHiddenPosition.x + _leftWidth - _sidebarLeft.GetFrame().x);
}

void SandboxView::HideLeftPanel(bool animated)
{
    // Nothing to do when the panel is hidden and not sliding in.
    if (_leftHidden != 0 && !Running(_leftShowAnimation))
        return;
    if (!animated)
    {
        PlaceLeftPanel(false);
        return;
    }
    if (Running(_leftHideAnimation))
        return;
    Cancel(_leftShowAnimation);
    // With the hidden x at -120 and the panel stopped at -40 during a show, dx is -80.
    _leftHideAnimation = AnimateLeftGroup(_leftHiddenPosition.x - _sidebarLeft.GetFrame().x);
}

void SandboxView::DisableReadyTouchable()
{
    _buttonReady.SetState(Button::BUTTON_STATE_DISABLED);
    // Disabled but interactive, so taps still reach ButtonPressed and PressReady can show a hint.
    _buttonReady.SetInteraction(true);
}

void SandboxView::ShowGameControls(bool animated)
{
    const int mode = Mode();
    // Play is disabled during the tray choice and normal in the other modes.
    _buttonPlay.SetState(mode == GameMode::TrayChoice ? Button::BUTTON_STATE_DISABLED : Button::BUTTON_STATE_NORMAL);
    if (mode == GameMode::TrayChoice)
    {
        // During the tray choice, ready depends on the tray holding at least one piece. Otherwise
        // it depends on sharing being allowed.
        if (_traySlotCount >= 1)
            _buttonReady.SetState(Button::BUTTON_STATE_NORMAL);
        else
        {
            ShowInstructions(TEXT_PIECES_TO_TRAY);
            DisableReadyTouchable();
        }
    }
    else
        _buttonReady.SetState(ShareAllowed() ? Button::BUTTON_STATE_NORMAL : Button::BUTTON_STATE_DISABLED);

    // The right group slides to its shown x from wherever it stands, unless a show is already
    // running.
    if (!Running(_rightShowAnimation))
    {
        Cancel(_rightHideAnimation);
        _rightShowAnimation = AnimateGroup(_rightGroup, _rightShownPosition.x - _sidebarRight.GetFrame().x, 0.0f, animated);
    }
    if (!Running(_backgroundShowAnimation))
    {
        Cancel(_backgroundHideAnimation);
        // Back to its place in the layout, from wherever a hide left it.
        _backgroundShowAnimation =
            AnimateGroup(_backgroundGroup, 0.0f, _backgroundShownY - _buttonBackground.GetFrame().y, animated);
    }
    // The background button stays untouchable during the tray choice.
    if (mode != GameMode::TrayChoice)
        SetTouchable(_buttonBackground, true);
    _buttonPlay.SetInteraction(true);
    _buttonReady.SetInteraction(true);
    _buttonPlay.SetChecked(false);
    // An instruction that is already showing is kept.
    if (!_labelInstructions.IsVisible())
        ShowInstructions(ShareAllowed() ? TEXT_THREE_STARS : TEXT_COMPLETE_DESIGN);
}

void SandboxView::HideGameControls(bool animated)
{
    if (!Running(_rightHideAnimation))
    {
        Cancel(_rightShowAnimation);
        _rightHideAnimation = AnimateGroup(_rightGroup, _rightHiddenPosition.x - _sidebarRight.GetFrame().x, 0.0f, animated);
    }
    if (animated)
    {
        if (!Running(_backgroundHideAnimation))
        {
            Cancel(_backgroundShowAnimation);
            const UIRect frame = _buttonBackground.GetFrame();
            // The target y is minus half the height. With y 10 and height 60, dy is -40 and the
            // button ends at -30, half above the top.
            _backgroundHideAnimation = AnimateGroup(_backgroundGroup, 0.0f, 0.0f - frame.y - frame.height * 0.5f, true);
        }
    }
    else
    {
        Cancel(_backgroundShowAnimation);
        // An instant hide only hides the button. A later ShowGameControls moves it back by the
        // difference to _backgroundShownY, and SetTouchable makes it visible again outside the
        // tray choice.
        _buttonBackground.SetVisible(false);
    }
    // All three buttons stop taking touches, whether animated or not.
    _buttonBackground.SetInteraction(false);
    _buttonPlay.SetInteraction(false);
    _buttonReady.SetInteraction(false);
    _buttonPlay.SetChecked(false);
}

void SandboxView::ShowSimulationControls()
{
    // A test run takes the left panel away at once.
    if (_leftHidden == 0)
        PlaceLeftPanel(false);
    _buttonPlay.SetChecked(true);
    SetTouchable(_buttonBackground, false);
}

void SandboxView::HideSimulationControls()
{
    if (_leftHidden != 0)
        PlaceLeftPanel(true);
    _buttonPlay.SetChecked(false);
    if (Mode() != GameMode::TrayChoice)
        SetTouchable(_buttonBackground, true);
}

void SandboxView::ShowInstructions(int key)
{
    _labelInstructions.SetVisible(true);
    // key must lie in 0 to 4, the InstructionKey range.
    _labelInstructions.SetText(_instructionKeys[key].c_str());
}

void SandboxView::HideInstructions()
{
    _labelInstructions.SetVisible(false);
}

// ---- Buttons ----

void SandboxView::ButtonPressed(int id)
{
    // Any button press clears the selected object and hides the instruction label.
    if (gw::GameState* state = State())
        state->touchState.selectedObject = -1;
    HideInstructions();
    if (id == _buttonBack.GetID())
        PressBack();
    else if (id == _buttonBackground.GetID())
        PressBackground();
    else if (id == _buttonPlay.GetID())
        PressPlay();
    else if (id == _buttonReady.GetID())
        PressReady();
    else
        ZO_ASSERT(false);
}

void SandboxView::SaveLevel()
{
    // The level and its thumbnail are saved only when a controller exists.
    if (_controller)
        SaveControllerOrLog("Own level", [this]() { return _controller->saveSandboxLevelAndThumb(); });
}

void SandboxView::PressBack()
{
    if (!_controller)
        return;
    gw::GameState* state = State();
    if (Mode() == GameMode::TrayChoice)
    {
        // Leaving the tray choice: the level as last saved, building again.
        if (state)
        {
            // An index out of range skips the reload, yet the editor still returns to building.
            const int index = state->levelInfo.index;
            if (index >= 0 && index < state->locationInfo.count)
            {
                const lang::String name(state->locationInfo.levels[index]);
                // A reload that fails is only logged, and the world stays as it is.
                if (!gw::LevelLayoutUtils::LoadLevel(*state, gw::SerializationUtils::AllocSandboxFilePath(name), index,
                                                     false))
                    std::fprintf(stderr, "Own level %s could not be read again; editing goes on.\n", name.c_str());
            }
        }
        _controller->setMode(GameMode::Editor);
        _buttonPlay.SetState(Button::BUTTON_STATE_NORMAL);
        _buttonPlay.SetChecked(false);
        _buttonReady.SetState(ShareAllowed() ? Button::BUTTON_STATE_NORMAL : Button::BUTTON_STATE_DISABLED);
        ShowInstructions(ShareAllowed() ? TEXT_THREE_STARS : TEXT_COMPLETE_DESIGN);
        SetTouchable(_buttonBackground, true);
        return;
    }
    if (_controller->isAddingOrRemovingItems())
    {
        // Repeated by Update once the item has arrived.
        _backPending = true;
        return;
    }
    // Objects are fixed before the level is saved.
    if (state)
        gw::WorldStateUtils::MarkAllObjectsFixed(state->world);
    // A save that fails (a full or read-only disk) keeps the previous files
    // whole; the player still leaves the editor.
    SaveLevel();
    // The arrangement is saved only when sharing is not allowed.
    if (!ShareAllowed())
        SaveControllerOrLog("Own level's arrangement", [this]() { return _controller->saveSandboxLevelSolution(); });
    // The scene is popped whatever the saves returned.
    SceneManager::Instance()->PopScene();
}

void SandboxView::PressBackground()
{
    if (gw::GameState* state = State())
    {
        int& index = state->levelInfo.backgroundIndex;
        // Cycles through 0 to 3: 3 becomes 0 and 1 becomes 2. A value out of range becomes 0.
        index = (index >= 0 && index < 3) ? index + 1 : 0;
    }
    if (_controller)
        _controller->backgroundChanged(1);
    // Ready is disabled after a background change.
    _buttonReady.SetState(Button::BUTTON_STATE_DISABLED);
}

void SandboxView::PressPlay()
{
    SceneManager* manager = SceneManager::Instance();
    // User interaction is off during the switch and turned back on at the end.
    manager->SetUserInteractionEnabled(false);
    _buttonReady.SetState(Button::BUTTON_STATE_DISABLED);
    _buttonReady.SetChecked(false);
    if (_controller)
    {
        // The toggle has already flipped, so checked means a run is starting. Starting sets the
        // mode before handleButtonRelease; stopping sets it after.
        if (_buttonPlay.IsChecked())
        {
            _controller->setMode(GameMode::TestRun);
            _controller->handleButtonRelease(5);
        }
        else
        {
            _controller->handleButtonRelease(5);
            _controller->setMode(GameMode::Editor);
            // A run stopped short of three stars leaves an earlier solved
            // run standing: the ready button stays green and says so.
            ShowInstructions(ShareAllowed() ? TEXT_THREE_STARS : TEXT_COMPLETE_DESIGN);
        }
    }
    manager->SetUserInteractionEnabled(true);
}

void SandboxView::PressReady()
{
    if (!_controller)
        return;
    const int mode = Mode();
    if (mode == GameMode::Editor)
    {
        // Ready is disabled while sharing is not allowed, and this return skips the save.
        if (!ShareAllowed())
        {
            // Not completed since the last change: nothing to go on with.
            _buttonReady.SetState(Button::BUTTON_STATE_DISABLED);
            return;
        }
        gw::AnalyticsUtils::LogEvent("Move Forward in Own Level");
        _buttonPlay.SetState(Button::BUTTON_STATE_DISABLED);
        _controller->setMode(GameMode::TrayChoice);
        SetTouchable(_buttonBackground, false);
        // The mode is checked again. If the controller stayed in Editor, the working text is
        // shown.
        if (Mode() == GameMode::Editor)
            ShowInstructions(TEXT_WORKING);
        else
        {
            ShowInstructions(TEXT_PIECES_TO_TRAY);
            DisableReadyTouchable();
        }
    }
    else if (mode == GameMode::TrayChoice && _buttonReady.GetAlpha() < 1.0f)
        ShowInstructions(TEXT_AT_LEAST_ONE_ITEM);
    else if (mode == GameMode::TrayChoice)
    {
        // Any held item is released before sharing starts.
        if (_controller->isManipulationActive())
            _controller->releaseHeldItems();
        ShowSimulationControls();
        HideGameControls(false);
        JumpLeftPanelHidden();
        // The count is reset so that Update sees a change again on the return to the tray choice.
        _traySlotCount = 0;
        if (gw::GameState* state = State())
            gw::WorldStateUtils::MarkAllObjectsFixed(state->world);
        gw::AnalyticsUtils::LogEvent("Start Sharing Own Level");
        if (Scene* scene = GetParentScene())
            scene->ShowView("LevelSharingView", true);
        // This flag lets Update notice when sharing is over.
        _sharingStarted = true;
    }
    // The level is saved after every branch, except the early returns without a controller or in
    // Editor mode without share permission.
    SaveLevel();
}

} // namespace UI
