// Every built-in level played with its solution on the game screen: completed
// within 60 s with all three stars recorded, a second run completes in the
// same frame, and the goal is still reached with each placed piece moved
// 2 cm in any of the four directions (a player's hand is never exact).
// Without its solution no level but the first, which only needs the play
// button, solves itself.

#include "LevelReplay.h"

#include <Simulation/Levels/LocationState.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class SolutionReplayTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        test::setUpGameKeys();
        test::initTestLocalization();
    }
};

TEST_P(SolutionReplayTest, EveryLevelOfTheChapterIsSolvedWithThreeStarsAndToleratesNudges)
{
    const int chapter = GetParam();
    const std::vector<std::string> names = test::chapterLevelNames(chapter);
    ASSERT_FALSE(names.empty());
    for (size_t i = 0; i < names.size(); ++i)
    {
        const test::ChapterLevel level{chapter, static_cast<int>(i), names[i]};
        SCOPED_TRACE(level.label());
        const test::ReplayResult first = test::replayLevel(level);
        ASSERT_TRUE(first.loaded) << first.reason;
        EXPECT_GT(first.completionFrame, 0) << "not completed within 60 s";
        EXPECT_EQ(3, first.stars);
        EXPECT_EQ(gw::LevelStatus::DoneMax, first.status) << "three stars not recorded";
        EXPECT_EQ(first.completionFrame, test::replayLevel(level).completionFrame);

        std::unique_ptr<gw::LevelLayout> plain(new gw::LevelLayout());
        std::unique_ptr<gw::LevelLayout> solved(new gw::LevelLayout());
        std::string reason;
        ASSERT_TRUE(test::readLevelFile(level.levelFile(), *plain, &reason)) << reason;
        ASSERT_TRUE(test::readLevelFile(level.solutionFile(), *solved, &reason)) << reason;
        for (const int piece : test::placedPieces(*plain, *solved))
        {
            if (solved->itemInfos[piece].attachmentCount > 0)
                continue;
            const gw::Handle handle = solved->itemInfos[piece].handle;
            static const gw::Vec2 nudges[] = {{-0.02f, 0.0f}, {0.02f, 0.0f}, {0.0f, 0.02f}, {0.0f, -0.02f}};
            for (const gw::Vec2& nudge : nudges)
            {
                const test::ReplayResult moved = test::replayLevel(level, [&](gw::LevelLayout& setUp) {
                    for (int j = 0; j < setUp.itemCount; ++j)
                        if (setUp.itemInfos[j].handle == handle)
                        {
                            setUp.itemInfos[j].center.x += nudge.x;
                            setUp.itemInfos[j].center.y += nudge.y;
                        }
                });
                EXPECT_GT(moved.completionFrame, 0)
                    << "piece " << piece << " moved by (" << nudge.x << ", " << nudge.y << ")";
            }
        }
    }
}

TEST_P(SolutionReplayTest, NoLevelButTheFirstIsSolvedWithoutItsPieces)
{
    const int chapter = GetParam();
    const std::vector<std::string> names = test::chapterLevelNames(chapter);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (chapter == 0 && i == 0)
            continue;
        const test::ChapterLevel level{chapter, static_cast<int>(i), names[i]};
        SCOPED_TRACE(level.label());
        std::unique_ptr<gw::LevelLayout> plain(new gw::LevelLayout());
        std::string reason;
        ASSERT_TRUE(test::readLevelFile(level.levelFile(), *plain, &reason)) << reason;
        // The run built from the level alone: every placed piece taken away.
        const test::ReplayResult run = test::replayLevel(level, [&](gw::LevelLayout& setUp) {
            for (int piece = setUp.itemCount - 1; piece >= plain->itemCount; --piece)
                gw::LevelLayoutUtils::CleanAttachments(setUp, piece);
            setUp.itemCount = plain->itemCount;
        });
        ASSERT_TRUE(run.loaded) << run.reason;
        EXPECT_EQ(-1, run.completionFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(Chapters, SolutionReplayTest, ::testing::Values(0, 1, 2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Chapter" + std::to_string(info.param); });

} // namespace
