/*
 * Exercises the tray model (Toolbox and ToolboxSlot) and the ToolboxUtils helpers. The helpers
 * measure icon and button sizes from a frame list into process-wide tables, build slots, map
 * positions onto slots, add and remove items, and fill the editor's tray. SetUp measures a
 * synthetic page whose frame sizes follow from their index, so every expected size is simple
 * arithmetic. A TraySizesScope member restores the shared tables after each test. Most tests start
 * from the three-slot tray that ThreeSlots builds.
 */
#include <Simulation/CountedArray.h>
#include <GameScreen/SpritePage.h>
#include <GameScreen/Toolbox.h>
#include <GameScreen/ToolboxRenderer.h>
#include <Simulation/Storage/GameProgress.h>

#include <support/TraySizes.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using gw::ItemType;
using gw::Toolbox;
using gw::ToolboxSlot;
using gw::Vec2;
namespace Tray = gw::ToolboxUtils;

// Frame i of the test page is 2i pixels wide and 40 + i high.
void FillFrames(gw::CountedArray<gw::Frame>& frames, int count)
{
    for (int i = 0; i < count; ++i)
    {
        gw::Frame frame = {};
        // Rect is filled as (top, bottom, left, right). Frame i therefore spans 45 + i - 5 = 40 +
        // i in height and 2i in width; frame 37, for example, measures 74 by 77.
        frame.rect = gw::Rect{5.0f + 40.0f + i, 5.0f, 3.0f, 3.0f + 2.0f * i};
        frames.add(frame);
    }
}

// The measured sizes are process-wide: each test measures its own page and
// puts the previous values back.
class TrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Room for 256 frames, of which 80 are filled. Every icon frame used here lies within
        // those 80.
        std::unique_ptr<gw::CountedArrayStorage<gw::Frame, 256>> frames(new gw::CountedArrayStorage<gw::Frame, 256>);
        FillFrames(*frames, 80);
        Tray::InitializeButtonSizesFromFrames(*frames);
    }

    // A tray whose strip starts at screen x 700 (button at 1000, pulled out
    // 300) with three 100-pixel slots: shelf, book and an unlimited balloon.
    static void ThreeSlots(Toolbox& tray)
    {
        // The strip's left end is at 1000 - 300 = 700, so the slots cover 700-800, 800-900 and
        // 900-1000. The tray's open flag is set to 0 so that tests can see whether a call changes
        // it.
        tray.buttonX = 1000.0f;
        tray.ejectLength = 300.0f;
        tray.open = 0;
        const ItemType::Enum kinds[] = {ItemType::Shelf, ItemType::Book, ItemType::Balloon};
        // An amount of -1 marks the balloon slot as unlimited.
        const int amounts[] = {2, 1, -1};
        for (int i = 0; i < 3; ++i)
        {
            tray.slots[i] = ToolboxSlot(kinds[i], tray.getPaddingAroundItems(), amounts[i]);
            tray.slots[i].width = 100.0f;
        }
        tray.slotCount = 3;
    }

private:
    test::TraySizesScope m_sizes;
};

TEST_F(TrayTest, MeasuresIconsButtonAndPaddingFromTheFrames)
{
    // Zip line: icon frame 37; balloon: frame 1.
    EXPECT_EQ(Tray::ButtonWidths[ItemType::ZipLine], 74);
    EXPECT_EQ(Tray::ButtonHeights[ItemType::ZipLine], 77);
    EXPECT_EQ(Tray::ButtonWidths[ItemType::Balloon], 2);
    // 142 by 111 is what frame 71 measures, and 152 matches the width of frame 76. The padding
    // around items equals the slide-end size.
    EXPECT_EQ(Tray::ToolboxButtonSize, (Vec2{142.0f, 111.0f}));
    EXPECT_EQ(Tray::ToolboxSlideEndSize, 152.0f);
    EXPECT_EQ(Toolbox().getPaddingAroundItems(), 152.0f);
}

TEST_F(TrayTest, FramesMissingFromTheListMeasureZero)
{
    gw::CountedArrayStorage<gw::Frame, 16> frames;
    // With only ten frames, frame 1 of the balloon is still measured. Frame 37 of the zip line,
    // the button and the slide end lie past the list and measure 0.
    FillFrames(frames, 10);
    Tray::InitializeButtonSizesFromFrames(frames);
    EXPECT_EQ(Tray::ButtonWidths[ItemType::Balloon], 2);
    EXPECT_EQ(Tray::ButtonWidths[ItemType::ZipLine], 0);
    EXPECT_EQ(Tray::ButtonHeights[ItemType::ZipLine], 0);
    EXPECT_EQ(Tray::ToolboxButtonSize, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(Tray::ToolboxSlideEndSize, 0.0f);
}

TEST_F(TrayTest, SlotIsSizedFromItsIcon)
{
    const ToolboxSlot zipLine(ItemType::ZipLine, 5.0f, 3);
    EXPECT_EQ(zipLine.type, ItemType::ZipLine);
    EXPECT_EQ(zipLine.amount, 3);
    // A slot's width is twice the padding plus the icon width (10 + 74 = 84), and its height is
    // the icon's height.
    EXPECT_EQ(zipLine.width, 2 * 5.0f + 74.0f);
    EXPECT_EQ(zipLine.height, 77.0f);
    EXPECT_EQ(zipLine.scale, 1.0f);

    // Narrow icons still get 50 pixels.
    const ToolboxSlot balloon(ItemType::Balloon, 5.0f, -1);
    // The balloon's icon is 2 wide and is raised to a 50 minimum, giving 10 + 50 = 60.
    EXPECT_EQ(balloon.width, 2 * 5.0f + 50.0f);
    EXPECT_EQ(balloon.amount, -1);
}

TEST_F(TrayTest, NewTrayIsEmptyAndOpen)
{
    const Toolbox tray;
    EXPECT_EQ(tray.slotCount, 0);
    EXPECT_EQ(tray.open, 1);
    EXPECT_EQ(tray.buttonScale, 1.0f);
    // Slots beyond slotCount still hold a default 64 by 64 slot at scale 1.
    EXPECT_EQ(tray.slots[63].width, 64.0f);
    EXPECT_EQ(tray.slots[63].height, 64.0f);
    EXPECT_EQ(tray.slots[63].scale, 1.0f);
}

TEST_F(TrayTest, ScreenToUniformMapsSlotEdgesToWholeNumbers)
{
    Toolbox tray;
    ThreeSlots(tray);
    const struct
    {
        float x;
        float expected;
    } cases[] = {{-5.0f, 0.0f}, {0.0f, 0.0f}, {50.0f, 0.5f}, {100.0f, 1.0f},
                 {120.0f, 1.2f}, {300.0f, 3.0f}, {301.0f, 3.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(tray.screenToUniform(c.x), c.expected) << c.x;
}

TEST_F(TrayTest, AddItem)
{
    const struct
    {
        const char* name;
        ItemType::Enum kind;
        float x;
        float scroll;
        ItemType::Enum order[4];
        int amounts[4];
    } cases[] = {
        {"existing kind gains one", ItemType::Book, 0.0f, 0.0f,
         {ItemType::Shelf, ItemType::Book, ItemType::Balloon, ItemType::None}, {2, 2, -1, 0}},
        {"unlimited slot stays unlimited", ItemType::Balloon, 0.0f, 0.0f,
         {ItemType::Shelf, ItemType::Book, ItemType::Balloon, ItemType::None}, {2, 1, -1, 0}},
        {"left of the strip goes first", ItemType::Dart, 650.0f, 0.0f,
         {ItemType::Dart, ItemType::Shelf, ItemType::Book, ItemType::Balloon}, {1, 2, 1, -1}},
        {"beyond the last slot is appended", ItemType::Dart, 1050.0f, 0.0f,
         {ItemType::Shelf, ItemType::Book, ItemType::Balloon, ItemType::Dart}, {2, 1, -1, 1}},
        {"left half of a slot goes before it", ItemType::Dart, 820.0f, 0.0f,
         {ItemType::Shelf, ItemType::Dart, ItemType::Book, ItemType::Balloon}, {2, 1, 1, -1}},
        {"right half of a slot goes after it", ItemType::Dart, 880.0f, 0.0f,
         {ItemType::Shelf, ItemType::Book, ItemType::Dart, ItemType::Balloon}, {2, 1, 1, -1}},
        {"scrolled strip", ItemType::Dart, 830.0f, 50.0f,
         {ItemType::Shelf, ItemType::Book, ItemType::Dart, ItemType::Balloon}, {2, 1, 1, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Toolbox tray;
        ThreeSlots(tray);
        tray.scroll = c.scroll;
        Tray::AddItem(tray, c.kind, Vec2{c.x, 50.0f});

        // AddItem opens the tray in every case, even though ThreeSlots left it closed.
        EXPECT_EQ(tray.open, 1);
        // None in the last column marks the cases where no slot is added.
        const int expectedCount = c.order[3] == ItemType::None ? 3 : 4;
        ASSERT_EQ(tray.slotCount, expectedCount);
        for (int i = 0; i < expectedCount; ++i)
        {
            EXPECT_EQ(tray.slots[i].type, c.order[i]) << i;
            EXPECT_EQ(tray.slots[i].amount, c.amounts[i]) << i;
        }
        // The new dart slot is found by its type and must be sized like a fresh one-piece slot
        // with the tray's padding.
        int dart = -1;
        for (int i = 0; i < tray.slotCount; ++i)
        {
            if (tray.slots[i].type == ItemType::Dart)
                dart = i;
        }
        if (dart >= 0)
        {
            const ToolboxSlot expected(ItemType::Dart, tray.getPaddingAroundItems(), 1);
            EXPECT_EQ(tray.slots[dart].width, expected.width);
            EXPECT_EQ(tray.slots[dart].height, expected.height);
        }
    }
}

TEST_F(TrayTest, EmptyTrayTakesTheFirstSlot)
{
    Toolbox tray;
    tray.buttonX = 1000.0f;
    tray.ejectLength = 300.0f;
    // With no slots the position is not compared with anything; the item becomes slot 0 with one
    // piece.
    Tray::AddItem(tray, ItemType::Rope, Vec2{900.0f, 0.0f});
    ASSERT_EQ(tray.slotCount, 1);
    EXPECT_EQ(tray.slots[0].type, ItemType::Rope);
    EXPECT_EQ(tray.slots[0].amount, 1);
}

TEST_F(TrayTest, AddItemToAFullTrayAsserts)
{
    Toolbox tray;
    for (int i = 0; i < Toolbox::MaxSlots; ++i)
        tray.slots[i] = ToolboxSlot(ItemType::Shelf, 0.0f, 1);
    tray.slotCount = Toolbox::MaxSlots;
    // A tray already holding MaxSlots slots dies on the assertion named in the message rather than
    // writing past the array.
    EXPECT_DEATH(Tray::AddItem(tray, ItemType::Book, Vec2{0.0f, 0.0f}), "tray.slotCount < Toolbox::MaxSlots");
}

TEST_F(TrayTest, RemoveItem)
{
    const struct
    {
        const char* name;
        ItemType::Enum kind;
        ItemType::Enum order[3];
        int amounts[3];
    } cases[] = {
        {"a piece of a kind with more left", ItemType::Shelf,
         {ItemType::Shelf, ItemType::Book, ItemType::Balloon}, {1, 1, -1}},
        {"the last piece removes the slot", ItemType::Book,
         {ItemType::Shelf, ItemType::Balloon, ItemType::None}, {2, -1, 0}},
        {"unlimited never runs out", ItemType::Balloon,
         {ItemType::Shelf, ItemType::Book, ItemType::Balloon}, {2, 1, -1}},
        {"a kind without a slot", ItemType::Dart,
         {ItemType::Shelf, ItemType::Book, ItemType::Balloon}, {2, 1, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Toolbox tray;
        ThreeSlots(tray);
        Tray::RemoveItem(tray, c.kind);
        const int expectedCount = c.order[2] == ItemType::None ? 2 : 3;
        ASSERT_EQ(tray.slotCount, expectedCount);
        for (int i = 0; i < expectedCount; ++i)
        {
            EXPECT_EQ(tray.slots[i].type, c.order[i]) << i;
            EXPECT_EQ(tray.slots[i].amount, c.amounts[i]) << i;
        }
        // RemoveItem leaves the tray closed in every case.
        EXPECT_EQ(tray.open, 0);
    }

    Toolbox tray;
    ThreeSlots(tray);
    EXPECT_EQ(Tray::GetItemCount(tray), 2);  // 2 + 1 - 1
    EXPECT_EQ(Tray::GetSlotIndexForType(ItemType::Balloon, tray), 2);
    EXPECT_EQ(Tray::GetSlotIndexForType(ItemType::Dart, tray), -1);
    // The out-of-range indices 7 and -1 are ignored, and the count stays at 3.
    Tray::RemoveSlot(tray, 7);
    Tray::RemoveSlot(tray, -1);
    EXPECT_EQ(tray.slotCount, 3);
    Tray::RemoveAllSlots(tray);
    EXPECT_EQ(tray.slotCount, 0);
}

TEST_F(TrayTest, SlotCentresAndTheSlotUnderAFinger)
{
    // Slots 100, 40 and 100 wide from the strip's left end at -300
    // (relative to the button), scrolled by 20: centres -270, -200, -130.
    Toolbox tray;
    ThreeSlots(tray);
    tray.slots[1].width = 40.0f;
    tray.scroll = 20.0f;
    EXPECT_EQ(Tray::GetCenterForSlot(tray, 0), (Vec2{-270.0f, 0.0f}));
    EXPECT_EQ(Tray::GetCenterForSlot(tray, 1), (Vec2{-200.0f, 0.0f}));
    EXPECT_EQ(Tray::GetCenterForSlot(tray, 2), (Vec2{-130.0f, 0.0f}));
    const struct
    {
        float x;
        int slot;
    } cases[] = {
        {-270.0f, 0}, {-320.5f, -1}, {-319.5f, 0},  // a wide slot reaches 50 either way
        {-235.0f, 0},                               // halfway between 0 and 1: the lower index wins
        {-200.0f, 1}, {-180.0f, 1},
        {-165.0f, 1}, {-164.0f, 2},                 // halfway between 1 and 2 is -165
        {-80.5f, 2}, {-80.0f, -1}, {500.0f, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tray::GetSlotForPos(tray, Vec2{c.x, 33.0f}), c.slot) << c.x;
    // An empty tray has no slot under any position.
    EXPECT_EQ(Tray::GetSlotForPos(Toolbox(), Vec2{0.0f, 0.0f}), -1);

    // A narrow slot alone still reaches 50 pixels.
    Tray::RemoveSlot(tray, 2);
    Tray::RemoveSlot(tray, 0);
    // After both removals the 40-wide book slot is slot 0. Its centre is -300 + 20 - 20 = -300,
    // and it is hit from -349.5 to -250.5.
    EXPECT_EQ(Tray::GetCenterForSlot(tray, 0), (Vec2{-300.0f, 0.0f}));
    EXPECT_EQ(Tray::GetSlotForPos(tray, Vec2{-250.5f, 0.0f}), 0);
    EXPECT_EQ(Tray::GetSlotForPos(tray, Vec2{-349.5f, 0.0f}), 0);
    EXPECT_EQ(Tray::GetSlotForPos(tray, Vec2{-250.0f, 0.0f}), -1);
}

TEST_F(TrayTest, SetFullFillsTheEditorsTrayInItsOrder)
{
    std::unique_ptr<gw::GameProgress> progress(new gw::GameProgress);
    // Ten kinds are unlocked, but only five of them appear in the tray. The unlocked FishBowl,
    // Pulley, RadioController, ReturnItemArea and WorldBound are left out, and any slots already
    // present are replaced.
    for (ItemType::Enum kind : {ItemType::ZipLine, ItemType::Rope, ItemType::Shelf, ItemType::FishBowl,
                                ItemType::Pulley, ItemType::RadioController, ItemType::ReturnItemArea,
                                ItemType::WorldBound, ItemType::Star, ItemType::BouncyBall})
        progress->items[kind].unlocked = true;
    Toolbox tray;
    ThreeSlots(tray);
    Tray::SetFull(tray, *progress, 32, 3);
    const ItemType::Enum expected[] = {ItemType::Star, ItemType::Shelf, ItemType::Rope, ItemType::BouncyBall,
                                       ItemType::ZipLine};
    ASSERT_EQ(tray.slotCount, 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(tray.slots[i].type, expected[i]) << i;
        // The fourth argument gives the first slot its amount (3) and the third argument gives
        // every other slot its amount (32).
        EXPECT_EQ(tray.slots[i].amount, i == 0 ? 3 : 32) << i;
        EXPECT_EQ(tray.slots[i].width, ToolboxSlot(expected[i], tray.getPaddingAroundItems(), 1).width) << i;
    }
    // With 0 as the fourth argument the star slot is left out entirely, so the tray keeps the
    // other four and starts at the shelf.
    Tray::SetFull(tray, *progress, 5, 0);
    ASSERT_EQ(tray.slotCount, 4);
    EXPECT_EQ(tray.slots[0].type, ItemType::Shelf);
    EXPECT_EQ(tray.slots[0].amount, 5);
}

TEST_F(TrayTest, BadgesStopAtThirtyTwo)
{
    // Amounts of 1 or less get no badge (-1). Any amount from 32 up shares the badge of 32, up to
    // 1 << 30.
    EXPECT_EQ(gw::spriteIdFromAmount(-1), -1);
    EXPECT_EQ(gw::spriteIdFromAmount(1), -1);
    EXPECT_EQ(gw::spriteIdFromAmount(2), 50);
    EXPECT_EQ(gw::spriteIdFromAmount(10), 40);
    EXPECT_EQ(gw::spriteIdFromAmount(32), 64);
    EXPECT_EQ(gw::spriteIdFromAmount(33), 64);
    EXPECT_EQ(gw::spriteIdFromAmount(1 << 30), 64);
}

} // namespace
