// Fuzzes the game screen's controller the way a player's fingers drive it:
// the bytes become touches (phase, finger, point), the game buttons 3, 4, 5,
// 8, 9 and 10, the item actions the set-up touch handler queues, and frames
// between them, all run through doFrame on a fixture level with the
// rendering off. Whatever the bytes, nothing asserts or crashes, the world
// never holds more than 128 objects and its layout can always be taken, and
// a fly-back always carries the held item. Each input ends with a pause, as
// the game scene pauses, which must leave nothing half handled (CheckPaused).

#include <support/ControllerApp.h>
#include <support/LevelItems.h>

#include <App/GameApp.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/Tutorial.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <UI/WDEvent.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Whether the game's controls are usable: the controller's last word to
// its scene.
struct ControlsGate : GameControllerDelegate
{
    void DisableGameUI() override { enabled = false; }
    void EnableGameUI() override { enabled = true; }
    bool enabled = true;
};

// The application with its game state and the controller, made once.
struct Game : test::ControllerApp
{
    Game() : test::ControllerApp("game_touches")
    {
        using test::LevelItem;
        level = test::MakeLayout({
            LevelItem(gw::ItemType::WorldBound, 1, gw::Vec2{0.0f, 0.0f}),
            LevelItem(gw::ItemType::Shelf, 2, gw::Vec2{1.5f, 0.8f}, gw::LevelLayout::ItemFixed),
            LevelItem(gw::ItemType::TennisBall, 3, gw::Vec2{1.4f, 1.6f}, gw::LevelLayout::ItemFixed),
            LevelItem(gw::ItemType::Balloon, 4, gw::Vec2{2.5f, 0.6f}),
            LevelItem(gw::ItemType::Star, 5, gw::Vec2{1.0f, 1.2f}, gw::LevelLayout::ItemFixed),
        });
        gw::LevelLayout& l = *level;
        l.toolboxSlotCount = 4;
        l.toolboxSlots[0] = gw::LevelLayout::ToolboxSlot{gw::ItemType::Shelf, 3};
        l.toolboxSlots[1] = gw::LevelLayout::ToolboxSlot{gw::ItemType::Truck, 1};
        l.toolboxSlots[2] = gw::LevelLayout::ToolboxSlot{gw::ItemType::Balloon, 40};
        l.toolboxSlots[3] = gw::LevelLayout::ToolboxSlot{gw::ItemType::SmallBox, -1};
        l.goal.type = gw::GoalType::OnFloor;
        l.goal.itemCount = 1;
        l.goal.itemHandles[0] = l.itemInfos[2].handle;
        capture.reset(new gw::LevelLayout());
        controller->SetDelegate(&controls);
    }

    std::unique_ptr<gw::LevelLayout> level;
    ControlsGate controls;
    std::unique_ptr<gw::LevelLayout> capture;
};

Game& TheGame()
{
    static Game* game = new Game();
    return *game;
}

struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    unsigned byte() { return at < size ? data[at++] : 0u; }
    unsigned word() { return byte() | (byte() << 8); }
};

void Frame(Game& game)
{
    GameScreenController& controller = *game.controller;
    controller.doFrame(1.0f / 60.0f);
    Check(game.state().world.objects.count <= 128);
    // Only the held item flies back to its place.
    Check(controller.ghostAnimation().state == gw::GhostAnimationState::Idle ||
          controller.ghostAnimation().handle.value == controller.activeItem().value);
}

bool SameLayout(const gw::LevelLayout& a, const gw::LevelLayout& b)
{
    if (a.itemCount != b.itemCount)
        return false;
    for (int i = 0; i < a.itemCount; ++i)
    {
        const gw::LevelLayout::ItemInfo& x = a.itemInfos[i];
        const gw::LevelLayout::ItemInfo& y = b.itemInfos[i];
        if (x.type != y.type || x.flags != y.flags || std::fabs(x.center.x - y.center.x) > 1e-4f ||
            std::fabs(x.center.y - y.center.y) > 1e-4f || std::fabs(x.angle - y.angle) > 1e-4f ||
            x.attachmentCount != y.attachmentCount)
            return false;
        for (int k = 0; k < x.attachmentCount && k < gw::LevelLayout::MaxAttachments; ++k)
            if (x.attachments[k].state != y.attachments[k].state ||
                x.attachments[k].objectIndex != y.attachments[k].objectIndex)
                return false;
    }
    return true;
}

// What a pause must leave: nothing half handled, the controls usable, and
// in set-up an undo history that holds the world as it is. A piece on its
// way back into the tray gets there, and a flip under way ends, when play
// goes on.
void CheckPaused(Game& game)
{
    GameScreenController& controller = *game.controller;
    gw::GameState& state = game.state();
    Check(game.controls.enabled);
    const gw::ManipulationAnimationState& pop = controller.manipulationAnimation();
    const bool returning = controller.isAddingOrRemovingItems() &&
                           (pop.kind == gw::ManipulationAnimationState::Removing ||
                            pop.kind == gw::ManipulationAnimationState::AddingThenRemoving) &&
                           pop.handle.value == controller.activeItem().value;
    Check(!controller.isAddingOrRemovingItems() || returning);
    if (returning)
        return;
    Check(!controller.ghostPlacement().active && !controller.ghostPlacement().hasGoodState);
    Check(controller.ghostAnimation().state == gw::GhostAnimationState::Idle);
    const gw::FlippingAnimationState& flip = controller.flippingAnimation();
    for (int i = 0; i < state.world.objects.count; ++i)
    {
        const gw::PhysicsObject& o = state.world.objects.objects[i];
        Check((o.stateFlags & gw::PhysicsObjectStateFlags::GhostCopy) == 0);
        Check((o.stateFlags & gw::PhysicsObjectStateFlags::Ghost) == 0 ||
              (flip.state == gw::FlippingAnimationState::Running && flip.handle.value == o.itemHandle.value));
    }
    const gw::UndoQueue& undo = controller.undoQueue();
    if (controller.getScreenState() == gw::GameScreenState::SetUp && undo.current >= 0 &&
        flip.state == gw::FlippingAnimationState::Idle)
    {
        Check(!controller.isEdited());
        *game.capture = gw::LevelLayout();
        gw::LevelLayoutUtils::Get(*game.capture, state);
        Check(SameLayout(*game.capture, undo.layouts[undo.current]));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Game& game = TheGame();
    gw::GameState& state = game.state();
    GameScreenController& controller = *game.controller;
    gw::ActionQueue& actions = game.actions();

    // The last input's level is left as the pause menu leaves it: what is
    // held goes back first, in the world it belongs to.
    controller.doFrame(0.0f);
    controller.releaseHeldItems();
    controller.doFrame(0.0f);
    // A fresh downloaded level in set-up.
    gw::TutorialUtils::Stop(state.tutorialState, state);
    actions.count = 0;
    Check(gw::GameStateUtils::CreateNew(state, actions, *game.level));
    controller.setMode(GameMode::Shared);
    controller.setMode(GameMode::Shared);
    controller.setPaused(true);
    controller.prepareForNewLevel();
    controller.startLevelWithGoals(false);
    for (int i = 0; i < 30; ++i)
        Frame(game);

    static const int buttons[] = {3, 4, 5, 8, 9, 10};
    static const gw::ActionType::Enum kinds[] = {
        gw::ActionType::StartManipulation, gw::ActionType::EndManipulation, gw::ActionType::SelectItem,
        gw::ActionType::MoveItem,          gw::ActionType::RotateItem,      gw::ActionType::FlipItem,
        gw::ActionType::TakeFromTray,      gw::ActionType::ReturnToTray,    gw::ActionType::FixedItemTouched,
        gw::ActionType::FixedItemReleased, gw::ActionType::SimulationTap,   gw::ActionType::Scroll};
    Reader in{data, size};
    int steps = 0;
    while (in.more() && steps++ < 400)
    {
        const unsigned op = in.byte() % 8;
        switch (op)
        {
        case 0:
        case 1:
        case 2:
        case 3:
        {
            // A touch event as the application makes it, into the touch
            // table the set-up and running handlers read.
            UI::Event touch;
            touch.kind = UI::Event::KIND_TOUCH;
            touch.identifier = static_cast<int>(in.byte() % 4);
            touch.x = static_cast<float>(in.word() % 1100);
            touch.y = static_cast<float>(in.word() % 800);
            touch.taps = 1;
            gw::Touches& touches = controller.touches();
            if (op == 0)
                gw::TouchUtils::QueueTouchesBegan(touch, touches);
            else if (op == 1)
                gw::TouchUtils::QueueTouchesMoved(touch, touches);
            else if (op == 2)
                gw::TouchUtils::QueueTouchesEnded(touch, touches);
            else
                gw::TouchUtils::QueueTouchesCancel(touch, touches);
            break;
        }
        case 4:
            controller.handleButtonRelease(buttons[in.byte() % 6]);
            break;
        case 5:
        {
            const unsigned frames = in.byte() % 16;
            for (unsigned f = 0; f < frames; ++f)
                Frame(game);
            break;
        }
        case 6:
        {
            // An action of the set-up touch handler for one of the world's
            // objects, with the touch state it leaves.
            const gw::ActionType::Enum kind = kinds[in.byte() % 12];
            const gw::WorldState& world = state.world;
            const unsigned pick = in.byte();
            gw::Action action(kind);
            if (world.objects.count > 0)
            {
                // The handler names the object under the finger and its body.
                const int index = static_cast<int>(pick % world.objects.count);
                action.item = world.objects.objects[index].itemHandle;
                state.touchState.objectIndex = index;
                state.touchState.bodyIndex = 0;
            }
            action.point.x = static_cast<float>(static_cast<int>(in.byte()) - 128) * 0.25f;
            state.touchState.targetPosition = gw::Vec2{(in.byte() % 200) * 0.017f, (in.byte() % 130) * 0.017f};
            state.touchState.angle = static_cast<float>(in.byte()) * 0.05f;
            if (kind == gw::ActionType::TakeFromTray)
            {
                static const gw::ItemType::Enum taken[] = {gw::ItemType::Shelf, gw::ItemType::Truck,
                                                           gw::ItemType::Balloon, gw::ItemType::SmallBox};
                action.item = gw::Handle(0);
                action.p0.i = taken[pick % 4];
                state.touchState.mode = gw::TouchMode::TakeFromTray;
                state.touchState.grabPosition = state.touchState.targetPosition;
            }
            gw::ActionQueueUtils::Add(actions, action);
            break;
        }
        default:
            // The finger lifts: the handler goes back to idle.
            state.touchState.mode = gw::TouchMode::Idle;
            state.touchState.objectIndex = -1;
            Frame(game);
            break;
        }
    }
    for (int i = 0; i < 10; ++i)
        Frame(game);
    // The player pauses.
    controller.doFrame(0.0f);
    controller.releaseHeldItems();
    controller.doFrame(0.0f);
    CheckPaused(game);
    *game.capture = gw::LevelLayout();
    gw::LevelLayoutUtils::Get(*game.capture, state);
    return 0;
}
