#include <CustomUIComponents/PageControl.h>

#include <gtest/gtest.h>

namespace
{

using UI::PageDotLayout;

TEST(PageDotLayout, SlotsAreCentredOnTheControl)
{
    const struct
    {
        float centreX;
        int pages;
        float w;
        float gap;
        float slots[3];
    } rows[] = {
        {100, 3, 10, 6, {79, 95, 111}}, // 100 - 15 - 6
        {100, 1, 10, 6, {95, 0, 0}},
        {50, 2, 8, 0, {42, 50, 0}},
    };
    for (const auto& row : rows)
    {
        const float first = PageDotLayout::FirstSlotLeft(row.centreX, row.pages, row.w, row.gap);
        for (int i = 0; i < row.pages; ++i)
            EXPECT_FLOAT_EQ(row.slots[i], PageDotLayout::SlotLeft(first, i, row.w, row.gap))
                << row.pages << " pages, slot " << i;
    }
}

TEST(PageDotLayout, DotsOfAnySizeShareTheirSlotsCentreAndLine)
{
    // 10 x 10 inactive dots and a 14 x 14 active one in a 30-pixel control.
    const float w = 10, h = 14, controlHeight = 30, slot = 79;
    const UIPoint small = PageDotLayout::DotPosition(slot, UISize(10, 10), w, h, controlHeight);
    const UIPoint large = PageDotLayout::DotPosition(slot, UISize(14, 14), w, h, controlHeight);
    EXPECT_FLOAT_EQ(slot + w / 2, small.x + 5);
    EXPECT_FLOAT_EQ(slot + w / 2, large.x + 7);
    EXPECT_FLOAT_EQ(small.y + 5, large.y + 7);
    // The reference-height dot touches the bottom of the control.
    EXPECT_FLOAT_EQ(controlHeight, large.y + 14);

    // The page number, 20 x 16, is centred over the slot and drops to 20/41
    // of the reference height below the dot's top.
    const UIPoint label = PageDotLayout::LabelPosition(slot, UISize(20, 16), w, h, large.y);
    EXPECT_FLOAT_EQ(74, label.x);
    EXPECT_NEAR(large.y - 16 + 14 * 20.0f / 41.0f, label.y, 1e-4);
}

TEST(PageDotLayout, TheActivePageStaysAmongTheDotsShown)
{
    const struct
    {
        int active;
        int pages;
        int dots;
        int shown;
    } rows[] = {
        {2, 5, 5, 2},    // inside: unchanged
        {3, 3, 3, 0},    // a count not above the active page: the first page
        {7, 3, 3, 0},    //
        {-1, 5, 5, 0},   // below the first page
        {30, 31, 30, 29}, // more pages than dots
        {35, 40, 30, 29}, //
        {12, 40, 30, 12}, //
        {0, 30, 30, 0},   //
        {29, 30, 30, 29}, //
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.dots, PageDotLayout::DotCount(row.pages)) << row.pages;
        EXPECT_EQ(row.shown, PageDotLayout::ShownActivePage(row.active, row.pages))
            << row.active << " of " << row.pages;
    }
}

} // namespace
