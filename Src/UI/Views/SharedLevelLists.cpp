/*
 * Keeps the downloaded and featured shared-level lists consistent: it loads each list and its
 * progress, merges the progress of levels that appear in both, and writes both records back. The
 * five-argument sync does the work. The four-argument one only supplies the active profile.
 * LoadSharedLevelLists runs loading, merging and saving together inside the sharing manager's
 * storage lock.
 */
#include "Views/SharedLevelLists.h"

#include "Views/ScreenSupport.h"

#include <Sharing/SharingManager.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>

#include <algorithm>

namespace UI
{

void SyncFeaturedAndWoWLocationStates(gw::LocationState& featuredState, const gw::LocationInfo& featured,
                                      gw::LocationState& downloadedState, const gw::LocationInfo& downloaded,
                                      int profile)
{
    // The clamp to MaxLevels keeps i in range of both the downloaded names and the downloaded
    // state's level array, even when the stored count is larger.
    const int count = std::min(static_cast<int>(downloaded.count), static_cast<int>(gw::LocationInfo::MaxLevels));
    for (int i = 0; i < count; ++i)
    {
        // k is the featured index of the same level; a negative k means the featured list lacks
        // it, and that level is left unmerged.
        const int k = gw::LocationInfoUtils::GetLevelIndex(featured, downloaded.levels[i]);
        if (k < 0)
            continue;
        gw::LocationLevelState& mine = downloadedState.levels[i];
        gw::LocationLevelState& theirs = featuredState.levels[k];
        // Both records get the union of played and the larger status. For example, mine {played
        // false, status 1} and theirs {played true, status 3} both become {true, 3}.
        const bool played = mine.played || theirs.played;
        mine.played = theirs.played = played;
        const int32_t status = std::max(mine.status, theirs.status);
        mine.status = theirs.status = status;
    }
    // The two saves are independent. A failed downloaded save is only logged, and the featured
    // save still runs.
    SaveOrLog("the downloaded levels' progress",
              [&] { gw::LocationStateUtils::Save(downloadedState, downloaded, profile); });
    SaveOrLog("the featured levels' progress", [&] { gw::LocationStateUtils::Save(featuredState, featured, profile); });
}

void SyncFeaturedAndWoWLocationStates(gw::LocationState& featuredState, const gw::LocationInfo& featured,
                                      gw::LocationState& downloadedState, const gw::LocationInfo& downloaded)
{
    // Takes the profile from AppGameState, which asserts that the game state exists.
    SyncFeaturedAndWoWLocationStates(featuredState, featured, downloadedState, downloaded,
                                     AppGameState().settings.activeProfile);
}

void LoadSharedLevelLists(gw::LocationInfo& downloaded, gw::LocationState& downloadedState, gw::LocationInfo& featured,
                          gw::LocationState& featuredState, bool visitFeatured)
{
    // The profile is read before the lock is taken and is used for every load and save inside it.
    const int profile = AppGameState().settings.activeProfile;
    SharingManager::Instance()->WithStorageLock([&] {
        gw::LocationInfoUtils::LoadFromDocs(downloaded, gw::AppConfig::DownloadedDir);
        gw::LocationInfoUtils::LoadFromDocs(featured, gw::AppConfig::FeaturedDir);
        gw::LocationStateUtils::Load(downloadedState, downloaded, profile);
        gw::LocationStateUtils::Load(featuredState, featured, profile);
        // The visited flag is set before the merge and save that follow, so it is in the featured
        // record when that record is written.
        if (visitFeatured)
            featuredState.visited = true;
        SyncFeaturedAndWoWLocationStates(featuredState, featured, downloadedState, downloaded, profile);
    });
}

} // namespace UI
