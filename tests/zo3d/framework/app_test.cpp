/*
 * Tests framework::App. A live App registers itself in lang::GlobalStorage and clears that slot
 * when destroyed; get with no App, or a second App, stops the program on a failed assertion. The
 * touch list is driven step by step through began, moved, ended and cancel events and checked by
 * id. activate in either direction clears keys and cancels touches, deleteApp also empties both
 * data stream root paths, and Configuration assignment copies its text and array.
 */
#include <framework/App.h>
#include <framework/OSInterface.h>

#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/GlobalStorage.h>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// Returns a fixed data path so the test can see that getOSInterface hands back the object given to
// the constructor.
class TestOS : public framework::OSInterface
{
public:
    lang::String getDefaultDataPath() override { return "/opt/game/bundle"; }
};

class TestApp : public framework::App
{
public:
    explicit TestApp(framework::OSInterface* os) : framework::App(os) {}
    // Overrides update with an empty body; these tests drive App only through its touch, key and
    // activation methods.
    void update(float, gr::Context*, int) override {}
};

TEST(App, RegistersWhileItLives)
{
    TestOS os;
    EXPECT_FALSE(framework::App::initialized());
    {
        TestApp app(&os);
        EXPECT_TRUE(framework::App::initialized());
        EXPECT_EQ(framework::App::get(), &app);
        EXPECT_EQ(lang::GlobalStorage::get().app, &app);
        EXPECT_EQ(framework::App::get()->getOSInterface()->getDefaultDataPath(), "/opt/game/bundle");
    }
    // Leaving the scope ran the destructor, which cleared the global slot, so initialized reports
    // false again.
    EXPECT_EQ(lang::GlobalStorage::get().app, nullptr);
    EXPECT_FALSE(framework::App::initialized());
}

TEST(AppDeathTest, MisuseStopsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // With no App alive, get fails the assertion on GlobalStorage::get().app. The regex escapes
    // the parentheses and dots of that message.
    EXPECT_DEATH(framework::App::get(), "failed: GlobalStorage::get\\(\\)\\.app");
    TestOS os;
    // The second constructor fails the opposite assertion because the first App still holds the
    // global slot.
    EXPECT_DEATH(
        {
            TestApp first(&os);
            TestApp second(&os);
        },
        "failed: !GlobalStorage::get\\(\\)\\.app");
}

} // namespace

namespace
{

struct TouchStep
{
    const char* op; // "b" began, "m" moved, "e" ended, "c" cancel
    int id;
    int x;
    std::vector<std::pair<int, int>> expected; // (id, x) of the list afterwards
};

class CountingApp : public TestApp
{
public:
    using TestApp::TestApp;
    int cancels = 0;
    // Counts each cancel, then calls the base method so the touch list is still emptied.
    void touchCancel() override
    {
        ++cancels;
        TestApp::touchCancel();
    }
};

} // namespace

TEST(App, TouchListFollowsBeganMovedEndedAndCancel)
{
    // Traced: the second began with id 1 adds a new entry instead of replacing the old one. Later
    // moves and ends with id 1 touch only the earliest such entry. Ids not in the list change
    // nothing, and cancel empties the list.
    const std::vector<TouchStep> steps = {
        {"b", 1, 10, {{1, 10}}},
        {"b", 2, 20, {{1, 10}, {2, 20}}},
        {"m", 2, 25, {{1, 10}, {2, 25}}},
        {"m", 9, 99, {{1, 10}, {2, 25}}},           // unknown id: nothing
        {"e", 9, 0, {{1, 10}, {2, 25}}},            // unknown id: nothing
        {"b", 1, 30, {{1, 10}, {2, 25}, {1, 30}}},  // same id twice
        {"m", 1, 11, {{1, 11}, {2, 25}, {1, 30}}},  // only the first moves
        {"e", 1, 0, {{2, 25}, {1, 30}}},            // only the first ends
        {"c", 0, 0, {}},
    };
    TestOS os;
    TestApp app(&os);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const TouchStep& s = steps[i];
        framework::TouchEvent e;
        e.id = s.id;
        e.x = s.x;
        // Setting y to -x lets every step check that y travels with x through moves.
        e.y = -s.x;
        switch (s.op[0])
        {
        case 'b': app.touchBegan(e); break;
        case 'm': app.touchMoved(e); break;
        case 'e': app.touchEnded(e); break;
        default: app.touchCancel(); break;
        }
        std::vector<std::pair<int, int>> got;
        for (const framework::TouchEvent& t : app.touches())
        {
            got.emplace_back(t.id, t.x);
            EXPECT_EQ(t.y, -t.x);
        }
        EXPECT_EQ(got, s.expected) << "step " << i;
    }
}

TEST(App, ActivationClearsKeysAndCancelsTouchesEitherWay)
{
    TestOS os;
    CountingApp app(&os);
    // Runs both directions. Each must call touchCancel exactly once, leave no touches and clear
    // every key from 0 to KEY_COUNT - 1, including KEY_POINTER and 90.
    for (bool active : {false, true})
    {
        app.setKeyDown(0, true);
        app.setKeyDown(framework::App::KEY_POINTER, true);
        app.setKeyDown(90, true);
        framework::TouchEvent e;
        e.id = 5;
        app.touchBegan(e);
        const int before = app.cancels;
        app.activate(active);
        EXPECT_EQ(app.cancels, before + 1);
        EXPECT_TRUE(app.touches().empty());
        for (int k = 0; k < framework::App::KEY_COUNT; ++k)
            EXPECT_FALSE(app.isKeyDown(k)) << k;
    }
}

TEST(App, DeleteAppDeletesTheApplicationAndClearsTheDataRoots)
{
    TestOS os;
    io::AppDataInputStream::setRootPath("/tmp/in");
    io::AppDataOutputStream::setRootPath("/tmp/out");
    // The App stays on the heap without a delete here, because deleteApp deletes it.
    new TestApp(&os);
    ASSERT_TRUE(framework::App::initialized());
    framework::App::deleteApp();
    EXPECT_FALSE(framework::App::initialized());
    EXPECT_EQ(io::AppDataInputStream::rootPath(), "");
    EXPECT_EQ(io::AppDataOutputStream::rootPath(), "");
}

TEST(AppConfiguration, CopiesOwnTheirTextsAndArrays)
{
    framework::App::Configuration a;
    // The defaults are 16 bits, no depth buffer and a frame rate of 60.
    EXPECT_EQ(a.bits, 16);
    EXPECT_FALSE(a.depthbuffer);
    EXPECT_EQ(a.framerate, 60);
    a.name = "one";
    a.autoOrientations.add(gr::Context::ORIENTATION_LANDSCAPE);
    framework::App::Configuration b;
    // a is changed after this assignment, yet b must still read "one" with a single LANDSCAPE
    // entry. That holds only if the name and the array contents are copied rather than shared.
    b = a;
    a.name = "two";
    a.autoOrientations[0] = gr::Context::ORIENTATION_PORTRAIT;
    a.autoOrientations.add(gr::Context::ORIENTATION_LANDSCAPE_FLIPPED);
    EXPECT_EQ(b.name, "one");
    ASSERT_EQ(b.autoOrientations.size(), 1);
    EXPECT_EQ(b.autoOrientations[0], gr::Context::ORIENTATION_LANDSCAPE);
}
