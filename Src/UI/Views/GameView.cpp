/*
 * Builds and runs the game screen's view. Init lays out the dim view, sidebars, buttons, labels,
 * letter-box borders and result popup from the "GameScene" layout, then records where the sidebars
 * slide to. Update stores each time step and advances the popup; Draw hands that step to the
 * controller's frame before drawing the controls over the world. Show and Hide fade the whole view
 * and restart both sidebars. AnimationFinished moves the pause-menu state forward as each tracked
 * animation ends, clearing the id it kept. The popup runs in two steps: startLevelCompleted places
 * a circle, Update scales it through its keys, then swaps the circle for the hero.
 */
#include "Views/GameView.h"

#include "Views/GameControllerViews.h"
#include "Views/GameViewTiming.h"
#include "WDResourceProxy.h"
#include "WDScene.h"
#include "WDSceneManager.h"

#include <DataDictionary/DataDictionary.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/Touches.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>

#include <gr/Context.h>
#include <gr/RenderState2D.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>
#include <cmath>

// The game view: its layout, the controller's frame in its Draw, keys, showing
// and hiding, the animation callbacks, the level labels and the result
// popup. The sidebars, the pause menu and the buttons are in
// GameViewControls.cpp.

namespace UI
{

namespace
{

// The circle's scale keys, stepped through by ValueAnimator in Update; the key count of 2 passed
// with them in the constructor and Init must match this array's length.
const gw::GameScreenTransitionsUtils::ValueAnimKey CIRCLEPOPUPANIMATION[] = {{0.2f, 0.3f, 1.2f}, {0.05f, 1.2f, 1.0f}};

using GameControllerViews::LevelLoaded;
using GameControllerViews::State;
using GameViewTiming::Keep;

// Placement factors shared by every GameView for the whole run: set by the first
// startLevelCompleted, read back through PopupFactors, and never recomputed afterwards.
bool g_popupFactorsSet = false;
float g_popupFx = 0.0f;
float g_popupFy = 0.0f;

} // namespace

// ---- CircleView and LetterBoxView ----

CircleView::CircleView(const UIPoint& centre, float radius, unsigned int colour) : _radius(radius), _colour(colour)
{
    View::Init(UIRect(centre.x, centre.y, 2.0f * radius, 2.0f * radius));
    // The frame is a square of side 2r, and a pivot at its middle makes SetScale grow and shrink
    // the circle about its centre.
    SetPivot(UIPoint(radius, radius));
}

void CircleView::Draw(gr::Context* context, const UIRect& rect)
{
    View::Draw(context, rect);
    if (GetAlpha() > 0.0f && context)
    {
        // Alpha in 0..1 becomes an 8-bit value placed in bits 24 to 31 and OR-ed over the colour;
        // alpha 0.5 gives 127 after truncation.
        const unsigned int a = static_cast<unsigned int>(GetAlpha() * 255.0f);
        // Drawn at (r, r) in the view's own space with radius r, so the circle fills the 2r square
        // frame.
        const int r = static_cast<int>(_radius);
        context->fillCircle2D(_colour | (a << 24), r, r, r);
    }
}

void LetterBoxView::Draw(gr::Context* context, const UIRect& rect)
{
    // Sets the 2D render state's alpha factor before the image draws, so the border is drawn faded
    // by this view's alpha.
    if (context)
        context->getRenderState2D().alphaFactor = GetAlpha();
    ImageView::Draw(context, rect);
}

// ---- GameView ----

GameView::GameView()
    : _showAnimation(0), _hideAnimation(0), _pauseMenuState(0), _openAnimation(0), _closeAnimation(0),
      _showMenuAnimation(0), _hideMenuAnimation(0), _enableMenuAnimation(0), _disableMenuAnimation(0),
      _rightShowAnimation(0), _rightHideAnimation(0), _rightEnableAnimation(0), _rightDisableAnimation(0),
      _levelNameShowAnimation(0), _levelNameHideAnimation(0), _frameTime(0.0f),
      _circleAnimation(gw::GameScreenTransitionsUtils::ValueAnim{CIRCLEPOPUPANIMATION, 0, 0.0f, 2}), _circle(UIPoint(0.0f, 0.0f), 1.0f, 0xFFFFFFFFu),
      _popupRunning(false), _trayWasExtended(false)
{
}

GameView::~GameView()
{
    // Only an animator that already exists is asked. Each tracked animation still running is
    // cancelled, so none that names this view as its delegate outlives it; a zero id means none is
    // tracked and is skipped.
    if (Animator* animator = Animator::ExistingInstance())
        for (int id : {_showAnimation, _hideAnimation, _openAnimation, _closeAnimation, _showMenuAnimation,
                       _hideMenuAnimation, _enableMenuAnimation, _disableMenuAnimation, _rightShowAnimation,
                       _rightHideAnimation, _rightEnableAnimation, _rightDisableAnimation,
                       _levelNameShowAnimation, _levelNameHideAnimation})
            if (id != 0)
                animator->CancelAnimation(id);
}

// Returns false, with both factors 0, until startLevelCompleted has run once.
bool GameView::PopupFactors(float& fx, float& fy)
{
    fx = g_popupFx;
    fy = g_popupFy;
    return g_popupFactorsSet;
}

void GameView::Init(const UIRect& frame)
{
    View::Init(frame);
    // Clearing first lets Init run again without stacking duplicate subviews.
    ClearSubviews();
    // The layout entry is named by GetName ("GameView"); every lookup below reads from it or from
    // its SidebarLeft child.
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("GameScene", GetName());
    ZO_ASSERT(layout != NULL);

    _dimView.SetViewName("Background");
    _dimView.Init(layout);
    _dimView.ClearSubviews();
    // The dim view is black at half alpha, and stays hidden and untouchable until the pause menu
    // uses it.
    _dimView.SetBackgroundColor(0xFF000000u);
    _dimView.SetAlpha(0.5f);
    _dimView.SetInteraction(false);
    _dimView.SetVisible(false);

    _labelLevelName.SetViewName("LabelLevelName");
    _labelLevelName.Init(layout->GetValueDictionaryAtPath("LabelLevelName"));
    // The name starts transparent and hidden; ShowLevelName fades it in.
    _labelLevelName.SetAlpha(0.0f);
    _labelLevelName.SetInteraction(false);
    _labelLevelName.SetVisible(false);

    Containers::DataDictionary* left = layout->GetValueDictionaryAtPath("SidebarLeft");
    ZO_ASSERT(left != NULL);
    _sidebarButtonArea.SetViewName("SidebarButtonArea");
    _sidebarButtonArea.Init(left->GetValueDictionaryAtPath("SidebarButtonArea"));
    _sidebarButtonArea.SetInteraction(true);
    _sidebarBackground.SetViewName("SidebarBackground");
    _sidebarBackground.Init(left->GetValueDictionaryAtPath("SidebarBackground"));
    _sidebarBackground.SetInteraction(true);
    // The background's height is the native screen height minus the button area's height, so the
    // two heights sum to the screen's: 768 minus 96 gives 672.
    _sidebarBackground.SetSize(UISize(_sidebarBackground.GetFrame().width,
                                      gw::GameParams::NativeScreenHeight - _sidebarButtonArea.GetFrame().height));
    struct Entry
    {
        Button* button;
        const char* name;
    };
    // Each button takes its layout entry under SidebarLeft by the same name and gets this view as
    // its delegate, so ButtonPressed tells the buttons apart by id.
    const Entry buttons[] = {{&_buttonPause, "ButtonPause"},
                             {&_buttonMenu, "ButtonMenu"},
                             {&_buttonRestart, "ButtonRestart"},
                             {&_buttonSolutions, "ButtonSolutions"},
                             {&_buttonAudio, "ButtonAudio"}};
    for (const Entry& e : buttons)
    {
        e.button->SetViewName(e.name);
        e.button->Init(left->GetValueDictionaryAtPath(e.name));
        e.button->SetDelegate(this);
    }
    _labelLevelNumber.SetViewName("LabelLevelNumber");
    _labelLevelNumber.Init(left->GetValueDictionaryAtPath("LabelLevelNumber"));
    _popupRunning = false;

    _resultWelo.SetViewName("GameViewResultWelo");
    _resultWelo.Init(layout->GetValueDictionaryAtPath("ResultWelo"));
    // The hero's pivot is its centre, so SetCenter and SetScale act about its middle. It starts at
    // scale 0.46 and invisible.
    const UIRect hero = _resultWelo.GetFrame();
    _resultWelo.SetPivot(UIPoint(hero.width * 0.5f, hero.height * 0.5f));
    _resultWelo.SetScale(0.46f);
    _resultWelo.SetAlpha(0.0f);
    _resultWelo.SetInteraction(false);
    AddSubview(_resultWelo);
    // The circle's radius is 0.23 of the hero's width: a hero 400 wide gives radius 92 and a 184
    // square frame.
    const float c = hero.width * 0.23f;
    _circle.SetRadius(c);
    _circle.View::Init(UIRect(0.0f, 0.0f, 2.0f * c, 2.0f * c));
    _circle.SetPivot(UIPoint(c, c));
    _circle.SetViewName("CircleView");
    _circle.SetInteraction(false);
    AddSubview(_circle);
    _circleAnimation = gw::GameScreenTransitionsUtils::ValueAnim{CIRCLEPOPUPANIMATION, 0, 0.0f, 2};

    // The two left parts slide together in MoveLeftSidebar and fade together in AnimateLeftAlpha;
    // the buttons ride along as their subviews.
    _leftGroup.clear();
    _leftGroup.add(&_sidebarButtonArea);
    _leftGroup.add(&_sidebarBackground);

    _sidebarRight.SetViewName("SidebarRight");
    _sidebarRight.Init(layout->GetValueDictionaryAtPath("SidebarRight"));
    _buttonPlay.SetViewName("ButtonPlay");
    _buttonPlay.Init(layout->GetValueDictionaryAtPath("ButtonPlay"));
    _buttonPlay.SetDelegate(this);
    if (gw::GameParams::LetterBox)
    {
        _borderLeft.SetViewName("BorderLeft");
        _borderLeft.Init(layout->GetValueDictionaryAtPath("BorderLeft"));
        _borderRight.SetViewName("BorderRight");
        _borderRight.Init(layout->GetValueDictionaryAtPath("BorderRight"));
    }
    // The right sidebar and the play button move and fade as one group in AnimateRightGroup.
    _rightGroup.clear();
    _rightGroup.add(&_sidebarRight);
    _rightGroup.add(&_buttonPlay);

    // Subview order is drawing order: borders, dim view, sidebars, play button, then the level
    // name on top. The hero and circle, added earlier, lie under all of these.
    if (gw::GameParams::LetterBox)
    {
        AddSubview(_borderLeft);
        AddSubview(_borderRight);
    }
    AddSubview(_dimView);
    AddSubview(_sidebarBackground);
    AddSubview(_sidebarButtonArea);
    AddSubview(_sidebarRight);
    AddSubview(_buttonPlay);
    AddSubview(_labelLevelName);
    // The buttons and the number label become children of the left parts, so they move and fade
    // with them.
    _sidebarButtonArea.ClearSubviews();
    _sidebarButtonArea.AddSubview(_buttonPause);
    _sidebarButtonArea.AddSubview(_labelLevelNumber);
    _sidebarBackground.ClearSubviews();
    _sidebarBackground.AddSubview(_buttonMenu);
    _sidebarBackground.AddSubview(_buttonRestart);
    _sidebarBackground.AddSubview(_buttonSolutions);
    _sidebarBackground.AddSubview(_buttonAudio);

    // Anchors are applied before the frames are read, so the slide positions below come from the
    // anchored frames.
    UpdateViewAnchors(true, true);
    const UIRect right = _sidebarRight.GetFrame();
    // The right sidebar's layout place is its hidden one; its shown place is one width further
    // left. At x 1024 with width 120, the shown x is 904.
    _rightShownPosition = UIPoint(right.x - right.width, right.y);
    _rightHiddenPosition = UIPoint(right.x, right.y);
    _menuOpenPosition = UIPoint(0.0f, 0.0f);
    // Left-sidebar x positions: open at 0, closed shifted left by the background's width, hidden
    // shifted left by the button area's width.
    _menuClosedPosition = UIPoint(-_sidebarBackground.GetFrame().width, 0.0f);
    _menuHiddenPosition = UIPoint(-_sidebarButtonArea.GetFrame().width, 0.0f);

    if (gw::GameParams::LetterBox)
    {
        const float l = gw::GameParams::LetterBoxFrameWidth * gw::GameParams::PixelScale;
        // Each border fills its strip to the screen's edge, however wide the strip.
        _borderLeft.SetSize(UISize(std::max(l, _borderLeft.GetFrame().width), _borderLeft.GetFrame().height));
        _borderRight.SetSize(UISize(std::max(l + 1.0f, _borderRight.GetFrame().width), _borderRight.GetFrame().height));
        // With l = 32, a 20-wide left border becomes 32 wide at x 0. The right border starts at
        // the screen width minus 33 and is at least 33 wide.
        _borderLeft.SetPosition(UIPoint(l - _borderLeft.GetFrame().width, _borderLeft.GetFrame().y));
        _borderRight.SetPosition(
            UIPoint(gw::GameParams::NativeScreenWidth - l - 1.0f, _borderRight.GetFrame().y));
    }
}

math::float2 GameView::GetWeloPopupHalfsize() const
{
    // Both half-sizes are the same scaled radius: a radius of 92 gives about 0.368.
    const float h = _circle.GetRadius() * 0.003996094f;
    return math::float2(h, h);
}

// ---- Frame ----

void GameView::Update(float dt)
{
    View::Update(dt);
    // Stored for Draw, which runs the controller's frame with this step.
    _frameTime = dt;
    if (updateNews)
        updateNews();
    // Runs every frame, even while hidden, so the sidebars' visibility follows their last
    // position.
    ShowOnlySidebarPartsOnScreen();
    if (!IsVisible() || !_popupRunning)
        return;
    // While keys remain, ValueAnimator advances the animation by dt and returns the circle's
    // scale. Once keyIndex reaches keyCount (2), the popup ends: the hero appears at full alpha
    // and the circle disappears.
    if (_circleAnimation.keyIndex < _circleAnimation.keyCount)
        _circle.SetScale(gw::GameScreenTransitionsUtils::ValueAnimator(dt, _circleAnimation));
    else
    {
        _popupRunning = false;
        _resultWelo.SetAlpha(1.0f);
        _circle.SetAlpha(0.0f);
    }
}

void GameView::ShowOnlySidebarPartsOnScreen()
{
    // The sidebars slide out of the screen rather than fade: what has left
    // it is not drawn, so that nothing is drawn where no one sees it.
    const float w = static_cast<float>(gw::GameParams::NativeScreenWidth);
    // A view counts as on screen when part of it lies between x 0 and the native width, by
    // absolute position. With width 1024, a sidebar at x -120 that is 120 wide has its right edge
    // at 0 and is hidden.
    auto onScreen = [w](const View& v) {
        const float x = v.GetAbsolutePosition().x;
        return x < w && x + v.GetFrame().width > 0.0f;
    };
    _sidebarBackground.SetVisible(onScreen(_sidebarBackground));
    _sidebarButtonArea.SetVisible(onScreen(_sidebarButtonArea));
    // The level number also needs _levelNumberShown, which only chapter levels set.
    _labelLevelNumber.SetVisible(_levelNumberShown && onScreen(_labelLevelNumber));
    _sidebarRight.SetVisible(onScreen(_sidebarRight));
    _buttonPlay.SetVisible(onScreen(_buttonPlay));
}

void GameView::Draw(gr::Context* context, const UIRect& rect)
{
    // The game screen draws with OpenGL calls of its own, recorded as a
    // layer of the frame over what is queued before it.
    GameControllerViews::DrawFrame(context, _worldLayer, _controller, _frameTime);
    // The world is drawn first and the controls over it.
    View::Draw(context, rect);
}

// ---- Touches and keys ----

bool GameView::KeyDown(const Event& event)
{
    // Subviews get the key first.
    if (View::KeyDown(event))
        return true;
    // While the level completes, the popup runs or the hero is visible, every key is swallowed, so
    // back cannot pause in the middle of the result.
    if ((_controller && _controller->hasLevelCompletionStarted()) || _popupRunning || _resultWelo.GetAlpha() > 0.0f)
        return true;
    if (!IsBackKey(event.key))
        return false;
    // With the menu hidden or disabled (state 3), back acts as the play button. Otherwise it acts
    // as a pause press if the pause button can be pressed. Back is consumed either way.
    if (_pauseMenuState == 3)
        ButtonPressed(_buttonPlay.GetID());
    else if (_buttonPause.IsInteractable())
        ButtonPressed(_buttonPause.GetID());
    return true;
}

// ---- Show and hide ----

void GameView::Show(bool)
{
    // While this screen shows, its tray shows left of the right sidebar,
    // which is drawn over it.
    gw::GameParams::TrayRightInset = _sidebarRight.GetFrame().width;
    // The controller starts a level only once one is loaded.
    if (_controller && LevelLoaded())
    {
        _controller->playNewLevel();
        _controller->m_renderingEnabled = true;
    }
    // The left sidebar is placed at its hidden x at once (state 3), then slides to its closed
    // place, reaching state 2 when the slide ends. The right sidebar gets the same hide-then-show
    // pair.
    HidePauseMenu(false);
    ShowPauseMenu(true);
    HideGameControls(false);
    ShowGameControls(true);
    UpdateLevelInfo();
    // The view fades in from transparent over 0.3 s, with any popup from an earlier level reset.
    SetAlpha(0.0f);
    _resultWelo.SetAlpha(0.0f);
    _circle.SetAlpha(0.0f);
    _popupRunning = false;
    AnimationParameters p = Keep(*this, Interpolator::EASING_CUBIC, 0.0f, 0.3f);
    p.alpha = 1.0f;
    _showAnimation = Animator::Instance()->Animate(this, p, this);
    SceneManager::Instance()->RemoveScene("LevelLoadingScene");
}

void GameView::Hide(bool)
{
    // The tray gets its full width back while this screen is away.
    gw::GameParams::TrayRightInset = 0.0f;
    HidePauseMenu(true);
    HideGameControls(true);
    _resultWelo.SetAlpha(0.0f);
    _circle.SetAlpha(0.0f);
    _popupRunning = false;
    AnimationParameters p = Keep(*this, Interpolator::EASING_CUBIC, 0.0f, 0.3f);
    p.alpha = 0.0f;
    _hideAnimation = Animator::Instance()->Animate(this, p, this);
}

void GameView::AnimationStarted(int id)
{
    // Zero never names a running animation, and finished fields are reset to 0, so without this
    // check a zero id would match them.
    if (id == 0)
        return;
    // Buttons are disabled as their disable animations start, and re-enabled only when the
    // matching enable animations finish.
    if (id == _rightDisableAnimation)
        _buttonPlay.SetState(Button::BUTTON_STATE_DISABLED);
    else if (id == _disableMenuAnimation)
        _buttonPause.SetState(Button::BUTTON_STATE_DISABLED);
}

void GameView::AnimationFinished(int id)
{
    if (id == 0)
        return;
    // The parent scene may be absent or may not be an animator delegate.
    AnimatorDelegate* scene = dynamic_cast<AnimatorDelegate*>(GetParentScene());
    if (id == _showAnimation)
    {
        // The scene recognises the identifier: it is cleared only after.
        if (scene)
            scene->AnimationFinished(id);
        _showAnimation = 0;
        // The level name fades in only after the view has fully appeared.
        ShowLevelName(true);
    }
    else if (id == _hideAnimation)
    {
        // Rendering stops once the view has fully faded out.
        if (_controller)
            _controller->m_renderingEnabled = false;
        if (scene)
            scene->AnimationFinished(id);
        _hideAnimation = 0;
        HideNewsPage();
    }
    else if (id == _levelNameShowAnimation)
    {
        _levelNameShowAnimation = 0;
        // The end of the fade-in starts HideLevelName(true), which waits 2.2 s and fades out over
        // 0.3 s. That animation's end then hides the label at once.
        HideLevelName(true);
    }
    else if (id == _levelNameHideAnimation)
    {
        _levelNameHideAnimation = 0;
        HideLevelName(false);
    }
    else if (id == _rightShowAnimation)
    {
        _rightShowAnimation = 0;
        // The play button becomes touchable only after it has slid in.
        _buttonPlay.SetInteraction(true);
        _buttonPlay.SetAlpha(1.0f);
    }
    else if (id == _rightHideAnimation)
    {
        _rightHideAnimation = 0;
        _buttonPlay.SetInteraction(false);
    }
    else if (id == _rightEnableAnimation)
    {
        _rightEnableAnimation = 0;
        _buttonPlay.SetState(Button::BUTTON_STATE_NORMAL);
        _buttonPlay.SetAlpha(1.0f);
    }
    else if (id == _rightDisableAnimation)
        _rightDisableAnimation = 0;
    else if (id == _openAnimation)
    {
        // The open slide's end sets state 0 and makes the left buttons touchable again. The news
        // page, if one is installed, loads then.
        _openAnimation = 0;
        _pauseMenuState = 0;
        SetLeftButtonsTouchable(true);
        if (loadNews)
            loadNews();
    }
    else if (id == _closeAnimation || id == _showMenuAnimation || id == _hideMenuAnimation ||
             id == _enableMenuAnimation || id == _disableMenuAnimation)
    {
        // The other left-sidebar ends map to states: close 1, show 2, hide 3, enable 2 with the
        // pause button back to normal, disable 3. Each then hides the dim view. After a close, the
        // right sidebar slides back in.
        const bool close = id == _closeAnimation;
        if (close)
            _closeAnimation = 0, _pauseMenuState = 1;
        else if (id == _showMenuAnimation)
            _showMenuAnimation = 0, _pauseMenuState = 2;
        else if (id == _hideMenuAnimation)
            _hideMenuAnimation = 0, _pauseMenuState = 3;
        else if (id == _enableMenuAnimation)
        {
            _enableMenuAnimation = 0;
            _pauseMenuState = 2;
            _buttonPause.SetState(Button::BUTTON_STATE_NORMAL);
        }
        else
            _disableMenuAnimation = 0, _pauseMenuState = 3;
        SetLeftButtonsTouchable(true);
        _dimView.SetInteraction(false);
        _dimView.SetVisible(false);
        if (close)
            ShowGameControls(true);
    }
}

// ---- Labels ----

void GameView::UpdateLevelInfo()
{
    gw::GameState* state = State();
    // Without a game state, the labels keep their text.
    if (!state)
        return;
    _labelLevelName.SetText(state->levelInfo.title);
    // A non-negative location index marks a chapter level. Its number reads chapter and level,
    // both 1-based: index 2 at level 4 shows "3 - 5".
    const bool chapter = state->locationInfo.index >= 0;
    if (chapter)
    {
        _labelLevelNumber.SetNonLocalizedText(lang::Format("{0} - {1}", state->locationInfo.index + 1,
                                                           state->locationState.currentLevel + 1)
                                                  .format());
        _levelNumberShown = true;
        _labelLevelNumber.UpdateViewAnchors(true, false);
    }
    else
        _levelNumberShown = false;
    _labelLevelNumber.SetVisible(_levelNumberShown);
    // Visibility is applied again through the on-screen test, so a label on a sidebar that is off
    // screen stays hidden.
    ShowOnlySidebarPartsOnScreen();
    // The solutions button is shown and touchable only in chapter levels.
    _buttonSolutions.SetVisible(chapter);
    _buttonSolutions.SetInteraction(chapter);
}

void GameView::ShowLevelName(bool animated)
{
    if (!_controller)
        return;
    const int mode = _controller->getMode();
    // Only controller modes 0 and 2 show the name.
    if (mode != 0 && mode != 2)
        return;
    _labelLevelName.SetVisible(true);
    if (animated)
    {
        AnimationParameters p = Keep(_labelLevelName, Interpolator::EASING_EASE_OUT, 0.0f, 0.3f);
        p.alpha = 1.0f;
        _levelNameShowAnimation = Animator::Instance()->Animate(&_labelLevelName, p, this);
    }
    else
        _labelLevelName.SetAlpha(1.0f);
}

void GameView::HideLevelName(bool animated)
{
    if (animated)
    {
        // The fade-out waits 2.2 s after the fade-in ends.
        AnimationParameters p = Keep(_labelLevelName, Interpolator::EASING_EASE_IN, 2.2f, 0.3f);
        p.alpha = 0.0f;
        _levelNameHideAnimation = Animator::Instance()->Animate(&_labelLevelName, p, this);
    }
    else
    {
        _labelLevelName.SetVisible(false);
        _labelLevelName.SetAlpha(0.0f);
    }
}

// ---- Result popup ----

void GameView::startLevelCompleted()
{
    if (!_controller)
        return;
    const math::float2 p = _controller->getLevelCompletePos();
    // The level-complete position is mapped to the screen: x is scaled by fx, and y is scaled by
    // fy and flipped from h. On a 1024 by 768 screen, h = 638 and fx = fy ≈ 300.29, so p = (1, 1)
    // lands at about (300.29, 337.71).
    const float h = std::floor(gw::GameParams::NativeScreenHeight * 0.8307292f);
    // Only the first completion computes the factors; later ones reuse them.
    if (!g_popupFactorsSet)
    {
        g_popupFx = gw::GameParams::NativeScreenWidth * 0.29325512f;
        g_popupFy = h * 0.47067907f;
        g_popupFactorsSet = true;
    }
    const UIPoint centre(p.x * g_popupFx, h - p.y * g_popupFy);
    _circle.SetCenter(centre);
    _circle.SetAlpha(1.0f);
    // The circle restarts from scale 0.3 at its first key. The hero stays invisible until Update
    // reaches the end of the keys.
    _circle.SetScale(0.3f);
    _circleAnimation.keyIndex = 0;
    _circleAnimation.time = 0.0f;
    _resultWelo.SetCenter(centre);
    _resultWelo.SetAlpha(0.0f);
    _resultWelo.SetScale(0.46f);
    _popupRunning = true;
}

void GameView::HideLevelCompleteStartAnim()
{
    _resultWelo.SetAlpha(0.0f);
    _circle.SetAlpha(0.0f);
}

} // namespace UI
