#include "Scenes/MainMenuScene.h"

#include "WDResourceProxy.h"

#include <App/GameApp.h>
#include <GameScreen/AudioSystem.h>

namespace UI
{

MainMenuScene::MainMenuScene() = default;

MainMenuScene::~MainMenuScene() = default;

void MainMenuScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (_initialized)
        return;
    Scene::Init(context, audioSystem);
    _view.Init(_rootView->GetFrame());
    _view.SetVisible(true);
    _rootView->AddSubview(_view);
}

void MainMenuScene::AboutToActivate()
{
    ResourceProxy::Instance()->Load(ResourceProxy::LOADING_GROUP_MENUS);
    Scene::AboutToActivate();
}

void MainMenuScene::Activate()
{
    Scene::Activate();
    // The menu music; the application's music and audio exist once the game is built.
    GameApp* app = framework::App::initialized() ? dynamic_cast<GameApp*>(framework::App::get()) : nullptr;
    if (app && app->getBackgroundMusic() && app->getAudioSystem())
        gw::BackgroundMusicUtils::Play(*app->getBackgroundMusic(), gw::AudioId::Theme, *app->getAudioSystem());
    _view.SetRefresh();
    _view.Show(true);
}

} // namespace UI
