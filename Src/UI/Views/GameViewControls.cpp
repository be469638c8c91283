/*
 * Drives the game view's two sidebars and its buttons. Each show, hide, enable and disable method
 * ignores a repeat while its own animation runs, cancels its opposite and stores the new
 * animation's id. The state change (_pauseMenuState, button states) then happens in
 * AnimationFinished, or at once for moves that are not animated. The right sidebar moves and fades
 * as _rightGroup through AnimateRightGroup. The left sidebar moves and fades as _leftGroup through
 * MoveLeftSidebar and AnimateLeftAlpha, which make its buttons untouchable until the animation
 * ends. ButtonPressed clears the game selection and hands each button id to its handler.
 */
#include "Views/GameView.h"

#include "Scenes/ChapterCompleteScene.h"
#include "Scenes/GameScene.h"
#include "Views/GameControllerViews.h"
#include "Views/GameViewTiming.h"
#include "WDScene.h"
#include "WDSceneManager.h"

#include <AppServices/AnalyticsUtils.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/Tutorial.h>
#include <Simulation/GameState.h>
#include <Simulation/GameStateUtils.h>
#include <Simulation/Storage/Settings.h>

#include <io/IOException.h>
#include <lang/assert.h>

#include <cstdio>

// The game view's controls: the right sidebar with the play button, the left
// sidebar with the pause menu, and what the buttons do.

namespace UI
{

namespace
{

using GameControllerViews::Cancel;
using GameControllerViews::Running;
using GameControllerViews::State;
using GameViewTiming::Keep;
using GameViewTiming::Timing;

} // namespace

// ---- Right sidebar ----

int GameView::AnimateRightGroup(float dx, float dalpha, bool animated)
{
    // The play button is unchecked and untouchable while the group moves; only the end of the show
    // animation makes it touchable again.
    _buttonPlay.SetInteraction(false);
    _buttonPlay.SetChecked(false);
    // Shown while they move; the next frame hides what has settled off the screen.
    _sidebarRight.SetVisible(true);
    _buttonPlay.SetVisible(true);
    // When not animated, the duration is zero, but the change still goes through the animator and
    // returns its id.
    AnimationParameters p = Timing(Interpolator::EASING_EASE_IN, 0.0f, animated ? 0.2f : 0.0f);
    // Both values are offsets added to the group, not targets; callers pass target minus current.
    p.frame.x = dx;
    p.alpha = dalpha;
    return Animator::Instance()->Animate(_rightGroup, p, this);
}

void GameView::ShowGameControls(bool animated)
{
    // Asking again while the show slide runs is ignored.
    if (Running(_rightShowAnimation))
        return;
    Cancel(_rightHideAnimation);
    _resultWelo.SetAlpha(0.0f);
    // The offset runs from the current x to the shown x: from 1024 with a shown x of 904, it is
    // -120.
    _rightShowAnimation =
        AnimateRightGroup(_rightShownPosition.x - _sidebarRight.GetFrame().x, 0.0f, animated);
}

void GameView::HideGameControls(bool animated)
{
    if (Running(_rightHideAnimation))
        return;
    Cancel(_rightShowAnimation);
    _rightHideAnimation =
        AnimateRightGroup(_rightHiddenPosition.x - _sidebarRight.GetFrame().x, 0.0f, animated);
}

void GameView::EnableGameControls(bool animated)
{
    if (Running(_rightEnableAnimation))
        return;
    Cancel(_rightDisableAnimation);
    // Raises the alpha to full: from 0.4 the offset is +0.6.
    _rightEnableAnimation = AnimateRightGroup(0.0f, 1.0f - _sidebarRight.GetAlpha(), animated);
}

void GameView::DisableGameControls(bool animated)
{
    if (Running(_rightDisableAnimation))
        return;
    Cancel(_rightEnableAnimation);
    // Lowers the alpha to 0.4: from 1.0 the offset is -0.6.
    _rightDisableAnimation = AnimateRightGroup(0.0f, 0.4f - _sidebarRight.GetAlpha(), animated);
}

void GameView::ShowSimulationControls()
{
    _buttonPlay.SetChecked(true);
}

void GameView::HideSimulationControls()
{
    _buttonPlay.SetChecked(false);
}

// ---- Left sidebar: the pause menu ----

int GameView::MoveLeftSidebar(const UIPoint& position, bool animated)
{
    // Shown while they move; the next frame hides what has settled off the screen.
    _sidebarBackground.SetVisible(true);
    _sidebarButtonArea.SetVisible(true);
    // The level number shows only on chapter levels.
    _labelLevelNumber.SetVisible(_levelNumberShown);
    // A move that is not animated sets each member's x at once and returns 0, so no id is stored
    // and the caller sets the state itself.
    if (!animated)
    {
        for (View* view : _leftGroup)
            view->SetPosition(UIPoint(position.x, view->GetFrame().y));
        return 0;
    }
    SetLeftButtonsTouchable(false);
    AnimationParameters p = Timing(Interpolator::EASING_EASE_IN, 0.0f, 0.2f);
    // The offset is measured from the background's x, and the same offset moves the button area.
    p.frame.x = position.x - _sidebarBackground.GetFrame().x;
    return Animator::Instance()->Animate(_leftGroup, p, this);
}

int GameView::AnimateLeftAlpha(float dalpha)
{
    SetLeftButtonsTouchable(false);
    AnimationParameters p = Timing(Interpolator::EASING_EASE_IN, 0.0f, 0.2f);
    p.alpha = dalpha;
    return Animator::Instance()->Animate(_leftGroup, p, this);
}

void GameView::SetLeftButtonsTouchable(bool touchable)
{
    for (Button* b : {&_buttonPause, &_buttonMenu, &_buttonRestart, &_buttonSolutions,
                      static_cast<Button*>(&_buttonAudio)})
        b->SetInteraction(touchable);
    // The solutions button is touchable only while visible, which is in chapter levels.
    if (touchable)
        _buttonSolutions.SetInteraction(_buttonSolutions.IsVisible());
}

void GameView::OpenPauseMenu(bool animated)
{
    // A repeated animated open is ignored while one runs; a call that is not animated always goes
    // through.
    if (animated && Running(_openAnimation))
        return;
    Cancel(_closeAnimation);
    gw::GameState* state = State();
    // The audio button is checked when audio is off.
    if (state)
        _buttonAudio.SetChecked(!gw::SettingsUtils::AudioEnabled(*state));
    // The right sidebar slides out while the menu is open.
    HideGameControls(animated);
    _dimView.SetVisible(true);
    _dimView.SetAlpha(0.0f);
    _dimView.SetInteraction(true);
    // A dimmed (disabled) button area is restored to full alpha before opening.
    if (_sidebarButtonArea.GetAlpha() < 1.0f)
    {
        _sidebarButtonArea.SetAlpha(1.0f);
        _buttonPause.SetState(Button::BUTTON_STATE_NORMAL);
    }
    if (animated)
    {
        AnimationParameters dim = Keep(_dimView, Interpolator::EASING_LINEAR, 0.0f, 0.2f);
        dim.alpha = 0.5f;
        // Nothing tracks the dim fade, since it has no delegate.
        Animator::Instance()->Animate(&_dimView, dim, nullptr);
        _openAnimation = MoveLeftSidebar(_menuOpenPosition, true);
    }
    else
    {
        MoveLeftSidebar(_menuOpenPosition, false);
        _pauseMenuState = 0;
        _dimView.SetAlpha(0.5f);
        if (loadNews)
            loadNews();
    }
}

void GameView::ClosePauseMenu(bool animated)
{
    if (animated && Running(_closeAnimation))
        return;
    Cancel(_openAnimation);
    HideNewsPage();
    _dimView.SetVisible(true);
    _dimView.SetAlpha(0.5f);
    // The dim view stops catching touches at once, while it fades out.
    _dimView.SetInteraction(false);
    if (animated)
    {
        AnimationParameters dim = Keep(_dimView, Interpolator::EASING_LINEAR, 0.0f, 0.2f);
        dim.alpha = 0.0f;
        Animator::Instance()->Animate(&_dimView, dim, nullptr);
        _closeAnimation = MoveLeftSidebar(_menuClosedPosition, true);
    }
    else
    {
        MoveLeftSidebar(_menuClosedPosition, false);
        _pauseMenuState = 1;
    }
}

void GameView::ShowPauseMenu(bool animated)
{
    if (animated && Running(_showMenuAnimation))
        return;
    Cancel(_hideMenuAnimation);
    _dimView.SetVisible(true);
    // Showing from the open state hides the news page first.
    if (_pauseMenuState == 0)
        HideNewsPage();
    if (animated)
        _showMenuAnimation = MoveLeftSidebar(_menuClosedPosition, true);
    else
    {
        MoveLeftSidebar(_menuClosedPosition, false);
        _pauseMenuState = 2;
    }
}

void GameView::HidePauseMenu(bool animated)
{
    if (animated && Running(_hideMenuAnimation))
        return;
    Cancel(_showMenuAnimation);
    _dimView.SetVisible(true);
    _dimView.SetAlpha(0.0f);
    if (animated)
        _hideMenuAnimation = MoveLeftSidebar(_menuHiddenPosition, true);
    else
    {
        MoveLeftSidebar(_menuHiddenPosition, false);
        _pauseMenuState = 3;
    }
}

void GameView::EnablePauseMenu(bool animated)
{
    if (animated && Running(_enableMenuAnimation))
        return;
    Cancel(_disableMenuAnimation);
    _dimView.SetVisible(true);
    _dimView.SetAlpha(0.0f);
    if (animated)
        _enableMenuAnimation = AnimateLeftAlpha(1.0f - _sidebarButtonArea.GetAlpha());
    else
    {
        _sidebarButtonArea.SetAlpha(1.0f);
        _buttonPause.SetState(Button::BUTTON_STATE_NORMAL);
        _pauseMenuState = 2;
    }
}

void GameView::DisablePauseMenu(bool animated)
{
    if (animated && Running(_disableMenuAnimation))
        return;
    Cancel(_enableMenuAnimation);
    _dimView.SetVisible(true);
    _dimView.SetAlpha(0.0f);
    if (animated)
        _disableMenuAnimation = AnimateLeftAlpha(0.4f - _sidebarButtonArea.GetAlpha());
    else
    {
        _sidebarButtonArea.SetAlpha(0.6f);
        _buttonPause.SetState(Button::BUTTON_STATE_DISABLED);
        _pauseMenuState = 3;
    }
}

void GameView::HideNewsPage()
{
    if (hideNews)
        hideNews();
}

void GameView::ReturnFromSolutions(bool closedByBack)
{
    ClearGameSelection();
    // The news page comes back only when the solutions view was closed with back and the menu is
    // still open.
    if (closedByBack && _pauseMenuState == 0 && showNews)
        showNews();
}

bool GameView::IsPauseMenuSettledOpen() const
{
    // State 0 is set when the open slide ends, so this is true only after the menu has finished
    // opening and nothing is moving it away.
    return _pauseMenuState == 0 && !Running(_closeAnimation) && !Running(_hideMenuAnimation) &&
           !Running(_disableMenuAnimation);
}

// ---- Buttons ----

void GameView::ClearGameSelection()
{
    gw::GameState* state = State();
    if (!state)
        return;
    // An index of -1 selects nothing, and a marker count of 0 clears the hint marker.
    state->touchState.selectedObject = -1;
    state->visualWorldState.markerCount = 0;
    if (_controller)
        _controller->resetIdleTimer();
    gw::TutorialUtils::Stop(state->tutorialState, *state);
}

void GameView::ButtonAboutToBePressed(int)
{
    // The left buttons become untouchable as soon as a press begins, so no second button can act;
    // ButtonPressed makes them touchable again.
    SetLeftButtonsTouchable(false);
}

void GameView::ButtonPressed(int id)
{
    ClearGameSelection();
    HideLevelName(false);
    SetLeftButtonsTouchable(true);
    if (id == _buttonPlay.GetID())
    {
        // Code 5 reaches the controller only while the play button is interactable.
        if (_buttonPlay.IsInteractable() && _controller)
            _controller->handleButtonRelease(5);
    }
    else if (id == _buttonPause.GetID())
        PressPause();
    else if (id == _buttonMenu.GetID())
        PressMenu();
    else if (id == _buttonRestart.GetID())
        PressRestart();
    else if (id == _buttonSolutions.GetID())
    {
        HideNewsPage();
        if (Scene* scene = GetParentScene())
            scene->ShowView("SolutionsView", true);
    }
    else if (id == _buttonAudio.GetID())
        PressAudio();
    else
        ZO_ASSERT(false);
}

void GameView::PressPause()
{
    gw::GameState* state = State();
    // From closed or shown (states 1, 2) the button opens the menu; from open (0) it closes it and
    // resumes. In state 3 it does nothing. The tray's open state is remembered on opening and
    // restored on resume.
    if (_pauseMenuState == 1 || _pauseMenuState == 2)
    {
        _trayWasExtended = state && state->world.toolbox.open == 1;
        if (_controller)
            _controller->setLevelMenuState();
        OpenPauseMenu(true);
    }
    else if (_pauseMenuState == 0)
    {
        if (_controller)
            _controller->continuePlaying(false);
        ClosePauseMenu(true);
        EnableGameControls(true);
        HideNewsPage();
        if (_trayWasExtended && state)
            state->world.toolbox.open = 1;
        _trayWasExtended = false;
    }
}

void GameView::PressMenu()
{
    gw::GameState* state = State();
    // Without a state, the location is -1 and nothing is logged. A chapter level (index 0 or more)
    // and a location of -2 each log their own event.
    const int location = state ? state->locationInfo.index : -1;
    if (location >= 0)
        gw::AnalyticsUtils::LogEvent("Menu From Pause Menu", "LevelID", gw::GameStateUtils::CurrentLevelID());
    else if (location == -2)
        gw::AnalyticsUtils::LogEvent("Menu From WoW Pause Menu", "LevelID", gw::GameStateUtils::CurrentLevelID());
    HidePauseMenu(true);
    HideNewsPage();
    // For a chapter level, when showChapterComplete returns true this scene stays. Otherwise the
    // scene is popped.
    if (location >= 0 && showChapterComplete())
        return;
    SceneManager::Instance()->PopScene();
}

void GameView::PressRestart()
{
    // Both level-name animations are cancelled, finished and cleared before the restarted level's
    // name is shown at the end.
    for (int* id : {&_levelNameShowAnimation, &_levelNameHideAnimation})
    {
        if (*id != 0)
        {
            Animator::Instance()->CancelAnimation(*id);
            Animator::Instance()->FinishAnimation(*id);
        }
        *id = 0;
    }
    gw::GameState* state = State();
    const int location = state ? state->locationInfo.index : -1;
    if (location >= 0)
    {
        gw::AnalyticsUtils::Parameters parameters;
        parameters.put("LevelID", gw::GameStateUtils::CurrentLevelID());
        parameters.put("Customer_ID", "zunda");
        gw::AnalyticsUtils::LogEvent("Restart Chapter Level", parameters);
    }
    else if (location == -2)
        gw::AnalyticsUtils::LogEvent("Restart WoW Level", "LevelID", gw::GameStateUtils::CurrentLevelID());
    ClosePauseMenu(true);
    HideNewsPage();
    if (GameScene* scene = dynamic_cast<GameScene*>(GetParentScene()))
        scene->RestartLevel(true);
    ShowLevelName(true);
}

void GameView::PressAudio()
{
    gw::GameState* state = State();
    if (!state)
        return;
    // Toggles audio in the state, then tries to persist the change.
    gw::SettingsUtils::SetAudioState(*state, !gw::SettingsUtils::AudioEnabled(*state));
    try
    {
        gw::SettingsUtils::Save(state->settings);
    }
    catch (const io::IOException& e)
    {
        // The change stays for this run; the atomic save kept the old file.
        std::fprintf(stderr, "Settings not saved: %s\n", e.getMessage().format().c_str());
    }
    // The new setting is applied to the scene's audio system, if it has one.
    Scene* scene = GetParentScene();
    gw::AudioSystem* audio = scene ? scene->GetAudioSystem() : nullptr;
    if (audio)
    {
        if (gw::SettingsUtils::AudioEnabled(*state))
            gw::AudioSystemUtils::Unmute(*audio);
        else
            gw::AudioSystemUtils::Mute(*audio);
    }
}

} // namespace UI
