/*
 * Connects the chapter level list view to the scene life cycle. Init attaches the view to the root
 * view once; a repeat call returns early. Activate and Inactivate open and close the view's
 * visible life, and the two Complete callbacks mark the span in which its thumbnails are held.
 * ActivationComplete unloads both loading groups before it requests the thumbnails.
 */
#include "Scenes/LevelSelectionScene.h"

#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"

#include <AppServices/AppServices.h>
#include <GameScreen/AudioId.h>


namespace UI
{

void LevelSelectionScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (IsInitialized())
        return;
    Scene::Init(context, audioSystem);
    AttachSceneView(*_rootView, _view);
}

void LevelSelectionScene::Activate()
{
    Scene::Activate();
    gw::AppServices::get().playMusic(gw::AudioId::Theme);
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
    // Nothing of a covered list is seen: its numbers pulse again from the
    // refresh of its next activation.
    _view.StopPulses();
}

} // namespace UI
