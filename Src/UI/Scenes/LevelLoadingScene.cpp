/*
 * Runs the loading screen between the menus and a level. SetLoadingLocation must be called before
 * the scene is pushed. Activate starts the view's 0.7 s timer animation, and ActivationComplete
 * runs Load, which swaps loading groups, prepares the level and sets the target scene's game mode.
 * When the timer ends, the view routes to the scene for the location. A failed load resets the
 * location, so the timer's end pops back to the screen below, and the list that failed is told.
 * Inactivation and DeInit clear the location again.
 */
#include "Scenes/LevelLoadingScene.h"

#include "Scenes/LevelLoadingTargets.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <AppServices/AnalyticsUtils.h>
#include <AppServices/AppServices.h>
#include <DataDictionary/DataDictionary.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameState.h>
#include <Simulation/GameStateUtils.h>
#include <Simulation/Levels/LevelInfoUtils.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>

#include <io/IOException.h>

#include <cstdio>

namespace UI
{

namespace
{

const float ShowSeconds = 0.7f;

// Does nothing when the scene is missing or takes no game mode.
void setGameMode(const char* sceneName, int mode)
{
    if (GameModeTarget* target = dynamic_cast<GameModeTarget*>(SceneManager::Instance()->GetScene(sceneName)))
        target->SetGameMode(mode);
}

void showParsingError(const char* sceneName)
{
    // Likewise silent when the list scene is missing or cannot show the error.
    if (ParsingErrorTarget* target = dynamic_cast<ParsingErrorTarget*>(SceneManager::Instance()->GetScene(sceneName)))
        target->ShowParsingError();
}

void enterGame()
{
    // The menus group goes out before the game group comes in.
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_MENUS);
    ResourceProxy::Instance()->Load(ResourceProxy::LOADING_GROUP_GAME);
}

// Saves are best effort here: a full disc must not stop the level from
// starting; the failed file keeps its previous content.
void reportSaveFailure(const char* what, const io::IOException& e)
{
    // Only logs: the caller goes on as if the save had worked.
    std::fprintf(stderr, "cannot save the %s: %s\n", what, e.getMessage().format().c_str());
}

} // namespace

LevelLoadingView::LevelLoadingView() : m_showAnimation(0)
{
}

LevelLoadingView::~LevelLoadingView()
{
    // A pending timer is cancelled, so the animator does not call back into a destroyed view.
    if (m_showAnimation != 0)
        if (Animator* animator = Animator::ExistingInstance())
            animator->CancelAnimation(m_showAnimation);
}

bool LevelLoadingView::KeyDown(const Event&)
{
    // Every key is taken while loading, so none reaches the screen below.
    return true;
}

void LevelLoadingView::Init(const UIRect& frame)
{
    View::Init(frame);
    Containers::DataDictionary* layout = ResourceProxy::Instance()->GetSettings("LevelLoadingScene", "LevelLoadingView");
    m_background.SetViewName("Background");
    m_text.SetViewName("LoadingText");
    // Without its layout (or a part of it) the screen is an empty but
    // working timer.
    if (layout)
    {
        m_background.Init(layout);
        AddSubview(m_background);
        // The text is added only when LabelLoading is a dictionary; a missing or other-typed entry
        // leaves the screen without text.
        if (layout->GetValueType("LabelLoading") == Containers::OBJECT_TYPE_DICTIONARY)
        {
            m_text.Init(layout->GetValueDictionary("LabelLoading"));
            AddSubview(m_text);
        }
    }
    UpdateViewAnchors(true, true);
}

void LevelLoadingView::Show(bool)
{
    SetVisible(true);
    // Every target value equals the current one, so the animation changes nothing visible and only
    // measures ShowSeconds.
    AnimationParameters target;
    target.frame = GetFrame();
    target.angle = GetAngle();
    target.alpha = GetAlpha();
    target.scale = GetScale();
    target.pivot = GetPivot();
    target.easing = 0;
    target.delay = 0.f;
    target.duration = ShowSeconds;
    target.repeat = 1;
    // The view is its own delegate, so AnimationFinished receives this id.
    m_showAnimation = Animator::Instance()->Animate(this, target, this);
}

// Left empty: the view stays as it is while the scene leaves.
void LevelLoadingView::Hide(bool)
{
}

void LevelLoadingView::AnimationFinished(int identifier)
{
    if (identifier != m_showAnimation)
        return;
    // Cleared first, so the destructor does not cancel a finished animation.
    m_showAnimation = 0;
    LevelLoadingScene* scene = dynamic_cast<LevelLoadingScene*>(GetParentScene());
    if (!scene)
        return;
    SceneManager* manager = SceneManager::Instance();
    switch (scene->GetLoadingLocation())
    {
    case LevelLoadingScene::LOCATION_NONE:
    default:
        // Nothing was loaded (also for a location that does not exist):
        // back to the screen below, never stuck on the loading screen.
        manager->PopScene();
        break;
    case LevelLoadingScene::LOCATION_BACK_TO_MENUS:
        // When the pop to the chapter selection fails, the chapter selection is pushed instead.
        if (!manager->PopScenesUntil("ChapterSelectionScene"))
            manager->PushScene("ChapterSelectionScene");
        break;
    case LevelLoadingScene::LOCATION_OWN_LEVEL:
    case LevelLoadingScene::LOCATION_NEW_OWN_LEVEL:
        // Both own-level cases open on SandboxScene, which Load set to mode 1.
        manager->RemoveScene("SandboxScene");
        manager->PushScene("SandboxScene");
        break;
    case LevelLoadingScene::LOCATION_CHAPTER_LEVEL:
    case LevelLoadingScene::LOCATION_DOWNLOADED_LEVEL:
    case LevelLoadingScene::LOCATION_FEATURED_LEVEL:
    case LevelLoadingScene::LOCATION_OWN_SOLUTION:
    case LevelLoadingScene::LOCATION_FRIEND_SOLUTION:
        // Every level and solution case opens on GameScene, in the mode Load chose.
        manager->RemoveScene("GameScene");
        manager->PushScene("GameScene");
        break;
    }
}

// The same values Reset gives, so a scene activated without a location pops itself.
LevelLoadingScene::LevelLoadingScene() : m_view(), m_location(LOCATION_NONE), m_index(-1), m_name()
{
}

LevelLoadingScene::~LevelLoadingScene()
{
    // m_view is a member, so it is taken out of the root view before it is destroyed.
    if (_rootView)
        _rootView->RemoveSubview(m_view);
}

void LevelLoadingScene::Init(gr::Context* context, gw::AudioSystem* audioSystem)
{
    if (IsInitialized())
        return;
    Scene::Init(context, audioSystem);
    m_view.Init(_rootView->GetFrame());
    m_view.SetVisible(true);
    _rootView->AddSubview(m_view);
}

void LevelLoadingScene::DeInit()
{
    Scene::DeInit();
    Reset();
}

void LevelLoadingScene::Activate()
{
    Scene::Activate();
    // Show ignores its argument and always starts the timer.
    m_view.Show(false);
    gw::AppServices::get().stopMusic();
}

void LevelLoadingScene::Inactivate()
{
    Scene::Inactivate();
    m_view.Hide(false);
}

void LevelLoadingScene::ActivationComplete()
{
    Scene::ActivationComplete();
    // Load runs only after activation completes, while the loading screen is up.
    Load();
}

void LevelLoadingScene::InactivationComplete()
{
    Scene::InactivationComplete();
    Reset();
}

void LevelLoadingScene::SetLoadingLocation(int location, int index, const std::string& name)
{
    m_location = location;
    m_index = index;
    // Converted from std::string to lang::String.
    m_name = name.c_str();
}

void LevelLoadingScene::Reset()
{
    m_location = LOCATION_NONE;
    m_index = -1;
    m_name = lang::String();
}

void LevelLoadingScene::Load()
{
    switch (m_location)
    {
    case LOCATION_CHAPTER_LEVEL:
        enterGame();
        // A chapter level that cannot be selected is reported to no list scene.
        if (!gw::AppServices::get().selectLevel(m_index, true))
        {
            LoadingFailed(nullptr);
            return;
        }
        setGameMode("GameScene", 0);
        SaveChapterStart();
        break;
    case LOCATION_OWN_LEVEL:
    {
        enterGame();
        gw::GameState& state = *gw::AppServices::get().getGameState();
        if (!gw::LevelLayoutUtils::LoadLevel(state, m_name, m_index, false))
        {
            LoadingFailed("MyWidgetronsScene");
            return;
        }
        // The index is set only once the level has loaded.
        state.levelInfo.index = m_index;
        setGameMode("SandboxScene", 1);
        break;
    }
    case LOCATION_NEW_OWN_LEVEL:
        enterGame();
        if (!StartNewOwnLevel())
            LoadingFailed("MyWidgetronsScene");
        break;
    case LOCATION_DOWNLOADED_LEVEL:
    case LOCATION_FEATURED_LEVEL:
        enterGame();
        if (!gw::AppServices::get().selectLevel(m_index, false))
        {
            // Each kind reports the error to its own list scene.
            LoadingFailed(m_location == LOCATION_DOWNLOADED_LEVEL ? "ZorizOvIrozezorirScene" : "FeaturedLevelsScene");
            return;
        }
        setGameMode("GameScene", 2);
        break;
    case LOCATION_OWN_SOLUTION:
    case LOCATION_FRIEND_SOLUTION:
    {
        const bool own = m_location == LOCATION_OWN_SOLUTION;
        // An own solution plays in mode 0, a friend's in mode 3; the mode is set before the world
        // is built.
        setGameMode("GameScene", own ? 0 : 3);
        gw::AppServices::get().createWorldFromSolution(m_name, own);
        gw::AppServices::get().getGameState()->levelInfo.index = m_index;
        break;
    }
    case LOCATION_BACK_TO_MENUS:
        // The reverse of enterGame.
        ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_GAME);
        ResourceProxy::Instance()->Load(ResourceProxy::LOADING_GROUP_MENUS);
        break;
    default:
        // Nothing to load (a loading scene reached by a pop): it pops itself.
        break;
    }
}

void LevelLoadingScene::LoadingFailed(const char* listScene)
{
    // Resetting to LOCATION_NONE makes the timer's end pop the loading screen instead of entering
    // the failed level.
    Reset();
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_GAME);
    ResourceProxy::Instance()->Load(ResourceProxy::LOADING_GROUP_MENUS);
    // nullptr, given for a chapter level, reports nothing.
    if (listScene)
        showParsingError(listScene);
}

void LevelLoadingScene::SaveChapterStart()
{
    gw::GameState& state = *gw::AppServices::get().getGameState();
    const int profile = state.settings.activeProfile;
    // Only chapter 0 unlocks itself and saves the progress file.
    if (state.locationInfo.index == 0)
    {
        // The main menu's play button takes this as the sign that the
        // player has started playing.
        state.progress.chapters[0].unlocked = true;
        try
        {
            gw::SerializationUtils::Save(state.progress, gw::AppConfig::GameProgressFile, profile);
        }
        catch (const io::IOException& e)
        {
            reportSaveFailure("progress", e);
        }
    }
    const int level = state.locationState.currentLevel;
    // Checked before SetLevelPlayed, so the unique event is logged only the first time each level
    // starts.
    if (!gw::LocationStateUtils::IsLevelPlayed(state.locationState, level))
        gw::AnalyticsUtils::LogEvent("Activate Chapter Level (Unique)", "LevelID", gw::GameStateUtils::CurrentLevelID());
    gw::LocationStateUtils::SetLevelPlayed(state.locationState, level);
    try
    {
        // Saved even when the level was already marked played.
        gw::LocationStateUtils::Save(state.locationState, state.locationInfo, profile);
    }
    catch (const io::IOException& e)
    {
        reportSaveFailure("chapter progress", e);
    }
}

bool LevelLoadingScene::StartNewOwnLevel()
{
    gw::GameState& state = *gw::AppServices::get().getGameState();
    // The name goes into the list first: a full list (or a refused name)
    // must not start the editor on an index whose file it would overwrite.
    char name[64] = {};
    gw::LocationInfoUtils::GenerateUniqueFilename(state.locationInfo, name);
    // A refused name returns false with nothing created, and Load then reports to
    // MyWidgetronsScene.
    if (!gw::LocationInfoUtils::AddLevel(state.locationInfo, name))
        return false;
    try
    {
        // A failed save leaves the name added in memory, and the level still starts.
        gw::LocationInfoUtils::Save(state.locationInfo, gw::AppConfig::SandboxDir);
    }
    catch (const io::IOException& e)
    {
        reportSaveFailure("own-level list", e);
    }
    setGameMode("SandboxScene", 1);
    // The queue is local and dropped when the function returns.
    gw::ActionQueue queue;
    gw::GameStateUtils::CreateNewSandbox(state, queue);
    state.levelInfo.backgroundIndex = 0;
    // The new level is taken to be the last in the list: with 5 levels after AddLevel, its index
    // is 4.
    state.levelInfo.index = state.locationInfo.count - 1;
    const gw::Settings& settings = state.settings;
    // The author is the active profile's name.
    gw::LevelInfoUtils::SetAuthorName(state.levelInfo, settings.profiles[settings.activeProfile].name);
    return true;
}

} // namespace UI
