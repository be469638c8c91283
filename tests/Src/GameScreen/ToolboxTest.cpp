/*
 * Tests the toolbox tray helpers: measuring icon and button sizes from a frame list into
 * process-wide values, sizing slots from them, mapping an x to a position in slot units and
 * inserting dropped items. The fixture saves the global measures and replaces them from 80
 * synthetic frames whose sizes follow the frame index. It restores them afterwards, so expected
 * sizes can be worked out from an index. Insertion cases start from a fixed three-slot tray, so
 * the drop position alone decides where a new slot lands.
 */
#include <Simulation/CountedArray.h>
#include <GameScreen/SpritePage.h>
#include <GameScreen/Toolbox.h>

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
    // Width 2i and height 40 + i tie each measured size to one frame: 74 × 77 can only be frame
    // 37.
    for (int i = 0; i < count; ++i)
    {
        gw::Frame frame = {};
        frame.rect = gw::Rect{5.0f + 40.0f + i, 5.0f, 3.0f, 3.0f + 2.0f * i};
        frames.add(frame);
    }
}

// The measured sizes are process-wide: each test measures its own page and
// puts the previous values back.
class ToolboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::copy(Tray::ButtonWidths, Tray::ButtonWidths + ItemType::Count, m_widths);
        std::copy(Tray::ButtonHeights, Tray::ButtonHeights + ItemType::Count, m_heights);
        m_buttonSize = Tray::ToolboxButtonSize;
        m_slideEnd = Tray::ToolboxSlideEndSize;

        std::unique_ptr<gw::CountedArrayStorage<gw::Frame, 256>> frames(new gw::CountedArrayStorage<gw::Frame, 256>);
        FillFrames(*frames, 80);
        // Runs after the saves above, because it overwrites the very values being saved.
        Tray::InitializeButtonSizesFromFrames(*frames);
    }

    void TearDown() override
    {
        std::copy(m_widths, m_widths + ItemType::Count, Tray::ButtonWidths);
        std::copy(m_heights, m_heights + ItemType::Count, Tray::ButtonHeights);
        Tray::ToolboxButtonSize = m_buttonSize;
        Tray::ToolboxSlideEndSize = m_slideEnd;
    }

    // A tray whose strip starts at screen x 700 (button at 1000, pulled out
    // 300) with three 100-pixel slots: shelf, book and an unlimited balloon.
    static void ThreeSlots(Toolbox& tray)
    {
        tray.buttonX = 1000.0f;
        tray.ejectLength = 300.0f;
        tray.open = 0;
        const ItemType::Enum kinds[] = {ItemType::Shelf, ItemType::Book, ItemType::Balloon};
        const int amounts[] = {2, 1, -1};
        for (int i = 0; i < 3; ++i)
        {
            tray.slots[i] = ToolboxSlot(kinds[i], tray.getPaddingAroundItems(), amounts[i]);
            tray.slots[i].width = 100.0f;
        }
        tray.slotCount = 3;
    }

private:
    int m_widths[ItemType::Count];
    int m_heights[ItemType::Count];
    Vec2 m_buttonSize;
    float m_slideEnd;
};

TEST_F(ToolboxTest, MeasuresIconsButtonAndPaddingFromTheFrames)
{
    // Zip line: icon frame 37; balloon: frame 1.
    EXPECT_EQ(Tray::ButtonWidths[ItemType::ZipLine], 74);
    EXPECT_EQ(Tray::ButtonHeights[ItemType::ZipLine], 77);
    EXPECT_EQ(Tray::ButtonWidths[ItemType::Balloon], 2);
    // 142 × 111 is frame 71 (2 × 71, 40 + 71), and the slide end 152 is frame 76's width; a new
    // tray's padding equals that width.
    EXPECT_EQ(Tray::ToolboxButtonSize, (Vec2{142.0f, 111.0f}));
    EXPECT_EQ(Tray::ToolboxSlideEndSize, 152.0f);
    EXPECT_EQ(Toolbox().getPaddingAroundItems(), 152.0f);
}

TEST_F(ToolboxTest, FramesMissingFromTheListMeasureZero)
{
    gw::CountedArrayStorage<gw::Frame, 16> frames;
    FillFrames(frames, 10);
    // Only frames 0 to 9 exist, so each index beyond them measures zero rather than failing.
    Tray::InitializeButtonSizesFromFrames(frames);
    EXPECT_EQ(Tray::ButtonWidths[ItemType::Balloon], 2);
    EXPECT_EQ(Tray::ButtonWidths[ItemType::ZipLine], 0);
    EXPECT_EQ(Tray::ButtonHeights[ItemType::ZipLine], 0);
    EXPECT_EQ(Tray::ToolboxButtonSize, (Vec2{0.0f, 0.0f}));
    EXPECT_EQ(Tray::ToolboxSlideEndSize, 0.0f);
}

TEST_F(ToolboxTest, SlotIsSizedFromItsIcon)
{
    const ToolboxSlot zipLine(ItemType::ZipLine, 5.0f, 3);
    EXPECT_EQ(zipLine.type, ItemType::ZipLine);
    EXPECT_EQ(zipLine.amount, 3);
    // Width is twice the padding plus the icon width; height is the icon height alone.
    EXPECT_EQ(zipLine.width, 2 * 5.0f + 74.0f);
    EXPECT_EQ(zipLine.height, 77.0f);
    EXPECT_EQ(zipLine.scale, 1.0f);

    // Narrow icons still get 50 pixels.
    const ToolboxSlot balloon(ItemType::Balloon, 5.0f, -1);
    // The balloon icon is only 2 wide, so 50 takes its place: 10 + 50 = 60.
    EXPECT_EQ(balloon.width, 2 * 5.0f + 50.0f);
    EXPECT_EQ(balloon.amount, -1);
}

TEST_F(ToolboxTest, NewTrayIsEmptyAndOpen)
{
    const Toolbox tray;
    EXPECT_EQ(tray.slotCount, 0);
    EXPECT_EQ(tray.open, 1);
    EXPECT_EQ(tray.buttonScale, 1.0f);
    // Unused slots still carry a 64 × 64 default, checked on the last one.
    EXPECT_EQ(tray.slots[63].width, 64.0f);
    EXPECT_EQ(tray.slots[63].height, 64.0f);
    EXPECT_EQ(tray.slots[63].scale, 1.0f);
}

TEST_F(ToolboxTest, ScreenToUniformMapsSlotEdgesToWholeNumbers)
{
    Toolbox tray;
    ThreeSlots(tray);
    // x is measured from the strip's left edge, not the screen, and clamps to 0..slotCount: 120 is
    // slot 1 plus 20/100, and 301 stops at 3.
    const struct
    {
        float x;
        float expected;
    } cases[] = {{-5.0f, 0.0f}, {0.0f, 0.0f}, {50.0f, 0.5f}, {100.0f, 1.0f},
                 {120.0f, 1.2f}, {300.0f, 3.0f}, {301.0f, 3.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(tray.screenToUniform(c.x), c.expected) << c.x;
}

TEST_F(ToolboxTest, AddItem)
{
    // With the strip at 700..1000, the slots cover 700..800, 800..900 and 900..1000. A new kind
    // goes before or after the slot by which half the x falls in, and scroll is added to x (830 +
    // 50 = 880, the book's right half). A kind already present only has its amount raised,
    // whatever the x.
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

        // Adding always opens the tray, which ThreeSlots left closed.
        EXPECT_EQ(tray.open, 1);
        const int expectedCount = c.order[3] == ItemType::None ? 3 : 4;
        ASSERT_EQ(tray.slotCount, expectedCount);
        for (int i = 0; i < expectedCount; ++i)
        {
            EXPECT_EQ(tray.slots[i].type, c.order[i]) << i;
            EXPECT_EQ(tray.slots[i].amount, c.amounts[i]) << i;
        }
        int dart = -1;
        for (int i = 0; i < tray.slotCount; ++i)
        {
            if (tray.slots[i].type == ItemType::Dart)
                dart = i;
        }
        if (dart >= 0)
        {
            // A new slot is sized like a freshly built one with the tray's padding and amount 1.
            const ToolboxSlot expected(ItemType::Dart, tray.getPaddingAroundItems(), 1);
            EXPECT_EQ(tray.slots[dart].width, expected.width);
            EXPECT_EQ(tray.slots[dart].height, expected.height);
        }
    }
}

TEST_F(ToolboxTest, EmptyTrayTakesTheFirstSlot)
{
    Toolbox tray;
    tray.buttonX = 1000.0f;
    tray.ejectLength = 300.0f;
    // With no slots the x plays no part; the item takes slot 0.
    Tray::AddItem(tray, ItemType::Rope, Vec2{900.0f, 0.0f});
    ASSERT_EQ(tray.slotCount, 1);
    EXPECT_EQ(tray.slots[0].type, ItemType::Rope);
    EXPECT_EQ(tray.slots[0].amount, 1);
}

TEST_F(ToolboxTest, AddItemToAFullTrayAsserts)
{
    Toolbox tray;
    for (int i = 0; i < Toolbox::MaxSlots; ++i)
        tray.slots[i] = ToolboxSlot(ItemType::Shelf, 0.0f, 1);
    tray.slotCount = Toolbox::MaxSlots;
    // The death message is the asserted condition's text, so the full tray must fail on the slot
    // limit.
    EXPECT_DEATH(Tray::AddItem(tray, ItemType::Book, Vec2{0.0f, 0.0f}), "tray.slotCount < Toolbox::MaxSlots");
}

} // namespace
