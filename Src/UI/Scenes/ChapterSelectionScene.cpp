#include "Scenes/ChapterSelectionScene.h"

#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"

#include <App/GameApp.h>
#include <GameScreen/AudioId.h>

#include <framework/App.h>

namespace UI
{

void ChapterSelectionScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (IsInitialized())
        return;
    Scene::Init(context, audioSystem);
    AttachSceneView(*_rootView, _view);
}

void ChapterSelectionScene::AboutToActivate()
{
    ResourceProxy::Instance()->Load(ResourceProxy::LOADING_GROUP_MENUS);
    Scene::AboutToActivate();
}

void ChapterSelectionScene::Activate()
{
    Scene::Activate();
    _view.Show(true);
    static_cast<GameApp*>(framework::App::get())->playMusic(gw::AudioId::Theme);
}

void ChapterSelectionScene::ActivationComplete()
{
    Scene::ActivationComplete();
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_GAME);
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_CHAPTER_COMPLETION);
}

void ChapterSelectionScene::InactivationComplete()
{
    Scene::InactivationComplete();
    _view.Hide(false);
}

} // namespace UI
