/*
 * Tests the touch table, which turns toolkit touch events into slot-tracked touch events, and the
 * simulation handler that consumes them as game actions and button presses. The table keeps 16
 * slots keyed by touch identifier and a 64-event ring. Events are queued with y flipped against
 * the native screen height and stamped by a clock the test injects. SimulationTouch drives Process
 * over scripted touch sequences against one configured button. It checks the action kinds, the
 * touch state left in the game state and that Process drains the ring.
 */
#include <GameScreen/GameButton.h>
#include <GameScreen/Touches.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>

#include <support/ScreenParamsScope.h>
#include <support/TestTexts.h>

#include <UI/WDButton.h>
#include <UI/WDEvent.h>

#include <Math/Curve.h>

#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The table reads time through the injected clock, so tests move time by setting this variable.
double gNow = 0.0;
double ScriptClock()
{
    return gNow;
}

// Native screen 1024 x 768 and a clock the test sets.
class TouchTableBase : public ::testing::Test
{
public:
    test::ScreenParamsScope screenParams;
    gw::Touches touches;

    void SetUp() override
    {
        gw::GameParams::NativeScreenHeight = 768;
        gw::GameParams::NativeScreenWidth = 1024;
        gNow = 5.0;
        gw::TouchUtils::SetClock(&ScriptClock);
    }
    void TearDown() override
    {
        // Undoes the global clock and any toolkit button reservation so that neither carries into
        // the next test.
        gw::TouchUtils::SetClock(nullptr);
        UI::Button::StopReservingTouchEventsForButton();
    }

    static UI::Event Ev(int id, float x, float y, int taps = 1)
    {
        UI::Event e;
        e.identifier = id;
        e.kind = UI::Event::KIND_TOUCH;
        e.x = x;
        e.y = y;
        e.taps = taps;
        // A fixed toolkit time of 0.25 lets the tests tell the event's own time (eventTime) from
        // the clock time (time).
        e.time = 0.25;
        return e;
    }
    void Began(int id, float x, float y) { gw::TouchUtils::QueueTouchesBegan(Ev(id, x, y), touches); }
    void Moved(int id, float x, float y) { gw::TouchUtils::QueueTouchesMoved(Ev(id, x, y), touches); }
    void Ended(int id, float x, float y) { gw::TouchUtils::QueueTouchesEnded(Ev(id, x, y), touches); }
    void Cancel(int id) { gw::TouchUtils::QueueTouchesCancel(Ev(id, 0, 0), touches); }

    // The pending events as "phase:slot".
    std::vector<std::string> Pending() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < touches.count; ++i)
        {
            const gw::TouchEvent& e = gw::TouchUtils::GetEvent(touches, i);
            out.push_back(std::to_string(e.phase) + ":" + std::to_string(e.slot));
        }
        return out;
    }
};

using TouchTable = TouchTableBase;

TEST_F(TouchTable, SlotsEventsAndEdges)
{
    // A new table: every slot free, empty ring.
    EXPECT_EQ(gw::TouchUtils::GetActiveTouchCount(touches), 0);
    EXPECT_EQ(touches.count, 0);

    // y flips against the native height: toolkit y 0 is the top.
    Began(7, 10.0f, 0.0f);
    EXPECT_EQ(touches.slots[0].identifier, 7);
    EXPECT_FLOAT_EQ(touches.slots[0].startPosition.y, 768.0f);
    EXPECT_EQ(touches.slots[0].tapCount, 1);
    EXPECT_DOUBLE_EQ(touches.slots[0].eventTime, 0.25);
    // time comes from the injected clock (gNow = 5), and eventTime comes from the event.
    EXPECT_DOUBLE_EQ(touches.slots[0].time, 5.0);
    gNow = 5.5;
    // Moved keeps the slot's previous point and time; y 68 maps to 768 − 68 = 700.
    Moved(7, 20.0f, 68.0f);
    EXPECT_FLOAT_EQ(touches.slots[0].previousPosition.y, 768.0f);
    EXPECT_DOUBLE_EQ(touches.slots[0].previousTime, 5.0);
    EXPECT_FLOAT_EQ(touches.slots[0].currentPosition.x, 20.0f);
    EXPECT_FLOAT_EQ(touches.slots[0].currentPosition.y, 700.0f);
    EXPECT_DOUBLE_EQ(touches.slots[0].time, 5.5);

    // Ended and begun again in one frame: the same slot.
    Ended(7, 30.0f, 768.0f);
    EXPECT_FLOAT_EQ(touches.slots[0].currentPosition.y, 0.0f);
    Began(8, 40.0f, 40.0f);
    // The events read began, moved, ended, began, so the phase values here are 1, 3, 2 and 1, all
    // in slot 0 because the end freed it.
    EXPECT_EQ(Pending(), (std::vector<std::string>{"1:0", "3:0", "2:0", "1:0"}));

    // Unknown identifiers and an end without a begin change nothing.
    Moved(99, 1.0f, 1.0f);
    Ended(98, 1.0f, 1.0f);
    Cancel(97);
    EXPECT_EQ(touches.count, 4);

    // A cancel frees the slot and keeps its last point.
    Moved(8, 50.0f, 60.0f);
    Cancel(8);
    EXPECT_EQ(touches.slots[0].identifier, -1);
    EXPECT_FLOAT_EQ(touches.slots[0].currentPosition.x, 50.0f);
    EXPECT_FLOAT_EQ(touches.slots[0].currentPosition.y, 708.0f);
    EXPECT_EQ(Pending().back(), "4:0");
}

TEST_F(TouchTable, SeventeenthFingerTakesSlot15AndTheOldFingerIsForgotten)
{
    // Ids 100 to 115 fill all 16 slots; the seventeenth begin finds none free and overwrites slot
    // 15.
    for (int id = 0; id < 17; ++id)
        Began(100 + id, static_cast<float>(id), 10.0f);
    EXPECT_EQ(gw::TouchUtils::GetActiveTouchCount(touches), 16);
    EXPECT_EQ(touches.slots[15].identifier, 116);
    EXPECT_EQ(Pending().back(), "1:15");
    const int before = touches.count;
    // Events for 115 no longer match any slot, so they neither queue nor move slot 15, which keeps
    // 116's x of 16.
    Moved(115, 500.0f, 500.0f);
    Ended(115, 500.0f, 500.0f);
    EXPECT_EQ(touches.count, before);
    EXPECT_EQ(touches.slots[15].identifier, 116);
    EXPECT_FLOAT_EQ(touches.slots[15].currentPosition.x, 16.0f);
}

TEST_F(TouchTable, TheSixtyFifthEventIsDroppedWhileTheSlotMoves)
{
    Began(1, 0.0f, 0.0f);
    // One begin plus 99 moves is 100 events; the ring stops at 64 and writePosition wraps to 0,
    // but each move still updates the slot.
    for (int i = 1; i < 100; ++i)
        Moved(1, static_cast<float>(i), 0.0f);
    EXPECT_EQ(touches.count, 64);
    EXPECT_EQ(touches.writePosition, 0);
    EXPECT_FLOAT_EQ(touches.slots[0].currentPosition.x, 99.0f);
    // The full ring drops the end, so entry 63 stays a move, yet the slot is still freed.
    Ended(1, 100.0f, 0.0f);
    EXPECT_EQ(touches.count, 64);
    EXPECT_EQ(touches.slots[0].identifier, -1);  // still freed
    EXPECT_EQ(Pending()[63], "3:0");
}

// The simulation handler with a state and 11 buttons; button 2 shown at
// (500, 300), 100 x 60, with sounds 5 and 6.
class SimulationTouch : public TouchTableBase
{
public:
    std::unique_ptr<gw::GameState> state;
    gw::ActionQueue actions;
    gw::Button buttons[gw::GameSimulationTouchHandler::ButtonCount];

    // Resets all shared state, so the case loop below can call TearDown and SetUp between scripts.
    void SetUp() override
    {
        TouchTableBase::SetUp();
        test::initTestLocalization();
        state.reset(new gw::GameState);
        touches = gw::Touches();
        actions.count = 0;
        for (gw::Button& button : buttons)
            button = gw::Button();
        gw::Button& b = buttons[2];
        b.shown = b.enabled = true;
        b.alpha = 1.0f;
        // The position is the button's centre: the checks below measure distance from x 500
        // against multiples of the half width 50.
        b.position = gw::Vec2{500.0f, 300.0f};
        b.width = 100;
        b.height = 60;
        b.pressSound = 5;
        b.releaseSound = 6;
    }

    void Process() { gw::GameSimulationTouchHandler::Process(touches, *state, buttons, actions); }

    std::vector<int> Kinds() const
    {
        std::vector<int> out;
        for (int i = 0; i < actions.count; ++i)
            out.push_back(actions.actions[i].type);
        return out;
    }
    // Toolkit point of a screen point with y from the bottom.
    static float Y(float y) { return 768.0f - y; }
};

TEST_F(SimulationTouch, TapsButtonsAndDroppedEvents)
{
    struct Case
    {
        const char* name;
        std::function<void(SimulationTouch&)> script;
        std::vector<int> kinds;
        int touchState;
    };
    const Case cases[] = {
        {"a tap stops the simulation",
         [](SimulationTouch& t) { t.Began(1, 10, Y(10)); t.Process(); }, {21}, 0},
        {"a tap during the completion effect skips it",
         [](SimulationTouch& t) {
             t.state->visualWorldState.levelCompletedEffect.active = true;
             t.Began(1, 10, Y(10));
             t.Process();
         },
         {24}, 0},
        {"a second touch of the frame is dropped",
         [](SimulationTouch& t) {
             t.Began(1, 10, Y(10));
             // Only the first touch of a frame is handled; the second Process finds the other
             // touch's event already gone.
             t.Began(2, 500, Y(300));
             t.Process();
             t.Process();
         },
         {21}, 0},
        {"a touch held by a toolkit button is dropped with its events",
         [](SimulationTouch& t) {
             UI::Button button;
             button.Init(UIRect(0, 0, 10, 10));
             // While a toolkit button holds a touch, Process discards the queued events, so after
             // the release nothing is left to handle.
             button.TouchesStarted(Ev(9, 1, 1));
             ASSERT_TRUE(UI::Button::TouchEventsReservedForButton());
             t.Began(1, 10, Y(10));
             t.Process();
             EXPECT_EQ(t.touches.count, 0);
             UI::Button::StopReservingTouchEventsForButton();
             t.Process();
         },
         {}, 0},
        {"a press and release on the button",
         [](SimulationTouch& t) {
             t.Began(1, 540, Y(300));
             t.Process();
             EXPECT_TRUE(t.buttons[2].pressed);
             t.Ended(1, 545, Y(300));
             t.Process();
         },
         {13, 13, 22}, 0},
        {"slid beyond 1.7 x releases without a press",
         [](SimulationTouch& t) {
             t.Began(1, 500, Y(300));
             t.Process();
             t.Moved(1, 590, Y(300));  // 1.7 x half width is 85
             t.Process();
             EXPECT_FALSE(t.buttons[2].pressed);
             t.Ended(1, 590, Y(300));
             t.Process();
         },
         {13}, 0},
        {"slid back within 1.7 x presses again",
         [](SimulationTouch& t) {
             t.Began(1, 540, Y(300));
             t.Process();
             // 100 from the centre is past 85, so the button lets go; 80 is back within it, and
             // the button presses again.
             t.Moved(1, 600, Y(300));
             t.Process();
             t.Moved(1, 580, Y(300));
             t.Process();
             EXPECT_TRUE(t.buttons[2].pressed);
             t.Ended(1, 580, Y(300));
             t.Process();
         },
         {13, 13, 22}, 0},
        {"begun between 1.1 x and 1.7 x takes nothing",
         [](SimulationTouch& t) {
             t.Began(1, 560, Y(300));  // 1.1 x half width is 55
             t.Process();
             // Moving in to 40 from the centre later does not catch the button, so the touch
             // yields the same action as a tap away from it.
             t.Moved(1, 540, Y(300));
             t.Process();
             t.Ended(1, 540, Y(300));
             t.Process();
         },
         {21}, 0},
        {"alpha 0.5 takes nothing",
         [](SimulationTouch& t) {
             // Half alpha is enough for the button to refuse the touch.
             t.buttons[2].alpha = 0.5f;
             t.Began(1, 500, Y(300));
             t.Process();
         },
         {21}, 0},
        {"held button: state 1 until the end",
         [](SimulationTouch& t) {
             t.Began(1, 500, Y(300));
             t.Process();
         },
         {13}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case runs on a fresh fixture: TearDown and SetUp restore the clock, touches,
        // actions, state and buttons.
        TearDown();
        SetUp();
        c.script(*this);
        EXPECT_EQ(Kinds(), c.kinds);
        EXPECT_EQ(state->simulationTouchState, c.touchState);
        // Whatever the script, Process leaves the ring empty with both positions back at 0.
        EXPECT_EQ(touches.count, 0);
        EXPECT_EQ(touches.readPosition, 0);
        EXPECT_EQ(touches.writePosition, 0);
    }
}

TEST_F(SimulationTouch, SoundsAndButtonIndexTravelInTheActions)
{
    Began(1, 500, Y(300));
    Process();
    Ended(1, 500, Y(300));
    Process();
    ASSERT_EQ(actions.count, 3);
    // The press action carries sound 5, the release action sound 6, and the last action the index
    // of the pressed button, 2.
    EXPECT_EQ(actions.actions[0].p0.i, 5);
    EXPECT_FLOAT_EQ(actions.actions[0].p1.f, 0.2f);
    EXPECT_EQ(actions.actions[1].p0.i, 6);
    EXPECT_EQ(actions.actions[2].item.value, 2u);
}

TEST_F(SimulationTouch, ButtonZoomFollowsThePress)
{
    gw::Button& b = buttons[2];
    b.animated = true;
    b.scale = 0.7142857f;
    // The first began presses the button and returns true; a second began on the already pressed
    // button returns false.
    ASSERT_TRUE(gw::ButtonUtils::HandleTouchBegan(b, gw::Vec2{500, 300}));
    EXPECT_FALSE(gw::ButtonUtils::HandleTouchBegan(b, gw::Vec2{500, 300}));  // already pressed
    gw::ButtonUtils::Update(0.05f, buttons, 11);
    // After 0.05 s the scale sits at the curve's midpoint toward 1; a further 0.06 s passes the
    // end and clamps to 1.
    EXPECT_NEAR(b.scale, gw::CubicInterp(0.7142857f, 1.0f, 0.5f), 1e-5f);
    gw::ButtonUtils::Update(0.06f, buttons, 11);
    EXPECT_FLOAT_EQ(b.scale, 1.0f);
    EXPECT_TRUE(gw::ButtonUtils::HandleTouchEnded(b, gw::Vec2{0, 0}, gw::Vec2{500, 300}));
    gw::ButtonUtils::Update(0.025f, buttons, 11);
    // The release runs back in half the time: 0.025 s reaches the midpoint, and 0.03 s more
    // settles on the rest scale.
    EXPECT_NEAR(b.scale, gw::CubicInterp(1.0f, 0.7142857f, 0.5f), 1e-5f);
    gw::ButtonUtils::Update(0.03f, buttons, 11);
    EXPECT_FLOAT_EQ(b.scale, 0.7142857f);
    EXPECT_FLOAT_EQ(buttons[0].scale, 1.0f);  // not animated
}

} // namespace
