// The set-up touch handler driven by scripted mouse input on a small world
// (world bound, a fixed shelf, a movable box and a ball) with the real
// intersection query. A small stand-in for the controller moves a dragged
// item to the handler's target and counts the hold timer down, as the game
// screen does.

#include <GameScreen/AudioId.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/Camera.h>
#include <GameScreen/GameButton.h>
#include <GameScreen/GameTouchHandler.h>
#include <GameScreen/Toolbox.h>
#include <GameScreen/Touches.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameItemUtils.h>
#include <Simulation/GameParams.h>
#include <Simulation/Physics/IntersectionQueries.h>

#include <support/ScreenParamsScope.h>
#include <support/SimulationHarness.h>
#include <support/TestContext.h>
#include <support/TestGameApp.h>
#include <support/TouchScript.h>
#include <support/TraySizes.h>

#include <Math/MathConstants.h>
#include <UI/WDButton.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using gw::ActionType;
using gw::ItemType;
using gw::TouchMode;
using gw::Vec2;
namespace Tray = gw::ToolboxUtils;

const float F = gw::WorldStateUtils::PixelToMeters;

class SetUpTouch : public ::testing::Test
{
protected:
    test::ScreenParamsScope screenParams;
    test::TraySizesScope traySizes;

    std::unique_ptr<test::KeysScope> keys;
    std::unique_ptr<test::TestGameApp> app;
    std::unique_ptr<test::SimulationHarness> sim;
    std::unique_ptr<test::TestContext> context;
    std::unique_ptr<test::TouchScript> script;
    gw::AudioSystem audio;
    gw::Touches touches;
    gw::ActionQueue actions;
    gw::Button buttons[gw::GameSimulationTouchHandler::ButtonCount];
    std::vector<gw::Action> log;
    int box = -1, shelf = -1, ball = -1;

    void SetUp() override
    {
        // 1024 x 768 screen; one world pixel per screen pixel; the floor
        // strip 130 pixels high.
        screenParams.SetOneToOneLandscape();

        test::initTestLocalization();
        keys.reset(new test::KeysScope);
        app.reset(new test::TestGameApp);
        app->app().setGameParts(&audio, nullptr, nullptr);
        sim.reset(new test::SimulationHarness(gw::PhysicsMode::Setup));
        sim->AddWorldBound(0);
        gw::PhysicsObject& s = sim->AddItem(ItemType::Shelf, Vec2{1.0f, 1.0f});
        s.flags |= gw::PhysicsObjectFlags::Fixed;
        shelf = s.index;
        box = sim->AddItem(ItemType::MediumBox, Vec2{2.0f, 0.5f}).index;
        ball = sim->AddItem(ItemType::TennisBall, Vec2{0.5f, 0.3f}).index;
        sim->Physics().Step(0.0f, 1, 1);

        // The tray: button at (990, 400), 60 x 200; icons 40 x 40 and a
        // padding of 10, so slots are 70 wide; pulled out 200 (scrollable:
        // three slots need 210). Shelves x 2, ropes unlimited, books x 0.
        Tray::ToolboxButtonSize = Vec2{60.0f, 200.0f};
        Tray::ToolboxSlideEndSize = 10.0f;
        for (int k = 0; k < ItemType::Count; ++k)
        {
            Tray::ButtonWidths[k] = 40;
            Tray::ButtonHeights[k] = 40;
        }
        gw::Toolbox& tray = Tray();
        tray = gw::Toolbox();
        tray.buttonX = 990.0f;
        tray.buttonY = 400.0f;
        tray.ejectLength = 200.0f;
        tray.slots[0] = gw::ToolboxSlot(ItemType::Shelf, 10.0f, 2);
        tray.slots[1] = gw::ToolboxSlot(ItemType::Rope, 10.0f, -1);
        tray.slots[2] = gw::ToolboxSlot(ItemType::Book, 10.0f, 0);
        tray.slotCount = 3;

        context.reset(new test::TestContext(768, 1024, gr::Context::ORIENTATION_LANDSCAPE));
        script.reset(new test::TouchScript(app->app(), *context, touches));
    }

    void TearDown() override
    {
        script.reset();
        sim.reset();
        app.reset();
        keys.reset();
        context.reset();
    }

    gw::GameState& State() { return *sim->state; }
    gw::TouchState& Ts() { return State().touchState; }
    gw::Toolbox& Tray() { return State().world.toolbox; }
    gw::PhysicsObject& Object(int i) { return State().world.objects.objects[i]; }

    // Window pixel of a world point in metres (zoom 1) and of a screen
    // point with y from the bottom.
    static int Wx(float metresX) { return static_cast<int>(std::lround(metresX / F)); }
    static int Wy(float metresY) { return static_cast<int>(std::lround(768.0f - (metresY / F + 130.0f))); }

    void Press(Vec2 m, int finger = 1) { script->press(Wx(m.x), Wy(m.y), finger); }
    void Move(Vec2 m, int finger = 1) { script->move(Wx(m.x), Wy(m.y), finger); }
    void Release(Vec2 m, int finger = 1) { script->release(Wx(m.x), Wy(m.y), finger); }

    // One frame: the handler, then what the controller does with moves.
    void Frame(float dt = 1.0f / 60.0f)
    {
        script->wait(dt);
        if (Ts().holdTimer > 0.0f)
            Ts().holdTimer -= dt;
        gw::GameTouchHandler::Process(touches, State(), Tray(), buttons, actions,
                                      &gw::IntersectionQueries::GetNearestIntersectingObject);
        for (int i = 0; i < actions.count; ++i)
        {
            const gw::Action& a = actions.actions[i];
            log.push_back(a);
            if ((a.type == ActionType::MoveItem || a.type == ActionType::StartManipulation) && Ts().objectIndex >= 0)
            {
                gw::PhysicsObject& o = Object(Ts().objectIndex);
                gw::GameItemUtils::SetPos(sim->Record(o), o, Ts().targetPosition);
            }
        }
        actions.count = 0;
        sim->Physics().Step(0.0f, 1, 1);
    }

    std::vector<int> Kinds() const
    {
        std::vector<int> out;
        for (const gw::Action& a : log)
            out.push_back(a.type);
        return out;
    }
    void Clear() { log.clear(); }

    void Tap(Vec2 m)
    {
        Press(m);
        Frame();
        Release(m);
        Frame();
    }

    // Window pixel of a screen point (y from the bottom).
    void PressScreen(float x, float y) { script->press(static_cast<int>(x), static_cast<int>(768.0f - y)); }
    void MoveScreen(float x, float y) { script->move(static_cast<int>(x), static_cast<int>(768.0f - y)); }
    void ReleaseScreen(float x, float y) { script->release(static_cast<int>(x), static_cast<int>(768.0f - y)); }
};

const Vec2 Empty{1.5f, 1.6f};
const Vec2 BoxAt{2.0f, 0.5f};
const Vec2 ShelfAt{1.0f, 1.0f};

TEST_F(SetUpTouch, ScriptedTouchesArriveInTheTableWithYFromTheBottom)
{
    PressScreen(300.0f, 500.0f);
    ASSERT_EQ(touches.count, 1);
    const gw::Touch& t = touches.slots[gw::TouchUtils::GetEvent(touches, 0).slot];
    EXPECT_FLOAT_EQ(t.startPosition.x, 300.0f);
    EXPECT_FLOAT_EQ(t.startPosition.y, 500.0f);
    EXPECT_EQ(t.tapCount, 1);
    EXPECT_DOUBLE_EQ(t.time, test::TouchScript::clock());
    const gw::Vec2 w = gw::GameTouchHandler::ScreenToWorld(t.startPosition, State());
    EXPECT_NEAR(w.x, 300.0f * F, 1e-5f);
    EXPECT_NEAR(w.y, 370.0f * F, 1e-5f);
    ReleaseScreen(300.0f, 500.0f);
    Frame();
}

TEST_F(SetUpTouch, TapsSelectAndClear)
{
    // A tap on empty space: touch down, then kind 26 and no selection.
    Ts().selectedObject = ball;
    Press(Empty);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::TouchDown);
    EXPECT_EQ(Ts().selectedObject, -1);
    Release(Empty);
    Frame();
    EXPECT_EQ(Kinds(), (std::vector<int>{26}));
    EXPECT_EQ(Ts().mode, TouchMode::Idle);

    // A tap on the box: kind 3 at once, then 26, and the box is selected.
    Clear();
    Press(BoxAt);
    Frame();
    EXPECT_EQ(Kinds(), (std::vector<int>{3}));
    EXPECT_EQ(log[0].item, Object(box).itemHandle);
    Release(BoxAt);
    Frame();
    EXPECT_EQ(Kinds(), (std::vector<int>{3, 26}));
    EXPECT_EQ(Ts().selectedObject, box);

    // Its second tap, soon after: no 26 for the second tap.
    Clear();
    script->wait(0.1);
    Press(BoxAt);
    Frame();
    Release(BoxAt);
    Frame();
    EXPECT_EQ(Kinds(), (std::vector<int>{3}));
    EXPECT_EQ(Ts().selectedObject, box);
}

TEST_F(SetUpTouch, HoldingStillPicksUpPansOrRefuses)
{
    // On the box: the drag starts after 0.2 s without movement.
    Press(BoxAt);
    Frame();
    Frame(0.1f);
    EXPECT_EQ(Ts().mode, TouchMode::TouchDown);
    Frame(0.1f);
    EXPECT_EQ(Ts().mode, TouchMode::MoveWaitingForSecondTouch);
    EXPECT_EQ(Kinds(), (std::vector<int>{3, 1}));
    EXPECT_EQ(Ts().objectIndex, box);
    Release(BoxAt);
    Frame();
    EXPECT_EQ(Kinds(), (std::vector<int>{3, 1, 2}));

    // On empty space: panning.
    Clear();
    Press(Empty);
    Frame();
    Frame(0.25f);
    EXPECT_EQ(Ts().mode, TouchMode::PanCamera);
    Release(Empty);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::Idle);

    // On the fixed shelf: kind 14 once, mode 9, and 15 without a handle.
    Clear();
    Press(ShelfAt);
    Frame();
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(Ts().mode, TouchMode::FixedItemTouched);
    EXPECT_EQ(Kinds(), (std::vector<int>{14}));
    Release(ShelfAt);
    Frame();
    EXPECT_EQ(Kinds(), (std::vector<int>{14, 15}));
    EXPECT_EQ(log[1].item.value, 0u);

    // A tap on the shelf: 15 with its handle.
    Clear();
    Tap(ShelfAt);
    EXPECT_EQ(Kinds(), (std::vector<int>{15, 26}));
    EXPECT_EQ(log[0].item, Object(shelf).itemHandle);
}

TEST_F(SetUpTouch, ALiftJustAfterMovingOnFromAPauseEndsAtThePause)
{
    Press(BoxAt);
    Frame();
    Move(BoxAt + Vec2{0.1f, 0.0f});
    Frame();
    ASSERT_EQ(Ts().mode, TouchMode::MoveWaitingForSecondTouch);
    Move(BoxAt + Vec2{0.3f, 0.0f});
    Frame();
    const Vec2 pausedAt = Ts().targetPosition;
    script->wait(0.3);  // the finger rests
    Move(BoxAt + Vec2{0.32f, 0.0f});
    Frame();
    EXPECT_NEAR(Ts().referencePosition.x, pausedAt.x, 1e-5f);
    Release(BoxAt + Vec2{0.32f, 0.0f});
    Frame(0.01f);
    EXPECT_EQ(Kinds().back(), 2);
    EXPECT_NEAR(Ts().targetPosition.x, pausedAt.x, 1e-5f);
    EXPECT_EQ(Ts().selectedObject, box);

    // Lifted later than 0.1 s after moving on: the item stays where it was.
    Clear();
    Press(BoxAt + Vec2{0.3f, 0.0f});
    Frame();
    Frame(0.25f);
    ASSERT_EQ(Ts().mode, TouchMode::MoveWaitingForSecondTouch);
    script->wait(0.3);
    Move(BoxAt + Vec2{0.4f, 0.0f});
    Frame();
    const Vec2 target = Ts().targetPosition;
    script->wait(0.2);
    Release(BoxAt + Vec2{0.4f, 0.0f});
    Frame();
    EXPECT_EQ(Ts().targetPosition, target);
}

TEST_F(SetUpTouch, TheRingTurnsAndTheHandleFlips)
{
    Tap(BoxAt);
    ASSERT_EQ(Ts().selectedObject, box);
    Clear();
    // From right of the box to above it: a quarter turn anticlockwise.
    Press(BoxAt + Vec2{0.3f, 0.0f});
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::RotateSelected);
    Move(BoxAt + Vec2{0.0f, 0.3f});
    Frame();
    EXPECT_NEAR(Ts().angle, Object(box).angle + gw::Pi / 2.0f, 0.01f);
    Move(BoxAt + Vec2{0.0f, -0.3f});
    Frame();
    EXPECT_NEAR(Ts().angle, Object(box).angle - gw::Pi / 2.0f, 0.01f);
    Release(BoxAt + Vec2{0.0f, -0.3f});
    Frame();
    EXPECT_EQ(Kinds(), (std::vector<int>{5, 5, 2}));
    EXPECT_EQ(Ts().selectedObject, box);

    // Boxes have no flip handle: a touch there only ends the selection.
    Clear();
    Press(BoxAt + Vec2{0.2828f, 0.2828f});
    Frame();
    EXPECT_NE(Ts().mode, TouchMode::FlipSelected);
    Release(BoxAt + Vec2{0.2828f, 0.2828f});
    Frame();

    // A hook has one.
    const Vec2 hookAt{2.8f, 1.5f};
    const int hook = sim->AddItem(ItemType::Hook, hookAt).index;
    sim->Physics().Step(0.0f, 1, 1);
    Tap(hookAt);
    ASSERT_EQ(Ts().selectedObject, hook);
    Clear();
    Press(hookAt + Vec2{0.2828f, 0.2828f});
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::FlipSelected);
    EXPECT_EQ(Kinds(), (std::vector<int>{6}));
    EXPECT_EQ(log[0].item, Object(hook).itemHandle);
    Release(hookAt + Vec2{0.2828f, 0.2828f});
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::Idle);
    EXPECT_EQ(Ts().selectedObject, hook);
}

TEST_F(SetUpTouch, TrayDragsScrollOrTakeByTheirAngle)
{
    // Slot centres on screen: shelf 825, rope 895, book 965 (y 400).
    const float tan15 = std::tan(15.0f * gw::Pi / 180.0f);
    const float tan30 = std::tan(30.0f * gw::Pi / 180.0f);

    // 15 degrees scrolls a scrollable tray: kind 27 per move, once more on lift.
    PressScreen(825.0f, 400.0f);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::TrayTouched);
    MoveScreen(815.0f, 400.0f + 10.0f * tan15);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::TrayTouched);  // the first move only records
    EXPECT_TRUE(log.empty());
    MoveScreen(795.0f, 400.0f + 30.0f * tan15);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::ScrollTray);
    MoveScreen(785.0f, 400.0f + 40.0f * tan15);
    Frame();
    ReleaseScreen(780.0f, 400.0f + 40.0f * tan15);
    Frame();
    EXPECT_EQ(Kinds(), (std::vector<int>{27, 27}));
    EXPECT_NEAR(log[0].point.x, 10.0f, 1.0f);
    EXPECT_NEAR(log[1].point.x, 5.0f, 1.0f);
    EXPECT_EQ(Ts().mode, TouchMode::Idle);

    // 30 degrees takes a shelf.
    Clear();
    PressScreen(825.0f, 400.0f);
    Frame();
    MoveScreen(815.0f, 400.0f + 10.0f * tan30);
    Frame();
    MoveScreen(805.0f, 400.0f + 20.0f * tan30);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::TakeFromTray);
    ASSERT_EQ(Kinds(), (std::vector<int>{8}));
    EXPECT_EQ(log[0].p0.i, ItemType::Shelf);
    EXPECT_EQ(Ts().bodyIndex, 0);
    EXPECT_NEAR(Ts().grabPosition.x, 825.0f * F, 1e-4f);
    EXPECT_NEAR(Ts().grabPosition.y, (400.0f - 130.0f) * F, 1e-4f);
    ReleaseScreen(805.0f, 420.0f);
    Frame();

    // Not from the empty book slot, nor from slot height + 21 off the
    // button's y; slot height + 20 still takes.
    struct Start
    {
        float x, y;
        bool takes;
    } starts[] = {{965.0f - 10.0f, 400.0f, false}, {825.0f, 461.0f, false}, {825.0f, 339.0f, false},
                  {825.0f, 460.0f, true}};
    for (const Start& s : starts)
    {
        SCOPED_TRACE(s.y);
        Clear();
        PressScreen(s.x, s.y);
        Frame();
        MoveScreen(s.x, s.y + 5.0f);
        Frame();
        MoveScreen(s.x - 5.0f, s.y + 30.0f);
        Frame();
        EXPECT_EQ(Ts().mode == TouchMode::TakeFromTray, s.takes);
        EXPECT_EQ(Kinds() == std::vector<int>{8}, s.takes);
        ReleaseScreen(s.x - 5.0f, s.y + 30.0f);
        Frame();
    }
}

TEST_F(SetUpTouch, DropsOnTheTrayAndOnTheReturnAreaGiveTheItemBack)
{
    // Dragged onto the drop rectangle (x 800 to 1020 on screen).
    Press(BoxAt);
    Frame();
    Frame(0.25f);
    ASSERT_EQ(Ts().mode, TouchMode::MoveWaitingForSecondTouch);
    const Vec2 onTray{900.0f * F, (400.0f - 130.0f) * F};
    Move(onTray);
    Frame();
    Release(onTray);
    Frame();
    EXPECT_EQ(Kinds().back(), 9);
    EXPECT_EQ(log.back().item, Object(box).itemHandle);
    EXPECT_EQ(Ts().mode, TouchMode::ReturnToTray);
    EXPECT_EQ(Ts().objectIndex, box);

    // Once the controller has taken it back, a tap on empty space handles
    // no item and selects nothing.
    Ts().mode = TouchMode::Idle;
    Tap(Empty);
    EXPECT_EQ(Ts().selectedObject, -1);
    EXPECT_EQ(Ts().objectIndex, -1);

    // Dragged into the return area, the strip under the floor line.
    Ts() = gw::TouchState();
    Clear();
    const Vec2 areaAt{1.2f, -0.05f};
    sim->AddItem(ItemType::ReturnItemArea, Vec2{0.0f, 0.0f});
    Press(Vec2{0.5f, 0.3f});  // the ball
    Frame();
    Frame(0.25f);
    ASSERT_EQ(Ts().objectIndex, ball);
    Move(areaAt);
    Frame();
    Release(areaAt);
    Frame();
    EXPECT_EQ(Kinds().back(), 9);
    EXPECT_EQ(log.back().item, Object(ball).itemHandle);
    EXPECT_EQ(Ts().mode, TouchMode::ReturnToTray);
}

TEST_F(SetUpTouch, PinchZoomsPhonesOnly)
{
    gw::Camera& camera = State().world.camera;
    // Fingers apart by 400 more pixels: zoom 1 + 1.2, then capped at 2.5.
    PressScreen(400.0f, 400.0f);
    script->press(600, 768 - 400, 2);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::PinchCamera);
    script->move(800, 768 - 400, 2);
    Frame();
    EXPECT_NEAR(camera.zoom, 1.6f, 1e-4f);
    const Vec2 clamped = gw::CameraUtils::GetClampedCenter(camera, camera.center);
    EXPECT_EQ(camera.center, clamped);
    script->move(1000, 768 - 400, 2);
    MoveScreen(0.0f, 400.0f);
    Frame();
    EXPECT_FLOAT_EQ(camera.zoom, 2.5f);
    EXPECT_EQ(camera.center, gw::CameraUtils::GetClampedCenter(camera, camera.center));
    script->move(10, 768 - 400, 2);
    Frame();
    EXPECT_FLOAT_EQ(camera.zoom, 1.0f);
    EXPECT_EQ(camera.center, (Vec2{512.0f, 319.0f}));
    script->release(10, 768 - 400, 2);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::Idle);
    ReleaseScreen(0.0f, 400.0f);
    Frame();

    // On a tablet the second finger is recorded and changes nothing.
    gw::DeviceParams::IsTablet = true;
    PressScreen(400.0f, 400.0f);
    script->press(600, 768 - 400, 2);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::TouchDown);
    EXPECT_GE(Ts().secondTouch, 0);
    script->move(900, 768 - 400, 2);
    Frame();
    EXPECT_FLOAT_EQ(camera.zoom, 1.0f);
}

TEST_F(SetUpTouch, TheTrayButtonPlaysFlipsAndResetsWhenSlidOff)
{
    PressScreen(990.0f, 400.0f);
    Frame();
    EXPECT_EQ(Ts().mode, TouchMode::TrayButtonPressed);
    ASSERT_NE(audio.recentRequest(0), nullptr);
    EXPECT_EQ(audio.recentRequest(0)->id, gw::AudioId::UIButtonPush);
    EXPECT_FLOAT_EQ(audio.recentRequest(0)->volume, 0.2f);
    MoveScreen(995.0f, 410.0f);
    Frame();
    EXPECT_TRUE(Tray().buttonPressed);
    ReleaseScreen(995.0f, 410.0f);
    Frame();
    EXPECT_FALSE(Tray().buttonPressed);
    EXPECT_EQ(audio.recentRequest(0)->id, gw::AudioId::UIButtonRelease);
    EXPECT_EQ(Tray().open, 0);
    EXPECT_EQ(Ts().mode, TouchMode::Idle);

    // Slid off the button: reset, no sound, open unchanged.
    const int requests = audio.requestCount;
    PressScreen(990.0f, 400.0f);
    Frame();
    MoveScreen(990.0f, 400.0f);
    Frame();
    MoveScreen(900.0f, 400.0f);
    Frame();
    EXPECT_FALSE(Tray().buttonPressed);
    EXPECT_EQ(Ts().mode, TouchMode::Idle);
    ReleaseScreen(900.0f, 400.0f);
    Frame();
    EXPECT_EQ(Tray().open, 0);
    EXPECT_EQ(audio.requestCount, requests + 1);
}

TEST_F(SetUpTouch, TouchesHeldByAToolkitButtonAreDropped)
{
    UI::Button button;
    button.Init(UIRect(0, 0, 10, 10));
    UI::Event e;
    e.identifier = 77;
    button.TouchesStarted(e);
    ASSERT_TRUE(UI::Button::TouchEventsReservedForButton());
    Press(BoxAt);
    Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Ts().mode, TouchMode::Idle);
    EXPECT_EQ(touches.count, 0);
    UI::Button::StopReservingTouchEventsForButton();
    Release(BoxAt);
    Frame();
}

} // namespace

namespace
{

// Player input in any order: every index the handler keeps stays in range
// and nothing asserts.
TEST_F(SetUpTouch, BadInputKeepsEveryIndexInRange)
{
    struct Ev
    {
        char phase;  // b began, m moved, e ended, c cancelled
        int id;
        float x, y;  // toolkit point
    };
    const std::vector<std::vector<Ev>> scripts = {
        {{'e', 5, 10, 10}, {'m', 6, 10, 10}, {'c', 7, 0, 0}},
        {{'b', 1, -500, -500}, {'m', 1, 1e6f, 1e6f}, {'e', 1, 1e6f, -1e6f}},
        {{'b', 1, 0, 0}, {'b', 2, 1023, 767}, {'b', 3, 1024, 768}, {'e', 2, 0, 768}, {'m', 1, 512, 384}},
        {{'b', 1, 600, 487}, {'b', 1, 600, 487}, {'e', 1, 600, 487}, {'e', 1, 600, 487}},
        {{'b', 1, 990, 368}, {'b', 2, 825, 368}, {'m', 2, 700, 300}, {'m', 1, 0, 0}, {'c', 1, 0, 0}},
    };
    auto check = [this] {
        const gw::TouchState& ts = Ts();
        const int objects = State().world.objects.count;
        EXPECT_GE(ts.mainTouch, -1);
        EXPECT_LT(ts.mainTouch, gw::Touches::SlotCount);
        EXPECT_GE(ts.secondTouch, -1);
        EXPECT_LT(ts.secondTouch, gw::Touches::SlotCount);
        EXPECT_GE(ts.objectIndex, -1);
        EXPECT_LT(ts.objectIndex, objects);
        EXPECT_GE(ts.selectedObject, -1);
        EXPECT_LT(ts.selectedObject, objects);
        EXPECT_GE(State().world.camera.zoom, 1.0f);
        EXPECT_LE(State().world.camera.zoom, 2.5f);
        EXPECT_EQ(touches.count, 0);
    };
    for (bool tablet : {false, true})
    {
        gw::DeviceParams::IsTablet = tablet;
        for (const auto& steps : scripts)
        {
            for (const Ev& e : steps)
            {
                UI::Event ev;
                ev.identifier = e.id;
                ev.kind = UI::Event::KIND_TOUCH;
                ev.x = e.x;
                ev.y = e.y;
                ev.taps = 1;
                if (e.phase == 'b')
                    gw::TouchUtils::QueueTouchesBegan(ev, touches);
                else if (e.phase == 'm')
                    gw::TouchUtils::QueueTouchesMoved(ev, touches);
                else if (e.phase == 'e')
                    gw::TouchUtils::QueueTouchesEnded(ev, touches);
                else
                    gw::TouchUtils::QueueTouchesCancel(ev, touches);
            }
            Frame(0.25f);
            check();
        }
        // Seventeen fingers and a hundred moves in one frame, then all lifted.
        for (int id = 0; id < 17; ++id)
            script->press(100 + 50 * id, 300, 20 + id);
        for (int i = 0; i < 100; ++i)
            script->move(i * 10, i * 7, 20 + i % 17);
        Frame(0.25f);
        check();
        for (int id = 0; id < 17; ++id)
            script->release(5, 5, 20 + id);
        Frame();
        check();
        for (int i = 0; i < 5; ++i)
        {
            Frame();
            check();
        }
        // The simulation handler on the same input.
        for (int id = 0; id < 17; ++id)
            script->press(100 + 50 * id, 300, 40 + id);
        gw::GameSimulationTouchHandler::Process(touches, State(), buttons, actions);
        EXPECT_EQ(touches.count, 0);
        script->cancel();
        gw::GameSimulationTouchHandler::Process(touches, State(), buttons, actions);
        EXPECT_EQ(State().simulationTouchState, 0);
        actions.count = 0;
        Ts() = gw::TouchState();
    }
}

} // namespace
