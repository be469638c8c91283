/*
 * Runs the chapter-selection screen's life cycle. The menus group is loaded before activation, and
 * the view is shown with the menu music. The game and chapter-completion groups are released once
 * activation ends, and the view is hidden without animation after leaving.
 */
#include "Scenes/ChapterSelectionScene.h"

#include "Views/ChapterSelectionView.h"
#include "Views/MainMenuView.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"

#include <AppServices/AppServices.h>
#include <GameScreen/AudioId.h>


namespace UI
{

void ChapterSelectionScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    // Later calls do nothing, so the view is attached and the hook installed once per
    // initialisation.
    if (IsInitialized())
        return;
    Scene::Init(context, audioSystem);
    AttachSceneView(*_rootView, _view);
    // The main menu's play button turns to the featured book when new
    // featured levels wait.
    MainMenuView::FeaturedLevelsCheck() = [](View* view) {
        if (auto* chapters = dynamic_cast<ChapterSelectionView*>(view))
            if (chapters->NewFeaturedLevelsAvailable())
                chapters->ScrollToPage(4);
    };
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
    gw::AppServices::get().playMusic(gw::AudioId::Theme);
}

void ChapterSelectionScene::ActivationComplete()
{
    Scene::ActivationComplete();
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_GAME);
    // Released here, after the screen is fully up, so a chapter-complete screen below it has
    // already left.
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_CHAPTER_COMPLETION);
}

void ChapterSelectionScene::InactivationComplete()
{
    Scene::InactivationComplete();
    _view.Hide(false);
}

} // namespace UI
