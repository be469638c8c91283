#ifndef GW_SOLUTIONINFO_H
#define GW_SOLUTIONINFO_H

#include <lang/String.h>

namespace gw
{

/** One entry of a friends' solution list. */
struct SolutionInfo
{
    lang::String playerId;
    /** The friend's alias from the game service; empty when it gives none. */
    lang::String alias;
    int stars = 0;
    /** The solution's address without its ".plist" ending. */
    lang::String url;
};

} // namespace gw

#endif
