// A fresh profile playing every built-in level in list order with three
// stars: each level is open by the block rule when its turn comes, and the
// stars earned open the chapters one after the other.

#include "LevelReplay.h"

#include <support/BundleApp.h>

#include <Simulation/Goal.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/GameProgress.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// No level is played here. Each level is marked done with a three-star goal state, and chapter
// lists come from the built bundle through the bundle app.
TEST(ProgressionTest, PlayingEveryLevelInOrderWithThreeStarsOpensEveryLevelAndChapter)
{
    test::setUpGameKeys();
    test::initTestLocalization();
    storetest::ResetAppData();
    test::BundleOS os(test::bundleDir().string());
    test::BundleApp app(&os);

    std::unique_ptr<gw::GameProgress> progress(new gw::GameProgress());
    // Unlocks computed before any star is earned; the loop expects chapter 0 to be open from this
    // alone.
    gw::GameProgressUtils::CheckForNewLocationUnlocks(*progress);
    gw::GoalState threeStars;
    threeStars.reached = true;
    threeStars.stars = 3;
    for (int chapter = 0; chapter < 4; ++chapter)
    {
        SCOPED_TRACE(chapter);
        EXPECT_TRUE(progress->chapters[chapter].unlocked);
        // With three stars per level, the stars from earlier chapters must reach this chapter's
        // threshold.
        EXPECT_GE(gw::GameProgressUtils::GetCollectedStarCount(*progress), gw::StarsToUnlockLocation[chapter]);
        std::unique_ptr<gw::LocationInfo> info(new gw::LocationInfo());
        gw::LocationInfoUtils::Load(*info, chapter);
        ASSERT_GT(info->count, 0);
        std::unique_ptr<gw::LocationState> state(new gw::LocationState());
        gw::LocationStateUtils::Load(*state, *info, 0);
        for (int level = 0; level < info->count; ++level)
        {
            // Checked before marking, so the level's opening is the work of the previous level's
            // MarkLevelAsDone (or of the fresh state for level 0).
            EXPECT_GE(state->levels[level].status, 2) << "level " << level << " still locked";
            state->currentLevel = level;
            gw::LocationStateUtils::MarkLevelAsDone(*state, threeStars, level, *info);
            // The progress total grows per level, so the next chapter's unlock check sees every
            // earlier level's three stars.
            gw::GameProgressUtils::AddEarnedStars(*progress, 3, chapter);
            // Every level but the last must leave a next level playable.
            EXPECT_EQ(level + 1 < info->count, gw::LocationStateUtils::CanPlayNextLevel(*info, *state))
                << "after level " << level;
        }
        // A chapter of 12 levels must report 36 stars.
        EXPECT_EQ(3 * info->count, gw::LocationStateUtils::GetStarCount(*info, *state));
    }
}

} // namespace
