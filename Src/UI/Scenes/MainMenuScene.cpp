#include "Scenes/MainMenuScene.h"

#include "WDResourceProxy.h"

#include <App/GameApp.h>
#include <GameScreen/AudioSystem.h>

namespace UI
{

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
    if (app)
        app->playMusic(gw::AudioId::Theme);
    _view.SetRefresh();
    _view.Show(true);
}

} // namespace UI
