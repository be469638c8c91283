/*
 * Shared pieces for the solution tiles over the game screen. They copy a finished download into a
 * heap record, read the current game state without asserting, set up placeholder and solution
 * tiles, and open a solution file through the loading scene. Every game-state lookup tolerates a
 * missing state. File names from a download are checked with SharingNames::IsValidFileName before
 * they become paths.
 */
#include "Views/SolutionTiles.h"

#include "Scenes/LevelLoadingScene.h"
#include "WDResourceProxy.h"
#include "WDSceneManager.h"

#include <AppServices/AppServices.h>
#include <Sharing/DownloadOperation.h>
#include <Sharing/SharingNames.h>
#include <Simulation/GameState.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <framework/TaskQueue.h>

namespace UI
{

// Returns a new heap record that the caller owns; SolutionsView deletes them through ClearRecords
// or UpdateSolutions. Only the operation's ID and five download texts are copied.
SolutionRecord* SolutionRecord::Copy(const DownloadOperation& operation)
{
    const DowloadLevelInfo& from = operation.GetDowloadLevelInfo();
    SolutionRecord* record = new SolutionRecord;
    record->request = operation.GetOperationID();
    record->info.owner = from.owner;
    record->info.levelFile = from.levelFile;
    record->info.thumbnailFile = from.thumbnailFile;
    record->info.url = from.url;
    record->info.thumbnailUrl = from.thumbnailUrl;
    return record;
}

gw::GameState* CurrentGameState()
{
    // Uses AppServices::current(), which may give null, so callers must handle a null state.
    gw::AppServices* app = gw::AppServices::current();
    return app ? app->getGameState() : nullptr;
}

void CurrentLevelSlugs(lang::String& chapter, lang::String& level)
{
    // Both outputs are emptied first. The caller then sees empty strings when there is no state,
    // and an empty level when the index is outside [0, count).
    chapter = lang::String();
    level = lang::String();
    const gw::GameState* state = CurrentGameState();
    if (!state)
        return;
    chapter = lang::String(state->locationInfo.name);
    const int index = state->levelInfo.index;
    if (index >= 0 && index < state->locationInfo.count)
        level = lang::String(state->locationInfo.levels[index]);
}

int CurrentLevelIndex()
{
    const gw::GameState* state = CurrentGameState();
    return state ? state->levelInfo.index : -1;
}

void ResetSolutionTile(LevelSelectorButton& tile, LevelSelectorButton::ButtonType type, bool visible)
{
    // Without a game state the tile keeps its old setup, but it is still shown or hidden and made
    // untouchable.
    if (const gw::GameState* state = CurrentGameState())
        tile.Setup(type, -1, state->locationState, state->locationInfo);
    tile.SetVisible(visible);
    tile.SetInteraction(false);
}

void BuildSolutionTile(LevelSelectorButton& tile, LevelSelectorButton::ButtonType type, const SolutionRecord& record)
{
    const gw::GameState* state = CurrentGameState();
    // Without a game state the tile is left exactly as it was, and it stays untouchable if it was
    // reset before.
    if (!state)
        return;
    // The name came from the server: only a checked one becomes a path.
    const lang::String& thumbnail = record.info.thumbnailFile;
    const lang::String path = SharingNames::IsValidFileName(thumbnail)
                                  ? gw::SerializationUtils::AllocSolutionsFilePath(thumbnail)
                                  : lang::String();
    // Counts as loaded only when the name passed the check and the sprite reloads from the
    // documents folder with a non-null result.
    const bool loaded = path.length() > 0 && ResourceProxy::Instance()->ReloadLoadSpriteFromDocs(path) != nullptr;
    tile.Setup(type, state->levelInfo.index, state->locationState, state->locationInfo);
    tile.SetVisible(true);
    if (loaded)
        tile.SetThumbImage(path);
    tile.SetInteraction(true);
}

bool StartSolutionLoading(int location, const lang::String& solutionFile)
{
    // The name is checked before anything else, so an invalid one neither pushes a scene nor
    // builds a path.
    if (!SharingNames::IsValidFileName(solutionFile))
        return false;
    SceneManager* manager = SceneManager::Instance();
    LevelLoadingScene* loading = dynamic_cast<LevelLoadingScene*>(manager->GetScene("LevelLoadingScene"));
    if (!loading || loading->GetLoadingLocation() != LevelLoadingScene::LOCATION_NONE)
        return false;
    const lang::String path = gw::SerializationUtils::AllocSolutionsFilePath(solutionFile);
    manager->PushScene("LevelLoadingScene");
    // The level index may be -1 when there is no game state.
    loading->SetLoadingLocation(location, CurrentLevelIndex(), path.c_str());
    return true;
}

} // namespace UI
