// The level editor on the headless game: an own level made of the first
// classroom level (the play button alone solves it), opened from the
// own-levels screen through the loading screen, then built, test-run,
// taken to the tray choice and left again.

#include "MenuShell.h"
#include "OwnLevelFiles.h"
#include "Src/Sharing/TransferTestSupport.h"

#include <support/MailMessages.h>
#include <support/WaitUntil.h>

#include <App/LevelLink.h>
#include <DataDictionary/DataDictionary.h>
#include <GameScreen/GameScreenController.h>
#include <GameScreen/GameTouchHandler.h>
#include <Simulation/GameItem.h>
#include <Simulation/GameParams.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObject.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <Simulation/ThumbnailUtils.h>
#include <Simulation/WorldState.h>
#include <Sharing/SharingLevelUploader.h>
#include <Sharing/SharingManager.h>
#include <Sharing/SharingNames.h>
#include <Sharing/SharingPause.h>
#include <UI/Scenes/MyWidgetronsScene.h>
#include <UI/Scenes/SandboxScene.h>
#include <UI/Views/LevelSharingView.h>
#include <UI/Views/SandboxView.h>
#include <UI/WDScene.h>

#include <io/ByteArrayInputStream.h>
#include <img/ImageReader.h>
#include <pf/linux/LinuxLauncher.h>

#include <box2d/box2d.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace
{

namespace fs = std::filesystem;
using UI::Button;
using UI::SandboxView;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/** A JPEG file's pixels (0xAARRGGBB, rows from the top) and size. */
std::vector<unsigned> ReadJpeg(const fs::path& path, int& w, int& h)
{
    const std::string bytes = ReadAll(path);
    io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
    img::ImageReader reader(&in, io::FILEFORMAT_JPG);
    w = reader.surfaceWidth();
    h = reader.surfaceHeight();
    std::vector<unsigned> pixels(static_cast<size_t>(w) * h);
    reader.readSurface(pixels.data(), w * 4, w, h, gr::SurfaceFormat::SURFACE_A8R8G8B8, nullptr, gr::SurfaceFormat());
    return pixels;
}

/** The mean difference of two pictures' colour channels, 0 to 255. */
double MeanDifference(const std::vector<unsigned>& a, const std::vector<unsigned>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF));
    return a.empty() ? 255.0 : sum / (3.0 * static_cast<double>(a.size()));
}

class SandboxScreenTest : public test::MenuShellTest
{
protected:
    UI::SandboxScene* Editor() { return dynamic_cast<UI::SandboxScene*>(Manager()->GetScene("SandboxScene")); }
    SandboxView& View() { return Editor()->GetSandboxView(); }
    GameScreenController& Controller() { return *app->getGameScreenController(); }
    gw::GameState& State() { return *app->getGameState(); }

    fs::path Sandbox() const { return fs::path(appData) / gw::AppConfig::SandboxDir; }
    fs::path LevelFile() const { return Sandbox() / "own0.plist"; }
    fs::path SolutionFile() const { return Sandbox() / "own0_solution.plist"; }
    fs::path ThumbFile() const
    {
        return Sandbox() /
               ("own0_" + std::to_string(ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail)) + ".jpg");
    }

    /**
     * The own-level list "own0" and its level: the first classroom level of
     * the bundle, no solution yet; with twoStars its lowest star stands aside,
     * out of the falling ball's way.
     */
    void WriteOwnLevel(bool twoStars)
    {
        fs::create_directories(Sandbox());
        // Not yet completed in a test run since it was made.
        std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout);
        ASSERT_TRUE(gw::LevelLayoutUtils::LoadPlist(gw::SerializationUtils::AllocPathFromBundle("Levels/00_Classroom/Drop.plist"), *layout, 0, true));
        layout->tested = false;
        if (twoStars)
        {
            gw::LevelLayout::ItemInfo* lowest = nullptr;
            for (int i = 0; i < layout->itemCount; ++i)
            {
                gw::LevelLayout::ItemInfo& item = layout->itemInfos[i];
                if (item.type == gw::ItemType::Star && (!lowest || item.center.y < lowest->center.y))
                    lowest = &item;
            }
            ASSERT_NE(lowest, nullptr);
            lowest->center.x -= 1.2f;
        }
        test::SaveOwnLevel(*layout, Sandbox());
    }

    /** Menu, the own-levels screen, its first tile, the loading screen: frames until the editor is on top. */
    void OpenEditor(const std::string& defaults = "", bool twoStars = false)
    {
        Launch(1.f / 64.f, defaults);
        BootToMenu();
        WriteOwnLevel(twoStars);
        State().settings.profiles[State().settings.activeProfile].legalMyLevelsShown = true;
        Manager()->PushScene("MyWidgetronsScene");
        StepFor(1.0f);
        auto* list = dynamic_cast<UI::MyWidgetronsScene*>(Manager()->GetScene("MyWidgetronsScene"));
        ASSERT_NE(list, nullptr);
        list->GetView().ButtonPressed(list->GetView().GetTile(0).GetID());
        for (int i = 0; i < 600 && !(Editor() && Stack().back() == "SandboxScene"); ++i)
            Step();
        ASSERT_NE(Editor(), nullptr);
        ASSERT_EQ(Stack().back(), "SandboxScene");
    }

    /** Frames until the editor is active and its panels have slid in. */
    void WaitActive()
    {
        for (int i = 0; i < 200 && Editor()->GetState() != UI::SCENE_STATE_ACTIVE; ++i)
            Step();
        ASSERT_EQ(Editor()->GetState(), UI::SCENE_STATE_ACTIVE);
        StepFor(0.5f);
    }

    void Press(Button& button) { View().ButtonPressed(button.GetID()); }

    /** Play, through the pointer, then frames until the run has begun. */
    void StartRun()
    {
        Click(View().GetPlayButton());
        for (int i = 0; i < 64 && Controller().getScreenState() != gw::GameScreenState::Simulation; ++i)
            Step();
        ASSERT_EQ(Controller().getScreenState(), gw::GameScreenState::Simulation);
    }

    /** A test run to its end: the level is completed and the editor builds again. */
    void CompleteRun()
    {
        StartRun();
        for (int i = 0; i < 64 * 15 && !(Controller().isShareAllowed() && Controller().getMode() == GameMode::Editor &&
                                          Controller().getScreenState() == gw::GameScreenState::SetUp);
             ++i)
            Step();
        ASSERT_TRUE(Controller().isShareAllowed());
        StepFor(0.5f);
    }

    /** The first piece of the level that is no star. */
    gw::Handle FirstPiece()
    {
        const gw::WorldState& world = State().world;
        for (int i = 0; i < world.objects.count; ++i)
        {
            const gw::Handle handle = world.objects.objects[i].itemHandle;
            if (handle.Type() != gw::ItemType::Star && handle.Type() != gw::ItemType::WorldBound)
                return handle;
        }
        return gw::Handle();
    }

    /** Sends a piece back into the tray, as a drop on the tray does, and waits until it has arrived. */
    void MoveIntoTray(gw::Handle piece)
    {
        gw::ActionQueue queue;
        gw::ActionQueueUtils::Add(queue, gw::Action(gw::ActionType::SelectItem, piece));
        gw::ActionQueueUtils::Add(queue, gw::Action(gw::ActionType::ReturnToTray, piece));
        Controller().processActions(queue);
        for (int i = 0; i < 64 * 3 && Controller().isAddingOrRemovingItems(); ++i)
            Step();
        ASSERT_FALSE(Controller().isAddingOrRemovingItems());
        // The editor view sees the tray in its next update.
        Step();
    }

    std::string InstructionKey() { return View().GetInstructions().GetTextKey().c_str(); }
    std::string Key(int key) { return View().GetInstructionKey(key).c_str(); }
};

TEST_F(SandboxScreenTest, TheEditorOpensInBuildingModeAndActivatesWithTheViewsFade)
{
    OpenEditor();
    EXPECT_EQ(Editor()->GetState(), UI::SCENE_STATE_ACTIVATING);
    StepFor(0.15f);
    EXPECT_EQ(Editor()->GetState(), UI::SCENE_STATE_ACTIVATING);
    WaitActive();
    // The loading screen left the middle of the stack.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "MyWidgetronsScene", "SandboxScene"}));
    EXPECT_EQ(Controller().getMode(), GameMode::Editor);
    EXPECT_TRUE(Controller().m_renderingEnabled);
    EXPECT_FALSE(View().IsLeftPanelHidden());
    EXPECT_FLOAT_EQ(View().GetLeftPanel().GetFrame().x,
                    View().GetLeftPanelHiddenPosition().x + View().GetLeftPanelWidth());
    EXPECT_FLOAT_EQ(View().GetRightSidebar().GetFrame().x, View().GetRightShownPosition().x);
    EXPECT_TRUE(View().GetInstructions().IsVisible());
    EXPECT_EQ(InstructionKey(), "EDITOR_TEXT_WORKING");
    EXPECT_EQ(View().GetPlayButton().GetState(), Button::BUTTON_STATE_NORMAL);
    EXPECT_EQ(View().GetReadyButton().GetState(), Button::BUTTON_STATE_DISABLED);
    EXPECT_TRUE(View().GetBackgroundButton().IsVisible());
    // The five instruction keys come from the layout.
    EXPECT_EQ(Key(SandboxView::TEXT_AT_LEAST_ONE_ITEM), "EDITOR_TEXT_AT_LEAST_ONE_ITEM");
    // Pausing the application changes nothing in the editor.
    Editor()->SetPaused(true);
    EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);
    EXPECT_FALSE(View().IsLeftPanelHidden());
    Capture("SandboxScreenTest_editor.png");
}

// The hint lies over the world: a press on its words reaches the world
// under it (which hides the hint), as a press anywhere else there does.
TEST_F(SandboxScreenTest, APressOnTheHintReachesTheWorldUnderIt)
{
    OpenEditor();
    WaitActive();
    const UI::View& hint = View().GetInstructions();
    ASSERT_TRUE(hint.IsVisible());
    ASSERT_EQ(InstructionKey(), "EDITOR_TEXT_WORKING");
    const UIPoint at = hint.GetAbsolutePosition();
    const int x = static_cast<int>(at.x + hint.GetSize().width / 2);
    const int y = static_cast<int>(at.y + hint.GetSize().height / 2);
    const int queued = Controller().touches().count;
    Mouse(SDL_MOUSEBUTTONDOWN, x, y);
    EXPECT_GT(Controller().touches().count, queued);
    Step(2);
    EXPECT_FALSE(hint.IsVisible());
    Mouse(SDL_MOUSEBUTTONUP, x, y);
    StepFor(0.4f);
    EXPECT_EQ(Controller().getScreenState(), gw::GameScreenState::SetUp);
}

TEST_F(SandboxScreenTest, ReadyOnlyDisablesBeforeASuccessfulRunAndLeadsToTheTrayChoiceAfterIt)
{
    OpenEditor();
    WaitActive();
    // Opening saved level and thumbnail; ready must not save them again.
    ASSERT_TRUE(fs::remove(ThumbFile()));
    Press(View().GetReadyButton());
    EXPECT_EQ(View().GetReadyButton().GetState(), Button::BUTTON_STATE_DISABLED);
    EXPECT_EQ(Controller().getMode(), GameMode::Editor);
    EXPECT_FALSE(fs::exists(ThumbFile())) << "nothing is saved";

    CompleteRun();
    // Back to building: the controls return, ready is on, the arrangement was saved.
    EXPECT_EQ(Editor()->GetCurrentOverlay(), 10);
    EXPECT_FALSE(View().GetPlayButton().IsChecked());
    EXPECT_FALSE(View().IsLeftPanelHidden());
    EXPECT_TRUE(View().GetBackgroundButton().IsVisible());
    EXPECT_EQ(View().GetReadyButton().GetState(), Button::BUTTON_STATE_NORMAL);
    EXPECT_TRUE(fs::exists(SolutionFile()));

    Click(View().GetReadyButton());
    EXPECT_EQ(Controller().getMode(), GameMode::TrayChoice);
    EXPECT_EQ(Events("Move Forward in Own Level"), 1);
    EXPECT_EQ(View().GetPlayButton().GetState(), Button::BUTTON_STATE_DISABLED);
    EXPECT_FALSE(View().GetBackgroundButton().IsVisible());
    EXPECT_EQ(InstructionKey(), "EDITOR_TEXT_PIECES_TO_TRAY");
    EXPECT_EQ(Controller().getNumItemsInToolbox(), 0);
    EXPECT_LT(View().GetReadyButton().GetAlpha(), 1.0f);
    EXPECT_TRUE(fs::exists(ThumbFile())) << "the level and its thumbnail are saved";

    // An empty tray: a tap on the dimmed button gives the hint, no sharing.
    Click(View().GetReadyButton());
    EXPECT_EQ(InstructionKey(), "EDITOR_TEXT_AT_LEAST_ONE_ITEM");
    EXPECT_FALSE(View().IsSharingStarted());
    EXPECT_EQ(Events("Start Sharing Own Level"), 0);
    EXPECT_EQ(Controller().getMode(), GameMode::TrayChoice);
}

TEST_F(SandboxScreenTest, ReadyWithAPieceInTheTrayOpensSharingAndClosingItReturnsToTheTrayChoice)
{
    OpenEditor();
    WaitActive();
    CompleteRun();
    Press(View().GetReadyButton());
    ASSERT_EQ(Controller().getMode(), GameMode::TrayChoice);
    const gw::Handle piece = FirstPiece();
    ASSERT_NE(piece.value, 0u);
    MoveIntoTray(piece);
    ASSERT_GE(Controller().getNumItemsInToolbox(), 1);
    EXPECT_EQ(View().GetReadyButton().GetState(), Button::BUTTON_STATE_NORMAL);
    EXPECT_FLOAT_EQ(View().GetReadyButton().GetAlpha(), 1.0f);
    Capture("SandboxScreenTest_tray.png");

    Click(View().GetReadyButton());
    ASSERT_TRUE(Editor()->IsSharing());
    // The dialog lies over the editor: its dimmed backdrop covers the world.
    const std::vector<uint32_t> screen = Capture("SandboxScreenTest_sharing.png");
    ASSERT_EQ(screen.size(), 1024u * 768u);
    EXPECT_TRUE(View().IsSharingStarted());
    EXPECT_EQ(Events("Start Sharing Own Level"), 1);
    EXPECT_EQ(Controller().getMode(), GameMode::TrayChoice);
    EXPECT_TRUE(View().IsLeftPanelHidden());
    EXPECT_FALSE(View().GetBackgroundButton().IsVisible());
    const gw::WorldState& world = State().world;
    for (int i = 0; i < world.objects.count; ++i)
        EXPECT_NE(world.objects.objects[i].flags & gw::PhysicsObjectFlags::Fixed, 0) << i;

    // The dialog closes: the editor is back in the tray choice, the stars stay put.
    UI::LevelSharingView& sharing = Editor()->GetSharingView();
    sharing.ButtonPressed(sharing.GetBackButton().GetID());
    EXPECT_FALSE(Editor()->IsSharing());
    StepFor(0.4f);
    EXPECT_FALSE(View().IsSharingStarted());
    EXPECT_EQ(Controller().getMode(), GameMode::TrayChoice);
    EXPECT_EQ(InstructionKey(), "EDITOR_TEXT_PIECES_TO_TRAY");
    EXPECT_FALSE(View().IsLeftPanelHidden());
    EXPECT_EQ(View().GetPlayButton().GetState(), Button::BUTTON_STATE_DISABLED);
    EXPECT_FALSE(View().GetBackgroundButton().IsVisible());
    for (int i = 0; i < world.objects.count; ++i)
        EXPECT_EQ((world.objects.objects[i].flags & gw::PhysicsObjectFlags::Fixed) != 0,
                  world.objects.objects[i].itemHandle.Type() == gw::ItemType::Star)
            << i;
}

// A run stopped with two stars: the hint says that all three are needed.
// Once a run has taken all three, a run stopped short of them (or a way
// back from the tray choice) leaves the ready button green, and the hint
// says to go on, not to solve the level.
TEST_F(SandboxScreenTest, TheHintSaysThreeStarsAreNeededAndNeverContradictsAGreenReady)
{
    OpenEditor("", true);
    WaitActive();
    StartRun();
    ASSERT_TRUE(testsupport::WaitUntil([this] { return State().goalState.stars == 2; }, [this] { Step(); }));
    StepFor(3.0f);
    ASSERT_EQ(State().goalState.stars, 2);
    ASSERT_EQ(Controller().getMode(), GameMode::TestRun);
    Click(View().GetPlayButton());
    StepFor(0.5f);
    EXPECT_EQ(Controller().getMode(), GameMode::Editor);
    EXPECT_TRUE(View().GetInstructions().IsVisible());
    EXPECT_EQ(InstructionKey(), "EDITOR_TEXT_COMPLETE_DESIGN");
    EXPECT_NE(std::string(View().GetInstructions().GetText().c_str()).find("all three stars"), std::string::npos)
        << View().GetInstructions().GetText().c_str();
    EXPECT_EQ(View().GetReadyButton().GetState(), Button::BUTTON_STATE_DISABLED);
}

TEST_F(SandboxScreenTest, AfterASolvedRunTheHintAgreesWithTheGreenReadyButton)
{
    OpenEditor();
    WaitActive();
    CompleteRun();
    EXPECT_EQ(InstructionKey(), "EDITOR_TEXT_THREE_STARS");
    // The hint covers no placed piece: no point of its frame lies on a
    // fixture of a piece (the stars and the goal included; the stage's
    // bounds and the tray's return area are no pieces).
    const UI::View& hint = View().GetInstructions();
    ASSERT_TRUE(hint.IsVisible());
    const UIPoint at = hint.GetAbsolutePosition();
    const UIRect frame = hint.GetRealFrame();
    const float height = static_cast<float>(gw::GameParams::NativeScreenHeight);
    int covered = 0;
    for (float y = at.y; y <= at.y + frame.height; y += 4.0f)
        for (float x = at.x; x <= at.x + frame.width; x += 4.0f)
        {
            const gw::Vec2 w = gw::GameTouchHandler::ScreenToWorld(gw::Vec2{x, height - y}, State());
            for (b2Body* body = State().world.physicsWorld->GetBodyList(); body; body = body->GetNext())
            {
                const gw::PhysicsObject* object = gw::GetPhysicsObject(body);
                if (!object || object->kind == gw::ItemType::WorldBound ||
                    object->kind == gw::ItemType::ReturnItemArea)
                    continue;
                for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
                    covered += f->TestPoint(b2Vec2(w.x, w.y)) ? 1 : 0;
            }
        }
    EXPECT_EQ(covered, 0);
    // Another run, stopped before the ball reaches a star.
    StartRun();
    Click(View().GetPlayButton());
    StepFor(0.5f);
    ASSERT_EQ(Controller().getMode(), GameMode::Editor);
    EXPECT_EQ(View().GetReadyButton().GetState(), Button::BUTTON_STATE_NORMAL);
    EXPECT_EQ(InstructionKey(), "EDITOR_TEXT_THREE_STARS");
    // Into the tray choice and back.
    Click(View().GetReadyButton());
    ASSERT_EQ(Controller().getMode(), GameMode::TrayChoice);
    Click(View().GetBackButton());
    ASSERT_EQ(Controller().getMode(), GameMode::Editor);
    EXPECT_EQ(View().GetReadyButton().GetState(), Button::BUTTON_STATE_NORMAL);
    EXPECT_EQ(InstructionKey(), "EDITOR_TEXT_THREE_STARS");
}

TEST_F(SandboxScreenTest, BackInTheTrayChoiceReadsTheLevelFileAgainAndBuilds)
{
    OpenEditor();
    WaitActive();
    CompleteRun();
    Press(View().GetReadyButton());
    ASSERT_EQ(Controller().getMode(), GameMode::TrayChoice);
    const std::string saved = ReadAll(LevelFile());
    // The file on disk is the level as it was saved; the game state drifts from it.
    const int background = State().levelInfo.backgroundIndex;
    State().levelInfo.backgroundIndex = (background + 2) % 4;
    Press(View().GetBackButton());
    EXPECT_EQ(Controller().getMode(), GameMode::Editor);
    EXPECT_EQ(State().levelInfo.backgroundIndex, background);
    EXPECT_EQ(ReadAll(LevelFile()), saved) << "nothing is written";
    EXPECT_EQ(Stack().back(), "SandboxScene");
    EXPECT_EQ(View().GetPlayButton().GetState(), Button::BUTTON_STATE_NORMAL);
    EXPECT_FALSE(View().GetPlayButton().IsChecked());
    EXPECT_EQ(InstructionKey(), "EDITOR_TEXT_THREE_STARS");
    EXPECT_TRUE(View().GetBackgroundButton().IsVisible());
    EXPECT_TRUE(View().GetBackgroundButton().IsInteractable());
}

TEST_F(SandboxScreenTest, TheBackgroundButtonCyclesFourBackgroundsAndDisablesReady)
{
    OpenEditor();
    WaitActive();
    CompleteRun();
    ASSERT_EQ(View().GetReadyButton().GetState(), Button::BUTTON_STATE_NORMAL);
    State().levelInfo.backgroundIndex = 2;
    const int expected[] = {3, 0, 1};
    for (int next : expected)
    {
        Click(View().GetBackgroundButton());
        EXPECT_EQ(State().levelInfo.backgroundIndex, next);
        EXPECT_EQ(View().GetReadyButton().GetState(), Button::BUTTON_STATE_DISABLED);
        EXPECT_FALSE(Controller().isShareAllowed()) << "the level must be completed again";
    }
}

TEST_F(SandboxScreenTest, BackKeyStopsARunAndLeavesWhileBuildingSavingTheUncompletedArrangement)
{
    OpenEditor();
    WaitActive();
    StartRun();
    EXPECT_TRUE(View().GetPlayButton().IsChecked());
    EXPECT_TRUE(View().IsLeftPanelHidden());
    EXPECT_FALSE(View().GetBackgroundButton().IsVisible());
    MenuShellTest::Key(SDLK_ESCAPE);
    StepFor(0.5f);
    EXPECT_NE(Controller().getScreenState(), gw::GameScreenState::Simulation);
    EXPECT_EQ(Controller().getMode(), GameMode::Editor);
    EXPECT_FALSE(View().GetPlayButton().IsChecked());
    EXPECT_FALSE(View().IsLeftPanelHidden());
    EXPECT_EQ(Stack().back(), "SandboxScene");
    EXPECT_FALSE(fs::exists(SolutionFile()));

    // Building: back leaves at the next frame, saving level, thumbnail and arrangement.
    MenuShellTest::Key(SDLK_ESCAPE);
    StepFor(0.6f);
    EXPECT_EQ(Stack().back(), "MyWidgetronsScene");
    EXPECT_EQ(Editor()->GetState(), UI::SCENE_STATE_INACTIVE);
    EXPECT_FALSE(Controller().m_renderingEnabled);
    EXPECT_TRUE(fs::exists(ThumbFile()));
    EXPECT_TRUE(fs::exists(SolutionFile()));
}

TEST_F(SandboxScreenTest, BackAfterACompletedRunSavesLevelAndThumbnailButNotTheArrangement)
{
    OpenEditor();
    WaitActive();
    CompleteRun();
    // The run saved the arrangement that completed it; back must not replace it.
    ASSERT_TRUE(fs::exists(SolutionFile()));
    fs::remove(SolutionFile());
    fs::remove(LevelFile());
    Click(View().GetBackButton());
    StepFor(0.6f);
    EXPECT_EQ(Stack().back(), "MyWidgetronsScene");
    EXPECT_TRUE(fs::exists(LevelFile()));
    EXPECT_TRUE(fs::exists(ThumbFile()));
    EXPECT_FALSE(fs::exists(SolutionFile()));

    // The own level is the first classroom level: its thumbnail shows the
    // whole stage as the chapter's thumbnail of that level does, 4:3 at the
    // thumbnail edge's height.
    const int edge = ThumbnailUtils::GetThumbnailSize(ThumbnailUtils::LevelThumbnail);
    int w = 0, h = 0, cw = 0, ch = 0;
    const std::vector<unsigned> own = ReadJpeg(ThumbFile(), w, h);
    const std::vector<unsigned> chapter =
        ReadJpeg(fs::path(bundleDir) / ("LevelThumbnails_" + std::to_string(edge)) /
                     ("Drop_" + std::to_string(edge) + ".jpg"),
                 cw, ch);
    EXPECT_EQ(h, edge);
    EXPECT_EQ(w, edge * 4 / 3);
    ASSERT_EQ(w, cw);
    ASSERT_EQ(h, ch);
    EXPECT_LT(MeanDifference(own, chapter), 8.0);

    // On the own-levels page it fills its tile's frame: no mat beside it.
    auto* list = dynamic_cast<UI::MyWidgetronsScene*>(Manager()->GetScene("MyWidgetronsScene"));
    ASSERT_NE(list, nullptr);
    StepFor(0.5f);
    const UI::ImageView& thumb = list->GetView().GetTile(0).GetThumbNormal();
    ASSERT_TRUE(thumb.IsVisible());
    const std::vector<uint32_t> screen = Capture("SandboxScreenTest_own_thumbnail.png");
    const UIPoint at = thumb.GetAbsolutePosition();
    const int y = static_cast<int>(at.y + thumb.GetSize().height / 2);
    const unsigned mat = 0x4A4150;
    for (int x : {static_cast<int>(at.x) + 3, static_cast<int>(at.x + thumb.GetSize().width) - 4})
    {
        SCOPED_TRACE(x);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 1024);
        const unsigned p = screen[static_cast<size_t>(y) * 1024 + x] & 0xFFFFFF;
        int far = 0;
        for (int shift = 0; shift < 24; shift += 8)
            far = std::max(far, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((mat >> shift) & 0xFF)));
        EXPECT_GT(far, 12) << std::hex << p;
    }
}

TEST_F(SandboxScreenTest, BackWhileAnItemFliesToTheTrayWaitsUntilItHasArrived)
{
    OpenEditor();
    WaitActive();
    gw::GameState& state = State();
    ASSERT_GT(state.world.objects.count, 0);
    // A piece on its way back into the tray.
    const gw::Handle piece = state.world.objects.objects[0].itemHandle;
    gw::ActionQueue queue;
    gw::ActionQueueUtils::Add(queue, gw::Action(gw::ActionType::SelectItem, piece));
    gw::ActionQueueUtils::Add(queue, gw::Action(gw::ActionType::ReturnToTray, piece));
    Controller().processActions(queue);
    ASSERT_TRUE(Controller().isAddingOrRemovingItems());
    Press(View().GetBackButton());
    EXPECT_TRUE(View().IsBackPending());
    Step();
    EXPECT_EQ(Stack().back(), "SandboxScene");
    for (int i = 0; i < 64 * 3 && Controller().isAddingOrRemovingItems(); ++i)
        Step();
    ASSERT_FALSE(Controller().isAddingOrRemovingItems());
    StepFor(0.6f);
    EXPECT_FALSE(View().IsBackPending());
    EXPECT_EQ(Stack().back(), "MyWidgetronsScene");
    EXPECT_TRUE(fs::exists(ThumbFile()));
}

TEST_F(SandboxScreenTest, BackWithSavesThatFailLeavesTheEditorAndKeepsTheOldFilesWhole)
{
    OpenEditor();
    WaitActive();
    std::ofstream(SolutionFile()) << "old arrangement";
    const std::string level = ReadAll(LevelFile());
    const std::string thumbnail = ReadAll(ThumbFile());
    ASSERT_FALSE(thumbnail.empty());
    // A folder where each save's temporary file would go: no save can be written.
    for (const fs::path& target : {LevelFile(), SolutionFile(), ThumbFile()})
        fs::create_directories(target.string() + ".tmp");
    Click(View().GetBackButton());
    StepFor(0.6f);
    EXPECT_EQ(Stack().back(), "MyWidgetronsScene");
    EXPECT_EQ(ReadAll(LevelFile()), level);
    EXPECT_EQ(ReadAll(SolutionFile()), "old arrangement");
    EXPECT_EQ(ReadAll(ThumbFile()), thumbnail);
}

TEST_F(SandboxScreenTest, OverlaysChangeTheEditorOnlyOnAChange)
{
    OpenEditor();
    WaitActive();
    UI::SandboxScene& scene = *Editor();
    scene.ShowOverlay(2);
    EXPECT_TRUE(View().IsLeftPanelHidden());
    EXPECT_FALSE(View().GetBackgroundButton().IsVisible());
    // The same overlay again does nothing, even after the view changed.
    View().ShowLeftPanel(false);
    scene.ShowOverlay(2);
    EXPECT_FALSE(View().IsLeftPanelHidden());
    // Back from a run: every piece movable, the controls in, play unchecked.
    gw::WorldStateUtils::MarkAllObjectsFixed(State().world);
    View().GetPlayButton().SetChecked(true);
    scene.ShowOverlay(10);
    for (int i = 0; i < State().world.objects.count; ++i)
        EXPECT_EQ(State().world.objects.objects[i].flags & gw::PhysicsObjectFlags::Fixed, 0) << i;
    EXPECT_FALSE(View().GetPlayButton().IsChecked());
    StepFor(0.4f);
    EXPECT_FLOAT_EQ(View().GetRightSidebar().GetFrame().x, View().GetRightShownPosition().x);
    // The game screen's other overlays mean nothing here.
    scene.ShowOverlay(3);
    EXPECT_EQ(scene.GetCurrentOverlay(), 3);
    EXPECT_FALSE(View().IsLeftPanelHidden());
    // The game interface off and on again: back at once, the instructions gone.
    scene.DisableGameUI();
    EXPECT_TRUE(View().IsLeftPanelHidden());
    scene.EnableGameUI();
    EXPECT_FALSE(View().IsLeftPanelHidden());
    EXPECT_FALSE(View().GetInstructions().IsVisible());
    EXPECT_TRUE(View().GetPlayButton().IsInteractable());
}

// The whole road of an own level: built into the editor's fixture, test-run,
// its tray chosen, shared by e-mail through the mail drop against a server
// on this machine; the link in the message brings the level back.
TEST_F(SandboxScreenTest, ALevelSharedByEmailFromTheEditorComesBackThroughTheMailedLink)
{
    using testsupport::HttpReply;
    testsupport::LoopbackHttpServer server;
    server.SetReply("/goodname.php", HttpReply::Status(200, R"({"title":"Drop","author":"Ann"})"));
    server.SetReply("/upload.php", HttpReply::Status(200, "{\"url\":\"" + server.Url("/levels/x") + "\"}"));
    SharingPause::SetMillisecondsForTests(0);
    struct PauseBack
    {
        ~PauseBack() { SharingPause::SetMillisecondsForTests(SharingPause::DefaultMilliseconds); }
    } pauseBack;
    OpenEditor("SharingServer=" + server.Url("") + "\n");
    // The program's uploads, as its start-up installs them.
    app->setLevelUploader(SharingLevelUploader::Instance());
    WaitActive();
    CompleteRun();
    Press(View().GetReadyButton());
    MoveIntoTray(FirstPiece());
    Click(View().GetReadyButton());
    ASSERT_TRUE(Editor()->IsSharing());

    UI::LevelSharingView& sharing = Editor()->GetSharingView();
    sharing.ButtonPressed(sharing.GetEmailButton().GetID());
    const fs::path outbox = fs::path(appData) / pf::LinuxLauncherImpl::OutboxFolder;
    auto mailed = [&] { return fs::exists(outbox) && !fs::is_empty(outbox) && sharing.GetEmailStep() == 0; };
    ASSERT_TRUE(testsupport::WaitUntil(mailed, [&] { Step(); }));
    const fs::path message = fs::directory_iterator(outbox)->path();
    const test::Message mail = test::Parse(ReadAll(message));
    const std::string body = test::Base64Decode(mail.body);
    const std::string port = server.Url("").substr(std::string("http://127.0.0.1:").size());
    const std::string link = "pwelo://127.0.0.1:" + port + "/levels/x.plist";
    ASSERT_NE(body.find("href=\"" + link + "\""), std::string::npos) << body;

    // The server hands out what was uploaded under the link.
    const std::vector<testsupport::HttpRequest> uploads = sharingtest::RequestsTo(server, "/upload.php");
    ASSERT_EQ(uploads.size(), 1u);
    server.SetReply("/levels/x.plist", HttpReply::Status(200, sharingtest::PartValue(uploads[0].body, "plist")));
    server.SetReply("/levels/" + std::string(SharingNames::ThumbnailFileName("x").c_str()),
                    HttpReply::Status(200, sharingtest::PartValue(uploads[0].body, "jpg")));
    std::string address;
    ASSERT_TRUE(gw::CheckLevelLink(link, &address));
    SharingManager& manager = *SharingManager::Instance();
    ASSERT_GT(manager.DownloadLevel(address.c_str()), 0);
    const fs::path downloaded = fs::path(appData) / "Downloaded" / "x.plist";
    auto arrived = [&] {
        return fs::exists(downloaded) && manager.RunningOperationCount(SharingManager::DownloadDelegates) == 0;
    };
    ASSERT_TRUE(testsupport::WaitUntil(arrived, [&] { Step(); }));
    std::unique_ptr<gw::LevelLayout> own(new gw::LevelLayout);
    std::unique_ptr<gw::LevelLayout> back(new gw::LevelLayout);
    ASSERT_TRUE(gw::LevelLayoutUtils::LoadPlist(gw::SerializationUtils::AllocSandboxFilePath("own0.plist"), *own, 0, false));
    ASSERT_TRUE(gw::LevelLayoutUtils::LoadPlist("Downloaded/x.plist", *back, 0, false));
    // The same pieces in the world and the same chosen tray (the title is the server's).
    EXPECT_EQ(back->itemCount, own->itemCount);
    EXPECT_GE(own->toolboxSlotCount, 1);
    EXPECT_EQ(back->toolboxSlotCount, own->toolboxSlotCount);
}

} // namespace
