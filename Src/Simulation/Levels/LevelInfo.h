#ifndef GW_LEVEL_INFO_H
#define GW_LEVEL_INFO_H

#include "Simulation/Goal.h"

#include <type_traits>

namespace gw
{

// What is known about the level being played or edited beyond its world:
// where it sits in its chapter, its background, texts, sharing state, reward
// and goal. Part of the game state; filled from a level layout when a level
// is loaded and copied back when one is saved. The texts are UTF-8 in fixed
// zero-terminated fields.
struct LevelInfo
{
    enum
    {
        TitleSize = 64,
        DescriptionSize = 256,
        AuthorNameSize = 64,
        ServerPathSize = 128,
    };

    int index;                          // the level's index in its chapter, -1 none
    int backgroundIndex;
    char title[TitleSize];
    char description[DescriptionSize];
    char authorName[AuthorNameSize];
    char serverPath[ServerPathSize];    // the address under which the level was shared
    int rewardId;                       // a row of the rewards table
    bool tested;                        // an own level was test-run; sharing needs it
    bool sharedPublicly;
    Goal goal;

    // Index -1, everything else empty or zero, and the title the localized
    // text of "LEVEL_SHARE_WIDGETRON_DEFAULT", cut to at most 63 bytes on a
    // character boundary. The texts must be loaded first
    // (UI::Localization::Init); asking before that is a programming error.
    LevelInfo();
};

static_assert(std::is_trivially_copyable<LevelInfo>::value, "level information is plain data");

} // namespace gw

#endif
