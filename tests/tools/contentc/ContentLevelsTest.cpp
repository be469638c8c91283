// The built-in chapters as built: enough levels to open every chapter, each
// level within the rules a chapter level keeps, solutions that only add
// pieces from the level's tray, items taught no later than they are earned,
// and bad level sources stopping the build.

#include "LevelReplay.h"

#include <Simulation/GameItem.h>
#include <Simulation/Goal.h>
#include <Simulation/Storage/GameProgress.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace
{

using gw::ItemType;
using gw::LevelLayout;

// Fixture for the chapter-level tests: it sets up the game's keys and localization, and readAll
// gathers every chapter level with its solution.
class ContentLevelsTest : public ::testing::Test
{
protected:
    // gtest calls this before each test body, so every test here reads levels only after both
    // setups have run.
    void SetUp() override
    {
        test::setUpGameKeys();
        test::initTestLocalization();
    }

    // Level and solution of every chapter level, read with the game's reader.
    struct Read
    {
        // Which chapter level this is; its label() prefixes each failure and scoped trace.
        test::ChapterLevel level;
        // The layouts are held by pointer, so moving a Read into the vector moves two pointers
        // instead of the layouts.
        std::unique_ptr<LevelLayout> plain{new LevelLayout()};
        std::unique_ptr<LevelLayout> solved{new LevelLayout()};
    };
    // Reads the level and the solution file of each entry of test::allChapterLevels(), in that
    // order. A file that fails to read is only an EXPECT failure: its Read is still kept with
    // whatever the reader filled in, so later checks still run and report against it.
    std::vector<Read> readAll()
    {
        std::vector<Read> all;
        for (const test::ChapterLevel& level : test::allChapterLevels())
        {
            Read r;
            r.level = level;
            std::string reason;
            EXPECT_TRUE(test::readLevelFile(level.levelFile(), *r.plain, &reason)) << level.label() << ": " << reason;
            EXPECT_TRUE(test::readLevelFile(level.solutionFile(), *r.solved, &reason)) << level.label() << ": " << reason;
            all.push_back(std::move(r));
        }
        // 56 is the sum of the per-chapter minimums in the next test: 16 + 16 + 16 + 8.
        EXPECT_GE(all.size(), 56u) << "the chapter lists name too few levels";
        return all;
    }
};

// Walks the chapters in order, keeping a running total of the stars that three-starring every
// level of the earlier chapters would give.
TEST_F(ContentLevelsTest, EveryChapterCanBeOpenedWithTheStarsOfTheChaptersBeforeIt)
{
    static const int minimumLevels[] = {16, 16, 16, 8};
    int available = 0;
    for (int chapter = 0; chapter < 4; ++chapter)
    {
        SCOPED_TRACE(chapter);
        // The check comes before this chapter's own levels are added, so only earlier chapters
        // count. Chapter 0 must need at most 0 stars, and with 16 levels in chapter 0, chapter 1
        // may ask for up to 48.
        EXPECT_GE(available, gw::StarsToUnlockLocation[chapter]);
        const int count = static_cast<int>(test::chapterLevelNames(chapter).size());
        EXPECT_GE(count, minimumLevels[chapter]);
        available += 3 * count;
    }
}

// Checks each level as read without its solution: background index equal to the chapter index, a
// handle on each item that matches it, billboards set to a sign, exactly three stars, a set goal,
// and nothing in the chapter 3 gap.
TEST_F(ContentLevelsTest, EveryLevelHasThreeStarsItsChaptersBackgroundHandlesOfItsItemsAndSignsOnItsBillboards)
{
    for (const Read& r : readAll())
    {
        SCOPED_TRACE(r.level.label());
        const LevelLayout& l = *r.plain;
        EXPECT_EQ(r.level.chapter, l.backgroundIndex);
        int stars = 0;
        for (int i = 0; i < l.itemCount; ++i)
        {
            const LevelLayout::ItemInfo& item = l.itemInfos[i];
            stars += item.type == ItemType::Star;
            // The handle must repeat the item's type, use the item's position in itemInfos as its
            // index, and carry counter 1.
            EXPECT_EQ(static_cast<uint32_t>(item.type), item.handle.Type()) << "item " << i;
            EXPECT_EQ(static_cast<uint32_t>(i), item.handle.Index()) << "item " << i;
            EXPECT_EQ(1u, item.handle.Counter()) << "item " << i;
            // A billboard shows its sign only with a sign's setting (2 dark, 3 lit).
            if (item.type == ItemType::Billboard)
            {
                // Only the low four bits are tested, so itemData 0x12 passes (low nibble 2) and
                // 0x14 fails.
                EXPECT_TRUE((item.itemData & 0xF) == 2 || (item.itemData & 0xF) == 3) << "item " << i;
            }
        }
        EXPECT_EQ(3, stars);
        EXPECT_NE(gw::GoalType::None, l.goal.type);
        EXPECT_GT(l.goal.itemCount, 0);
        // Chapter index 3, the fourth chapter; the x band and the 0.3 height below are the test's
        // bounds for the gap.
        if (r.level.chapter == 3)
            for (int i = 0; i < l.itemCount; ++i)
            {
                // Nothing stands on the floor over the tree house's gap.
                const LevelLayout::ItemInfo& item = l.itemInfos[i];
                // An item fails when its center is strictly inside the x band and below y 0.3.
                // WorldBound items are exempt.
                const bool overGap = item.center.x > 1.27875f && item.center.x < 2.13125f;
                EXPECT_FALSE(overGap && item.center.y < 0.3f && item.type != ItemType::WorldBound) << "item " << i;
            }
    }
}

// Checks that each solution is its level plus tray pieces: the goal, title and background are
// equal, level items are unchanged except for points that now hold a placed piece, and the tray
// counts drop by exactly the pieces used.
TEST_F(ContentLevelsTest, SolutionsOnlyAddPiecesTheTrayOffers)
{
    for (const Read& r : readAll())
    {
        SCOPED_TRACE(r.level.label());
        const LevelLayout& l = *r.plain;
        const LevelLayout& s = *r.solved;
        // ASSERT and not EXPECT, because the loop below indexes s.itemInfos up to l.itemCount.
        ASSERT_GE(s.itemCount, l.itemCount);
        EXPECT_EQ(l.goal.type, s.goal.type);
        // The goal handle loop reads both layouts up to this count, so a mismatch must stop the
        // level's checks.
        ASSERT_EQ(l.goal.itemCount, s.goal.itemCount);
        for (int i = 0; i < l.goal.itemCount; ++i)
        {
            EXPECT_EQ(l.goal.itemHandles[i], s.goal.itemHandles[i]);
            EXPECT_EQ(l.goal.itemHandles2[i], s.goal.itemHandles2[i]);
        }
        EXPECT_EQ(l.goal.height, s.goal.height);
        EXPECT_EQ(l.goal.width, s.goal.width);
        EXPECT_STREQ(l.title, s.title);
        EXPECT_EQ(l.backgroundIndex, s.backgroundIndex);
        for (int i = 0; i < l.itemCount; ++i)
        {
            // A level item is the same in the solution but for points that
            // hold a placed piece.
            LevelLayout::ItemInfo solvedItem = s.itemInfos[i];
            // Any point that links to an index at or beyond l.itemCount holds a placed piece. In
            // the plain level that point must be absent or have state 0, and it is put back as it
            // was. For example, with 10 level items, a point linking to item 11 is restored from
            // the plain item.
            for (int k = 0; k < solvedItem.attachmentCount; ++k)
                if (solvedItem.attachments[k].objectIndex >= l.itemCount)
                {
                    EXPECT_TRUE(k >= l.itemInfos[i].attachmentCount || l.itemInfos[i].attachments[k].state == 0)
                        << "item " << i << " point " << k;
                    solvedItem.attachments[k] = k < l.itemInfos[i].attachmentCount ? l.itemInfos[i].attachments[k]
                                                                                  : LevelLayout::Attachment();
                }
            // Drops trailing points with objectIndex -1 that lie beyond the plain item's count, so
            // a solution that only grew the point list still compares equal.
            while (solvedItem.attachmentCount > l.itemInfos[i].attachmentCount &&
                   solvedItem.attachments[solvedItem.attachmentCount - 1].objectIndex == -1)
                --solvedItem.attachmentCount;
            // After the restore, the solved item must match the plain item byte for byte.
            EXPECT_EQ(0, std::memcmp(&l.itemInfos[i], &solvedItem, sizeof solvedItem)) << "item " << i;
        }

        std::map<int, int> used;
        const std::vector<int> pieces = test::placedPieces(l, s);
        // Every item that the solution adds must be a placed piece.
        EXPECT_EQ(static_cast<size_t>(s.itemCount - l.itemCount), pieces.size());
        // A vehicle's controller (a trapdoor's lever) placed with it comes
        // along from the tray: it is linked both ways to a placed piece.
        auto broughtAlong = [&](int piece) {
            const LevelLayout::ItemInfo& item = s.itemInfos[piece];
            if (item.type != ItemType::RadioController && item.type != ItemType::TrapdoorLever)
                return false;
            for (const int other : pieces)
                if (static_cast<uint32_t>(item.itemData) == s.itemInfos[other].handle.value &&
                    static_cast<uint32_t>(s.itemInfos[other].itemData) == item.handle.value)
                    return true;
            return false;
        };
        for (const int piece : pieces)
        {
            if (!broughtAlong(piece))
                ++used[s.itemInfos[piece].type];
            // A placed piece may never carry the ItemFixed flag.
            EXPECT_EQ(0u, s.itemInfos[piece].flags & LevelLayout::ItemFixed) << "piece " << piece;
        }
        ASSERT_EQ(l.toolboxSlotCount, s.toolboxSlotCount);
        for (int slot = 0; slot < l.toolboxSlotCount; ++slot)
        {
            const int kind = l.toolboxSlots[slot].type;
            const int amount = l.toolboxSlots[slot].amount;
            EXPECT_EQ(kind, s.toolboxSlots[slot].type);
            // Slots with a negative amount skip the count checks. Otherwise, for example, a Shelf
            // slot of 2 with one Shelf placed must read 1 in the solution's tray.
            if (amount >= 0)
            {
                EXPECT_LE(used[kind], amount) << "kind " << kind;
                EXPECT_EQ(amount - used[kind], s.toolboxSlots[slot].amount) << "kind " << kind;
            }
            // The kind is erased even for a negative amount, so anything left in used is a kind
            // with no slot in the tray.
            used.erase(kind);
        }
        EXPECT_TRUE(used.empty()) << "a piece of a kind the tray lacks";
    }
}

// Collects, per chapter, every kind that appears as a level item or a tray slot, and every goal
// type.
TEST_F(ContentLevelsTest, KindsAreTaughtNoLaterThanTheChapterThatEarnsThemAndEveryGoalKindIsUsed)
{
    std::vector<std::set<int>> seen(4);
    std::set<int> goals;
    for (const Read& r : readAll())
    {
        for (int i = 0; i < r.plain->itemCount; ++i)
            seen[r.level.chapter].insert(r.plain->itemInfos[i].type);
        for (int slot = 0; slot < r.plain->toolboxSlotCount; ++slot)
            seen[r.level.chapter].insert(r.plain->toolboxSlots[slot].type);
        goals.insert(r.plain->goal.type);
    }
    storetest::ResetAppData();
    std::set<int> taught;
    // taught accumulates across chapters, so a kind shown in an earlier chapter also counts as
    // taught for later ones.
    for (int chapter = 0; chapter < 4; ++chapter)
    {
        taught.insert(seen[chapter].begin(), seen[chapter].end());
        std::unique_ptr<gw::GameProgress> before(new gw::GameProgress());
        std::unique_ptr<gw::GameProgress> after(new gw::GameProgress());
        // Only after gets UnlockItems. The kinds it unlocks and a fresh progress does not are the
        // kinds this chapter earns.
        gw::GameProgressUtils::UnlockItems(*after, 0, chapter, true);
        int earned = 0;
        // Kind 0 is skipped. Every other earned kind must already be taught, and each chapter must
        // earn at least one kind.
        for (int kind = 1; kind < ItemType::Count; ++kind)
            if (after->items[kind].unlocked && !before->items[kind].unlocked)
            {
                ++earned;
                EXPECT_EQ(1u, taught.count(kind)) << "kind " << kind << " earned in chapter " << chapter;
            }
        EXPECT_GT(earned, 0) << chapter;
    }
    // Each listed goal type value must be the goal of at least one level.
    for (const int kind : {1, 2, 3, 5, 6, 7, 8, 9, 10})
        EXPECT_EQ(1u, goals.count(kind)) << "goal kind " << kind;
}

// The tutorial's hand carries each piece of chapter 1's levels 1 to 5 to
// its table's target, and turns level 6's piece: the solutions place them
// there, and the trays hold no piece the table has no target for.
TEST_F(ContentLevelsTest, TutorialMatchTheFirstLevelsPlaceTheirPiecesWhereTheHandCarriesThem)
{
    struct Target
    {
        int kind;
        gw::Vec2 position;
    };
    // The level 6 shelf target lies 0.05 from (0.413, 1.369) in direction a. a ≈ 1.0283 gives cos
    // ≈ 0.516 and sin ≈ 0.857, so the target is about (0.4388, 1.4118).
    const float a = 3.14159265f / 2.0f - 0.5425f;
    // Row i belongs to the i-th level that readAll returns. Row 0 is empty because that level must
    // offer no pieces.
    const std::vector<std::vector<Target>> table = {
        {},
        {{ItemType::Shelf, {0.943f, 0.754f}}},
        {{ItemType::Shelf, {1.575f, 0.303f}}},
        {{ItemType::Shelf, {1.329f, 0.335f}}, {ItemType::Shelf, {1.149f, 1.077f}}},
        {{ItemType::Shelf, {0.966f, 0.871f}}, {ItemType::Book, {2.408f, 1.304f}}},
        {{ItemType::Shelf, {2.647f, 1.48f}}, {ItemType::Book, {1.608f, 1.693f}}},
        {{ItemType::Shelf, {0.413f + 0.05f * std::cos(a), 1.369f + 0.05f * std::sin(a)}}},
    };
    const std::vector<Read> all = readAll();
    for (size_t index = 0; index < table.size(); ++index)
    {
        const Read& r = all[index];
        SCOPED_TRACE(r.level.label());
        // The table's rows are only valid while the first seven levels read are all in chapter 0.
        ASSERT_EQ(0, r.level.chapter);
        const LevelLayout& l = *r.plain;
        const LevelLayout& s = *r.solved;
        if (index == 0)
        {
            int pieces = 0;
            for (int slot = 0; slot < l.toolboxSlotCount; ++slot)
                pieces += l.toolboxSlots[slot].amount;
            EXPECT_EQ(0, pieces);
            continue;
        }
        std::map<int, int> targets;
        for (const Target& t : table[index])
            ++targets[t.kind];
        for (int slot = 0; slot < l.toolboxSlotCount; ++slot)
        {
            // targets[...] is 0 for a kind the row lacks, so a slot of such a kind fails. In row 4
            // (one Shelf, one Book), a Shelf slot of 2 fails as well.
            EXPECT_GT(l.toolboxSlots[slot].amount, 0) << "slot " << slot;
            EXPECT_LE(l.toolboxSlots[slot].amount, targets[l.toolboxSlots[slot].type]) << "slot " << slot;
        }
        const std::vector<int> pieces = test::placedPieces(l, s);
        // Also guarantees that pieces[0] exists for the angle check on level 6.
        ASSERT_EQ(table[index].size(), pieces.size());
        for (const Target& t : table[index])
        {
            bool found = false;
            for (const int piece : pieces)
            {
                const LevelLayout::ItemInfo& item = s.itemInfos[piece];
                // Each target needs some piece of its kind within 1e-4 on both axes. One piece may
                // satisfy both Shelf targets of row 3.
                found = found || (item.type == t.kind && std::fabs(item.center.x - t.position.x) <= 1e-4f &&
                                  std::fabs(item.center.y - t.position.y) <= 1e-4f);
            }
            EXPECT_TRUE(found) << "no piece of kind " << t.kind << " at " << t.position.x << ", " << t.position.y;
        }
        if (index == 6)
        {
            EXPECT_TRUE(l.toolboxSlots[0].type == ItemType::Shelf || l.toolboxSlots[0].type == ItemType::Book);
            // The turned piece's angle equals minus the 0.5425 used in a; every other tutorial
            // piece must be exactly unturned.
            EXPECT_NEAR(-0.5425f, s.itemInfos[pieces[0]].angle, 1e-4f);
        }
        else
            for (const int piece : pieces)
                EXPECT_EQ(0.0f, s.itemInfos[piece].angle);
    }
}

// Each row names a case, a source file, an edit to that file's text, a file:line place, and a
// message fragment. The whole row is passed to expectStopsTheBuild.
const test::BadSource kBadLevels[] = {
    {"UnknownKind", "levels/00_Classroom/Ledge.level",
     [](std::string& t) { test::replace(t, "item ball TennisBall", "item ball TennisBalls"); },
     "levels/00_Classroom/Ledge.level:6", "unknown item kind \"TennisBalls\""},
    {"LinkToTheWrongKind", "levels/02_Room/Truck.level",
     [](std::string& t) { test::replace(t, "data=@truck", "data=@ball"); }, "levels/02_Room/Truck.level:12",
     "cannot link to a TennisBall"},
    {"PositionBeyond100Metres", "levels/00_Classroom/Ledge.level",
     [](std::string& t) { test::replace(t, "item ball TennisBall 0.65 1.143", "item ball TennisBall 0.65 100.5"); },
     "levels/00_Classroom/Ledge.level:6", "within 100"},
    {"KindRepeatedInTheTray", "levels/00_Classroom/Ledge.level",
     [](std::string& t) { test::replace(t, "tray Shelf 1\n", "tray Shelf 1\ntray Shelf 2\n"); },
     "levels/00_Classroom/Ledge.level:4", "repeated in the tray"},
    {"AnotherChaptersBackground", "levels/00_Classroom/Ledge.level",
     [](std::string& t) { test::replace(t, "tray Shelf 1\n", "tray Shelf 1\nbackground 1\n"); },
     "levels/00_Classroom/Ledge.level:4", "background 1 is not the chapter's 0"},
    {"TwoStars", "levels/00_Classroom/Ledge.level",
     [](std::string& t) { test::replace(t, "item - Star 0.802 1.030\n", ""); },
     "levels/00_Classroom/Ledge.level:11", "2 goal stars, not 3"},
    {"TitleMissingInEnglish", "levels/00_Classroom/Ledge.level",
     [](std::string& t) { test::replace(t, "title LEVEL_CLASSROOM_LEDGE", "title LEVEL_NOWHERE"); },
     "levels/00_Classroom/Ledge.level:2", "is not a text of the reference language"},
    {"AttachedToAMissingItem", "levels/00_Classroom/Ledge.level",
     [](std::string& t) { t += "attach ball 0 nothing 0\n"; }, "levels/00_Classroom/Ledge.level:14",
     "no item named \"nothing\""},
    {"SolutionMovesALevelItem", "levels/00_Classroom/Ledge.level",
     [](std::string& t) { t += "solution box SmallBox 1.6 0.571\n"; }, "levels/00_Classroom/Ledge.level:14",
     "moves level item \"box\""},
    {"SolutionUsesAPieceTheTrayLacks", "levels/00_Classroom/Ledge.level",
     [](std::string& t) { t += "solution more Shelf 2.0 1.0\n"; }, "levels/00_Classroom/Ledge.level:14",
     "uses a Shelf its tray lacks"},
    {"HelicopterFromTheTrayWithoutItsController", "levels/03_Treehouse/Rotor.level",
     [](std::string& t) {
         // Removes the solution's controller and the helicopter's link back to it, leaving a tray
         // helicopter placed alone.
         test::replace(t, "solution rc RadioController 3.30 0.041 data=@heli\n", "");
         test::replace(t, "Helicopter 1.25 0.13 data=@rc", "Helicopter 1.25 0.13");
     },
     "levels/03_Treehouse/Rotor.level:18", "a Helicopter from the tray brings its RadioController"},
    {"ControllerLinkedOneWay", "levels/03_Treehouse/Rotor.level",
     [](std::string& t) { test::replace(t, "Helicopter 1.25 0.13 data=@rc", "Helicopter 1.25 0.13"); },
     "levels/03_Treehouse/Rotor.level:18", "that links back"},
    {"ControllerWithoutItsVehicle", "levels/03_Treehouse/Rotor.level",
     [](std::string& t) {
         // Removes the helicopter from both the tray and the solution, and unlinks the controller,
         // so only the controller is placed.
         test::replace(t, "tray Helicopter 1\n", "");
         test::replace(t, "solution heli Helicopter 1.25 0.13 data=@rc\n", "");
         test::replace(t, "0.041 data=@heli", "0.041");
     },
     "levels/03_Treehouse/Rotor.level:17", "uses a RadioController its tray lacks"},
    {"LevelNameNotAFileName", "levels/00_Classroom/chapter.txt",
     [](std::string& t) { test::replace(t, " Ledge ", " Ledge/.. "); }, "levels/00_Classroom/chapter.txt:3",
     "is not 1 to 63"},
    {"LevelNameOfAnotherChapter", "levels/01_Backyard/chapter.txt",
     [](std::string& t) { test::replace(t, "levels Hooked ", "levels Ledge Hooked "); },
     "levels/01_Backyard/chapter.txt:3", "is also a level of 00_Classroom"},
};

// Runs one test per row of kBadLevels.
class ContentLevelsBadSources : public ::testing::TestWithParam<test::BadSource>
{
};

TEST_P(ContentLevelsBadSources, StopTheBuildAndKeepTheOldBundle)
{
    test::expectStopsTheBuild(GetParam());
}

// Each case is named after its row's name, so rows need distinct names that gtest accepts as
// names.
INSTANTIATE_TEST_SUITE_P(Table, ContentLevelsBadSources, ::testing::ValuesIn(kBadLevels),
                         [](const ::testing::TestParamInfo<test::BadSource>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
