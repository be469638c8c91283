#ifndef TESTS_GAMESCREEN_CONTROLLER_FIXTURE_H
#define TESTS_GAMESCREEN_CONTROLLER_FIXTURE_H

// The game-screen controller as the game view drives it: the application
// object with its game state, audio system (no output), graphics device and
// game-screen resources, the controller made by the application, a
// recording delegate, the analytics events caught, application data emptied
// and a temporary bundle folder for chapter levels.
//
//   class MyTest : public ctltest::ControllerTest {};
//   TEST_F(MyTest, X) {
//       WriteChapterLevel(1, {"L0", "L1"}, 0, *layout);   // bundle files
//       LoadChapterLevel(1, 0);                           // as the level loading does
//       controller->setMode(GameMode::Chapter);
//       controller->playNewLevel();
//       RunFrames(10);
//   }

#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Physics/PhysicsTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelItems.h>
#include <support/TestGameApp.h>
#include <support/TestTexts.h>

#include <AppServices/AnalyticsUtils.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/Tutorial.h>
#include <Graphics/GraphicsDevice.h>
#include <Simulation/GameMode.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/WorldState.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ctltest
{

using gw::ItemType;
using gw::Vec2;
using test::LevelItem;

// Everything the controller tells its scene, in order.
class RecordingDelegate : public GameControllerDelegate
{
public:
    void GameStateChanged(gw::GameScreenState::Enum s) override { states.push_back(s); }
    void LevelCompletionStarted() override { ++completionStarted; log.push_back("completion"); }
    void ShowOverlay(GameOverlayType o) override
    {
        if (overlays.empty() || overlays.back() != o)
            overlays.push_back(o);
        lastOverlay = o;
    }
    void DisableGameUI() override { ++disabled; }
    void EnableGameUI() override { ++enabled; }

    bool Heard(int state) const
    {
        for (int s : states)
            if (s == state)
                return true;
        return false;
    }

    std::vector<int> states;
    std::vector<int> overlays; // changes only
    std::vector<std::string> log;
    int lastOverlay = -100;
    int completionStarted = 0;
    int disabled = 0;
    int enabled = 0;
};

class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::initTestLocalization();
        gwtest::InitTemplatesFromContent();
        storetest::ResetAppData();
        char pattern[] = "/tmp/zo_ctl_bundle_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(nullptr, made);
        bundle = made;
        application.reset(new test::TestGameApp(bundle));
        resources.reset(new gw::GameResources);
        device.reset(new gw::GraphicsDevice);
        app().setGameParts(&audio, device.get(), resources.get());
        controller = app().createGameScreenController();
        controller->m_renderingEnabled = false;
        controller->SetDelegate(&recorder);
        gw::AnalyticsUtils::SetSink([this](const std::string& line) { events.push_back(line); });
        // An empty world with its physics, as a new game state gets from the
        // level loading.
        gw::GamePhysicsUtils::CreateWorld(state(), app().getActionQueue(), gw::PhysicsMode::Setup);
    }

    void TearDown() override
    {
        gw::AnalyticsUtils::SetSink(nullptr);
        application.reset();
        const std::string cmd = "rm -rf '" + bundle + "'";
        EXPECT_EQ(0, std::system(cmd.c_str()));
    }

    GameApp& app() { return application->app(); }
    gw::GameState& state() { return application->state(); }
    gw::WorldState& world() { return state().world; }
    gw::ActionQueue& actions() { return app().getActionQueue(); }

    void RunFrames(int n, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i)
            controller->doFrame(dt);
    }

    // Frames until the screen state is `wanted`, at most `limit`; true when reached.
    bool RunUntilState(gw::GameScreenState::Enum wanted, int limit = 2000)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (controller->getScreenState() == wanted)
                return true;
            controller->doFrame(1.0f / 60.0f);
        }
        return controller->getScreenState() == wanted;
    }

    // Writes the layout as the bundle's level file of a chapter's folder.
    void WriteChapterLevel(int chapter, const std::string& name, const gw::LevelLayout& layout)
    {
        gw::LevelLayoutUtils::SavePlist("ctl_level.plist", layout);
        const std::string dir = bundle + "/Levels/" + gw::LocationFolders[chapter];
        ASSERT_EQ(0, std::system(("mkdir -p '" + dir + "'").c_str()));
        ASSERT_EQ(0, std::rename(storetest::Docs("ctl_level.plist").c_str(), (dir + "/" + name + ".plist").c_str()));
    }

    // The chapter's list, as the chapter selection reads it.
    void SetChapter(int chapter, const std::vector<std::string>& names)
    {
        gw::LocationInfo& info = state().locationInfo;
        info.Reset();
        info.index = chapter;
        std::strcpy(info.folder, gw::LocationFolders[chapter]);
        std::strcpy(info.name, "Chapter");
        info.count = static_cast<int>(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            std::strcpy(info.levels[i], names[i].c_str());
    }

    // Loads a level of the current chapter into the game state, as the
    // level selection does before the game view shows.
    void LoadChapterLevel(int index)
    {
        const lang::String path = gw::LocationInfoUtils::CreateLevelPathName(state().locationInfo, index);
        ASSERT_TRUE(gw::LevelLayoutUtils::LoadLevel(state(), path, index, true));
        state().locationState.currentLevel = index;
        state().levelInfo.index = index;
    }

    // Applies a layout directly as the running level (own levels and tests
    // that need no files).
    void ApplyLayout(const gw::LevelLayout& layout)
    {
        ASSERT_TRUE(gw::GameStateUtils::CreateNew(state(), actions(), layout));
    }

    // An own level of the current list at index 0 in the editor, in set-up.
    void StartOwnLevel(const gw::LevelLayout& layout)
    {
        ApplyLayout(layout);
        state().levelInfo.index = 0;
        controller->setMode(GameMode::Editor);
        controller->prepareForNewLevel();
        controller->startLevelWithGoals(false);
        ASSERT_TRUE(RunUntilState(gw::GameScreenState::SetUp));
    }

    // The first object of a kind, or null.
    gw::PhysicsObject* FindKind(ItemType::Enum kind)
    {
        for (int i = 0; i < world().objects.count; ++i)
            if (world().objects.objects[i].kind == kind)
                return &world().objects.objects[i];
        return nullptr;
    }

    int CountKind(ItemType::Enum kind)
    {
        int n = 0;
        for (int i = 0; i < world().objects.count; ++i)
            n += world().objects.objects[i].kind == kind ? 1 : 0;
        return n;
    }

    // Events whose line names the event.
    std::vector<std::string> Events(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const std::string& line : events)
            if (line.find("\"" + name + "\"") != std::string::npos)
                found.push_back(line);
        return found;
    }

    void Queue(const gw::Action& action) { gw::ActionQueueUtils::Add(actions(), action); }

    // A take of a piece from the tray at a position, as the set-up touch
    // handler queues it while the finger pulls a piece out.
    void TakeFromTray(ItemType::Enum kind, Vec2 at)
    {
        state().touchState.mode = gw::TouchMode::TakeFromTray;
        state().touchState.grabPosition = at;
        gw::Action take(gw::ActionType::TakeFromTray);
        take.p0.i = kind;
        Queue(take);
        controller->processActions(actions());
    }

    std::string bundle;
    std::unique_ptr<test::TestGameApp> application;
    gw::AudioSystem audio;
    std::unique_ptr<gw::GameResources> resources;
    std::unique_ptr<gw::GraphicsDevice> device;
    GameScreenController* controller = nullptr;
    RecordingDelegate recorder;
    std::vector<std::string> events;
};

} // namespace ctltest

#endif
