/*
 * Runs the own-levels list view through the scene life cycle. The view is attached to the root
 * view once, refreshed, shown animated and given the menu theme on each activation. The game group
 * is released once the show has finished, and the view is hidden, animated, only after
 * inactivation has completed.
 */
#include "Scenes/MyWidgetronsScene.h"

#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"

#include <App/GameApp.h>
#include <GameScreen/AudioId.h>

#include <framework/App.h>

namespace UI
{

void MyWidgetronsScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (IsInitialized())
        return;
    Scene::Init(context, audioSystem);
    AttachSceneView(*_rootView, _view);
}

void MyWidgetronsScene::Activate()
{
    Scene::Activate();
    _view.RequestRefresh();
    _view.Show(true);
    static_cast<GameApp*>(framework::App::get())->playMusic(gw::AudioId::Theme);
}

void MyWidgetronsScene::ActivationComplete()
{
    Scene::ActivationComplete();
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_GAME);
}

void MyWidgetronsScene::InactivationComplete()
{
    Scene::InactivationComplete();
    _view.Hide(true);
}

} // namespace UI
