/*
 * Drives a paged horizontal UI::ScrollView inside a registered scene through the real SceneManager
 * touch entry points, so that forwarding into the content and taking touches back both happen as
 * in use. Each scripted step is sent with its own timestamp and followed by a zero-length frame.
 * Settle then runs 30 frames of 0.02 s so that any glide ends before the checks of the page, the
 * content offset, the delegate calls and the log of touches that reached content views. TearDown
 * deletes the animator and manager singletons so that nothing carries into the next test.
 */
#include <WDAnimator.h>
#include <WDSceneManager.h>
#include <WDScrollView.h>

#include <support/TestContext.h>
#include <support/UiRecorders.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using test::RecordingScene;
using test::RecordingView;
using test::UiLog;

// Records each delegate callback by name, in order; the integer argument is not kept.
struct DelegateLog : UI::ScrollViewDelegate
{
    std::vector<std::string> calls;
    void ScrollViewStartedDecelerating(int) override { calls.push_back("Started"); }
    void ScrollViewFinishedDecelerating(int) override { calls.push_back("Finished"); }
    void ScrollViewMoved(int) override { calls.push_back("Moved"); }
};

enum Phase
{
    BEGIN,
    MOVE,
    END,
    CANCEL
};

// One touch step: its time is copied into the event, so velocities follow these scripted times,
// not the frame length.
struct ScrollStep
{
    Phase phase;
    int finger;
    float x;
    float y;
    double time;
};

// A horizontal scroll view at (100, 200), 480 x 320, in a scene on a
// 1024 x 768 screen, with three 480-pixel pages of content. The content
// holds a "button" at content (200, 100), 80 x 80 (screen 300 .. 380,
// 300 .. 380) and an "edge" view under the right end strip at content
// (430, 100), 40 x 40 (screen 530 .. 570, 300 .. 340).
class ScrollViewTest : public ::testing::Test
{
protected:
    test::TestContext context{768, 1024, gr::Context::ORIENTATION_LANDSCAPE};
    UiLog log;
    UI::SceneManager* manager = nullptr;
    RecordingScene* scene = nullptr;
    UI::ScrollView scroll;
    // Frames are in content coordinates; on screen they are shifted by the scroll view's origin
    // (100, 200) less the content offset, so the button's x of 200 becomes 300 at page 0.
    RecordingView button{&log, "button", UIRect(200, 100, 80, 80)};
    RecordingView edge{&log, "edge", UIRect(430, 100, 40, 40)};
    DelegateLog calls;

    void SetUp() override
    {
        manager = UI::SceneManager::Instance();
        manager->Init(&context);
        scene = new RecordingScene(nullptr, "Strip");
        scene->Init(&context, nullptr);
        manager->RegisterScene(*scene);

        scroll.Init(UIRect(100, 200, 480, 320));
        scroll.SetViewName("Strip");
        scroll.SetVerticalScrolling(false);
        scroll.SetPaging(true);
        scroll.SetContentSize(UISize(1440, 320));
        scroll.AddSubview(button);
        scroll.AddSubview(edge);
        scroll.SetDelegate(&calls);
        scene->GetView()->AddSubview(scroll);

        ASSERT_TRUE(manager->SetRootScene("Strip"));
        Frame();
        Frame();
    }

    void TearDown() override
    {
        delete UI::Animator::ExistingInstance();
        delete UI::SceneManager::ExistingInstance();
    }

    void Frame(float dt = 0.02f) { manager->Update(dt); }

    /** Enough frames for any glide to end. */
    void Settle()
    {
        // 30 frames of 0.02 s advance 0.6 s.
        for (int i = 0; i < 30; ++i)
            Frame();
    }

    void Send(const ScrollStep& s)
    {
        UI::Event e = test::TouchEvent(s.finger, s.x, s.y);
        e.time = s.time;
        switch (s.phase)
        {
        case BEGIN:
            manager->TouchesStarted(e);
            break;
        case MOVE:
            manager->TouchesMoved(e);
            break;
        case END:
            manager->TouchesFinished(e);
            break;
        case CANCEL:
            manager->TouchesCancel(e);
            break;
        }
    }

    // Each step is followed by a zero-time frame, so the manager handles the event without moving
    // any glide forward.
    void Play(const std::vector<ScrollStep>& steps)
    {
        for (const ScrollStep& s : steps)
        {
            Send(s);
            Frame(0.0f);
        }
    }
};

// Scripted gestures sent through the scene manager, so that the forwarding
// into the content and the taking back are the real ones.
struct Gesture
{
    const char* name;
    bool scrollingByTap;
    float rubberband;
    std::vector<ScrollStep> steps;
    // page is the page expected once the gesture has settled, and content holds the lines expected
    // in the log of content views.
    int page;
    UiLog content;
};

TEST_F(ScrollViewTest, GesturesAreTapsOrDragsAndReachTheContentUntilTheyDrag)
{
    // Each row sets whether a tap on a page strip turns the page, and sets the rubber band factor;
    // the button rows touch (340, 340), inside the button's screen square of 300..380.
    const std::vector<Gesture> gestures = {
        // The right strip runs from screen x 520 to 580.
        {"0.2 s and 15 pixels in a strip is a tap: next page",
         true,
         1.0f,
         {{BEGIN, 1, 570, 250, 0.0}, {MOVE, 1, 555, 250, 0.1}, {END, 1, 555, 250, 0.2}},
         1,
         {}},
        {"20 pixels is a drag: the slow finger keeps the page",
         true,
         1.0f,
         {{BEGIN, 1, 570, 250, 0.0}, {MOVE, 1, 550, 250, 0.1}, {END, 1, 550, 250, 0.2}},
         0,
         {}},
        {"10 s without moving is a drag",
         true,
         1.0f,
         {{BEGIN, 1, 570, 250, 0.0}, {END, 1, 570, 250, 10.0}},
         0,
         {}},
        {"a touch on a strip never reaches the content under it",
         true,
         1.0f,
         {{BEGIN, 1, 550, 320, 0.0}, {END, 1, 550, 320, 0.1}},
         1,
         {}},
        {"a tap away from the strips snaps back to the page",
         true,
         1.0f,
         {{BEGIN, 1, 340, 250, 0.0}, {MOVE, 1, 325, 250, 0.1}, {END, 1, 325, 250, 0.2}},
         0,
         {}},
        {"a 25-pixel drag takes the touch back from the button",
         false,
         1.0f,
         {{BEGIN, 1, 340, 340, 0.0}, {MOVE, 1, 330, 340, 0.1}, {MOVE, 1, 315, 340, 0.2}, {END, 1, 315, 340, 0.3}},
         0,
         // As origin and as hovered view the button hears the cancel twice.
         {"button TouchesStarted 1", "button TouchesMovedInside 1", "button TouchesCancel 1",
          "button TouchesCancel 1"}},
        {"without rubber band the button keeps the touch",
         false,
         0.0f,
         {{BEGIN, 1, 340, 340, 0.0}, {MOVE, 1, 330, 340, 0.1}, {MOVE, 1, 315, 340, 0.2}, {END, 1, 315, 340, 0.3}},
         0,
         {"button TouchesStarted 1", "button TouchesMovedInside 1", "button TouchesMovedInside 1",
          "button TouchesFinishedInside 1"}},
        {"a short touch on the button is passed on whole",
         false,
         1.0f,
         {{BEGIN, 1, 340, 340, 0.0}, {END, 1, 340, 340, 0.1}},
         0,
         {"button TouchesStarted 1", "button TouchesFinishedInside 1"}},
    };

    for (const Gesture& g : gestures)
    {
        SCOPED_TRACE(g.name);
        scroll.setScrollingByTap(g.scrollingByTap);
        scroll.SetPageControlAreaLength(60);
        scroll.SetMaxRubberbandFactor(g.rubberband);
        // Every gesture starts from page 0 without animation, settled and with an empty log, so
        // the rows don't affect each other.
        scroll.SetActivePage(0, false);
        Settle();
        log.clear();

        Play(g.steps);
        Settle();
        EXPECT_EQ(g.page, scroll.GetActivePage());
        // Once settled, the offset is a whole page: 480 times the page number.
        EXPECT_FLOAT_EQ(g.page * 480.0f, scroll.GetContentOffset().x);
        EXPECT_EQ(g.content, log);
        EXPECT_FALSE(scroll.IsDecelerating());
    }
}

TEST_F(ScrollViewTest, ASecondFingerIsIgnoredAndItsEndSnapsToTheActivePage)
{
    Play({{BEGIN, 1, 400, 250, 0.0}, {MOVE, 1, 300, 250, 0.5}});
    // A 100-pixel drag to the left moves the content offset by exactly 100.
    EXPECT_FLOAT_EQ(100.0f, scroll.GetContentOffset().x);

    Play({{BEGIN, 2, 200, 250, 0.6}, {MOVE, 2, 150, 250, 0.7}});
    EXPECT_FLOAT_EQ(100.0f, scroll.GetContentOffset().x);
    EXPECT_FALSE(scroll.IsDecelerating());

    // The second finger's end starts a glide that snaps back to page 0, although finger 1 never
    // lifted.
    Play({{END, 2, 150, 250, 0.8}});
    EXPECT_TRUE(scroll.IsDecelerating());
    Settle();
    EXPECT_FLOAT_EQ(0.0f, scroll.GetContentOffset().x);

    // The first finger is still the tracked one.
    Play({{MOVE, 1, 0, 250, 2.0}, {END, 1, 0, 250, 3.0}});
    Settle();
    // Finger 1 has now dragged from 400 to 0, an offset of 400, which is past half a page (240),
    // so the slow release lands on page 1.
    EXPECT_EQ(1, scroll.GetActivePage());
}

TEST_F(ScrollViewTest, PagingFollowsFlicksAndDistance)
{
    struct Row
    {
        const char* name;
        std::vector<ScrollStep> steps;
        int page;
    };
    // The last move decides the flick: 13 pixels in 0.01 s is 1300 px/s, enough to turn the page,
    // while 12 pixels (1200 px/s) is not. In the third row the offset reaches 320 and ends at 300,
    // past half a page, so page 1 wins although the last move is 2000 px/s to the right.
    const std::vector<Row> rows = {
        {"a flick at -1300 px/s turns to the next page",
         {{BEGIN, 1, 400, 250, 0.0}, {MOVE, 1, 380, 250, 0.1}, {MOVE, 1, 367, 250, 0.11}, {END, 1, 367, 250, 0.12}},
         1},
        {"at -1200 px/s the page stays",
         {{BEGIN, 1, 400, 250, 0.0}, {MOVE, 1, 380, 250, 0.1}, {MOVE, 1, 368, 250, 0.11}, {END, 1, 368, 250, 0.12}},
         0},
        {"past half a page the nearest page wins over the velocity",
         {{BEGIN, 1, 500, 250, 0.0},
          {MOVE, 1, 400, 250, 1.0},
          {MOVE, 1, 300, 250, 2.0},
          {MOVE, 1, 180, 250, 3.0},
          {MOVE, 1, 200, 250, 3.01},
          {END, 1, 200, 250, 3.02}},
         1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        scroll.SetActivePage(0, false);
        Settle();
        Play(row.steps);
        Settle();
        EXPECT_EQ(row.page, scroll.GetActivePage());
    }

    // From page 1 a fast finger moving right goes back to page 0.
    scroll.SetActivePage(1, false);
    Settle();
    // 20 pixels to the right in 0.01 s is 2000 px/s, enough to go back from page 1.
    Play({{BEGIN, 1, 300, 250, 1.0}, {MOVE, 1, 320, 250, 1.01}, {END, 1, 320, 250, 1.02}});
    Settle();
    EXPECT_EQ(0, scroll.GetActivePage());
}

TEST_F(ScrollViewTest, OvershootIsAtMostHalfAPageTimesTheFactor)
{
    for (float factor : {1.0f, 0.5f, 0.0f})
    {
        SCOPED_TRACE(factor);
        scroll.SetMaxRubberbandFactor(factor);
        scroll.SetActivePage(0, false);
        Settle();
        // A 400-pixel drag past the start is held at half the 480-pixel page times the factor:
        // -240 at factor 1 and 0 at factor 0.
        Play({{BEGIN, 1, 200, 250, 0.0}, {MOVE, 1, 600, 250, 1.0}});
        EXPECT_FLOAT_EQ(-240.0f * factor, scroll.GetContentOffset().x);
        Play({{END, 1, 600, 250, 2.0}});
        Settle();

        scroll.SetActivePage(2, false);
        Settle();
        Play({{BEGIN, 1, 570, 250, 0.0}, {MOVE, 1, 170, 250, 1.0}});
        // The same limit applies past the last page's offset of 960.
        EXPECT_FLOAT_EQ(960.0f + 240.0f * factor, scroll.GetContentOffset().x);
        Play({{END, 1, 170, 250, 2.0}});
        Settle();
        EXPECT_EQ(2, scroll.GetActivePage());
    }
}

TEST_F(ScrollViewTest, WithoutPagingAFlingGlidesAtMostTheViewSizeTimesTheDuration)
{
    scroll.SetPaging(false);
    scroll.SetContentSize(UISize(2000, 320));
    Settle();

    // 50 pixels in 10 ms is 5000 px/s, clamped to the view's 480.
    Play({{BEGIN, 1, 400, 250, 0.0}, {MOVE, 1, 350, 250, 0.01}, {END, 1, 350, 250, 0.02}});
    Settle();
    // 144 is the clamped 480 px/s times 0.3, added to the 50 pixels dragged.
    EXPECT_FLOAT_EQ(50.0f + 144.0f, scroll.GetContentOffset().x);

    // The content stops at its ends.
    Play({{BEGIN, 1, 200, 250, 1.0}, {MOVE, 1, 400, 250, 1.01}, {END, 1, 400, 250, 1.02}});
    Settle();
    EXPECT_FLOAT_EQ(0.0f, scroll.GetContentOffset().x);
    scroll.SetContentOffset(UIPoint(1600, 0), false);
    Frame();
    // The largest offset is the content width less the view width, 2000 - 480 = 1520, so 1600 is
    // clamped to it.
    EXPECT_FLOAT_EQ(1520.0f, scroll.GetContentOffset().x);
    Play({{BEGIN, 1, 400, 250, 2.0}, {MOVE, 1, 350, 250, 2.01}, {END, 1, 350, 250, 2.02}});
    Settle();
    EXPECT_FLOAT_EQ(1520.0f, scroll.GetContentOffset().x);
}

TEST_F(ScrollViewTest, PagesAreWholePagesOfContentAtLeastOne)
{
    const struct
    {
        float content;
        int pages;
    } rows[] = {{1000, 2}, {400, 1}, {1440, 3}, {959, 1}};
    for (const auto& row : rows)
    {
        // Pages are the content width divided by 480 and rounded down, but at least one: 959 gives
        // 1, and 400 gives 1, not 0.
        scroll.SetContentSize(UISize(row.content, 320));
        EXPECT_EQ(row.pages, scroll.GetNumberOfPages()) << row.content;
    }
}

TEST_F(ScrollViewTest, EveryGlideIsBracketedAndMovesAreReportedOncePerFrame)
{
    // A glide after a flick: moves in every frame the offset changed.
    Play({{BEGIN, 1, 400, 250, 0.0}, {MOVE, 1, 380, 250, 0.1}, {MOVE, 1, 367, 250, 0.11}});
    calls.calls.clear();
    Send({END, 1, 367, 250, 0.12});
    // Started comes as soon as the flick's end is handled, before any frame.
    EXPECT_EQ(std::vector<std::string>{"Started"}, calls.calls);
    std::vector<std::string> expected = {"Started"};
    for (int i = 0; i < 30; ++i)
    {
        const float before = scroll.GetContentOffset().x;
        Frame();
        // A Moved call is expected only in frames where the offset changed, and one Finished call
        // when the glide stops.
        if (scroll.GetContentOffset().x != before)
            expected.push_back("Moved");
        if (!scroll.IsDecelerating() && expected.back() != "Finished")
            expected.push_back("Finished");
    }
    EXPECT_EQ(expected, calls.calls);
    EXPECT_FLOAT_EQ(480.0f, scroll.GetContentOffset().x);

    // A glide cut short by a new touch ends at once, where it is.
    Play({{BEGIN, 1, 400, 250, 1.0}, {MOVE, 1, 380, 250, 1.1}, {MOVE, 1, 367, 250, 1.11}, {END, 1, 367, 250, 1.12}});
    Frame();
    calls.calls.clear();
    Send({BEGIN, 1, 400, 250, 1.2});
    // A new touch during a glide ends it at once with Finished, before any frame.
    EXPECT_EQ(std::vector<std::string>{"Finished"}, calls.calls);
    EXPECT_FALSE(scroll.IsDecelerating());
    Send({CANCEL, 1, 400, 250, 1.3});
    Settle();

    // A content-size change cuts the glide short; a paged view glides back
    // to its page, and that glide is bracketed too.
    scroll.SetActivePage(1, true);
    Frame();
    calls.calls.clear();
    // Resizing the content ends the animated glide to page 1 and starts a new one back to that
    // page; both glides are bracketed.
    scroll.SetContentSize(UISize(1920, 320));
    Settle();
    const std::vector<std::string> resized = {"Finished", "Started"};
    ASSERT_LE(resized.size(), calls.calls.size());
    EXPECT_EQ(resized, std::vector<std::string>(calls.calls.begin(), calls.calls.begin() + 2));
    EXPECT_EQ("Finished", calls.calls.back());
    EXPECT_EQ(1, scroll.GetActivePage());
}

TEST_F(ScrollViewTest, MovesWithinOneFrameKeepTheVelocityFinite)
{
    // Three steps share the time 0.5, with no time between them, so the velocity comes from the
    // one move that has time behind it: 2 pixels in 0.1 s, -20 px/s.
    Play({{BEGIN, 1, 400, 250, 0.5}, {MOVE, 1, 390, 250, 0.5}, {MOVE, 1, 380, 250, 0.5}, {MOVE, 1, 378, 250, 0.6}});
    EXPECT_FLOAT_EQ(22.0f, scroll.GetContentOffset().x);
    EXPECT_FLOAT_EQ(-20.0f, scroll.GetVelocity().x);
    // A move with no time since the last one, and a move that goes back in time, both leave the
    // velocity unchanged.
    Play({{MOVE, 1, 370, 250, 0.6}, {MOVE, 1, 372, 250, 0.55}});
    EXPECT_FLOAT_EQ(-20.0f, scroll.GetVelocity().x);

    // Without paging the release glides freely, and each frame's offset and content position must
    // stay finite.
    scroll.SetPaging(false);
    Play({{END, 1, 372, 250, 0.6}});
    for (int i = 0; i < 30; ++i)
    {
        Frame();
        ASSERT_TRUE(std::isfinite(scroll.GetContentOffset().x));
        ASSERT_TRUE(std::isfinite(scroll.GetContentView().GetPosition().x));
    }
}

TEST_F(ScrollViewTest, InputWithoutABeginAndCancelsDuringAGlideAreHarmless)
{
    // Moves and ends of finger 7, which never began, and a cancel of finger 8 all leave the
    // content at 0.
    Play({{MOVE, 7, 300, 250, 0.1}, {END, 7, 300, 250, 0.2}, {CANCEL, 8, 300, 250, 0.3}});
    Settle();
    EXPECT_FLOAT_EQ(0.0f, scroll.GetContentOffset().x);

    Play({{BEGIN, 1, 400, 250, 0.0}, {MOVE, 1, 380, 250, 0.1}, {MOVE, 1, 367, 250, 0.11}, {END, 1, 367, 250, 0.12}});
    Frame();
    calls.calls.clear();
    Play({{BEGIN, 2, 300, 250, 0.2}, {CANCEL, 2, 300, 250, 0.3}});
    // Cut short by the touch, then a snap to the page it reached.
    ASSERT_LE(2u, calls.calls.size());
    EXPECT_EQ("Finished", calls.calls[0]);
    EXPECT_EQ("Started", calls.calls[1]);
    Settle();
    EXPECT_EQ("Finished", calls.calls.back());
    EXPECT_FALSE(scroll.IsDecelerating());
}

TEST_F(ScrollViewTest, ShowAndHideKeepVisibilityAndHideResets)
{
    scroll.SetActivePage(2, false);
    Frame();
    // Expected at once after Hide(true): the view is still visible and still on page 2.
    scroll.Hide(true);
    EXPECT_TRUE(scroll.IsVisible());
    EXPECT_EQ(2, scroll.GetActivePage());

    scroll.SetPaging(false);
    // With paging off, Hide(false) keeps the view visible but returns the offset to 0.
    scroll.Hide(false);
    EXPECT_TRUE(scroll.IsVisible());
    EXPECT_FLOAT_EQ(0.0f, scroll.GetContentOffset().x);

    // Show forgets a touch that was held, so its end is another finger's.
    Play({{BEGIN, 1, 400, 250, 0.0}, {MOVE, 1, 350, 250, 0.5}});
    scroll.Show(true);
    EXPECT_TRUE(scroll.IsVisible());
    Play({{MOVE, 1, 250, 250, 1.0}});
    // The move after Show is ignored, so the offset stays at the 50 pixels reached before it.
    EXPECT_FLOAT_EQ(50.0f, scroll.GetContentOffset().x);
}

TEST(ScrollViewNames, ContentViewIsNamedAfterTheScrollView)
{
    UI::ScrollView scroll;
    scroll.Init(UIRect(0, 0, 100, 50));
    scroll.SetViewName("PanelLevelContent");
    // The content view takes the scroll view's name plus "_ContentView"; its content size starts
    // at the view's width of 100, and it is a direct child of the scroll view.
    EXPECT_EQ(lang::String("PanelLevelContent_ContentView"), scroll.GetContentView().GetViewName());
    EXPECT_EQ(lang::String("ScrollView"), scroll.GetName());
    EXPECT_EQ(100.0f, scroll.GetContentSize().width);
    EXPECT_EQ(&scroll, scroll.GetContentView().GetParent());
}

} // namespace
