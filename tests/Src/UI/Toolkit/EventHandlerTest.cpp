/*
 * Exercises UI::EventHandler's touch and key routing on a fixed tree of recording views, each of
 * which adds "name callback id" to one shared log. Scripts of touch steps are replayed through the
 * handler, and the log is compared with the calls the views should receive. The scripts cover
 * origin versus hovered Inside and Outside events, touches that never started, cancels and reused
 * identifiers. Other tests purge the touches below a view and send a key press through the root's
 * tree. After every script the handler must hold no touched or hovered view for that identifier.
 */
#include <WDEventHandler.h>

#include <support/UiRecorders.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using test::RecordingView;
using test::TouchEvent;
using test::UiLog;

// One scripted step: what happens, to which touch identifier, at which root coordinates.
struct TouchStep
{
    char phase; // 's' start, 'm' move, 'e' end, 'c' cancel
    int id;
    float x, y;
};

// root 1024 x 768 with A at (100, 100) and B at (300, 100), both 50 x 50,
// and a panel at (500, 500) holding C at (10, 10).
class RoutingTree : public ::testing::Test
{
protected:
    // All views share this log, so the order of its entries is the order of calls across views.
    UiLog log;
    RecordingView root{&log, "root", UIRect(0, 0, 1024, 768)};
    RecordingView a{&log, "A", UIRect(100, 100, 50, 50)};
    RecordingView b{&log, "B", UIRect(300, 100, 50, 50)};
    RecordingView panel{&log, "panel", UIRect(500, 500, 200, 200)};
    RecordingView c{&log, "C", UIRect(10, 10, 40, 40)};
    UI::EventHandler handler;

    void SetUp() override
    {
        root.AddSubview(a);
        root.AddSubview(b);
        root.AddSubview(panel);
        panel.AddSubview(c);
        handler.SetRootView(root);
    }

    // Starts, moves and ends must be reported as handled. A cancel's result is not checked, and
    // any letter other than s, m or e is sent as a cancel.
    void Run(const std::vector<TouchStep>& steps)
    {
        for (const TouchStep& s : steps)
        {
            const UI::Event e = TouchEvent(s.id, s.x, s.y);
            switch (s.phase)
            {
            case 's':
                EXPECT_TRUE(handler.TouchesStarted(e));
                break;
            case 'm':
                EXPECT_TRUE(handler.TouchesMoved(e));
                break;
            case 'e':
                EXPECT_TRUE(handler.TouchesFinished(e));
                break;
            default:
                handler.TouchesCancel(e);
            }
        }
    }
};

TEST_F(RoutingTree, ScriptsReachTheViewsTheyShould)
{
    struct Script
    {
        const char* name;
        std::vector<TouchStep> steps;
        UiLog expected;
    };
    // In the first script the touch begins on A, so A stays its origin. When it crosses into B, A
    // hears Exit and B hears Enter; after that, for each move and for the end, A gets the Outside
    // variant and B, the hovered view, gets the Inside one. A touch begun on the root never enters
    // A, B or C. A step with no start goes only to the view under the point, such as C at 510 to
    // 550 inside the panel.
    const Script scripts[] = {
        {"from A onto B",
         {{'s', 1, 110, 110}, {'m', 1, 120, 120}, {'m', 1, 310, 110}, {'m', 1, 320, 120}, {'e', 1, 330, 130}},
         {"A TouchesStarted 1", "A TouchesMovedInside 1", "A TouchesMovedExit 1", "B TouchesMovedEnter 1",
          "A TouchesMovedOutside 1", "B TouchesMovedInside 1", "A TouchesMovedOutside 1",
          "B TouchesFinishedInside 1", "A TouchesFinishedOutside 1"}},
        {"ends inside its origin",
         {{'s', 2, 110, 110}, {'e', 2, 120, 130}},
         {"A TouchesStarted 2", "A TouchesFinishedInside 2"}},
        {"a touch from empty space stays with the root",
         {{'s', 3, 10, 10}, {'m', 3, 110, 110}, {'m', 3, 515, 515}, {'e', 3, 310, 110}},
         {"root TouchesStarted 3", "root TouchesMovedInside 3", "root TouchesMovedInside 3",
          "root TouchesFinishedInside 3"}},
        {"an end without origin reaches only the view under it", {{'e', 4, 520, 520}}, {"C TouchesFinishedInside 4"}},
        {"a move without origin enters the view under it",
         {{'m', 5, 120, 120}, {'m', 5, 130, 130}, {'e', 5, 310, 110}},
         {"A TouchesMovedEnter 5", "A TouchesMovedInside 5", "B TouchesFinishedInside 5"}},
        {"a cancel reaches origin and hovered view",
         {{'s', 6, 110, 110}, {'m', 6, 310, 110}, {'c', 6, 0, 0}},
         {"A TouchesStarted 6", "A TouchesMovedExit 6", "B TouchesMovedEnter 6", "A TouchesMovedOutside 6",
          "A TouchesCancel 6", "B TouchesCancel 6"}},
        {"a cancel of an unknown touch reaches nobody", {{'c', 7, 110, 110}}, {}},
        {"two starts with one identifier keep the second origin",
         {{'s', 8, 110, 110}, {'s', 8, 310, 110}, {'e', 8, 310, 110}},
         {"A TouchesStarted 8", "B TouchesStarted 8", "B TouchesFinishedInside 8"}},
    };
    for (const Script& s : scripts)
    {
        SCOPED_TRACE(s.name);
        // Only the log is cleared between scripts; the handler is shared, so each script relies on
        // the one before it leaving no touch behind.
        log.clear();
        Run(s.steps);
        EXPECT_EQ(s.expected, log);
        // All steps of a script use one identifier, so the first step's identifier is the one
        // checked for clearing.
        const int id = s.steps.front().id;
        EXPECT_EQ(nullptr, handler.GetTouchedView(id));
        EXPECT_EQ(nullptr, handler.GetHoveredView(id));
    }
}

TEST_F(RoutingTree, PurgeCancelsTouchesBelowTheViewWithTheirIdentifiers)
{
    // Touch 1 starts on A, touches 2 and 4 on C (panel at 500 plus 10, 40 wide) and touch 3 on
    // empty root space. Touch 4 then moves to 600, 600, inside the panel but outside C, so the
    // panel becomes its hovered view.
    Run({{'s', 1, 110, 110}, {'s', 2, 520, 520}, {'s', 3, 10, 10}, {'s', 4, 520, 520}, {'m', 4, 600, 600}});
    log.clear();

    handler.PurgeTouches(root);

    // Subviews in list order, each after its own subtree; touch 4 started
    // on C and now hovers the panel; a view that is both origin and
    // hovered view of a touch hears of it twice.
    EXPECT_EQ((UiLog{"A TouchesCancel 1", "A TouchesCancel 1", "C TouchesCancel 2", "C TouchesCancel 4",
                     "C TouchesCancel 2", "panel TouchesCancel 4"}),
              log);
    for (int id : {1, 2, 4})
    {
        EXPECT_EQ(nullptr, handler.GetTouchedView(id)) << id;
        EXPECT_EQ(nullptr, handler.GetHoveredView(id)) << id;
    }
    // The given view's own touch stays.
    EXPECT_EQ(&root, handler.GetTouchedView(3));
    log.clear();
    // The touch that survived the purge still ends normally on the root.
    Run({{'e', 3, 20, 20}});
    EXPECT_EQ(UiLog{"root TouchesFinishedInside 3"}, log);
}

TEST_F(RoutingTree, KeysGoToTheRootsTree)
{
    // A view that takes only one key code, so KeyPressed's result shows whether some view in the
    // root's tree took the key.
    struct Taker : UI::View
    {
        bool KeyDown(const UI::Event& e) override { return e.key == 86; }
    } taker;
    root.AddSubview(taker);
    EXPECT_TRUE(handler.KeyPressed(test::KeyEvent(86)));
    EXPECT_FALSE(handler.KeyPressed(test::KeyEvent(40)));
    // Taken off root before the local taker goes out of scope, since the fixture's root outlives
    // the test body.
    root.RemoveSubview(taker);
}

} // namespace
