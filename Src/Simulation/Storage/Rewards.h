#ifndef GW_REWARDS_H
#define GW_REWARDS_H

#include <Simulation/GameItem.h>

namespace gw
{

/** One sticker reward: its name, its picture and the item kinds it shows. */
struct Reward
{
    enum
    {
        MaxItemTypes = 4
    };

    const char* name;
    /** File name of the sticker picture. */
    const char* sticker;
    /** Entries of itemTypes in use; the rest are ItemType::None. */
    int itemCount;
    ItemType::Enum itemTypes[MaxItemTypes];
};

/** Rows of the rewards table. */
constexpr int RewardCount = 22;

/**
 * The sticker rewards, by reward id; row 0 is the empty reward. A level's
 * reward id names a row.
 */
extern const Reward Rewards[RewardCount];

} // namespace gw

#endif
