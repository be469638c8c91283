/*
 * Shows a chapter's begin or end comic once. showChapterComic checks and sets the chapter's
 * Visited or Finished flag, loads the comic's group and hands the chapter to ComicScene.
 * ComicScene owns a ComicView built from the comic's settings and releases every comic group after
 * leaving the screen. setComicView may run before Init; Init then adds the comic already built.
 */
#include "Scenes/ComicScene.h"

#include "Views/ComicView.h"
#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <AppServices/AppServices.h>
#include <GameScreen/AudioId.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfo.h>

#include <lang/Format.h>

namespace UI
{

bool showChapterComic(ChapterComicType::Enum type)
{
    gw::GameState& state = AppGameState();
    const int chapter = state.locationInfo.index;
    if (chapter < 0 || chapter >= gw::BuiltInChapterCount)
        return false;
    ResourceProxy* proxy = ResourceProxy::Instance();
    ResourceProxy::LoadingGroup group;
    bool* seen;
    if (type == ChapterComicType::BEGIN_COMIC)
    {
        // The groups go by chapter: chapter 2 loads LOADING_GROUP_COMIC_BEGIN_1 + 2, so the begin
        // groups and the end groups must each be consecutive in chapter order.
        group = static_cast<ResourceProxy::LoadingGroup>(ResourceProxy::LOADING_GROUP_COMIC_BEGIN_1 + chapter);
        seen = &state.locationState.visited;
    }
    else if (type == ChapterComicType::END_COMIC)
    {
        group = static_cast<ResourceProxy::LoadingGroup>(ResourceProxy::LOADING_GROUP_COMIC_END_1 + chapter);
        seen = &state.locationState.finished;
    }
    else
    {
        return false;
    }
    // A seen comic loads nothing; the flag is set only after a successful push.
    if (*seen)
        return false;
    proxy->Load(group);
    if (type == ChapterComicType::END_COMIC)
        proxy->Load(ResourceProxy::LOADING_GROUP_MENUS);

    SceneManager* manager = SceneManager::Instance();
    ComicScene* scene = dynamic_cast<ComicScene*>(manager->GetScene("ComicScene"));
    if (!scene)
    {
        // Only the comic group is released; the menus group loaded for an end comic stays loaded.
        proxy->Unload(group);
        if (type == ChapterComicType::END_COMIC)
            gw::AppServices::get().playMusic(gw::AudioId::Theme);
        return false;
    }
    scene->setComicView(type, chapter);
    manager->PushScene("ComicScene");
    *seen = true;
    SaveChapterProgressOrLog(state);
    return true;
}

ComicScene::~ComicScene()
{
    delete _comicView;
}

void ComicScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (IsInitialized())
        return;
    Scene::Init(context, audioSystem);
    if (_comicView)
    {
        _comicView->SetVisible(true);
        _rootView->AddSubview(*_comicView);
    }
}

void ComicScene::DeInit()
{
    Scene::DeInit();
    // Deleted after the base call; the nullptr keeps the destructor from deleting it a second
    // time.
    delete _comicView;
    _comicView = nullptr;
}

void ComicScene::Activate()
{
    Scene::Activate();
    if (_comicView)
        _comicView->Show(true);
}

void ComicScene::InactivationComplete()
{
    Scene::InactivationComplete();
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_ALL_COMICS);
}

void ComicScene::setComicView(ChapterComicType::Enum type, int chapter)
{
    lang::String name;
    // The number is chapter + 1: chapter 0's end comic reads its layout from "ComicViewEnd1".
    if (type == ChapterComicType::BEGIN_COMIC)
        name = lang::Format("ComicViewBegin{0}", chapter + 1).format();
    else if (type == ChapterComicType::END_COMIC)
        name = lang::Format("ComicViewEnd{0}", chapter + 1).format();
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("ComicScene", name);
    if (_comicView)
    {
        // The old comic leaves the root view before it is deleted, so the root never holds a freed
        // subview.
        if (_rootView)
            _rootView->RemoveSubview(*_comicView);
        delete _comicView;
        _comicView = nullptr;
    }
    _comicView = new ComicView;
    _comicView->SetViewName(name);
    // Without a root view the comic gets an empty frame, and Init adds it later.
    _comicView->Init(_rootView ? _rootView->GetFrame() : UIRect(), layout);
    _comicView->SetComicType(type);
    _comicView->SetVisible(true);
    if (_rootView)
        _rootView->AddSubview(*_comicView);
}

} // namespace UI
