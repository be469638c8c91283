#include <Simulation/Items/Billboard.h>
#include <Simulation/Items/BoxingGlove.h>
#include <Simulation/Items/Dart.h>
#include <Simulation/ItemInfos.h>
#include <Simulation/Items/Magnet.h>
#include <Simulation/Items/RadioController.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Items/Scissors.h>
#include <Simulation/Items/Skateboard.h>
#include <Simulation/Items/Slingshot.h>
#include <Simulation/Items/Spring.h>
#include <Simulation/Items/WorldBound.h>
#include <Simulation/Items/ZipLine.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using gw::ItemInfos;
using gw::ItemType;

template <class T>
const T& Default(ItemType::Enum kind)
{
    return *static_cast<const T*>(ItemInfos[kind].defaultRecord);
}

TEST(ItemInfos, RowsAreInKindOrderWithAlignedRecords)
{
    for (int kind = 1; kind < ItemType::Count; ++kind)
    {
        const gw::ItemInfo& info = ItemInfos[kind];
        EXPECT_EQ(info.type, kind);
        EXPECT_GE(info.recordSize, 8) << kind;
        EXPECT_EQ(info.recordSize % 8, 0) << kind;
        ASSERT_NE(info.defaultRecord, nullptr) << kind;
        EXPECT_EQ(info.defaultRecord->handle.value, 0u) << kind;
        EXPECT_EQ(info.defaultRecord->objectIndex, -1) << kind;
    }
}

TEST(ItemInfos, KindZeroHasNoRecord)
{
    EXPECT_EQ(ItemInfos[0].type, ItemType::None);
    EXPECT_EQ(ItemInfos[0].recordSize, 0);
    EXPECT_EQ(ItemInfos[0].defaultRecord, nullptr);
}

// Record sizes of the kinds with pointers are what the 64-bit layout gives;
// head-only kinds use the head alone.
TEST(ItemInfos, RecordSizes)
{
    const struct
    {
        ItemType::Enum kind;
        int size;
    } cases[] = {
        {ItemType::Shelf, 8},        {ItemType::Balloon, 16},     {ItemType::Scissors, 40},
        {ItemType::Rope, 24},        {ItemType::BoxingGlove, 56}, {ItemType::Skateboard, 32},
        {ItemType::Seesaw, 24},      {ItemType::Spring, 16},      {ItemType::Truck, 88},
        {ItemType::RadioController, 88}, {ItemType::Helicopter, 64}, {ItemType::ZipLine, 24},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemInfos[c.kind].recordSize, c.size) << ItemInfos[c.kind].name;
}

TEST(ItemInfos, DefaultRecords)
{
    const gw::Scissors& scissors = Default<gw::Scissors>(ItemType::Scissors);
    EXPECT_EQ(scissors.state, 0);
    EXPECT_FLOAT_EQ(scissors.openAngle, 0.2617994f);
    EXPECT_EQ(scissors.shineFrame, -1);
    EXPECT_FLOAT_EQ(scissors.shineTimer, 0.5f);
    EXPECT_FALSE(scissors.shining);
    EXPECT_EQ(scissors.shineAngle, 0.0f);
    EXPECT_EQ(scissors.shineScale, 0.0f);
    EXPECT_EQ(scissors.shineDirection, 1.0f);

    const gw::Magnet& magnet = Default<gw::Magnet>(ItemType::Magnet);
    EXPECT_FALSE(magnet.attracting);
    EXPECT_EQ(magnet.nearestDistanceSq, 10000.0f);
    EXPECT_EQ(magnet.loopClip, -1);
    EXPECT_EQ(magnet.frameTimer, 0.0f);
    EXPECT_EQ(magnet.frame, 0);

    const gw::Slingshot& slingshot = Default<gw::Slingshot>(ItemType::Slingshot);
    EXPECT_FALSE(slingshot.fired);
    EXPECT_EQ(slingshot.pouch, (gw::Vec2{-0.11f, 0.03f}));
    EXPECT_EQ(slingshot.pouchVelocity, (gw::Vec2{0.0f, 0.0f}));
    EXPECT_EQ(slingshot.soundTimer, 0.0f);
    EXPECT_EQ(slingshot.firedItem.value, 0u);

    const gw::ZipLine& zipLine = Default<gw::ZipLine>(ItemType::ZipLine);
    EXPECT_EQ(zipLine.endOffset, (gw::Vec2{1.0f, -0.2f}));
    EXPECT_EQ(zipLine.wireClip, -1);

    const gw::Rope& rope = Default<gw::Rope>(ItemType::Rope);
    EXPECT_EQ(rope.endOffset, (gw::Vec2{0.0f, -0.6f}));
    EXPECT_EQ(rope.joint, nullptr);

    const gw::BoxingGlove& glove = Default<gw::BoxingGlove>(ItemType::BoxingGlove);
    EXPECT_EQ(glove.triggered, 0);
    EXPECT_FALSE(glove.buttonAnimation.active);
    EXPECT_EQ(glove.buttonAnimation.to, 36.0f);
    EXPECT_EQ(glove.buttonAnimation.value, 36.0f);
    EXPECT_EQ(glove.slideJoint, nullptr);
    EXPECT_EQ(glove.triggerFixture, nullptr);

    const gw::Dart& dart = Default<gw::Dart>(ItemType::Dart);
    EXPECT_FALSE(dart.sparkling);
    EXPECT_FALSE(dart.stuck);
    EXPECT_EQ(dart.sparkleDirection, 1.0f);
    EXPECT_EQ(dart.sparkleTimer, 0.5f);

    const gw::RadioController& controller = Default<gw::RadioController>(ItemType::RadioController);
    EXPECT_EQ(controller.target.value, 0u);
    EXPECT_FALSE(controller.active);
    EXPECT_EQ(controller.motorClip, -1);
    EXPECT_EQ(controller.motorSound, 0);
    EXPECT_EQ(controller.signalCount, 0);

    EXPECT_EQ(Default<gw::Skateboard>(ItemType::Skateboard).loopClip, -1);
    EXPECT_EQ(Default<gw::Spring>(ItemType::Spring).frequency, 12.0f);
    EXPECT_EQ(Default<gw::Spring>(ItemType::Spring).dampingRatio, 0.1f);
}

// The kinds whose new record is all zero after the common head: the bytes
// there are zero, whatever fields the kinds' record types declare.
TEST(ItemInfos, DefaultRecordsOfTheseKindsAreZeroAfterTheHead)
{
    const ItemType::Enum zeroKinds[] = {ItemType::Balloon, ItemType::Piggy,   ItemType::Book,
                                        ItemType::Seesaw,  ItemType::Star,    ItemType::Bumper,
                                        ItemType::Truck,   ItemType::Trapdoor, ItemType::TrapdoorLever,
                                        ItemType::Helicopter};
    const int head = static_cast<int>(sizeof(gw::GameItem));
    for (ItemType::Enum kind : zeroKinds)
    {
        const gw::ItemInfo& info = ItemInfos[kind];
        ASSERT_GT(info.recordSize, head) << info.name;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(info.defaultRecord);
        for (int i = head; i < info.recordSize; ++i)
            EXPECT_EQ(0, bytes[i]) << info.name << " byte " << i;
    }
    // Two kinds with values of their own: a billboard shows setting 1, the
    // world bound starts with an unbroken floor.
    EXPECT_EQ(1, Default<gw::Billboard>(ItemType::Billboard).itemData);
    EXPECT_EQ(1.0f, Default<gw::Billboard>(ItemType::Billboard).reserved);
    EXPECT_EQ(0, Default<gw::WorldBound>(ItemType::WorldBound).floorType);
}

} // namespace
