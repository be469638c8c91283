#ifndef UI_SANDBOXSCENE_H
#define UI_SANDBOXSCENE_H

#include "Scenes/LevelLoadingTargets.h"
#include "Views/LevelSharingView.h"
#include "Views/SandboxView.h"
#include "WDAnimator.h"
#include "WDScene.h"

#include <GameScreen/GameScreenController.h>

namespace UI
{

/**
 * The level editor, "SandboxScene": the editor view, with the level-sharing
 * dialog above it (hidden until the editor view opens it). While active it is the
 * controller's delegate and turns the controller's overlays into changes of
 * the editor view; it finishes activating and inactivating when the editor
 * view's 0.3 s fade ends. Pausing the application does nothing to the
 * editor. Main thread only.
 */
class SandboxScene : public Scene, public AnimatorDelegate, public GameControllerDelegate, public GameModeTarget
{
public:
    SandboxScene();

    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    void Update(float dt) override;
    void Activate() override;
    void Inactivate() override;
    lang::String GetName() const override { return "SandboxScene"; }

    void AnimationStarted(int) override {}
    void AnimationFinished(int id) override;
    void GameStateChanged(gw::GameScreenState::Enum state) override { _lastState = state; }
    void ShowOverlay(GameOverlayType type) override;
    void DisableGameUI() override;
    void EnableGameUI() override;

    void SetGame(GameScreenController* controller);
    void SetGameMode(int mode) override;
    /** While the level-sharing dialog is open. */
    bool IsSharing() const;

    SandboxView& GetSandboxView() { return _sandboxView; }
    LevelSharingView& GetSharingView() { return _sharingView; }
    GameScreenController* GetGame() const { return _controller; }
    int GetCurrentOverlay() const { return _overlay; }
    gw::GameScreenState::Enum GetLastState() const { return _lastState; }

private:
    int _overlay;
    SandboxView _sandboxView;
    LevelSharingView _sharingView;
    GameScreenController* _controller;
    gw::GameScreenState::Enum _lastState;
};

} // namespace UI

#endif
