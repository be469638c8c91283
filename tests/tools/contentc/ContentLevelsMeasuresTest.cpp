// What makes the built-in levels puzzles, measured by playing them: each
// level of chapters 1-3 needs a placed piece of a kind its chapter earns; at
// least half the levels need two placed pieces and a fifth three; the
// solution uses every tray kind but one decoy; every kind of the unlock
// table (and fish bowl, pulley, billboard) is in two levels or more; no two
// layouts are alike after mirroring and shifting, whatever kinds stand on
// their places; random placements rarely reach a goal and more rarely win;
// each chapter's second half is no easier than its first; no level solves
// itself, and solutions keep the goal when a piece is nudged; what a player
// must see or touch is clear of the screen's controls; a hand that misses
// each drop and turn a little still reaches the goal.
//
// Each measure is first shown to fail on a small level made for it. The
// shipped levels are read once for the whole suite and played by one
// headless player; random placements are seeded by the level's name.
//
// A measure the shipped levels do not meet yet is kept as a disabled test
// ( prefix): GoogleTest lists it and counts it as disabled, and
// --gtest_also_run_disabled_tests runs it.

#include "LevelReplay.h"

#include "Src/Simulation/Physics/PhysicsTestSupport.h"

#include <leveldesign/HandTrials.h>
#include <leveldesign/LevelMeasures.h>

#include <support/TestGameApp.h>

#include <Simulation/GameItem.h>
#include <Simulation/Goal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

using gw::ItemType;
using gw::LevelLayout;
using leveldesign::Level;

struct Item
{
    int kind;
    float x, y, angle;
};

// A small level: the world bound, the items, three stars, the goal on the
// first item after the bound, the tray, and the solution's pieces.
std::unique_ptr<Level> MakeLevel(int chapter, int index, const std::vector<Item>& items, int goalType, float goalValue,
                                 const std::vector<std::pair<int, int>>& tray, const std::vector<Item>& pieces,
                                 const std::vector<gw::Vec2>& stars)
{
    std::unique_ptr<Level> level(new Level);
    level->chapter = chapter;
    level->index = index;
    level->name = "fixture";
    LevelLayout& l = *level->plain;
    l.backgroundIndex = chapter;
    auto add = [](LevelLayout& layout, const Item& item, bool fixed) {
        const int i = layout.itemCount++;
        LevelLayout::ItemInfo& info = layout.itemInfos[i];
        info.type = item.kind;
        info.handle = gw::Handle(static_cast<uint32_t>(i), 1u, static_cast<uint32_t>(item.kind));
        info.center = gw::Vec2{item.x, item.y};
        info.angle = item.angle;
        info.flags = fixed ? LevelLayout::ItemFixed : 0u;
    };
    add(l, Item{ItemType::WorldBound, 0.0f, 0.0f, 0.0f}, true);
    for (const Item& item : items)
        add(l, item, item.kind != ItemType::TennisBall);
    for (const gw::Vec2& star : stars)
        add(l, Item{ItemType::Star, star.x, star.y, 0.0f}, true);
    l.toolboxSlotCount = static_cast<int>(tray.size());
    for (size_t s = 0; s < tray.size(); ++s)
    {
        l.toolboxSlots[s].type = tray[s].first;
        l.toolboxSlots[s].amount = tray[s].second;
    }
    l.goal.type = goalType;
    l.goal.itemCount = 1;
    l.goal.itemHandles[0] = l.itemInfos[1].handle;
    l.goal.width = goalValue;
    l.goal.height = goalValue;
    *level->solved = l;
    for (const Item& piece : pieces)
        add(*level->solved, piece, false);
    return level;
}

// A ball dropped onto a box: it solves itself, and a spring placed in a
// corner changes nothing. The tray offers a shelf and a dart besides.
std::unique_ptr<Level> DropLevel(int chapter, int index)
{
    return MakeLevel(chapter, index, {{ItemType::TennisBall, 1.7f, 1.9f, 0.0f}, {ItemType::MediumBox, 1.7f, 0.149f, 0.0f}},
                     gw::GoalType::TouchAnything, 0.0f,
                     {{ItemType::Spring, 1}, {ItemType::Shelf, 1}, {ItemType::Dart, 1}},
                     {{ItemType::Spring, 0.3f, 0.11f, 0.0f}}, {{1.7f, 1.6f}, {1.7f, 1.2f}, {1.7f, 0.8f}});
}

// A ball that must end right of 2.6 m: it drops onto a placed shelf turned
// into a ramp down to the right. The solution places the shelf so that the
// ball only just catches its top end and the last star is only just on
// its way.
std::unique_ptr<Level> EdgeLevel()
{
    return MakeLevel(1, 5, {{ItemType::TennisBall, 1.0f, 1.8f, 0.0f}}, gw::GoalType::RightOfWidth, 2.6f,
                     {{ItemType::Shelf, 1}}, {{ItemType::Shelf, 1.25f, 1.0f, -0.35f}},
                     {{1.0f, 1.5f}, {1.0f, 1.3f}, {1.9f, 0.5f}});
}

class ContentLevelsMeasures : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::setUpGameKeys();
        test::initTestLocalization();
        gwtest::InitTemplatesFromContent();
        player = new leveldesign::Player;
        levels = new std::vector<std::unique_ptr<Level>>;
        for (const test::ChapterLevel& c : test::allChapterLevels())
        {
            std::unique_ptr<Level> level(new Level);
            level->chapter = c.chapter;
            level->index = c.index;
            level->name = c.label();
            std::string reason;
            if (!test::readLevelFile(c.levelFile(), *level->plain, &reason) ||
                !test::readLevelFile(c.solutionFile(), *level->solved, &reason))
            {
                ADD_FAILURE() << c.label() << ": " << reason;
                continue;
            }
            levels->push_back(std::move(level));
        }
    }

    static void TearDownTestSuite()
    {
        delete levels;
        delete player;
        levels = nullptr;
        player = nullptr;
    }

    void SetUp() override
    {
        test::setUpGameKeys();
        test::initTestLocalization();
        ASSERT_GE(levels->size(), 80u);
    }

    static leveldesign::Player* player;
    static std::vector<std::unique_ptr<Level>>* levels;
};

leveldesign::Player* ContentLevelsMeasures::player = nullptr;
std::vector<std::unique_ptr<Level>>* ContentLevelsMeasures::levels = nullptr;

// --- Each measure fails on a level made for it. ---

TEST_F(ContentLevelsMeasures, EachMeasureFailsOnALevelMadeForIt)
{
    const std::unique_ptr<Level> drop = DropLevel(1, 6);
    const leveldesign::Outcome solved = player->play(*drop->solved);
    ASSERT_TRUE(solved.threeStars()) << "goal " << solved.goal << ", stars " << solved.stars;

    // 1. The spring is not needed.
    EXPECT_EQ("three stars without Spring", leveldesign::ChapterKindNeeded(*player, *drop));
    // 2. Its one piece is not needed.
    EXPECT_EQ(0, leveldesign::NeededPieces(*player, *drop));
    // 3. Shelf and dart are left in the tray: two decoys.
    EXPECT_EQ((std::vector<int>{ItemType::Shelf, ItemType::Dart}), leveldesign::UnusedTrayKinds(*drop));
    // 4. One level holds a handful of kinds once each.
    const std::vector<int> few = leveldesign::KindsInFewLevels({drop.get()});
    EXPECT_EQ(1, std::count(few.begin(), few.end(), ItemType::FishBowl));
    EXPECT_EQ(1, std::count(few.begin(), few.end(), ItemType::Spring));
    // 6. Random placements win whenever the level wins by itself.
    EXPECT_GT(leveldesign::RandomWins(*player, *drop, 20, leveldesign::SeedOf("fixture"), 20), 1);
    // 7. It solves itself.
    EXPECT_TRUE(leveldesign::SolvesItself(*player, *drop));
}

TEST_F(ContentLevelsMeasures, LayoutsMirroredOrShiftedAreAlike)
{
    const std::unique_ptr<Level> drop = DropLevel(0, 1);
    // The same level mirrored and shifted 0.3 m up and 0.5 m across.
    std::unique_ptr<Level> moved = DropLevel(0, 2);
    for (int i = 0; i < moved->plain->itemCount; ++i)
    {
        gw::Vec2& c = moved->plain->itemInfos[i].center;
        if (moved->plain->itemInfos[i].type != ItemType::WorldBound)
            c = gw::Vec2{3.41f - c.x - 0.5f, c.y + 0.3f};
    }
    EXPECT_LT(leveldesign::LayoutDistance(*drop->plain, *moved->plain), 1e-4);
    // The box moved 0.15 m against the ball: 0.15 m after the best shift,
    // still alike; 0.3 m apart, they differ.
    moved->plain->itemInfos[2].center.x += 0.15f;
    EXPECT_NEAR(0.15, leveldesign::LayoutDistance(*drop->plain, *moved->plain), 1e-3);
    moved->plain->itemInfos[2].center.x += 0.15f;
    EXPECT_GT(leveldesign::LayoutDistance(*drop->plain, *moved->plain), 0.2);
    // Another kind on the same place is as alike: places count, not kinds.
    moved = DropLevel(0, 2);
    moved->plain->itemInfos[2].type = ItemType::SmallBox;
    EXPECT_LT(leveldesign::LayoutDistance(*drop->plain, *moved->plain), 1e-4);
    // One item more (a shelf by the wall) adds 0.25 m: no longer alike.
    gw::LevelLayout& more = *moved->plain;
    more.itemInfos[more.itemCount] = more.itemInfos[2];
    more.itemInfos[more.itemCount].type = ItemType::Shelf;
    more.itemInfos[more.itemCount].center = gw::Vec2{0.3f, 1.0f};
    ++more.itemCount;
    EXPECT_NEAR(0.25, leveldesign::LayoutDistance(*drop->plain, more), 1e-3);
    EXPECT_NEAR(0.25, leveldesign::LayoutDistance(more, *drop->plain), 1e-3);
}

TEST_F(ContentLevelsMeasures, AChapterKindIsNeededOnlyAsAPlacedPieceThatCounts)
{
    // The room chapter's piggy bank as the goal item, broken by the ball
    // dropped on it: the placed shelf is no chapter kind, and the piggy bank
    // only the target.
    const std::unique_ptr<Level> piggy =
        MakeLevel(2, 6, {{ItemType::Piggy, 1.7f, 0.102f, 0.0f}, {ItemType::TennisBall, 1.7f, 1.9f, 0.0f}},
                  gw::GoalType::TouchAnything, 0.0f, {{ItemType::Shelf, 1}}, {{ItemType::Shelf, 0.4f, 0.2f, 0.0f}},
                  {{1.7f, 1.6f}, {1.7f, 1.2f}, {1.7f, 0.8f}});
    EXPECT_EQ("no placed piece of the chapter's kinds", leveldesign::ChapterKindNeeded(*player, *piggy));
    // A placed spring of the backyard chapter that changes nothing.
    const std::unique_ptr<Level> drop = DropLevel(1, 6);
    EXPECT_EQ("three stars without Spring", leveldesign::ChapterKindNeeded(*player, *drop));
}

// A helicopter from the tray brings its controller: a bowling ball drops
// into the well by the wall onto the controller's button, and the
// helicopter below the balloon pops it.
std::unique_ptr<Level> HelicopterLevel()
{
    std::unique_ptr<Level> level =
        MakeLevel(3, 5,
                  {{ItemType::Balloon, 1.2f, 0.9f, 0.0f},
                   {ItemType::Shelf, 1.2f, 1.1f, 0.0f},
                   {ItemType::Shelf, 3.175f, 0.3f, 1.5708f},
                   {ItemType::BowlingBall, 3.29f, 0.6f, 0.0f}},
                  gw::GoalType::AllBroken, 0.0f, {{ItemType::Helicopter, 1}},
                  {{ItemType::Helicopter, 1.25f, 0.13f, 0.0f}, {ItemType::RadioController, 3.30f, 0.041f, 0.0f}},
                  {{1.25f, 0.6f}, {1.25f, 0.75f}, {3.29f, 0.45f}});
    LevelLayout& s = *level->solved;
    LevelLayout::ItemInfo& heli = s.itemInfos[s.itemCount - 2];
    LevelLayout::ItemInfo& controller = s.itemInfos[s.itemCount - 1];
    heli.itemData = static_cast<int32_t>(controller.handle.value);
    controller.itemData = static_cast<int32_t>(heli.handle.value);
    return level;
}

TEST_F(ContentLevelsMeasures, AHelicopterFromTheTrayIsOnePieceWithTheControllerItBrings)
{
    const std::unique_ptr<Level> level = HelicopterLevel();
    const int heli = level->solved->itemCount - 2, controller = heli + 1;
    const leveldesign::Outcome solved = player->play(*level->solved);
    ASSERT_TRUE(solved.threeStars()) << "goal " << solved.goal << ", stars " << solved.stars << " " << player->reason();

    EXPECT_EQ((std::vector<int>{heli, controller}), leveldesign::PlacedPieces(*level->plain, *level->solved));
    EXPECT_EQ((std::vector<int>{heli}), leveldesign::TrayPieces(*level->plain, *level->solved));
    EXPECT_EQ(controller, leveldesign::CarriedPartnerOf(*level->solved, heli));
    EXPECT_EQ(-1, leveldesign::CarriedPartnerOf(*level->solved, controller));
    // Taken away together, the helicopter and its controller are one needed piece.
    EXPECT_EQ(1, leveldesign::NeededPieces(*player, *level));
    EXPECT_EQ("", leveldesign::ChapterKindNeeded(*player, *level));
    EXPECT_TRUE(leveldesign::UnusedTrayKinds(*level).empty());
    // Random helicopters come with a controller of their own, linked both
    // ways as the game links them: every placement builds and is played.
    leveldesign::RandomGoals(*player, *level, 20, leveldesign::SeedOf("heli"));
    EXPECT_EQ("", player->reason());

    // A truck brings its controller the same way; a controller linked one
    // way only goes with nothing.
    LevelLayout& s = *level->solved;
    s.itemInfos[heli].type = ItemType::Truck;
    s.itemInfos[heli].handle = gw::Handle(static_cast<uint32_t>(heli), 1u, static_cast<uint32_t>(ItemType::Truck));
    s.itemInfos[controller].itemData = static_cast<int32_t>(s.itemInfos[heli].handle.value);
    EXPECT_EQ((std::vector<int>{heli}), leveldesign::TrayPieces(*level->plain, s));
    s.itemInfos[heli].itemData = 0;
    EXPECT_EQ(-1, leveldesign::CarriedPartnerOf(s, heli));
    EXPECT_EQ((std::vector<int>{heli, controller}), leveldesign::TrayPieces(*level->plain, s));
}

TEST_F(ContentLevelsMeasures, RandomPlacementsReachALevelsGoalThatSolvesItself)
{
    const std::unique_ptr<Level> drop = DropLevel(1, 6);
    const leveldesign::RandomOutcomes random = leveldesign::RandomGoals(*player, *drop, 20, leveldesign::SeedOf("fixture"));
    EXPECT_EQ(20, random.tries);
    EXPECT_GT(random.goals * 10, random.tries) << random.goals;
    EXPECT_LE(random.threeStars, random.goals);
}

TEST_F(ContentLevelsMeasures, AChapterThatGetsEasierInItsSecondHalfIsNamed)
{
    std::vector<leveldesign::ChapterPoint> chapter;
    for (int i = 0; i < 20; ++i)
        chapter.push_back(leveldesign::ChapterPoint{i, i < 10 ? 1 : 2, i < 10 ? 0.05 : 0.02});
    EXPECT_EQ("", leveldesign::RisingFaults(chapter));
    // A second half reached 0.4 points more often is within the runs' noise.
    for (leveldesign::ChapterPoint& p : chapter)
        p.goalRate = p.index < 10 ? 0.02 : 0.024;
    EXPECT_EQ("", leveldesign::RisingFaults(chapter));
    for (leveldesign::ChapterPoint& p : chapter)
        p.goalRate = p.index < 10 ? 0.05 : 0.02;
    // The halves swapped: fewer pieces and more random goals at the end.
    for (leveldesign::ChapterPoint& p : chapter)
        p.index = 19 - p.index;
    EXPECT_EQ("the second half needs 1.00 pieces a level, the first 2.00; random placements reach the second "
              "half's goals 5.0 % of the time, the first's 2.0 %",
              leveldesign::RisingFaults(chapter));
}

TEST_F(ContentLevelsMeasures, ASolutionOnAKnifeEdgeLosesAStarWhenNudged)
{
    const std::unique_ptr<Level> edge = EdgeLevel();
    const leveldesign::Outcome solved = player->play(*edge->solved);
    ASSERT_TRUE(solved.threeStars()) << "goal " << solved.goal << ", stars " << solved.stars << " " << player->reason();
    const leveldesign::NudgeResult nudges = leveldesign::Nudges(*player, *edge);
    EXPECT_EQ(6, nudges.nudges);
    EXPECT_LT(10 * nudges.starsKept, 9 * nudges.nudges) << nudges.starsKept << " of " << nudges.nudges;
}

TEST_F(ContentLevelsMeasures, PlacesUnderTheScreensControlsOrOffTheStageAreNamed)
{
    // The drop level's places are all clear; its goal (a touch) marks where
    // the ball starts.
    std::unique_ptr<Level> drop = DropLevel(0, 1);
    drop->plain->goal.width = 1.7f;
    drop->plain->goal.height = 1.9f;
    *drop->solved = *drop->plain;
    EXPECT_EQ(std::vector<std::string>(), leveldesign::PlayAreaFaults(*drop->plain, *drop->solved));

    // A star in the top left corner lies under the pause tab at 4:3 (at
    // 16:10 the tab stands over the border beside it);
    // a piece placed against the right edge is off the stage; a marker at the
    // world's corner is half outside it.
    std::unique_ptr<Level> cornered = MakeLevel(0, 1, {{ItemType::TennisBall, 1.7f, 1.9f, 0.0f}}, gw::GoalType::BelowHeight,
                                                0.2f, {{ItemType::Shelf, 1}}, {{ItemType::Shelf, 3.39f, 1.0f, 0.0f}},
                                                {{0.2f, 2.0f}, {1.7f, 1.2f}, {1.7f, 0.8f}});
    cornered->plain->goal.width = 0.0f;
    EXPECT_EQ((std::vector<std::string>{
                  "Star at (0.20, 2.00) m is under the pause tab at 1024 x 768",
                  "the solution's Shelf at (3.39, 1.00) m is off the stage at 1024 x 768",
                  "the goal marker at (0.00, 0.20) m is off the stage at 1024 x 768",
                  "the solution's Shelf at (3.39, 1.00) m is off the stage at 1280 x 800",
                  "the goal marker at (0.00, 0.20) m is off the stage at 1280 x 800",
              }),
              leveldesign::PlayAreaFaults(*cornered->plain, *cornered->solved));
}

TEST_F(ContentLevelsMeasures, TheScreensControlsLeaveTheStageButThePauseTabsCorner)
{
    for (const auto& shape : {std::make_pair(1024, 768), std::make_pair(1280, 800)})
    {
        const leveldesign::StageCover cover = leveldesign::CoverAt(shape.first, shape.second);
        SCOPED_TRACE(shape.first);
        // The whole stage is in the picture; the play button's plinth stays below the floor line.
        EXPECT_NEAR(0.0, cover.seen.left, 1e-9);
        EXPECT_NEAR(3.41, cover.seen.right, 1e-9);
        EXPECT_NEAR(0.0, cover.plinth.top, 0.02);
        // The tab covers about the top fifth of the stage's left tenth (less beside the 16:10 border).
        EXPECT_GT(cover.pauseTab.bottom, 1.6);
        EXPECT_LT(cover.pauseTab.right, 0.4);
    }
}

// --- The shipped levels. ---

TEST_F(ContentLevelsMeasures, EveryPlaceAPlayerMustSeeOrTouchIsClearAtBothScreenShapes)
{
    for (const auto& level : *levels)
        for (const std::string& fault : leveldesign::PlayAreaFaults(*level->plain, *level->solved))
            ADD_FAILURE() << level->name << ": " << fault;
}

TEST_F(ContentLevelsMeasures, EveryLevelOfChapters1To3NeedsAPlacedPieceOfAKindItsChapterEarns)
{
    for (const auto& level : *levels)
    {
        if (level->chapter > 0)
        {
            EXPECT_EQ("", leveldesign::ChapterKindNeeded(*player, *level)) << level->name;
        }
    }
}

TEST_F(ContentLevelsMeasures, HalfTheLevelsNeedTwoPiecesAndAFifthThree)
{
    int two = 0, three = 0;
    for (const auto& level : *levels)
    {
        const int needed = leveldesign::NeededPieces(*player, *level);
        two += needed >= 2;
        three += needed >= 3;
    }
    const int n = static_cast<int>(levels->size());
    EXPECT_GE(2 * two, n) << two << " of " << n << " need two pieces";
    EXPECT_GE(5 * three, n) << three << " of " << n << " need three pieces";
}

TEST_F(ContentLevelsMeasures, EveryTrayKindIsUsedButOneDecoy)
{
    for (const auto& level : *levels)
        EXPECT_LE(leveldesign::UnusedTrayKinds(*level).size(), 1u) << level->name;
}

TEST_F(ContentLevelsMeasures, EveryKindOfTheUnlockTableIsInTwoLevels)
{
    std::vector<const Level*> all;
    for (const auto& level : *levels)
        all.push_back(level.get());
    for (const int kind : leveldesign::KindsInFewLevels(all))
        ADD_FAILURE() << leveldesign::KindName(kind) << " is in fewer than two levels";
}

TEST_F(ContentLevelsMeasures, NoTwoLevelsShareALayout)
{
    for (size_t i = 0; i < levels->size(); ++i)
        for (size_t j = i + 1; j < levels->size(); ++j)
            EXPECT_GT(leveldesign::LayoutDistance(*(*levels)[i]->plain, *(*levels)[j]->plain), 0.2)
                << (*levels)[i]->name << " and " << (*levels)[j]->name;
}

// Random placements are the costly measure (200 runs a level): one typed
// suite with a type per chapter, so that CTest runs each chapter in its own
// process and spreads them over the cores; a chapter's tests share one
// series of runs per level. The same runs give the random goal rate of the
// chapter's rise.
template <class ChapterConstant>
class RandomPlacements : public ContentLevelsMeasures
{
protected:
    static constexpr int Chapter = ChapterConstant::value;

    struct Measured
    {
        const Level* level;
        leveldesign::RandomOutcomes random;
        int neededPieces;
    };

    static const std::vector<Measured>& Runs()
    {
        static std::vector<Measured>* measured = nullptr;
        if (!measured)
        {
            measured = new std::vector<Measured>;
            for (const auto& level : *levels)
                if (level->chapter == Chapter)
                    measured->push_back(Measured{
                        level.get(), leveldesign::RandomGoals(*player, *level, 200, leveldesign::SeedOf(level->name)),
                        leveldesign::NeededPieces(*player, *level)});
        }
        return *measured;
    }
};

using ChapterConstants = ::testing::Types<std::integral_constant<int, 0>, std::integral_constant<int, 1>,
                                          std::integral_constant<int, 2>, std::integral_constant<int, 3>>;

struct ChapterConstantNames
{
    template <class ChapterConstant>
    static std::string GetName(int)
    {
        return "Chapter" + std::to_string(ChapterConstant::value);
    }
};

TYPED_TEST_SUITE(RandomPlacements, ChapterConstants, ChapterConstantNames);

// Three stars in under 5 % of the runs, past a chapter's first four levels.
TYPED_TEST(RandomPlacements, RarelyWin)
{
    ASSERT_EQ(20u, TestFixture::Runs().size());
    for (const auto& m : TestFixture::Runs())
        if (m.level->index >= 4)
        {
            EXPECT_LT(m.random.threeStars * 20, m.random.tries) << m.level->name << ": " << m.random.threeStars;
        }
}

// The goal in at most 10 % of the runs (but the first level's, which solves itself).
TYPED_TEST(RandomPlacements, RarelyReachTheGoal)
{
    ASSERT_EQ(20u, TestFixture::Runs().size());
    for (const auto& m : TestFixture::Runs())
        if (!(m.level->chapter == 0 && m.level->index == 0))
        {
            EXPECT_LE(m.random.goals * 10, m.random.tries) << m.level->name << ": " << m.random.goals;
        }
}

// By pieces needed and random goal rate, the second half is no easier than the first.
TYPED_TEST(RandomPlacements, TheChapterRises)
{
    std::vector<leveldesign::ChapterPoint> points;
    for (const auto& m : TestFixture::Runs())
        points.push_back(leveldesign::ChapterPoint{m.level->index, m.neededPieces, m.random.goalRate()});
    ASSERT_EQ(20u, points.size());
    EXPECT_EQ("", leveldesign::RisingFaults(points)) << "chapter " << TestFixture::Chapter;
}

// The edge level's ramp must catch a falling ball and roll it to the right:
// a hand that drops and turns the ramp exactly wins it every time, one that
// misses each drop by up to 60 cm and each turn by up to 170 degrees loses
// it often, and the lost trials are named. Played through the game screen
// by touches.
TEST_F(ContentLevelsMeasures, AHandThatMissesByMuchLosesALevelOftenAndAnExactOneNever)
{
    test::TestOSInterface os(test::bundleDir().string());
    leveldesign::Hand hand(os);
    const std::unique_ptr<Level> edge = EdgeLevel();
    const leveldesign::HandOutcomes exact = hand.play(*edge, leveldesign::HandError{}, 3, 1);
    EXPECT_EQ(3, exact.goals) << exact.lost;
    const leveldesign::HandOutcomes missed =
        hand.play(*edge, leveldesign::HandError{0.6f, 3.0f}, 10, leveldesign::SeedOf("fixture/hand"));
    EXPECT_LT(missed.goals, 8);
    EXPECT_NE(std::string::npos, missed.lost.find("trial ")) << "the lost trials are named";

    // A gate stops once its verdict is known, and gives the verdict of all
    // its trials: the exact hand passes three of five after three, the
    // missing one fails eight of ten as its ten trials above did.
    const leveldesign::HandVerdict sure = hand.judge(*edge, leveldesign::HandGate{leveldesign::HandError{}, 5, 3}, 1);
    EXPECT_TRUE(sure.passed);
    EXPECT_EQ(3, sure.outcomes.trials);
    const leveldesign::HandVerdict shortOf = hand.judge(
        *edge, leveldesign::HandGate{leveldesign::HandError{0.6f, 3.0f}, 10, 8}, leveldesign::SeedOf("fixture/hand"));
    EXPECT_FALSE(shortOf.passed);
    EXPECT_LE(shortOf.outcomes.trials, 10);
    EXPECT_EQ(shortOf.outcomes.trials - 3, shortOf.outcomes.goals) << "it stops at the third trial lost";
}

// The hand's trials (up to 40 a level at each error, each a run of the
// whole set-up by touches): a suite with a type per chapter, as the random
// placements, so that the chapters run side by side.
template <class ChapterConstant>
class ForgivingHands : public ContentLevelsMeasures
{
protected:
    static constexpr int Chapter = ChapterConstant::value;
};

TYPED_TEST_SUITE(ForgivingHands, ChapterConstants, ChapterConstantNames);

// The goal in at least 35 of 40 trials missing by up to 1.5 cm and 3
// degrees, and in at least 25 of 40 missing by up to 3 cm and 5 degrees: bars
// above the shares a level must win (four in five, one in two) by enough
// that a level short of them fails (the binomial argument is beside the
// gates in HandTrials.h). A level's trials stop once its verdict is known,
// so that a level that forgives every miss costs 35 and 25 trials. The
// misses come from a series of the gate's own, not the level tool's default
// one that levels are tuned on (the tool's --series gate replays it).
TYPED_TEST(ForgivingHands, ReachTheGoal)
{
    test::TestOSInterface os(test::bundleDir().string());
    leveldesign::Hand hand(os);
    int count = 0;
    for (const auto& level : *TestFixture::levels)
    {
        if (level->chapter != TestFixture::Chapter)
            continue;
        ++count;
        const uint64_t seed = leveldesign::SeedOf(level->name + "/hand/gate");
        for (const auto& gate : {std::make_pair(leveldesign::SmallHandGate, seed),
                                 std::make_pair(leveldesign::LargeHandGate, ~seed)})
        {
            const leveldesign::HandVerdict verdict = hand.judge(*level, gate.first, gate.second);
            EXPECT_TRUE(verdict.passed) << level->name << ": goal in " << verdict.outcomes.goals << " of "
                                        << verdict.outcomes.trials << " trials missing by up to "
                                        << 100.0f * gate.first.error.distance << " cm (" << gate.first.goals
                                        << " of " << gate.first.trials << " asked)" << verdict.outcomes.lost;
        }
    }
    EXPECT_EQ(20, count);
}

TEST_F(ContentLevelsMeasures, NoLevelSolvesItselfAndSolutionsSurviveNudges)
{
    for (const auto& level : *levels)
    {
        if (!(level->chapter == 0 && level->index == 0))
        {
            EXPECT_FALSE(leveldesign::SolvesItself(*player, *level)) << level->name;
        }
        const leveldesign::NudgeResult nudges = leveldesign::Nudges(*player, *level);
        EXPECT_EQ(nudges.nudges, nudges.goalKept) << level->name << ": " << nudges.lost;
        EXPECT_GE(10 * nudges.starsKept, 9 * nudges.nudges) << level->name;
    }
}

} // namespace
