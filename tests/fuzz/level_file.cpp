// Fuzzes level files from their property-list text, as a downloaded level
// arrives: the text is parsed, read as a level (upgrade and checks
// included), and a level that reads is built into the game state in set-up
// mode and stepped once, then captured and rebuilt for the run the way the
// game screen starts it, run for a few frames and torn down. Whatever the
// text holds, nothing asserts or crashes; a refusal leaves the layout
// untouched and says why; what reads is within every limit, writes out and
// reads back, and builds exactly when the program can build its kinds; the
// level captured from the built world writes out and reads back too, and no
// rope is left tied to points farther apart than a rope reaches.

#include <support/ContentTemplates.h>
#include <support/TestTexts.h>

#include <Simulation/ActionProcessor.h>
#include <Simulation/ActionQueue.h>
#include <GameScreen/AudioSystem.h>
#include <Simulation/CountedArray.h>
#include <Simulation/FrameTable.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreen.h>
#include <Simulation/GameState.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Items/RopeUtils.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <GameScreen/SpritePage.h>
#include <Simulation/WorldState.h>

#include <DataDictionary/DataDictionary.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

namespace LLU = gw::LevelLayoutUtils;
using gw::LevelLayout;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool Terminated(const char* field, size_t size)
{
    return std::memchr(field, 0, size) != nullptr;
}

// What the game has before a level is loaded: its texts, the kinds'
// templates, the game state and the action queue; made once per process.
struct Game
{
    Game()
    {
        test::initTestLocalization();
        test::InitTemplatesOrAbort("level_file");
        state.reset(new gw::GameState());
        actions.reset(new gw::ActionQueue());
        previous.reset(new gw::WorldState());
        render.reset(new gw::WorldState());
    }

    std::unique_ptr<gw::GameState> state;
    std::unique_ptr<gw::ActionQueue> actions;
    std::unique_ptr<gw::WorldState> previous;
    std::unique_ptr<gw::WorldState> render;
    gw::GameResources resources;
    gw::AudioSystem audio;
};

// Processes the queue as the game screen's controller does: the simulation's
// own actions are carried out, a reached goal is noted, the rest dropped.
class Processor : public ActionProcessor
{
public:
    explicit Processor(Game& game) : m_game(game) {}

    void processActions(gw::ActionQueue& queue) override
    {
        for (int i = 0; i < queue.count; ++i)
        {
            const gw::Action action = queue.actions[i];
            if (!gw::GameScreen::ProcessSimulationAction(action, *m_game.state, m_game.resources, m_game.audio,
                                                         queue) &&
                action.type == gw::ActionType::GoalReached)
                m_game.state->goalState.reached = true;
        }
        queue.count = 0;
    }

private:
    Game& m_game;
};

// Every rope tied at both ends spans no more than a rope reaches: one tied
// to points farther apart lets its second end go when the world is built.
void CheckRopeReach(gw::WorldState& world)
{
    for (int i = 0; i < world.objects.count; ++i)
    {
        const gw::PhysicsObject& object = world.objects.objects[i];
        if (object.kind != gw::ItemType::Rope || object.attachments[0].state != gw::AttachmentState::Attached ||
            object.attachments[1].state != gw::AttachmentState::Attached)
            continue;
        const gw::Rope* rope = static_cast<const gw::Rope*>(world.handles.Get(object.itemHandle));
        Check(rope != nullptr && gw::Length(rope->endOffset) <= gw::RopeUtils::TiedReach + 1e-4f);
    }
}

// The run: the set-up captured, the world rebuilt from it in simulation
// mode, a few frames of 1/30 s, each followed by the removal of invalidated
// items and the stop of runaway objects.
void Run(Game& game, const LevelLayout& setUp)
{
    gw::GameState& state = *game.state;
    gw::GamePhysicsUtils::DestroyWorld(state.world);
    gw::WorldStateUtils::PartialReset(state.world);
    Check(gw::LevelLayoutUtils::Apply(state, setUp));
    gw::GamePhysicsUtils::CreateWorld(state, *game.actions, gw::PhysicsMode::Simulation);
    gw::GamePhysicsUtils::CreateDynamicPhysics(state.world, gw::PhysicsMode::Simulation);
    gw::GamePhysicsUtils::CreateAttachments(state.world);
    CheckRopeReach(state.world);
    gw::WorldStateUtils::CopyWorld(*game.previous, state.world);
    game.audio.playing.clear();
    Processor processor(game);
    float leftover = 0.0f;
    for (int frame = 0; frame < 4; ++frame)
    {
        leftover = gw::GameScreen::UpdateSimulation(leftover + 0.8f / 30.0f, state, *game.render, *game.previous,
                                                    *game.actions, &processor);
        gw::WorldStateUtils::RemoveInvalidItems(state.world);
        gw::GamePhysicsUtils::StopRunawayObjects(state.world);
    }
    gw::GamePhysicsUtils::HasMovingObjects(state.world);
}

Game& TheGame()
{
    static Game* game = new Game();
    return *game;
}

void CheckLimits(const LevelLayout& l)
{
    Check(LLU::Validate(l));
    Check(Terminated(l.title, sizeof(l.title)) && Terminated(l.description, sizeof(l.description)) &&
          Terminated(l.authorName, sizeof(l.authorName)) && Terminated(l.serverPath, sizeof(l.serverPath)));
    Check(l.toolboxSlotCount >= 0 && l.toolboxSlotCount <= LevelLayout::MaxToolboxSlots);
    Check(l.itemCount >= 0 && l.itemCount <= LevelLayout::MaxItems);
    Check(l.goal.itemCount >= 0 && l.goal.itemCount <= gw::Goal::MaxItems);
}

// The layout, written as a level file's text and read again, is accepted with
// the same items and tray.
void CheckWrittenReadsBack(const LevelLayout& layout)
{
    const std::unique_ptr<Containers::DataDictionary> written(LLU::GetDictionary(layout));
    lang::String text;
    written->ToString(text);
    Containers::DataDictionary again;
    Check(again.FromString(text));
    std::unique_ptr<LevelLayout> reread(new LevelLayout());
    Check(LLU::ReadDictionary(again, *reread, 4));
    Check(reread->itemCount == layout.itemCount && reread->toolboxSlotCount == layout.toolboxSlotCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    Game& game = TheGame();

    Containers::DataDictionary file;
    if (!file.FromString(lang::String(reinterpret_cast<const char*>(data), static_cast<unsigned>(size))))
        return 0;

    // A refusal changes nothing and says why.
    std::unique_ptr<LevelLayout> layout(new LevelLayout());
    const std::unique_ptr<LevelLayout> before(new LevelLayout(*layout));
    std::string reason;
    if (!LLU::ReadDictionary(file, *layout, 4, &reason))
    {
        Check(!reason.empty());
        Check(std::memcmp(before.get(), layout.get(), sizeof(LevelLayout)) == 0);
        return 0;
    }
    CheckLimits(*layout);
    Check(layout->levelIndex == 4);

    // What was read writes out and reads back.
    CheckWrittenReadsBack(*layout);

    // Into the game state in set-up mode, one paused step, then torn down.
    gw::GameState& state = *game.state;
    std::string applyReason;
    const bool buildable = LLU::CanApply(*layout);
    const bool created = gw::GameStateUtils::CreateNew(state, *game.actions, *layout, &applyReason);
    Check(created == buildable);
    if (created)
    {
        Check(state.world.physicsWorld != nullptr);
        Check(state.world.objects.count == layout->itemCount);
        CheckRopeReach(state.world);
        gw::GameScreen::UpdatePaused(1.0f / 60.0f, state);
        std::unique_ptr<LevelLayout> got(new LevelLayout());
        LLU::Get(*got, state);
        Check(got->itemCount == layout->itemCount);
        CheckLimits(*got);
        // The level a player would save from that world opens again.
        CheckWrittenReadsBack(*got);
        Run(game, *got);
    }
    else
    {
        Check(!applyReason.empty());
        Check(state.world.physicsWorld == nullptr && state.world.objects.count == 0);
    }
    gw::GamePhysicsUtils::DestroyWorld(state.world);
    game.actions->count = 0;
    return 0;
}
