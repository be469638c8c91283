/*
 * Decides which chapter-end screen is due and pushes it. MarkChapterScreenDue checks the current
 * built-in chapter's completed levels or stars, then records and saves that the screen was shown.
 * showChapterComplete pushes at most one screen per call. The CompletionScene template plays the
 * menu music on activation and releases the game group once activation ends.
 */
#include "Scenes/ChapterCompleteScene.h"

#include "Views/ScreenSupport.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <AppServices/AppServices.h>
#include <GameScreen/AudioId.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>


namespace UI
{

// Returns true only once per chapter and screen: the shown flag is set and saved before returning,
// so a second call finds it set. Chapters outside the built-in range, or with no levels, never
// qualify.
bool MarkChapterScreenDue(ChapterScreen::Enum screen)
{
    gw::GameState& state = AppGameState();
    const int chapter = state.locationInfo.index;
    if (chapter < 0 || chapter >= gw::BuiltInChapterCount || state.locationInfo.count <= 0)
        return false;
    gw::LocationProgress& progress = state.progress.chapters[chapter];
    // A reference, so setting it below writes straight into the chapter's saved progress.
    bool& shown = screen == ChapterScreen::Complete ? progress.completeShown : progress.allStarsShown;
    if (shown)
        return false;
    const bool reached =
        screen == ChapterScreen::Complete
            ? gw::LocationStateUtils::GetCompletedLevelsCount(state.locationInfo, state.locationState) ==
                  state.locationInfo.count
            : gw::LocationStateUtils::GetStarCount(state.locationInfo, state.locationState) ==
                  gw::LocationInfoUtils::GetMaxStarCount(state.locationInfo);
    if (!reached)
        return false;
    shown = true;
    SaveProgressOrLog(state);
    return true;
}

bool showChapterComplete()
{
    // Indexed by the ChapterScreen value, so this order must follow that enum.
    static const char* const scenes[] = {"ChapterCompleteScene", "ChapterComplete3StarsScene"};
    // Complete is tried first: when both are due, only the complete screen is pushed now and the
    // all-stars screen stays due for a later call.
    for (ChapterScreen::Enum screen : {ChapterScreen::Complete, ChapterScreen::AllStars})
    {
        if (!MarkChapterScreenDue(screen))
            continue;
        ResourceProxy::Instance()->Load(ResourceProxy::LOADING_GROUP_CHAPTER_COMPLETION);
        SceneManager::Instance()->PushScene(scenes[screen]);
        return true;
    }
    return false;
}

template <class V>
void CompletionScene<V>::Activate()
{
    ScreenScene<V>::Activate();
    gw::AppServices::get().playMusic(gw::AudioId::Theme);
}

template <class V>
void CompletionScene<V>::ActivationComplete()
{
    ScreenScene<V>::ActivationComplete();
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_GAME);
}

// The members are defined in this file, so each view type that is used must be instantiated here.
template class CompletionScene<ChapterCompleteView>;
template class CompletionScene<ChapterComplete3StarsView>;

} // namespace UI
