#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"
#include "Src/Simulation/WorldTestSupport.h"

#include <support/TestTexts.h>

#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObject.h>

#include <DataDictionary/DataDictionary.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace
{

using namespace gw;
using namespace leveltest;
namespace LLU = gw::LevelLayoutUtils;

class LevelFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::initTestLocalization();
        storetest::ResetAppData();
        // Tied ropes are judged by the kinds' attachment points.
        worldtest::InitTemplates();
    }
};

TEST_F(LevelFileTest, NewLayoutHoldsTheDefaultsAndTheLocalizedTitle)
{
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    EXPECT_EQ(7, l->version);
    EXPECT_STREQ(test::DEFAULT_LEVEL_TITLE, l->title);
    EXPECT_STREQ("", l->description);
    EXPECT_STREQ("", l->authorName);
    EXPECT_STREQ("", l->serverPath);
    EXPECT_EQ(0, l->toolboxSlotCount);
    EXPECT_EQ(0, l->itemCount);
    EXPECT_EQ(-1, l->levelIndex);
    EXPECT_EQ(0, l->goal.itemCount);
    EXPECT_FALSE(l->tested);
    for (const LevelLayout::ItemInfo& item : l->itemInfos)
    {
        EXPECT_EQ(0u, item.handle.value);
        EXPECT_EQ(0, item.attachments[1].state);
        EXPECT_EQ(-1, item.attachments[0].objectIndex);
        EXPECT_EQ(-1, item.attachments[1].index);
    }

    // A localized title of 70 bytes whose 63rd byte starts a two-byte
    // character keeps 62 bytes.
    const std::string longTitle = std::string(62, 'W') + "ééééé";
    test::initTestLocalization(test::textContainer({"en_EN"}, {"LEVEL_SHARE_WIDGETRON_DEFAULT"}, {{longTitle}}));
    std::unique_ptr<LevelLayout> cut(new LevelLayout());
    EXPECT_EQ(std::string(62, 'W'), cut->title);
    test::initTestLocalization();
}

TEST_F(LevelFileTest, MaximalLayoutRoundTripsThroughTheFileAndTheText)
{
    const std::unique_ptr<LevelLayout> max = MaximalLayout();
    ASSERT_TRUE(LLU::Validate(*max));
    std::unique_ptr<LevelLayout> expected(new LevelLayout(*max));
    expected->levelIndex = 5;

    LLU::SavePlist("Sandbox/max.plist", *max);
    std::unique_ptr<LevelLayout> read(new LevelLayout());
    std::string reason;
    ASSERT_TRUE(LLU::LoadPlist("Sandbox/max.plist", *read, 5, false, &reason)) << reason;
    EXPECT_EQ(Describe(*expected), Describe(*read));

    // The upload path: the writer's dictionary printed and parsed again.
    const std::unique_ptr<Containers::DataDictionary> written(LLU::GetDictionary(*max));
    lang::String text;
    written->ToString(text);
    std::unique_ptr<LevelLayout> parsed(new LevelLayout());
    ASSERT_TRUE(ReadText(std::string(text.c_str(), text.length()), *parsed, 5, &reason)) << reason;
    EXPECT_EQ(Describe(*expected), Describe(*parsed));

    // The keys as the format names them.
    EXPECT_EQ(Containers::OBJECT_TYPE_DICTIONARY, written->GetValueType("toolboxSlots_3"));
    EXPECT_EQ(max->toolboxSlots[3].type, written->GetValueDictionary("toolboxSlots_3")->GetValueInteger("type"));
    ASSERT_EQ(Containers::OBJECT_TYPE_DICTIONARY, written->GetValueType("itemInfos_12"));
    const Containers::DataDictionary* item12 = written->GetValueDictionary("itemInfos_12");
    EXPECT_EQ(max->itemInfos[12].center.x, item12->GetValueFloat("center_x"));
    EXPECT_EQ(max->itemInfos[12].ropeEndPos.y, item12->GetValueFloat("ropeEndPos_y"));
    EXPECT_EQ(Containers::OBJECT_TYPE_DICTIONARY,
              written->GetValueDictionary("itemInfos_0")->GetValueType("attachments_1"));
    // Handles of kinds 32 and above have the top bit set: negative integers.
    const Containers::DataDictionary* item41 = written->GetValueDictionary("itemInfos_41");
    EXPECT_EQ(ItemType::ZipLine, item41->GetValueInteger("type"));
    EXPECT_LT(item41->GetValueInteger("handle"), 0);
    EXPECT_EQ(9, written->GetValueDictionary("goal")->GetValueArray("itemHandles2")->Size());
    EXPECT_FALSE(written->ContainsKey("levelIndex"));
}

TEST_F(LevelFileTest, MissingOptionalKeysKeepTheRecordAndMissingTextsEmptyIt)
{
    LevelText level;
    level.top.Erase("version").Erase("backgroundIndex").Erase("authorName");
    level.items[1].Erase("flags").Erase("itemData");
    level.goal.Erase("timeLimit");
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    l->backgroundIndex = 9;
    std::strcpy(l->authorName, "kept?");
    l->itemInfos[1].flags = 3;
    l->itemInfos[1].itemData = 77;
    l->goal.timeLimit = 30;
    std::string reason;
    ASSERT_TRUE(ReadText(level.Text(), *l, 2, &reason)) << reason;
    EXPECT_EQ(7, l->version);
    EXPECT_EQ(9, l->backgroundIndex);
    EXPECT_STREQ("", l->authorName);
    EXPECT_STREQ("Small", l->title);
    EXPECT_EQ(3u, l->itemInfos[1].flags);
    EXPECT_EQ(77, l->itemInfos[1].itemData);
    EXPECT_EQ(30, l->goal.timeLimit);
    EXPECT_EQ(2, l->levelIndex);
    EXPECT_EQ(6, l->itemCount);
    EXPECT_EQ(2, l->itemInfos[2].attachments[0].state);
    EXPECT_EQ(3, l->itemInfos[2].attachments[0].objectIndex);
}

TEST_F(LevelFileTest, OldVersionsAreUpgradedAndTheItemLimitHolds)
{
    const Handle remote = MakeHandle(7, 3, ItemType::ReturnItemArea);
    const Handle heli = MakeHandle(8, 4, ItemType::Helicopter);
    auto version6 = [&](int version) {
        LevelText level;
        level.top.Set("version", Int(version));
        level.items.push_back(Item(ItemType::ReturnItemArea, 7, "1", "1"));
        level.items.back().Set("handle", Int(static_cast<int32_t>(remote.value)));
        level.items.back().Set("itemData", Int(static_cast<int32_t>(heli.value)));
        level.items.push_back(Item(ItemType::Helicopter, 8, "1", "2"));
        level.items.back().Set("handle", Int(static_cast<int32_t>(heli.value)));
        level.items.back().Set("itemData", Int(static_cast<int32_t>(remote.value)));
        level.items.push_back(Item(ItemType::Helicopter, 9, "2", "2"));  // no remote: its link stays 0
        return level.Text();
    };

    std::unique_ptr<LevelLayout> l(new LevelLayout());
    std::string reason;
    ASSERT_TRUE(ReadText(version6(6), *l, 0, &reason)) << reason;
    EXPECT_EQ(6, l->version);
    const LevelLayout::ItemInfo& upgraded = l->itemInfos[6];
    EXPECT_EQ(ItemType::RadioController, upgraded.type);
    EXPECT_EQ(MakeHandle(7, 3, ItemType::RadioController), upgraded.handle);
    EXPECT_EQ(heli.value, static_cast<uint32_t>(upgraded.itemData));
    EXPECT_EQ(MakeHandle(7, 3, ItemType::RadioController).value, static_cast<uint32_t>(l->itemInfos[7].itemData));
    EXPECT_EQ(0, l->itemInfos[8].itemData);

    // In the current version kind 40 is the return area and has no link.
    std::unique_ptr<LevelLayout> current(new LevelLayout());
    EXPECT_FALSE(ReadText(version6(7), *current, 0, &reason));
    EXPECT_NE(std::string::npos, reason.find("partner kind")) << reason;

    // 126 items are read when one is the return area, 127 refused.
    LevelText full;
    full.items.clear();
    full.items.push_back(Item(ItemType::ReturnItemArea, 1000, "0", "0"));
    for (unsigned i = 1; i < 126; ++i)
        full.items.push_back(Item(ItemType::SmallBox, i, "1", "1"));
    full.goal.Set("itemCount", Int(0));
    std::unique_ptr<LevelLayout> most(new LevelLayout());
    ASSERT_TRUE(ReadText(full.Text(), *most, 0, &reason)) << reason;
    EXPECT_EQ(126, most->itemCount);
    full.items.push_back(Item(ItemType::SmallBox, 126, "1", "1"));
    EXPECT_FALSE(ReadText(full.Text(), *most, 0, &reason));
    EXPECT_EQ(126, most->itemCount);

    // 126 items without the return area would make it the 127th object.
    full.items.pop_back();
    full.items[0] = Item(ItemType::SmallBox, 0, "1", "1");
    std::unique_ptr<LevelLayout> untouched(new LevelLayout());
    EXPECT_FALSE(ReadText(full.Text(), *untouched, 0, &reason));
    EXPECT_NE(std::string::npos, reason.find("return area")) << reason;
    EXPECT_EQ(0, untouched->itemCount);
}

// Each damaged file is refused with a reason and leaves the layout exactly as
// it was, or loads cleanly.
TEST_F(LevelFileTest, DamagedFilesAreRefusedWithAReasonAndChangeNothing)
{
    // A used record: every field the rows could touch differs from a new one.
    std::unique_ptr<LevelLayout> before(new LevelLayout());
    std::strcpy(before->title, "Before");
    std::strcpy(before->serverPath, "levels/before");
    before->version = 5;
    before->backgroundIndex = 4;
    before->rewardId = 8;
    before->levelIndex = 11;
    before->goal.type = GoalType::OnFloor;
    before->goal.height = 2.5f;
    for (int i = 0; i < LevelLayout::MaxItems; ++i)
    {
        before->itemInfos[i].center = Vec2{9.0f, -9.0f};
        before->itemInfos[i].flags = 2;
        before->itemInfos[i].itemData = 99;
    }
    for (LevelLayout::ToolboxSlot& slot : before->toolboxSlots)
        slot = LevelLayout::ToolboxSlot{ItemType::Bucket, 7};
    for (const BadInput& row : BadInputs())
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<LevelLayout> l(new LevelLayout(*before));
        std::string reason;
        const bool read = ReadText(row.text, *l, 3, &reason);
        EXPECT_EQ(row.accepted, read) << reason;
        if (read)
        {
            EXPECT_TRUE(LLU::Validate(*l));
            EXPECT_EQ(3, l->levelIndex);
            continue;
        }
        EXPECT_FALSE(reason.empty());
        EXPECT_NE(std::string::npos, reason.find(row.reasonPart)) << reason;
        EXPECT_EQ(0, std::memcmp(before.get(), l.get(), sizeof(LevelLayout)));
    }

    std::unique_ptr<LevelLayout> l(new LevelLayout(*before));
    std::string reason;
    EXPECT_FALSE(LLU::LoadPlist("Sandbox/none.plist", *l, 0, false, &reason));
    EXPECT_NE(std::string::npos, reason.find("Sandbox/none.plist")) << reason;
    EXPECT_EQ(Describe(*before), Describe(*l));
}

TEST_F(LevelFileTest, AnOverlongTitleIsCutOnACharacterBoundary)
{
    for (const BadInput& row : BadInputs())
    {
        if (row.name != "title_300_bytes_cut")
            continue;
        std::unique_ptr<LevelLayout> l(new LevelLayout());
        ASSERT_TRUE(ReadText(row.text, *l, 0, nullptr));
        EXPECT_EQ(std::string(62, 'T'), l->title);
        EXPECT_EQ(0, l->title[63]);
        return;
    }
    FAIL() << "the table has no overlong title";
}

// The damaged-file table and the writer's own output are the level-file fuzz
// target's seeds; with ZO_WRITE_LEVEL_SEEDS set the test writes them, else it
// checks that the corpus holds every row unchanged and that each written
// level still reads as the layout it was written from.
TEST_F(LevelFileTest, TheFuzzCorpusHoldsTheTableAndTheWritersOutput)
{
    struct Seed
    {
        std::string name;
        std::string text;
        std::shared_ptr<LevelLayout> layout;  // the written layout; null for texts written by hand
    };
    std::vector<Seed> seeds;
    for (const BadInput& row : BadInputs())
    {
        if (row.name.rfind("repro_", 0) != 0)  // reproducers are corpus files already
            seeds.push_back(Seed{"table_" + row.name + ".plist", row.text, nullptr});
    }
    seeds.push_back(Seed{"text_small.plist", LevelText().Text(), nullptr});
    auto addWritten = [&seeds](const std::string& name, const LevelLayout& layout) {
        const std::unique_ptr<Containers::DataDictionary> d(LLU::GetDictionary(layout));
        lang::String text;
        d->ToString(text);
        seeds.push_back(Seed{name, std::string(text.c_str(), text.length()), std::make_shared<LevelLayout>(layout)});
    };
    addWritten("writer_maximal.plist", *MaximalLayout());
    // Levels that build, so that the seeds reach the physics.
    const std::unique_ptr<LevelLayout> buildable = BuildableLayout();
    addWritten("writer_buildable.plist", *buildable);
    buildable->version = 4;
    buildable->backgroundIndex = 3;
    buildable->goal.type = GoalType::InSensor;
    buildable->goal.itemCount = 3;
    buildable->goal.itemHandles[1] = buildable->itemInfos[4].handle;
    buildable->goal.itemHandles[2] = buildable->itemInfos[5].handle;
    addWritten("writer_buildable_version4.plist", *buildable);
    addWritten("writer_rope.plist", *RopeLayout());
    // Its rope stored 0.5 m long, tied to hooks whose points lie 4.9 m apart.
    const std::unique_ptr<LevelLayout> farHooks = RopeLayout();
    farHooks->itemInfos[2].center.x = 5.9f;
    addWritten("writer_rope_tied_4_9_m_apart.plist", *farHooks);
    addWritten("writer_shapes.plist", *ShapesLayout());
    addWritten("writer_scissors_stars.plist", *ScissorsStarsLayout());
    addWritten("writer_balloon_magnet.plist", *BalloonMagnetLayout());
    addWritten("writer_dart_plane.plist", *DartPlaneLayout());
    addWritten("writer_spring_bumper.plist", *SpringBumperLayout());
    addWritten("writer_glove_piggy.plist", *GlovePiggyLayout());
    addWritten("writer_doll_vehicles.plist", *DollVehiclesLayout());
    addWritten("writer_slingshot_zipline.plist", *SlingshotZipLineLayout());

    const std::string dir = std::string(ZO_TEST_DATA_DIR) + "/fuzz/level_file/";
    const bool write = std::getenv("ZO_WRITE_LEVEL_SEEDS") != nullptr;
    for (const Seed& seed : seeds)
    {
        SCOPED_TRACE(seed.name);
        if (write)
        {
            storetest::WriteFile(dir + seed.name, seed.text);
            continue;
        }
        const std::string stored = storetest::ReadFile(dir + seed.name);
        if (!seed.layout)
        {
            EXPECT_EQ(seed.text, stored);
            continue;
        }
        std::unique_ptr<LevelLayout> read(new LevelLayout());
        std::string reason;
        ASSERT_TRUE(ReadText(stored, *read, seed.layout->levelIndex, &reason)) << reason;
        EXPECT_EQ(Describe(*seed.layout), Describe(*read));
    }
}

TEST_F(LevelFileTest, StripCleanAndRelatedItemEditLayouts)
{
    // Items: 0 shelf, 1 billboard tied to 2 (rope end 0), 2 rope whose other
    // end is tied to 4, 3 billboard, 4 hook, 5 truck and 6 radio linked.
    std::unique_ptr<LevelLayout> l(new LevelLayout());
    const int kinds[] = {ItemType::Shelf,     ItemType::Billboard, ItemType::Rope,           ItemType::Billboard,
                         ItemType::Hook,      ItemType::Truck,     ItemType::RadioController};
    l->itemCount = 7;
    for (int i = 0; i < 7; ++i)
    {
        l->itemInfos[i].type = kinds[i];
        l->itemInfos[i].handle = MakeHandle(10 + i, 1, kinds[i]);
    }
    auto pair = [&](int a, int i, int b, int j) {
        l->itemInfos[a].attachmentCount = 2;
        l->itemInfos[b].attachmentCount = 2;
        l->itemInfos[a].attachments[i] = LevelLayout::Attachment{2, b, j};
        l->itemInfos[b].attachments[j] = LevelLayout::Attachment{2, a, i};
    };
    pair(1, 0, 2, 0);
    pair(2, 1, 4, 0);
    l->itemInfos[5].itemData = static_cast<int32_t>(l->itemInfos[6].handle.value);
    l->itemInfos[6].itemData = static_cast<int32_t>(l->itemInfos[5].handle.value);
    l->itemInfos[1].itemData = 4;  // a billboard's setting, not a link
    ASSERT_TRUE(LLU::Validate(*l));

    // Without billboards: shelf, rope, hook, truck, radio; the rope's tie to
    // the dropped billboard is freed and its tie to the hook follows the hook
    // from 4 to 2.
    std::unique_ptr<LevelLayout> stripped(new LevelLayout());
    LLU::StripItemsOfType(*stripped, *l, ItemType::Billboard);
    ASSERT_EQ(5, stripped->itemCount);
    const int keptKinds[] = {ItemType::Shelf, ItemType::Rope, ItemType::Hook, ItemType::Truck,
                             ItemType::RadioController};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(keptKinds[i], stripped->itemInfos[i].type) << i;
    EXPECT_EQ(0, stripped->itemInfos[1].attachments[0].state);
    EXPECT_EQ(-1, stripped->itemInfos[1].attachments[0].objectIndex);
    EXPECT_EQ(-1, stripped->itemInfos[1].attachments[0].index);
    EXPECT_EQ(2, stripped->itemInfos[1].attachments[1].objectIndex);
    EXPECT_EQ(1, stripped->itemInfos[2].attachments[0].objectIndex);
    EXPECT_EQ(1, stripped->itemInfos[2].attachments[0].index);
    EXPECT_TRUE(LLU::Validate(*stripped));
    // Entries past the new count keep what the copy put there.
    EXPECT_EQ(l->itemInfos[5].handle, stripped->itemInfos[5].handle);
    // Stripping in place gives the same.
    std::unique_ptr<LevelLayout> inPlace(new LevelLayout(*l));
    LLU::StripItemsOfType(*inPlace, *inPlace, ItemType::Billboard);
    EXPECT_EQ(Describe(*stripped), Describe(*inPlace));

    // Without the hook: attachments copied unchanged; the returned entry is
    // the destination's entry of the kept handle.
    std::unique_ptr<LevelLayout> noHook(new LevelLayout());
    LevelLayout::ItemInfo* radio =
        LLU::StripItemHandle(*noHook, *l, l->itemInfos[4].handle, l->itemInfos[6].handle);
    ASSERT_EQ(6, noHook->itemCount);
    EXPECT_EQ(&noHook->itemInfos[5], radio);
    EXPECT_EQ(4, noHook->itemInfos[2].attachments[1].objectIndex);
    EXPECT_EQ(nullptr, LLU::StripItemHandle(*noHook, *l, l->itemInfos[4].handle, l->itemInfos[4].handle));

    // Freeing the ties that name object 2.
    std::unique_ptr<LevelLayout> cleaned(new LevelLayout(*l));
    LLU::CleanAttachments(*cleaned, 2);
    EXPECT_EQ(0, cleaned->itemInfos[1].attachments[0].state);
    EXPECT_EQ(-1, cleaned->itemInfos[1].attachments[0].objectIndex);
    EXPECT_EQ(0, cleaned->itemInfos[4].attachments[0].state);
    EXPECT_EQ(2, cleaned->itemInfos[2].attachments[0].state);  // the rope's own points stay

    struct Related
    {
        Handle of;
        Handle expected;
    };
    const Related related[] = {
        {l->itemInfos[5].handle, l->itemInfos[6].handle},  // truck -> radio
        {l->itemInfos[6].handle, l->itemInfos[5].handle},  // radio -> truck
        {l->itemInfos[2].handle, Handle()},                // a rope has no link
        {l->itemInfos[1].handle, Handle()},                // a billboard's data is no link
        {MakeHandle(99, 1, ItemType::Truck), Handle()},    // no such item
    };
    for (const Related& r : related)
        EXPECT_EQ(r.expected, LLU::GetRelatedItem(*l, r.of)) << r.of.value;
}

} // namespace
