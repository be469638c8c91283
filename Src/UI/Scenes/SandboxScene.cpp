/*
 * Connects the editor and level-sharing views to the game screen controller and to the scene
 * stack. Init builds both views on the root view's frame, with the sharing view hidden, and hands
 * them a controller that was set beforehand. Activation makes the scene the controller's delegate
 * and switches to the game music. The scene leaves its transition states only when the editor
 * view's show or hide animation reports back, and a repeated overlay request does nothing.
 */
#include "Scenes/SandboxScene.h"

#include <AppServices/AppServices.h>
#include <GameScreen/AudioId.h>
#include <Simulation/GameState.h>
#include <Simulation/WorldState.h>

#include <lang/assert.h>

namespace UI
{

// _overlay starts at -1, so the first ShowOverlay call is never taken for a repeat, whatever its
// type.
SandboxScene::SandboxScene() : _overlay(-1), _controller(nullptr), _lastState(gw::GameScreenState::Start)
{
}

void SandboxScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (_initialized)
        return;
    Scene::Init(context, audioSystem);
    const UIRect frame = _rootView->GetFrame();
    _sandboxView.Init(frame);
    _sandboxView.SetVisible(true);
    _sharingView.Init(frame);
    _sharingView.SetVisible(false);
    _rootView->AddSubview(_sandboxView);
    _rootView->AddSubview(_sharingView);
    // A controller that was set before Init is passed again here, now that both views are built.
    if (_controller)
        SetGame(_controller);
}

void SandboxScene::SetGame(GameScreenController* controller)
{
    _controller = controller;
    _sandboxView.SetGame(controller);
    _sharingView.SetGame(controller);
}

void SandboxScene::SetGameMode(int mode)
{
    // Without a controller the mode is dropped, not stored for later.
    if (_controller)
        _controller->setMode(static_cast<GameMode::Enum>(mode));
}

bool SandboxScene::IsSharing() const
{
    return _sharingView.IsVisible();
}

void SandboxScene::Activate()
{
    Scene::Activate();
    if (_controller)
        _controller->SetDelegate(this);
    _sandboxView.Show(true);
    if (gw::AppServices* app = gw::AppServices::current())
    {
        // The current music is stopped before the game music is started.
        app->stopMusic();
        app->playMusic(gw::AudioId::Music);
    }
}

void SandboxScene::Inactivate()
{
    Scene::Inactivate();
    _sandboxView.Hide(true);
    if (gw::AppServices* app = gw::AppServices::current())
        app->stopMusic();
}

void SandboxScene::AnimationFinished(int id)
{
    if (id == 0)
        return;
    // Only the editor view's own fade ids move the scene state, and the state is set before the
    // matching Complete callback runs.
    if (id == _sandboxView.GetShowAnimation())
    {
        SetState(SCENE_STATE_ACTIVE);
        ActivationComplete();
    }
    else if (id == _sandboxView.GetHideAnimation())
    {
        SetState(SCENE_STATE_INACTIVE);
        InactivationComplete();
    }
}

void SandboxScene::Update(float dt)
{
    ZO_ASSERT(GetState() < 4 && "false");
    if (_rootView)
        _rootView->Update(dt);
}

void SandboxScene::ShowOverlay(GameOverlayType type)
{
    if (type == _overlay)
        return;
    _overlay = type;
    switch (type)
    {
    case 1:
        _sandboxView.HideLeftPanel(true);
        _sandboxView.HideGameControls(false);
        break;
    case 2:
        _sandboxView.HideLeftPanel(false);
        _sandboxView.HideGameControls(false);
        break;
    case 8:
        _sandboxView.ShowSimulationControls();
        break;
    case 10:
    {
        // Back from a test run: every piece can be moved again.
        gw::AppServices* app = gw::AppServices::current();
        if (gw::GameState* state = app ? app->getGameState() : nullptr)
            gw::WorldStateUtils::MarkAllObjectsNotFixed(state->world);
        _sandboxView.ShowGameControls(true);
        _sandboxView.HideSimulationControls();
        break;
    }
    default:
        // The editor has nothing to show for the game screen's other overlays.
        break;
    }
}

void SandboxScene::DisableGameUI()
{
    _sandboxView.HideLeftPanel(false);
    _sandboxView.HideGameControls(false);
}

void SandboxScene::EnableGameUI()
{
    _sandboxView.ShowLeftPanel(false);
    _sandboxView.ShowGameControls(false);
    _sandboxView.HideInstructions();
}

} // namespace UI
