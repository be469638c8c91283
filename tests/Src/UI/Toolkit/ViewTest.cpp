/*
 * Checks UI::View geometry rounding, relative sizing against the native screen, identifiers, hit
 * testing, point conversion, subview bookkeeping, key dispatch, drawing state and UIAnchor word
 * parsing. Most tests are tables of cases run in a loop, each under a SCOPED_TRACE with a fresh or
 * re-set view so one case cannot leak into the next. HitTestTree builds a small view tree that its
 * tests share and rebuild. CapturingView copies the render state when it draws, so the tests can
 * read the state after BaseDraw has walked the tree.
 */
#include <WDScene.h>
#include <WDView.h>

#include <support/TestContext.h>

#include <Simulation/GameParams.h>

#include <gr/RenderState2D.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{

// One table row: a change applied to a new view, then the frame and pivot expected after it.
struct Geometry
{
    const char* name;
    std::function<void(UI::View&)> change;
    UIRect expectedFrame;
    UIPoint expectedPivot;
};

TEST(View, SnapsPositionsUpAndSizesToTheNearestPixel)
{
    // Positions and pivots round up and sizes round to nearest: -3.7 becomes -3, 0.1 becomes 1,
    // 7.49 becomes 7, 2.01 becomes 3. The centre case puts x at 100 − 51 / 2 = 74.5, which rounds
    // up to 75.
    const Geometry cases[] = {
        {"position rounds up", [](UI::View& v) { v.SetPosition(UIPoint(10.2f, -3.7f)); }, {11, -3, 0, 0}, {0, 0}},
        {"size rounds halves up", [](UI::View& v) { v.SetSize(UISize(10.5f, 7.49f)); }, {0, 0, 11, 7}, {0, 0}},
        {"pivot rounds up", [](UI::View& v) { v.SetPivot(UIPoint(0.1f, 0.9f)); }, {0, 0, 0, 0}, {1, 1}},
        {"frame through both", [](UI::View& v) { v.SetFrame(UIRect(1.5f, 2.01f, 3.5f, 4.4f)); }, {2, 3, 4, 4}, {0, 0}},
        {"centre on an odd width",
         [](UI::View& v) {
             v.SetSize(UISize(51, 50));
             v.SetCenter(UIPoint(100, 100));
         },
         {75, 75, 51, 50},
         {0, 0}},
    };
    for (const Geometry& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new view for every case, so one case's change never carries into the next.
        UI::View view;
        c.change(view);
        const UIRect f = view.GetFrame();
        EXPECT_EQ(c.expectedFrame.x, f.x);
        EXPECT_EQ(c.expectedFrame.y, f.y);
        EXPECT_EQ(c.expectedFrame.width, f.width);
        EXPECT_EQ(c.expectedFrame.height, f.height);
        EXPECT_EQ(c.expectedPivot.x, view.GetPivot().x);
        EXPECT_EQ(c.expectedPivot.y, view.GetPivot().y);
    }
}

TEST(View, RelativeSettingsUseTheScreenAndPaddingMovesTheRealFrame)
{
    // The native screen size is global, so it is saved here and put back at the end. The checks
    // are all EXPECTs, which do not return early, so the restore always runs.
    const int savedWidth = gw::GameParams::NativeScreenWidth;
    const int savedHeight = gw::GameParams::NativeScreenHeight;
    gw::GameParams::NativeScreenWidth = 1024;
    gw::GameParams::NativeScreenHeight = 768;

    UI::View view;
    view.Init(UIRect(7, 9, 40, 30));
    // Here x and height are relative and y and width are not, which is why y stays 9 and width
    // stays 40.
    view.SetRelative(true, false, false, true);
    view.SetRelativePosition(UIPoint(10, 10)); // x only: 102.4, not rounded
    view.SetRelativeSize(UISize(50, 25));      // height only: 192
    EXPECT_FLOAT_EQ(102.4f, view.GetFrame().x);
    EXPECT_EQ(9, view.GetFrame().y);
    EXPECT_EQ(40, view.GetFrame().width);
    EXPECT_EQ(192, view.GetFrame().height);
    // The relative value is kept as given (10), not as the 7.68 pixels it would make of 768.
    EXPECT_EQ(10, view.GetRelativePosition().y);

    // Left and right come out as 1 % and 2 % of 1024, and top and bottom as 1 % and 2 % of 768.
    view.SetRelativePadding(UIPadding(1, 2, 1, 2));
    const UIPadding padding = view.GetPadding();
    EXPECT_FLOAT_EQ(10.24f, padding.left);
    EXPECT_FLOAT_EQ(20.48f, padding.right);
    EXPECT_FLOAT_EQ(7.68f, padding.top);
    EXPECT_FLOAT_EQ(15.36f, padding.bottom);

    view.SetPadding(UIPadding(1, 2, 3, 4));
    view.SetScale(1.5f);
    const UIRect real = view.GetRealFrame();
    EXPECT_EQ(104, real.x); // ceil(102.4) + 1
    // 9 + top padding 3.
    EXPECT_EQ(12, real.y);
    EXPECT_EQ(62, real.width); // 40 x 1.5 + 2
    // 192 × 1.5 = 288, plus bottom padding 4.
    EXPECT_EQ(292, real.height);
    // 20 and 96 are half of the unscaled width 40 and height 192; position, scale and padding do
    // not enter them.
    EXPECT_EQ(20, view.GetCenter().x);
    EXPECT_EQ(96, view.GetCenter().y);

    gw::GameParams::NativeScreenWidth = savedWidth;
    gw::GameParams::NativeScreenHeight = savedHeight;
}

// A scene is built between the two views, yet their IDs are consecutive, so views and scenes draw
// on separate counters.
TEST(View, IdentifiersCountViewsAndScenesSeparately)
{
    struct Named : UI::Scene
    {
        lang::String GetName() const override { return "Named"; }
    };
    UI::View first;
    Named scene;
    UI::View second(&scene);
    Named nextScene;
    EXPECT_EQ(first.GetID() + 1, second.GetID());
    EXPECT_EQ(scene.GetID() + 1, nextScene.GetID());
    // NextID is one past the last view's ID.
    EXPECT_EQ(second.GetID() + 1, UI::View::NextID());
    EXPECT_EQ(lang::String("DefaultName"), second.GetName());
    // A view built with a scene records that scene as its parent scene.
    EXPECT_EQ(&scene, second.GetParentScene());
    EXPECT_EQ(UI::SCENE_STATE_NONE, scene.GetState());
}

// root 200 x 200 holding A and B at the same place (B on top) and a
// container N at (100, 100) with a child K at (10, 10) inside it.
class HitTestTree : public ::testing::Test
{
public:
    UI::View root, a, b, n, k;

    // Any letter other than a, b, n or k, including 'r', gives the root.
    UI::View* ByName(char name)
    {
        switch (name)
        {
        case 'a':
            return &a;
        case 'b':
            return &b;
        case 'n':
            return &n;
        case 'k':
            return &k;
        default:
            return &root;
        }
    }

protected:
    void SetUp() override
    {
        root.Init(UIRect(0, 0, 200, 200));
        a.Init(UIRect(10, 10, 50, 50));
        b.Init(UIRect(10, 10, 50, 50));
        n.Init(UIRect(100, 100, 80, 80));
        k.Init(UIRect(10, 10, 20, 20));
        // B is added after A, so it lies on top of A at the same place.
        root.AddSubview(a);
        root.AddSubview(b);
        root.AddSubview(n);
        n.AddSubview(k);
    }
};

TEST_F(HitTestTree, FindsTheDeepestVisibleTouchableView)
{
    struct Case
    {
        const char* name;
        std::function<void(HitTestTree&)> change;
        UIPoint point;
        char expected; // 'r' for the root
    };
    // A and B cover 10 to 60, so (60, 60) lies on their edge and still counts as inside. K sits at
    // 110 to 130 in root terms, so 115 hits it and 131 falls back to N. A point outside the root
    // still yields the root.
    const Case cases[] = {
        {"top sibling wins, right and bottom edges inside", nullptr, {60, 60}, 'b'},
        {"outside the root", nullptr, {-5, 10}, 'r'},
        {"empty space", nullptr, {190, 20}, 'r'},
        {"hidden top sibling", [](HitTestTree& t) { t.b.SetVisible(false); }, {20, 20}, 'a'},
        {"untouchable top sibling", [](HitTestTree& t) { t.b.SetInteraction(false); }, {20, 20}, 'a'},
        {"child of a container", nullptr, {115, 115}, 'k'},
        {"container around its child", nullptr, {105, 105}, 'n'},
        {"just past the child", nullptr, {131, 131}, 'n'},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Re-running SetUp re-adds views that are already subviews. Since AddSubview keeps a
        // single entry in its old place, the order stays A, B, N.
        HitTestTree::SetUp();
        // Restores the flags a previous case may have cleared before this case applies its own
        // change.
        a.SetVisible(true), b.SetVisible(true), b.SetInteraction(true);
        if (c.change)
            c.change(*this);
        EXPECT_EQ(ByName(c.expected), UI::View::HitTest(&root, c.point));
    }
}

TEST_F(HitTestTree, ConvertsPointsAlongTheParentChains)
{
    // K lies at (110, 110) in root terms, so root's (5, 5) is 5 − 110 = −105 in K.
    const UIPoint inK = k.ConvertPointFromView(UIPoint(5, 5), root);
    EXPECT_EQ(-105, inK.x);
    EXPECT_EQ(-105, inK.y);
    const UIPoint inRoot = root.ConvertPointFromView(UIPoint(1, 2), k);
    EXPECT_EQ(111, inRoot.x);
    EXPECT_EQ(112, inRoot.y);
    // K's (3, 4) is (113, 114) in the root, minus A's (10, 10).
    const UIPoint inA = a.ConvertPointFromView(UIPoint(3, 4), k);
    EXPECT_EQ(103, inA.x);
    EXPECT_EQ(104, inA.y);
}

TEST_F(HitTestTree, SubviewListsKeepOneEntryAndHandTheSceneDown)
{
    struct Named : UI::Scene
    {
        lang::String GetName() const override { return "S"; }
    };
    Named scene;
    UI::View sceneRoot(&scene);
    // Adding a subview a second time leaves the list at three entries and B still second.
    root.AddSubview(a);
    ASSERT_EQ(3, root.GetSubviews().size());
    EXPECT_EQ(&b, root.GetSubviews()[1]); // a stays where it was

    // Adding N to another view moves it there, and the new parent's scene reaches N's child K as
    // well.
    sceneRoot.AddSubview(n);
    EXPECT_EQ(&sceneRoot, n.GetParent());
    EXPECT_EQ(&scene, k.GetParentScene());

    // A is root's child, not sceneRoot's, yet it loses its parent while sceneRoot keeps N.
    sceneRoot.RemoveSubview(a); // not a subview: only its parent goes
    EXPECT_EQ(nullptr, a.GetParent());
    EXPECT_EQ(1, sceneRoot.GetSubviews().size());

    // Removing N clears the scene from N and from K, but K stays N's child.
    sceneRoot.RemoveSubview(n);
    EXPECT_EQ(nullptr, n.GetParentScene());
    EXPECT_EQ(nullptr, k.GetParentScene());
    EXPECT_EQ(&n, k.GetParent());
}

// The parent offers the key to its subviews from the topmost down. Refusing is asked first and
// returns false, hidden is skipped, and below then takes the key. Once every visible subview
// refuses, KeyDown returns false.
TEST(View, KeysGoToTheTopmostVisibleTouchableTaker)
{
    struct Taker : UI::View
    {
        bool takes;
        int* seen;
        Taker(bool t, int* s) : takes(t), seen(s) {}
        bool KeyDown(const UI::Event&) override
        {
            ++*seen;
            return takes;
        }
    };
    int belowSeen = 0, hiddenSeen = 0, refusingSeen = 0;
    UI::View root;
    Taker below(true, &belowSeen), hidden(true, &hiddenSeen), refusing(false, &refusingSeen);
    hidden.SetVisible(false);
    root.AddSubview(below);
    root.AddSubview(hidden);
    root.AddSubview(refusing);
    UI::Event key;
    key.kind = UI::Event::KIND_KEY;
    key.key = 40;
    EXPECT_TRUE(root.KeyDown(key));
    EXPECT_EQ(1, refusingSeen);
    EXPECT_EQ(0, hiddenSeen);
    EXPECT_EQ(1, belowSeen);
    below.takes = false;
    EXPECT_FALSE(root.KeyDown(key));
}

// Keeps a copy of the render state as it was when the view drew itself.
struct CapturingView : UI::View
{
    gr::RenderState2D seen;
    bool drawn = false;
    void Draw(gr::Context* context, const UIRect&) override
    {
        seen = context->getRenderState2D();
        drawn = true;
    }
};

// Compares bit patterns, because 0.0f == -0.0f and a float compare cannot tell them apart.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST(ViewDrawing, ScalesAboutThePivotAndClipsNowhereByDefault)
{
    test::TestContext context(1024, 768);
    CapturingView view;
    view.Init(UIRect(100, 50, 20, 20));
    view.SetScale(2.0f);
    view.SetPivot(UIPoint(10, 10));
    view.BaseDraw(&context, view.GetFrame());
    ASSERT_TRUE(view.drawn);
    // 45 and 20 equal (100 − 10) / 2 and (50 − 10) / 2.
    EXPECT_EQ(45.0f, view.seen.translation.x);
    EXPECT_EQ(20.0f, view.seen.translation.y);
    EXPECT_EQ(2.0f, view.seen.scale.x);
    EXPECT_EQ(2.0f, view.seen.scale.y);
    EXPECT_EQ(10.0f, view.seen.pivot.x);
    EXPECT_EQ(10.0f, view.seen.pivot.y);
    EXPECT_EQ(10.0f, view.seen.secondPivot.x);
    EXPECT_EQ(10.0f, view.seen.secondPivot.y);
    EXPECT_EQ(gr::Rect(-10000, -10000, 10000, 10000), view.seen.clip);
    // Zero bits means the angle is +0, not −0.
    EXPECT_EQ(0u, Bits(view.seen.angle));
    EXPECT_EQ(1.0f, view.seen.rotation[0]);
    EXPECT_EQ(0.0f, view.seen.rotation[1]);
}

// Angles add (0.5 + 0.25 = 0.75) and alpha factors multiply (0.5³ = 0.125). The leaf's
// translation.x is middle's 50 plus its own 10.
TEST(ViewDrawing, NestedClipsIntersectAndAnglesAndAlphasAccumulate)
{
    test::TestContext context(1024, 768);
    UI::View root, middle;
    CapturingView leaf;
    root.Init(UIRect(0, 0, 100, 100));
    root.SetClipSubviews(true);
    root.SetAngle(0.5f);
    root.SetAlpha(0.5f);
    middle.Init(UIRect(50, 50, 100, 100));
    middle.SetClipSubviews(true);
    middle.SetAngle(0.25f);
    middle.SetAlpha(0.5f);
    leaf.Init(UIRect(10, 10, 10, 10));
    leaf.SetAlpha(0.5f);
    root.AddSubview(middle);
    middle.AddSubview(leaf);

    root.BaseDraw(&context, root.GetFrame());
    ASSERT_TRUE(leaf.drawn);
    EXPECT_EQ(gr::Rect(50, 50, 100, 100), leaf.seen.clip);
    EXPECT_FLOAT_EQ(0.75f, leaf.seen.angle);
    EXPECT_NE(0u, Bits(leaf.seen.angle));
    EXPECT_FLOAT_EQ(std::cos(0.75f), leaf.seen.rotation[0]);
    EXPECT_FLOAT_EQ(std::sin(0.75f), leaf.seen.rotation[1]);
    EXPECT_FLOAT_EQ(-std::sin(0.75f), leaf.seen.rotation[2]);
    EXPECT_FLOAT_EQ(0.125f, leaf.seen.alphaFactor);
    EXPECT_EQ(60.0f, leaf.seen.translation.x);

    // A hidden branch is not drawn at all.
    leaf.drawn = false;
    // Hiding the middle view skips its whole branch, leaf included.
    middle.SetVisible(false);
    root.BaseDraw(&context, root.GetFrame());
    EXPECT_FALSE(leaf.drawn);
}

TEST(ViewDrawing, BackgroundUsesOnlyTheViewsOwnAlpha)
{
    test::TestContext context(1024, 768);
    UI::View parent;
    CapturingView child;
    parent.Init(UIRect(0, 0, 100, 100));
    parent.SetAlpha(0.5f);
    child.Init(UIRect(5, 5, 30.0f, 20.0f));
    child.SetAlpha(0.5f);
    child.SetBackgroundColor(0x80FF2010u);
    parent.AddSubview(child);

    parent.BaseDraw(&context, parent.GetFrame());
    ASSERT_EQ(1u, context.log.size());
    // The colour's leading byte goes from 0x80 to 0x40, halved by the child's own alpha only; the
    // parent's 0.5 would have made it 0x20. The fill is at the child's local origin with the
    // child's size.
    EXPECT_EQ("fillRect2D 40ff2010 0 0 30 20", context.log[0]);
    // The draw state still carries both alphas: 0.5 × 0.5.
    EXPECT_FLOAT_EQ(0.25f, child.seen.alphaFactor);
}

TEST(ViewDrawingDeathTest, ScaleMustStayAboveZero)
{
    test::TestContext context;
    UI::View view;
    view.SetScale(0.0f);
    // A zero scale fails the assertion inside BaseDraw, and EXPECT_DEATH checks for that in a
    // child process.
    EXPECT_DEATH(view.BaseDraw(&context, view.GetFrame()), "scale > 0.0f");
}

TEST(UIAnchorWords, SetBothPartsAndLeaveUnknownWordsAtZero)
{
    struct Case
    {
        const char* h;
        const char* v;
        int horizontal;
        int vertical;
    };
    // Matching is exact and case-sensitive, so "left", "" and "BOTTOM " with its trailing space
    // each set their part to 0, not to the starting 3.
    const Case cases[] = {{"HCENTER", "BASELINE", 2, 5}, {"HPIVOT", "TOP", 4, 1},
                          {"left", "VPIVOT", 0, 4},      {"", "BOTTOM ", 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.h) + "/" + c.v);
        UIAnchor anchor(3, 3);
        anchor.fromString(c.h, c.v);
        EXPECT_EQ(c.horizontal, anchor.horizontal);
        EXPECT_EQ(c.vertical, anchor.vertical);
    }
}

} // namespace
