// A chapter level played from the main menu, headless on SDL's offscreen
// driver with a fixed frame time: every press and drag goes through the
// shell's SDL input path at points taken from the views' frames, the tray's
// slot centres and the world-to-screen conversion of the touch handler.

#include "GameScreenShell.h"
#include "support/WalkthroughFrames.h"

#include <App/Shell/MouseScript.h>

#include <DataDictionary/DataDictionary.h>
#include <lang/Format.h>
#include <GameScreen/Toolbox.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>
#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/LevelSelectionScene.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

/** The test's own first chapter: the bundle's first three classroom levels. */
const char* const kLevels[] = {"Drop", "Ledge", "LowBridge"};

class PlayFromMenuTest : public test::GameScreenShell
{
protected:
    fs::path copy;
    /** Where the walkthrough saves its frames: a fresh folder, kept when the test failed. */
    fs::path frames;

    void TearDown() override
    {
        GameScreenShell::TearDown();
        std::error_code ignored;
        if (!copy.empty())
            fs::remove_all(copy, ignored);
        if (!frames.empty() && !HasFailure())
            fs::remove_all(frames, ignored);
        else if (!frames.empty())
            std::printf("The walkthrough's frames are kept in %s\n", frames.c_str());
    }

    /**
     * A copy of the bundle (links to its folders) whose first chapter lists
     * only kLevels: level 0 is solved by the play button alone, level 1 by
     * one tray shelf at (0.943, 0.754).
     */
    void CopyBundle()
    {
        copy = fs::path(appData + "_bundle");
        const fs::path source(ZO_BUNDLE_DIR);
        fs::create_directories(copy / "Levels" / gw::LocationFolders[0]);
        for (const fs::directory_entry& e : fs::directory_iterator(source))
            if (e.path().filename() != "Levels")
                fs::create_directory_symlink(e.path(), copy / e.path().filename());
        for (const fs::directory_entry& e : fs::directory_iterator(source / "Levels"))
            if (e.path().filename() != gw::LocationFolders[0])
                fs::create_directory_symlink(e.path(), copy / "Levels" / e.path().filename());
        for (const char* level : kLevels)
        {
            const std::string file = std::string(level) + ".plist";
            fs::create_symlink(source / "Levels" / gw::LocationFolders[0] / file,
                               copy / "Levels" / gw::LocationFolders[0] / file);
        }
        bundleDir = copy.string();
    }

    /** The chapter list, enciphered with the file key (which exists once the application does). */
    void WriteChapterList()
    {
        Containers::DataDictionary list;
        list.AddValueString("name", "CHAPTER_CLASSROOM");
        Containers::DataDictionary* levels = new Containers::DataDictionary;
        for (int i = 0; i < 3; ++i)
            levels->AddValueString(lang::Format("{0}", i).format(), kLevels[i]);
        list.AddValueArray("levels", levels);
        lang::Array<unsigned char> cipher;
        list.Encipher(cipher);
        std::ofstream out(copy / "Levels" / gw::LocationFolders[0] / "0_Location.plist", std::ios::binary);
        out.write(reinterpret_cast<const char*>(cipher.data()), cipher.size());
    }

    /** Frames (tapping through comics) until the scene is on top and no transition runs. */
    void WaitForTop(const std::string& name)
    {
        for (int i = 0; i < 600 && !(Stack().back() == name && !Manager()->IsTransitionRunning()); ++i)
        {
            if (Stack().back() == "ComicScene")
                TapThroughComic();
            Step();
        }
        ASSERT_EQ(Stack().back(), name);
        StepFor(0.5f);
    }

    UI::LevelSelectionView& Levels()
    {
        return dynamic_cast<UI::LevelSelectionScene*>(Manager()->GetScene("LevelSelectionScene"))->GetView();
    }

    /** Stars a level tile shows: its star images that carry the filled star. */
    int TileStars(int tile)
    {
        UI::LevelSelectorButton& button = Levels().GetTile(tile);
        int n = 0;
        for (int k = 0; k < 3; ++k)
            n += button.GetStar(k).IsVisible() && button.GetStar(k).GetImageName() == "LEVEL_STAR";
        return n;
    }

    /** Frames until the results show their buttons; whether a filled star showed before any button. */
    bool StarsBeforeButtons()
    {
        int starFrame = -1, buttonFrame = -1;
        for (int i = 0; i < 64 * 20 && buttonFrame < 0; ++i)
        {
            Step();
            if (starFrame < 0 && Results().GetStar(0).IsVisible())
                starFrame = i;
            if (Results().IsVisible() && Results().GetMenuButton().IsVisible())
                buttonFrame = i;
        }
        EXPECT_GE(buttonFrame, 0);
        StepFor(0.3f);
        return starFrame >= 0 && starFrame < buttonFrame;
    }

    /** A drag through the shell's mouse path from one window point to another. */
    void Drag(const UIPoint& from, const UIPoint& to)
    {
        Mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(from.x), static_cast<int>(from.y));
        Step(3);
        const int steps = 30;
        for (int i = 1; i <= steps; ++i)
        {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = static_cast<int>(std::lround(from.x + (to.x - from.x) * i / steps));
            e.motion.y = static_cast<int>(std::lround(from.y + (to.y - from.y) * i / steps));
            shell->handleEvent(e);
            Step();
        }
        Step(3);
        Mouse(SDL_MOUSEBUTTONUP, static_cast<int>(to.x), static_cast<int>(to.y));
        StepFor(0.5f);
    }

    /** The window point of the tray's first slot. */
    UIPoint FirstSlot()
    {
        const gw::Toolbox& tray = State().world.toolbox;
        const gw::Vec2 c = gw::ToolboxUtils::GetCenterForSlot(tray, 0);
        return UIPoint(tray.buttonX + (c.x < 0.0f ? c.x : 0.0f),
                       static_cast<float>(gw::GameParams::NativeScreenHeight) - (tray.buttonY + c.y));
    }

    /** The shelf placed from the tray: the shelf object nearest to the point, or null. */
    const gw::PhysicsObject* ShelfNear(const gw::Vec2& at, float within)
    {
        const gw::PhysicsObjectCollection& objects = State().world.objects;
        const gw::PhysicsObject* best = nullptr;
        float bestDistance = within;
        for (int i = 0; i < objects.count; ++i)
        {
            const gw::PhysicsObject& o = objects.objects[i];
            const float d = std::hypot(o.pos.x - at.x, o.pos.y - at.y);
            if (o.kind == gw::ItemType::Shelf && d < bestDistance)
                best = &o, bestDistance = d;
        }
        return best;
    }
};

TEST_F(PlayFromMenuTest, AChapterLevelPlaysFromTheBookToItsResultsAndTheNextLevel)
{
    CopyBundle();
    Launch(1.f / 64.f);
    WriteChapterList();
    BootToMenu();
    // A player who has played before: the menu's play goes to the chapters.
    State().progress.chapters[0].unlocked = true;
    auto* menu = dynamic_cast<UI::MainMenuScene*>(Manager()->GetScene("MainMenuScene"));
    ASSERT_NE(menu, nullptr);
    Click(menu->GetMainMenuView().GetPlayButton());
    WaitForTop("ChapterSelectionScene");
    auto* chapters = dynamic_cast<UI::ChapterSelectionScene*>(Manager()->GetScene("ChapterSelectionScene"));
    Click(chapters->GetView().GetBook(0));
    WaitForTop("LevelSelectionScene");
    ASSERT_EQ(State().locationInfo.count, 3);
    Click(Levels().GetTile(0));
    WaitForGameScene();
    WaitActive();
    ASSERT_EQ(State().locationState.currentLevel, 0);

    // The first level's tutorial hand comes to rest on the play button.
    const UI::ImageView& hand = Game()->GetTutorialView().GetHand();
    const UIPoint play = Centre(View().GetPlayButton());
    float distance = 1e9f;
    for (int i = 0; i < 64 * 10 && distance > 1.0f; ++i)
    {
        Step();
        const UIPoint pivot(hand.GetAbsolutePosition().x + hand.GetPivot().x,
                            hand.GetAbsolutePosition().y + hand.GetPivot().y);
        if (Game()->GetTutorialView().IsVisible())
            distance = std::hypot(pivot.x - play.x, pivot.y - play.y);
    }
    EXPECT_LE(distance, 1.0f);

    // Play: the stars pop in, then the buttons.
    StartRun();
    WaitForCompletion();
    EXPECT_TRUE(StarsBeforeButtons());
    const int firstStars = State().goalState.stars;
    EXPECT_EQ(firstStars, 3);
    EXPECT_EQ(Results().GetForwardButton().GetState(), UI::Button::BUTTON_STATE_NORMAL);

    // Forward to the second level: the shelf from the tray onto its place.
    Click(Results().GetForwardButton());
    ASSERT_EQ(State().locationState.currentLevel, 1);
    StepFor(1.0f);
    const gw::Vec2 target{0.943f, 0.754f};
    const UIPoint drop = WorldToWindow(target);
    const gw::Vec2 back = gw::GameTouchHandler::ScreenToWorld(
        gw::Vec2{drop.x, static_cast<float>(gw::GameParams::NativeScreenHeight) - drop.y}, State());
    ASSERT_NEAR(back.x, target.x, 1e-3f);
    ASSERT_NEAR(back.y, target.y, 1e-3f);
    Drag(FirstSlot(), drop);
    const gw::PhysicsObject* shelf = ShelfNear(target, 0.05f);
    ASSERT_NE(shelf, nullptr);
    Capture("PlayFromMenu_level1_shelf.png");
    StartRun();
    WaitForCompletion();
    EXPECT_TRUE(StarsBeforeButtons());
    const int secondStars = State().goalState.stars;
    Capture("PlayFromMenu_level1_results.png");

    // Back to the list: both tiles show their stars, as the progress files do.
    Click(Results().GetMenuButton());
    WaitForTop("LevelSelectionScene");
    EXPECT_EQ(TileStars(0), firstStars);
    EXPECT_EQ(TileStars(1), secondStars);
    gw::LocationState stored;
    gw::LocationStateUtils::Load(stored, State().locationInfo, State().settings.activeProfile);
    for (int level = 0; level < 2; ++level)
    {
        EXPECT_EQ(stored.levels[level].status, State().locationState.levels[level].status) << level;
        EXPECT_EQ(gw::LocationStateUtils::GetLevelStarCount(stored, level), TileStars(level)) << level;
    }
    gw::GameProgress progress;
    ASSERT_TRUE(gw::SerializationUtils::Load(progress, gw::AppConfig::GameProgressFile,
                                             State().settings.activeProfile));
    EXPECT_EQ(progress.chapters[0].stars, firstStars + secondStars);
}

TEST_F(PlayFromMenuTest, TheFirstPlayRoadReachesTheResultsAndTheNextLevel)
{
    PlayFirstLevel();
    // Activation ends with the view's fade, not on the next frame.
    EXPECT_EQ(Game()->GetState(), UI::SCENE_STATE_ACTIVATING);
    StepFor(0.15f);
    EXPECT_EQ(Game()->GetState(), UI::SCENE_STATE_ACTIVATING);
    WaitActive();
    // The loading screen left the middle of the stack.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene", "LevelSelectionScene",
                                                 "GameScene"}));
    EXPECT_EQ(View().GetPauseMenuState(), 2);
    EXPECT_TRUE(View().GetPlayButton().IsInteractable());
    // The level number is on the tab, in its part that shows with the menu open.
    EXPECT_STREQ(View().GetLevelNumberLabel().GetText().c_str(), "1 - 1");
    // The right sidebar slid in by its width, inside the screen.
    const UIRect play = View().GetPlayButton().GetFrame();
    EXPECT_LT(play.x + play.width, static_cast<float>(gw::GameParams::NativeScreenWidth));

    StartRun();
    EXPECT_TRUE(View().GetPlayButton().IsChecked());
    StepFor(0.3f);
    EXPECT_EQ(View().GetPauseMenuState(), 3);
    WaitForCompletion();
    WaitForResults();
    gw::GameState& state = *app->getGameState();
    EXPECT_EQ(state.goalState.stars, 3);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_TRUE(Results().GetStar(k).IsVisible()) << k;
        EXPECT_FALSE(Results().GetEmptyStar(k).IsVisible()) << k;
    }
    EXPECT_TRUE(Results().GetRetryButton().IsVisible());
    EXPECT_FALSE(Results().GetMenuWoWButton().IsVisible());
    EXPECT_EQ(Results().GetForwardButton().GetState(), UI::Button::BUTTON_STATE_NORMAL);
    Capture("PlayFromMenu_first_play_results.png");

    Click(Results().GetForwardButton());
    EXPECT_EQ(Events("Next Chapter Level"), 1);
    EXPECT_FALSE(Results().IsVisible());
    EXPECT_EQ(state.locationState.currentLevel, 1);
    StepFor(0.5f);
    EXPECT_EQ(View().GetPauseMenuState(), 2);

    // The pause menu opens and its menu button leaves the game screen.
    Click(View().GetPauseButton());
    EXPECT_EQ(View().GetPauseMenuState(), 0);
    EXPECT_TRUE(View().GetDimView().IsVisible());
    Click(View().GetMenuButton());
    EXPECT_EQ(Events("Menu From Pause Menu"), 1);
    StepFor(0.6f);
    EXPECT_EQ(Stack().back(), "LevelSelectionScene");
    EXPECT_EQ(Game()->GetState(), UI::SCENE_STATE_INACTIVE);
}

TEST_F(PlayFromMenuTest, TheWalkthroughScriptPlaysFromTheMenuToTheNextLevelsResults)
{
    // The script the README runs, played through the shell's SDL event queue.
    shell::MouseScript script;
    std::string error;
    ASSERT_TRUE(shell::MouseScript::load(ZO_TEST_DATA_DIR "/../../scripts/walkthrough.mouse", &script, &error))
        << error;
    // The script saves its frames in the working folder: a fresh one for the
    // run, so that no earlier run's files can stand in for them.
    char pattern[] = "/tmp/zo_walkthrough_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    frames = pattern;
    {
        struct WorkingFolder
        {
            fs::path previous = fs::current_path();
            explicit WorkingFolder(const fs::path& to) { fs::current_path(to); }
            ~WorkingFolder()
            {
                std::error_code ignored;
                fs::current_path(previous, ignored);
            }
        } inFrames(frames);
        Launch(1.f / 60.f);
        shell->setMouseScript(script);
        for (int i = 0; i < 60 * 120 && !shell->mouseScriptFinished(); ++i)
            Step();
    }
    ASSERT_TRUE(shell->mouseScriptFinished());
    ASSERT_NE(Game(), nullptr);
    EXPECT_EQ(Stack().back(), "GameScene");
    EXPECT_EQ(State().locationInfo.index, 0);
    EXPECT_EQ(State().locationState.currentLevel, 1);
    EXPECT_TRUE(Results().IsVisible());
    EXPECT_TRUE(Results().GetMenuButton().IsVisible());
    for (int level = 0; level < 2; ++level)
        EXPECT_GE(State().locationState.levels[level].status, gw::LevelStatus::Done) << level;
    // The shell here has no online services: the results show no solutions panel.
    for (const testsupport::Frame& f : testsupport::WalkthroughFrames(false))
    {
        SCOPED_TRACE(f.file);
        const testsupport::Picture frame = testsupport::Picture::Read((frames / f.file).string());
        ASSERT_EQ(frame.width, 1024);
        ASSERT_EQ(frame.height, 768);
        EXPECT_TRUE(testsupport::Shows(frame, f.probes));
    }
}

} // namespace
