/*
 * Checks the page-dot control at two levels: first the plain PageDotLayout arithmetic for slot
 * positions, dot and label placement, dot counts and the clamped active page; then a
 * UI::PageControl built from a JSON layout on a fixture sprite sheet. Before each test the fixture
 * loads the common resource group and a four-sprite sheet, and afterwards it deletes any animator
 * left behind. Build must run before SetPageCount. After a page change the image names switch at
 * once, but sizes and positions are only checked after the next Update.
 */
#include <support/UiBundle.h>

#include <CustomUIComponents/PageControl.h>
#include <WDAnimator.h>

#include <Simulation/GameParams.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

using UI::PageDotLayout;

TEST(PageDotLayout, SlotsAreCentredOnTheControl)
{
    // Each row gives the expected left edge of every slot in use; entries past the page count are
    // unused padding. The rows fit a first slot at the centre minus half of pages·w +
    // (pages−1)·gap, with later slots w + gap apart: three dots of 10 with gaps of 6 span 42, so
    // the first is at 100 − 21 = 79, then 95 and 111.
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
    // Both dots get the same slot, slot width and reference height; only their own size differs,
    // so their centres must line up: the small dot at x 79, the large one at x 77, and both
    // centred on y 23 in the 30-pixel control.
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
    // The slot centre 84 minus half the label width, 10.
    EXPECT_FLOAT_EQ(74, label.x);
    // With large.y at 16, the label top is 16 − 16 + 14·20/41, about 6.83; the tolerance covers
    // the fraction.
    EXPECT_NEAR(large.y - 16 + 14 * 20.0f / 41.0f, label.y, 1e-4);
}

TEST(PageDotLayout, TheActivePageStaysAmongTheDotsShown)
{
    // Each row gives the active page asked for, the page count, the dot count DotCount should
    // return and the page ShownActivePage should report.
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
    // The rows expect at most 30 dots. An active page that is negative or not below the page count
    // resets to 0; a valid page past the last dot is pulled back to that dot, 29.
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.dots, PageDotLayout::DotCount(row.pages)) << row.pages;
        EXPECT_EQ(row.shown, PageDotLayout::ShownActivePage(row.active, row.pages))
            << row.active << " of " << row.pages;
    }
}

/** A page control on the fixture bundle: 10 x 10 dots, 14 x 14 active dots. */
class PageControlTest : public ::testing::Test
{
protected:
    // Holds the sprite sheet and resource proxy that the control's layout names.
    test::UiBundle bundle;

    void SetUp() override
    {
        // The sprite names match the four image keys in Build's layout; the active sprites are
        // larger, so an activation shows up as a size change in the frames.
        bundle.sheet("DOTS.dat", {{"DOT", 0, 0, 10, 10, 0, 0},
                                  {"DOT_ON", 0, 0, 14, 14, 0, 0},
                                  {"DOT_NEW", 0, 0, 10, 10, 0, 0},
                                  {"DOT_NEW_ON", 0, 0, 14, 14, 0, 0}});
        bundle.proxy().Load(UI::ResourceProxy::LOADING_GROUP_COMMON);
        bundle.proxy().CreateSpriteSheet("DOTS.dat", false);
    }

    // Deleting the animator singleton keeps one made by this test from carrying into the next;
    // deleting a null pointer does nothing.
    void TearDown() override { delete UI::Animator::ExistingInstance(); }

    /** A 200 x 30 control with dots 6 pixels apart. */
    void Build(UI::PageControl& control, bool showNumber)
    {
        // The padding is written as 600 over the native screen width, and the control reads it
        // back as about 6 pixels, as GetImagePadding is checked to be; std::to_string keeps six
        // decimals, hence the 1e-3 tolerance.
        const float padding = 600.0f / gw::GameParams::NativeScreenWidth;
        const std::string layout = R"({"W": 200, "H": 30, "ImageActive": "DOT_ON", "ImageInactive": "DOT",
            "ImageNewContentActive": "DOT_NEW_ON", "ImageNewContentInactive": "DOT_NEW",
            "Label": {"Font": "FONT_3.dat", "W": 20, "H": 16}, "ShowPageNumber": )" +
                                   std::string(showNumber ? "true" : "false") + ", \"ImagePadding\": " +
                                   std::to_string(padding) + "}";
        // The name is set before Init; the number label's name is derived from it, checked below
        // as LabelPages.
        control.SetViewName("Pages");
        control.Init(test::Layout(layout.c_str()).get());
    }
};

/** Centre of a view's frame. */
UIPoint CentreOf(UI::View& v)
{
    const UIRect f = v.GetFrame();
    return UIPoint(f.x + f.width / 2, f.y + f.height / 2);
}

TEST_F(PageControlTest, DotsSitInCentredSlotsWithTheNumberOverTheActiveOne)
{
    UI::PageControl control;
    Build(control, true);
    control.SetPageCount(3);
    EXPECT_NEAR(6.0f, control.GetImagePadding(), 1e-3);

    // Slots at 79, 95 and 111; the 14 x 14 active dot centred on the first.
    const float slots[] = {79, 95, 111};
    for (int i = 0; i < 3; ++i)
    {
        UI::ImageView& dot = control.GetPageImage(i);
        EXPECT_TRUE(dot.IsVisible());
        EXPECT_NEAR(slots[i] + 5, CentreOf(dot).x, 1.0) << i;
        // Every dot, 10 or 14 high, shares the centre line at 23, which puts the 14-high active
        // dot on the control's bottom edge.
        EXPECT_NEAR(30 - 7, CentreOf(dot).y, 1.0) << i;
    }
    EXPECT_EQ(14.0f, control.GetPageImage(0).GetSize().width);
    EXPECT_EQ(10.0f, control.GetPageImage(1).GetSize().width);
    // A dot past the page count exists but is hidden.
    EXPECT_FALSE(control.GetPageImage(3).IsVisible());

    UI::OutlineLabelView& label = control.GetPageNumberLabel();
    EXPECT_TRUE(label.IsVisible());
    // Page numbers are shown one-based: active page 0 reads 1.
    EXPECT_EQ(lang::String("1"), label.GetInnerLabel().GetText());
    EXPECT_EQ(lang::String("LabelPages"), label.GetViewName());
    EXPECT_NEAR(79 + 5, CentreOf(label).x, 1.0);
    // The label must stay at the end of the subview list, after every dot.
    EXPECT_EQ(&label, control.GetSubviews()[control.GetSubviews().size() - 1]);

    // A second control, built with ShowPageNumber false and the same page count, keeps its label
    // hidden.
    UI::PageControl quiet;
    Build(quiet, false);
    quiet.SetPageCount(3);
    EXPECT_FALSE(quiet.GetPageNumberLabel().IsVisible());
}

TEST_F(PageControlTest, AnotherActivePageSwapsTwoLooksAtOnceAndLaysOutAtTheNextUpdate)
{
    UI::PageControl control;
    Build(control, true);
    control.SetPageCount(3);
    control.Update(0.0f);
    // Asking for the page that is already active reports no change.
    EXPECT_FALSE(control.SetActivePage(0));

    // The frame of dot 2 is taken while it is still inactive and 10 wide.
    const UIRect before = control.GetPageImage(2).GetFrame();
    EXPECT_TRUE(control.SetActivePage(2));
    EXPECT_EQ(lang::String("DOT"), control.GetPageImage(0).GetImageName());
    EXPECT_EQ(lang::String("DOT_ON"), control.GetPageImage(2).GetImageName());
    // The images swap at once, but dot 2 keeps its inactive frame until Update lays the dots out
    // again.
    EXPECT_EQ(before.width, control.GetPageImage(2).GetFrame().width);

    control.Update(0.0f);
    EXPECT_EQ(14.0f, control.GetPageImage(2).GetFrame().width);
    EXPECT_NEAR(111 + 5, CentreOf(control.GetPageImage(2)).x, 1.0);
    EXPECT_EQ(lang::String("3"), control.GetPageNumberLabel().GetInnerLabel().GetText());
}

TEST_F(PageControlTest, NewContentKeepsItsLookActiveOrNot)
{
    UI::PageControl control;
    Build(control, true);
    control.SetPageCount(3);
    // Page 1 is marked before it becomes active; the mark selects the new-content images for both
    // its inactive and its active look.
    control.SetNewContentIndicator(1, true);
    EXPECT_EQ(lang::String("DOT_NEW"), control.GetPageImage(1).GetImageName());
    control.SetActivePage(1);
    EXPECT_EQ(lang::String("DOT_NEW_ON"), control.GetPageImage(1).GetImageName());
    control.Update(0.0f);
    EXPECT_EQ(lang::String("DOT_NEW_ON"), control.GetPageImage(1).GetImageName());
    // Leaving page 1 returns it to the inactive new-content image, not to the plain DOT.
    control.SetActivePage(0);
    control.Update(0.0f);
    EXPECT_EQ(lang::String("DOT_NEW"), control.GetPageImage(1).GetImageName());
}

TEST_F(PageControlTest, PageCountsOutsideTheDotsStayWithinThem)
{
    // Each row gives the final page count, the active page set beforehand, the page the control
    // then reports and the number of dots left visible.
    const struct
    {
        int count;
        int active;
        int shown;
        int dots;
    } rows[] = {
        {2, 2, 0, 2}, // a count not above the active page: the first page
        {31, 30, 29, 30},
        {40, 35, 29, 30},
        {40, 12, 12, 30},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.count);
        UI::PageControl control;
        Build(control, true);
        // A count of at least 5 is set first so the active page can be set while it is still in
        // range; for the count-2 row, page 2 is valid among 5 pages and only falls out of range
        // when the count drops.
        control.SetPageCount(row.count > 3 ? row.count : 5);
        control.SetActivePage(row.active);
        control.SetPageCount(row.count);
        control.Update(0.0f);
        // As with ShownActivePage, a page past the count falls back to 0 and a page past the 30
        // dots falls back to 29.
        EXPECT_EQ(row.shown, control.GetActivePage());
        int visible = 0;
        // Every dot slot the control has is counted, so hidden dots beyond the page count or the
        // dot limit are checked too.
        for (int i = 0; i < UI_PAGE_CONTROL_MAX_PAGES; ++i)
            visible += control.GetPageImage(i).IsVisible() ? 1 : 0;
        EXPECT_EQ(row.dots, visible);
        EXPECT_EQ(lang::String("DOT_ON"), control.GetPageImage(row.shown).GetImageName());
        control.SetNewContentIndicator(row.count, true);
    }
}

} // namespace
