#ifndef UI_GAMESCENE_H
#define UI_GAMESCENE_H

#include "Scenes/LevelLoadingTargets.h"
#include "Views/GameTutorialView.h"
#include "Views/GameView.h"
#include "Views/LevelCompletedView.h"
#include "Views/NewsPage.h"
#include "Views/SolutionsView.h"
#include "WDAnimator.h"
#include "WDScene.h"

#include <GameScreen/GameScreenController.h>

namespace UI
{

/**
 * The game screen, "GameScene": the game view, the tutorial hand, the
 * results and the solutions stacked in its root view. While active it is
 * the controller's delegate and turns screen states and overlays into view
 * changes; it finishes activating and inactivating when the game view's
 * 0.3 s fade ends. Main thread only.
 */
class GameScene : public Scene, public AnimatorDelegate, public GameControllerDelegate, public GameModeTarget
{
public:
    GameScene();

    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    void SetPaused(bool paused) override;
    void Update(float dt) override;
    void Activate() override;
    void Inactivate() override;
    lang::String GetName() const override { return "GameScene"; }

    void LevelCompletionStarted() override;
    void AnimationStarted(int) override {}
    void AnimationFinished(int id) override;
    void GameStateChanged(gw::GameScreenState::Enum state) override { _lastState = state; }
    void ShowOverlay(GameOverlayType type) override;
    void DisableGameUI() override;
    void EnableGameUI() override;

    void SetGame(GameScreenController* controller);
    void SetGameMode(int mode) override;

    void PlayNextLevel();
    void ReplayLevel();
    void RestartLevel(bool keepFixed);
    void ReturnFromSolutions(bool closedByBack);

    GameView& GetGameView() { return _gameView; }
    GameTutorialView& GetTutorialView() { return _tutorialView; }
    LevelCompletedView& GetResultsView() { return _resultsView; }
    SolutionsView& GetSolutionsView() { return _solutionsView; }
    NewsPage& GetNewsPage() { return _newsPage; }
    GameScreenController* GetGame() const { return _controller; }
    int GetCurrentOverlay() const { return _overlay; }
    bool HasLevelCompletionStarted() const { return _levelCompletionStarted; }

private:
    int _overlay;
    GameView _gameView;
    GameTutorialView _tutorialView;
    LevelCompletedView _resultsView;
    SolutionsView _solutionsView;
    // After the game view: it goes first and takes its steps out of the view.
    NewsPage _newsPage;
    GameScreenController* _controller;
    gw::GameScreenState::Enum _lastState;
    bool _levelCompletionStarted;
};

} // namespace UI

#endif
