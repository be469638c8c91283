/*
 * Connects the game screen's views to the game controller. SetGame hands the controller to the
 * views and turns on the tutorials, and Activate makes the scene the controller's delegate. The
 * delegate calls (screen state, overlays, level completion) then become view changes. The game
 * view's show and hide animations finish activation and inactivation. _levelCompletionStarted is
 * set by LevelCompletionStarted and cleared by Init and by the play, replay and restart actions.
 * While it is set, pausing does not toggle the simulation.
 */
#include "Scenes/GameScene.h"

#include <AppServices/AppServices.h>
#include <GameScreen/AudioId.h>
#include <Simulation/GameState.h>

#include <lang/assert.h>

#include <cstdio>

namespace UI
{

// -1 means no overlay yet, so the first ShowOverlay with a real type is never skipped.
GameScene::GameScene()
    : _overlay(-1), _controller(nullptr), _lastState(gw::GameScreenState::Start), _levelCompletionStarted(false)
{
}

void GameScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    // The views are built only on the first Init; later calls just clear the completion flag.
    if (!_initialized)
    {
        Scene::Init(context, audioSystem);
        const UIRect frame = _rootView->GetFrame();
        _gameView.Init(frame);
        _gameView.SetVisible(true);
        _newsPage.Attach(_gameView);
        _tutorialView.Init(frame);
        _tutorialView.SetVisible(false);
        _resultsView.Init(frame);
        _resultsView.SetVisible(false);
        _solutionsView.Init(frame);
        _solutionsView.SetVisible(false);
        _rootView->AddSubview(_gameView);
        _rootView->AddSubview(_tutorialView);
        _rootView->AddSubview(_resultsView);
        _rootView->AddSubview(_solutionsView);
        // A controller given before Init reached views that were not set up yet, so it is passed
        // again.
        if (_controller)
            SetGame(_controller);
    }
    _levelCompletionStarted = false;
}

void GameScene::SetGame(GameScreenController* controller)
{
    _controller = controller;
    _gameView.SetGame(controller);
    _resultsView.SetGame(controller);
    _solutionsView.SetGame(controller);
    if (controller)
        controller->setLevelCompletionPopupMaxHalfSize(_gameView.GetWeloPopupHalfsize());
    // The game screen plays the first chapter's scripted tutorials: the
    // controller runs them only while the game state's switch is on, and
    // nothing else turns it on.
    gw::AppServices* app = gw::AppServices::current();
    if (gw::GameState* state = app ? app->getGameState() : nullptr)
        state->tutorialEnabled = true;
}

void GameScene::SetGameMode(int mode)
{
    if (_controller)
        _controller->setMode(static_cast<GameMode::Enum>(mode));
}

void GameScene::Activate()
{
    Scene::Activate();
    if (_controller)
        _controller->SetDelegate(this);
    _gameView.Show(true);
    if (gw::AppServices* app = gw::AppServices::current())
    {
        app->stopMusic();
        app->playMusic(gw::AudioId::Music);
    }
}

void GameScene::Inactivate()
{
    Scene::Inactivate();
    _gameView.Hide(true);
    if (gw::AppServices* app = gw::AppServices::current())
        app->stopMusic();
}

void GameScene::AnimationFinished(int id)
{
    if (id == 0)
        return;
    // Only the game view's own fades move the scene's state; any other id does nothing.
    if (id == _gameView.GetShowAnimation())
    {
        SetState(SCENE_STATE_ACTIVE);
        ActivationComplete();
    }
    else if (id == _gameView.GetHideAnimation())
    {
        SetState(SCENE_STATE_INACTIVE);
        InactivationComplete();
        _resultsView.Hide(true);
    }
}

void GameScene::Update(float dt)
{
    ZO_ASSERT(GetState() < 4 && "false");
    if (_rootView)
        _rootView->Update(dt);
}

void GameScene::SetPaused(bool paused)
{
    // Resuming does nothing here; only a pause with a controller acts.
    if (!paused || !_controller)
        return;
    if (_lastState == gw::GameScreenState::Simulation)
    {
        // While the completion runs, the simulation keeps going and no pause menu opens.
        if (_levelCompletionStarted)
            return;
        _controller->toggleSimulation();
    }
    else if (_lastState == gw::GameScreenState::SetUp)
    {
        // Frames that only settle the set-up, outside any frame of the
        // program: drawn, they would go straight over the picture the
        // window shows (the world without the views over it). The next
        // frame draws what they left.
        struct NoDrawing
        {
            bool& rendering;
            const bool was;
            ~NoDrawing() { rendering = was; }
        } noDrawing{_controller->m_renderingEnabled, _controller->m_renderingEnabled};
        _controller->m_renderingEnabled = false;
        // Two zero-length frames settle the set-up, one before and one after the held items are
        // released.
        _controller->doFrame(0.0f);
        _gameView.ClearGameSelection();
        _controller->releaseHeldItems();
        _controller->doFrame(0.0f);
    }
    else
        return;
    // Both the simulation case and the set-up case end here, with the level menu state and the
    // pause menu.
    _controller->setLevelMenuState();
    _gameView.OpenPauseMenu(false);
}

void GameScene::LevelCompletionStarted()
{
    _gameView.startLevelCompleted();
    _levelCompletionStarted = true;
}

void GameScene::ShowOverlay(GameOverlayType type)
{
    if (type == _overlay)
        return;
    _overlay = type;
    // -1 only makes the scene forget the last overlay.
    if (type == -1)
        return;
    // Without a controller the mode counts as 0, so type 1 shows the tutorial hand.
    const int mode = _controller ? _controller->getMode() : 0;
    switch (type)
    {
    case 1:
        if (mode == 0)
            _tutorialView.Show(true);
        else
            _tutorialView.Hide(false);
        break;
    case 2:
        _gameView.HidePauseMenu(false);
        _gameView.HideGameControls(false);
        break;
    case 3:
        _resultsView.SetLevelImproved(_controller && _controller->wasLevelImproved());
        // Modes 2 and 3 are the ones the loading screen sets for downloaded or featured levels and
        // for a friend's solution.
        _resultsView.SetDisableShare(mode == 2 || mode == 3);
        _resultsView.Show(true);
        _gameView.HideLevelCompleteStartAnim();
        break;
    case 7:
    case 10:
        _gameView.ShowPauseMenu(true);
        _gameView.ShowGameControls(true);
        _gameView.HideSimulationControls();
        break;
    case 8:
        _gameView.HidePauseMenu(true);
        _gameView.ShowSimulationControls();
        break;
    default:
        // An unknown type is only logged; _overlay still keeps the new value.
        std::printf("Unhandled overlayType %i\n", type);
        break;
    }
}

void GameScene::DisableGameUI()
{
    _gameView.DisablePauseMenu(false);
    _gameView.DisableGameControls(false);
}

void GameScene::EnableGameUI()
{
    _gameView.EnablePauseMenu(false);
    _gameView.EnableGameControls(false);
}

void GameScene::PlayNextLevel()
{
    _gameView.ShowPauseMenu(true);
    _gameView.ShowGameControls(true);
    if (_controller)
        _controller->PlayNextLevel();
    _gameView.UpdateLevelInfo();
    _gameView.ShowLevelName(true);
    _levelCompletionStarted = false;
}

void GameScene::ReplayLevel()
{
    _gameView.ShowPauseMenu(true);
    _gameView.ShowGameControls(true);
    if (_controller)
    {
        // The level goes on and is then paused right away.
        _controller->continuePlaying(true);
        _controller->setPaused(true);
    }
    _levelCompletionStarted = false;
}

void GameScene::RestartLevel(bool keepFixed)
{
    _gameView.ShowPauseMenu(true);
    _gameView.ShowGameControls(true);
    // Does nothing if overlay 1 is already current, so the tutorial view is not shown again.
    ShowOverlay(1);
    gw::AppServices* app = gw::AppServices::current();
    gw::GameState* state = app ? app->getGameState() : nullptr;
    // The toolbox opens in every mode but 3, and also when there is no controller.
    if (state && (!_controller || _controller->getMode() != 3))
        state->world.toolbox.open = 1;
    if (_controller)
        _controller->restartLevel(keepFixed);
    _levelCompletionStarted = false;
}

void GameScene::ReturnFromSolutions(bool closedByBack)
{
    _resultsView.ReturnFromSolutions(closedByBack);
    _gameView.ReturnFromSolutions(closedByBack);
}

} // namespace UI
