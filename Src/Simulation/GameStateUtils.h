#ifndef GW_GAMESTATEUTILS_H
#define GW_GAMESTATEUTILS_H

#include <lang/String.h>

namespace gw
{

namespace GameStateUtils
{

/**
 * The current level's identifier for usage events, read from the
 * application's game state (gw::AppServices::get() exists and its
 * state exists):
 * - in a built-in chapter (index 0 or above): chapter and level index as two
 *   digits each, then the level's file name ("0107abc" for chapter 1, level
 *   7 named "abc"; a level index of 12 gives "12");
 * - in the player's lists (index -1 featured, -2 downloaded, -3 own levels):
 *   the file name alone;
 * - an empty text when the level index is not an entry of the current list.
 * A chapter index below -3 is a programming error.
 */
lang::String CurrentLevelID();

} // namespace GameStateUtils

} // namespace gw

#endif
