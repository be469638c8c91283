#include "Scenes/MainMenuScene.h"

#include "WDResourceProxy.h"

#include <AppServices/AppServices.h>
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
    gw::AppServices* app = gw::AppServices::current();
    if (app)
        app->playMusic(gw::AudioId::Theme);
    _view.SetRefresh();
    _view.Show(true);
}

} // namespace UI
