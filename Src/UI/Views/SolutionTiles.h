#ifndef UI_SOLUTIONTILES_H
#define UI_SOLUTIONTILES_H

// What the two lists of friends' solutions over the game screen share: the
// results view's solution panel and the full solutions view.

#include "CustomUIComponents/LevelSelectorButton.h"
#include "Views/MainThreadHandoff.h"

#include <Sharing/DowloadLevelInfo.h>

#include <lang/String.h>

#include <functional>
#include <memory>

class DownloadOperation;

namespace gw
{
struct GameState;
}

namespace UI
{

/**
 * A friend's (or the player's own) solution whose files finished
 * downloading: the texts of its download, and the number of the solution
 * list request it came with.
 */
struct SolutionRecord
{
    int request;
    /** owner, levelFile (the solution file's name), thumbnailFile, url and thumbnailUrl. */
    DowloadLevelInfo info;

    /** A copy of the operation's record texts, tagged with its number. */
    static SolutionRecord* Copy(const DownloadOperation& operation);
};

/** One entry of an arrived solution list as the tiles show it. */
struct SolutionListEntry
{
    lang::String playerId;
    lang::String alias;
    int stars;
};

/** The application's game state; null before the game is built. */
gw::GameState* CurrentGameState();

/** The current chapter's name and the current level's file name: what solution lists are asked for. */
void CurrentLevelSlugs(lang::String& chapter, lang::String& level);

/** The current level's index in its chapter; -1 without a game state. */
int CurrentLevelIndex();

/** Sets a tile up as the type (0 empty or 6 placeholder) with index -1, shown or hidden, never touchable. */
void ResetSolutionTile(LevelSelectorButton& tile, LevelSelectorButton::ButtonType type, bool visible);

/**
 * Builds a tile of the solution type (4 or 5) from the record: its
 * thumbnail in the downloaded-solutions folder, the current level's index,
 * shown and touchable. A thumbnail that cannot be loaded leaves the tile's
 * default picture.
 */
void BuildSolutionTile(LevelSelectorButton& tile, LevelSelectorButton::ButtonType type, const SolutionRecord& record);

/**
 * Opens the solution file through the loading screen at the location (6 own,
 * 7 a friend's) with the current level's index, unless a loading is already
 * pending. False when nothing was started.
 */
bool StartSolutionLoading(int location, const lang::String& solutionFile);

} // namespace UI

#endif
