#ifndef UI_SHAREDLEVELLISTS_H
#define UI_SHAREDLEVELLISTS_H

// The two lists of shared levels the sharing manager writes into: the
// downloaded levels ("Downloaded") and the featured pack ("Featured").

namespace gw
{
struct LocationInfo;
struct LocationState;
} // namespace gw

namespace UI
{

/**
 * Merges the progress of the featured levels with that of the same levels
 * among the downloaded ones (names compared without regard to case): both
 * played flags become set when either is, both statuses the larger of the
 * two. Then saves the downloaded progress and after it the featured
 * progress, for the active profile. A failed save is logged; the record in
 * memory stays merged and the previous file whole.
 */
void SyncFeaturedAndWoWLocationStates(gw::LocationState& featuredState, const gw::LocationInfo& featured,
                                      gw::LocationState& downloadedState, const gw::LocationInfo& downloaded);

/** The same for the progress of profile. */
void SyncFeaturedAndWoWLocationStates(gw::LocationState& featuredState, const gw::LocationInfo& featured,
                                      gw::LocationState& downloadedState, const gw::LocationInfo& downloaded,
                                      int profile);

/**
 * Under the sharing manager's storage lock: loads the downloaded and the
 * featured list with their progress for the active profile, sets the
 * featured list's visited flag when asked, and merges and saves the two
 * progress records. A download stored meanwhile waits, so nothing written
 * here overwrites it.
 */
void LoadSharedLevelLists(gw::LocationInfo& downloaded, gw::LocationState& downloadedState, gw::LocationInfo& featured,
                          gw::LocationState& featuredState, bool visitFeatured);

} // namespace UI

#endif
