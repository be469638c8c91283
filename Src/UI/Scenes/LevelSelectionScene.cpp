#include "Scenes/LevelSelectionScene.h"

#include "Scenes/MenuHooks.h"
#include "WDResourceProxy.h"

namespace UI
{

void LevelSelectionScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (IsInitialized())
        return;
    Scene::Init(context, audioSystem);
    _view.Init(_rootView->GetFrame());
    _view.SetVisible(true);
    _rootView->AddSubview(_view);
}

void LevelSelectionScene::Activate()
{
    Scene::Activate();
    PlayMenuMusic();
    _view.RequestRefresh();
    _view.Show(true);
}

void LevelSelectionScene::Inactivate()
{
    Scene::Inactivate();
    _view.Hide(false);
}

void LevelSelectionScene::ActivationComplete()
{
    Scene::ActivationComplete();
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_GAME);
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_CHAPTER_COMPLETION);
    _view.RequestThumbs();
}

void LevelSelectionScene::InactivationComplete()
{
    Scene::InactivationComplete();
    _view.PurgeThumbs();
}

} // namespace UI
