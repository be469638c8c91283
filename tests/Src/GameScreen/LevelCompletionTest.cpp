// A chapter level played from its loading to its completion through the
// controller, as the game view drives it: the level file read from the
// bundle, a piece taken from the tray and placed, the run started with
// button 5, frames until the completed state; results, files and analytics
// read back. The frames of set-up, run and completion are saved as PNG
// files for a person to look at.

#include "ControllerFixture.h"

#include <support/EglTestContext.h>
#include <support/WorldRenderFixture.h>
#include <support/FrameFiles.h>

#include <Ads/WeloAds.h>
#include <Simulation/ActionQueue.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>

#include <fstream>

#include <algorithm>

#include <sys/stat.h>

namespace
{

using namespace ctltest;
using gw::GameScreenState;

using test::ShelfFrame;

// The x of the ball's fall line; a star placed at this x lies in the ball's path, any other x
// keeps it aside.
const float BallX = 1.0f;

// Level 0: a ball falls through two of the three stars onto the floor, which
// is its goal; the tray offers one shelf.
std::unique_ptr<gw::LevelLayout> FallLevel(int stars)
{
    // Every item is fixed, so the player can move only the shelf taken from the tray.
    const uint32_t fixed = gw::LevelLayout::ItemFixed;
    // stars picks how many stars sit in the fall line: at 2, star 4 moves to (BallX, 0.9) and star
    // 5 stays at (3.0, 1.5); at 3, star 5 also moves, to (BallX, 0.5). Star 3 at (BallX, 1.4) is
    // always in the line.
    std::unique_ptr<gw::LevelLayout> l = test::MakeLayout({
        LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f}),
        LevelItem(ItemType::TennisBall, 2, Vec2{BallX, 1.9f}, fixed),
        LevelItem(ItemType::Star, 3, Vec2{BallX, 1.4f}, fixed),
        LevelItem(ItemType::Star, 4, Vec2{stars >= 2 ? BallX : 2.2f, 0.9f}, fixed),
        LevelItem(ItemType::Star, 5, Vec2{stars >= 3 ? BallX : 3.0f, stars >= 3 ? 0.5f : 1.5f}, fixed),
    });
    std::strcpy(l->title, "Fall");
    l->toolboxSlotCount = 1;
    l->toolboxSlots[0] = gw::LevelLayout::ToolboxSlot{ItemType::Shelf, 1};
    l->goal.type = gw::GoalType::OnFloor;
    l->goal.itemCount = 1;
    // itemInfos[1] is the tennis ball, so reaching the floor with the ball is what the goal
    // checks.
    l->goal.itemHandles[0] = l->itemInfos[1].handle;
    return l;
}

// Whether wanted appears in heard as a subsequence, with other values allowed in between. The
// match is greedy: for heard {1, 2, 5, 3, 4} and wanted {2, 3, 4}, k moves to 1 at 2, to 2 at 3
// and to 3 at 4, giving true. An empty wanted is always true; a repeated wanted value needs its
// own later occurrence in heard.
bool ContainsInOrder(const std::vector<int>& heard, const std::vector<int>& wanted)
{
    size_t k = 0;
    for (int s : heard)
        if (k < wanted.size() && s == wanted[k])
            ++k;
    return k == wanted.size();
}

// The whole file as one string, so that two reads can be compared byte for byte.
std::string ReadBytes(const std::string& path)
{
    return storetest::ReadFile(path);
}

class LevelCompletionTest : public ControllerTest
{
protected:
    // The EGL context is made and checked first, so the rest of set-up runs with a current
    // context; a failed ASSERT leaves SetUp at once.
    void SetUp() override
    {
        egl.reset(new test::EglTestContext(480, 320));
        ASSERT_TRUE(egl->ok()) << egl->error();
        ControllerTest::SetUp();
        // A screen frame buffer of the surface's own 480 x 320 size.
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, 480, 320, 1.0f};
        ASSERT_EQ(0, device->CreateFrameBuffer(screen));
        // MakeFixturePages reports through its returned string, which is empty on success.
        ASSERT_EQ("", test::MakeFixturePages(*resources));
    }

    void TearDown() override
    {
        // The fixture pages go before the base fixture tears down.
        test::UnloadFixturePages(*resources);
        ControllerTest::TearDown();
        // The device's frame buffers go while their context is current.
        device.reset();
        // The resources and the context go last, after the device, in that order.
        resources.reset();
        egl.reset();
    }

    // The chapter's level as the level selection loads it, started as the
    // game view starts it.
    void PlayChapterLevel(int chapter, GameMode::Enum mode, int stars = 2)
    {
        // L1 gives the chapter a second level; it uses the three-star layout.
        SetChapter(chapter, {"L0", "L1"});
        WriteChapterLevel(chapter, "L0", *FallLevel(stars));
        WriteChapterLevel(chapter, "L1", *FallLevel(3));
        LoadChapterLevel(0);
        controller->setMode(mode);
        // Drawing is turned on so that the frames render, which the pixel probe and the saved
        // frames depend on.
        controller->m_renderingEnabled = true;
        controller->playNewLevel();
    }

    // The player takes the shelf and puts it down clear of the ball.
    void PlaceShelf()
    {
        // (2.6, 0.4) lies well right of the ball's line at x 1.0, so the shelf does not change the
        // ball's fall.
        TakeFromTray(ItemType::Shelf, Vec2{2.6f, 0.4f});
        gw::PhysicsObject* shelf = FindKind(ItemType::Shelf);
        ASSERT_NE(nullptr, shelf);
        Queue(gw::Action(gw::ActionType::EndManipulation, shelf->itemHandle));
        // The finger lifts: the touch handler goes back to idle.
        state().touchState.mode = gw::TouchMode::Idle;
        state().touchState.objectIndex = -1;
        // The frames let the queued action be handled before the check that the tray change is
        // over.
        RunFrames(15);
        ASSERT_FALSE(controller->isAddingOrRemovingItems());
    }

    // Writes the current surface as a PNG file in a folder made on the first call; if no folder
    // can be made, frames stays empty and every call returns without writing.
    void SaveFrame(const std::string& name)
    {
        if (frames.empty())
            frames = test::MakeFrameFolder("zo_level_completion");
        if (frames.empty())
            return;
        std::vector<unsigned> pixels(480 * 320);
        std::vector<unsigned char> rgba(480 * 320 * 4);
        // glReadPixels fills rows from the bottom up; the loop turns them top-down and packs each
        // pixel as opaque 0xAARRGGBB. Example: pixel (0, 0) of the image is read from GL row 319,
        // and the bytes r, g, b become 0xFF000000 | r << 16 | g << 8 | b.
        glReadPixels(0, 0, 480, 320, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (int y = 0; y < 320; ++y)
            for (int x = 0; x < 480; ++x)
            {
                const unsigned char* p = &rgba[((319 - y) * 480 + x) * 4];
                pixels[y * 480 + x] = 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2];
            }
        lang::Array<unsigned char> png;
        {
            io::ByteArrayOutputStream out(&png);
            img::ImageWriter::writePNG(&out, pixels.data(), 480, 320,
                                       gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8R8G8B8));
        }
        std::ofstream file(frames + "/" + name + ".png", std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()), png.size());
        // A failed write is reported with the frame's name.
        EXPECT_TRUE(file.good()) << name;
    }

    // The colour drawn at a world point, under the world transform the
    // last frame's drawing left in place.
    unsigned PixelAtWorld(Vec2 p)
    {
        int x = 0, y = 0;
        test::ProjectToPixel(p.x, p.y, x, y);
        EXPECT_TRUE(x >= 0 && x < 480 && y >= 0 && y < 320) << "probe outside: " << x << ", " << y;
        return egl->readPixel(std::min(std::max(x, 0), 479), std::min(std::max(y, 0), 319)) & 0xFFFFFFu;
    }

    // A 1024 x 768 screen drawn into the 480 x 320 surface.
    test::GameParamsScope params{0};
    // Made afresh for each test in SetUp and released last in TearDown.
    std::unique_ptr<test::EglTestContext> egl;
    // The folder path of saved frames; it stays empty until the first SaveFrame.
    std::string frames;
};

TEST_F(LevelCompletionTest, AChapterLevelIsPlayedToItsCompletion)
{
    // The ads counter is read before the level starts, to show that starting the level changes it.
    const int adsBefore = app().ads()->counter();
    PlayChapterLevel(1, GameMode::Chapter);
    // The interstitial policy heard of the level's start.
    EXPECT_NE(adsBefore, app().ads()->counter());
    EXPECT_EQ(1u, Events("Start Chapter Level").size());
    ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    PlaceShelf();
    // The shelf is drawn with its frame of the item page.
    EXPECT_EQ(test::FrameColour(ShelfFrame, test::ItemsTag) & 0xFFFFFFu, PixelAtWorld(Vec2{2.6f, 0.4f}));
    SaveFrame("1_setup");

    // Button 5 starts the run.
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Simulation));
    RunFrames(20);
    SaveFrame("2_run");
    // Up to 600 frames for the run to reach the completed state.
    ASSERT_TRUE(RunUntilState(GameScreenState::Completed, 60 * 10));
    // Two more frames draw the completed screen before it is saved.
    RunFrames(2);
    SaveFrame("3_completed");
    if (!frames.empty())
        std::printf("frames in %s\n", frames.c_str());

    // The scene heard the way to the run and never the completed state; it
    // learns of completion through the overlay.
    EXPECT_TRUE(ContainsInOrder(recorder.states, {2, 3, 4}));
    EXPECT_FALSE(recorder.Heard(GameScreenState::Completed));
    EXPECT_EQ(1, recorder.completionStarted);
    EXPECT_EQ(3, recorder.lastOverlay);
    EXPECT_EQ(2, state().goalState.stars);
    // With two stars on a first completion, the level counts as improved.
    EXPECT_TRUE(controller->wasLevelImproved());

    // Status 3 + stars, two stars on the chapter's total, both saved.
    EXPECT_EQ(5, state().locationState.levels[0].status);
    EXPECT_EQ(2, gw::GameProgressUtils::GetCollectedStarCount(state().progress));
    // The progress file is read into a fresh object, so the star count checked is the saved one,
    // not the one in memory.
    std::unique_ptr<gw::GameProgress> progress(new gw::GameProgress());
    ASSERT_TRUE(gw::SerializationUtils::Load(*progress, gw::AppConfig::GameProgressFile, 0));
    EXPECT_EQ(2, gw::GameProgressUtils::GetCollectedStarCount(*progress));
    std::unique_ptr<gw::LocationState> chapter(new gw::LocationState());
    gw::LocationStateUtils::Load(*chapter, state().locationInfo, 0);
    EXPECT_EQ(5, chapter->levels[0].status);

    const std::vector<std::string> unique = Events("Complete Chapter Level (Unique)");
    const std::vector<std::string> done = Events("Complete Chapter Level");
    ASSERT_EQ(1u, unique.size());
    ASSERT_EQ(1u, done.size());
    // The unique completion event is recorded before the general one.
    EXPECT_LT(std::find(events.begin(), events.end(), unique[0]), std::find(events.begin(), events.end(), done[0]));
    EXPECT_NE(std::string::npos, done[0].find("\"Stars\":\"2\""));
    EXPECT_NE(std::string::npos, done[0].find("\"FirstTimeCompleted\":\"yes\""));
    EXPECT_NE(std::string::npos, done[0].find("\"LevelID\""));
    // Only the general event carries FirstTimeCompleted.
    EXPECT_EQ(std::string::npos, unique[0].find("FirstTimeCompleted"));

    // Replayed missing a star: the chapter progress is saved again, the
    // progress file stays byte for byte, nothing improved.
    const std::string progressPath = storetest::Docs("State/Profile0/GameProgress.bin");
    const std::string progressBytes = ReadBytes(progressPath);
    ASSERT_FALSE(progressBytes.empty());
    const std::string chapterPath =
        storetest::Docs(gw::LocationStateUtils::AllocStatePath(state().locationInfo, 0).c_str());
    // The chapter file is removed so that its return at the end proves it was written again.
    ASSERT_EQ(0, std::remove(chapterPath.c_str()));
    // Clearing the events leaves only those of the replay to count.
    events.clear();
    // The results view's replay: back to set-up, the simulation held.
    controller->continuePlaying(true);
    controller->setPaused(true);
    ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    gw::PhysicsObject* second = nullptr;
    // With two stars in the line, the stars are at y 1.4, 0.9 and 1.5, so only the one at 0.9 is
    // below 1.0. Moving it to x 2.2 leaves one star in the ball's path.
    for (int i = 0; i < world().objects.count; ++i)
        if (world().objects.objects[i].kind == ItemType::Star && world().objects.objects[i].pos.y < 1.0f)
            second = &world().objects.objects[i];
    ASSERT_NE(nullptr, second);
    second->pos.x = 2.2f; // out of the ball's way
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Completed, 60 * 10));
    EXPECT_EQ(1, state().goalState.stars);
    EXPECT_FALSE(controller->wasLevelImproved());
    // One star is worse than the two already saved, so the progress file is not rewritten.
    EXPECT_EQ(progressBytes, ReadBytes(progressPath));
    EXPECT_TRUE(storetest::FileExists(chapterPath));
    // The status stays at the best result, 3 + 2.
    EXPECT_EQ(5, state().locationState.levels[0].status);
    EXPECT_EQ(0u, Events("Complete Chapter Level (Unique)").size());
    const std::vector<std::string> again = Events("Complete Chapter Level");
    ASSERT_EQ(1u, again.size());
    EXPECT_NE(std::string::npos, again[0].find("\"FirstTimeCompleted\":\"no\""));
}

TEST_F(LevelCompletionTest, ADownloadedLevelStoresOnlyItsOwnResult)
{
    PlayChapterLevel(1, GameMode::Shared, 3);
    ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Simulation));
    // The third star starts the sequence; its countdown runs while the
    // simulation goes on.
    int started = 0;
    // At most 600 frames; each frame in which the completion sequence has started is counted.
    for (int i = 0; i < 600 && controller->getScreenState() != GameScreenState::Completed; ++i)
    {
        controller->doFrame(1.0f / 60.0f);
        started += controller->hasLevelCompletionStarted() ? 1 : 0;
    }
    // 0.70 s of the arrow's fade and 1.35 s more: 123 frames of 1/60 s.
    EXPECT_NEAR(123, started, 1);
    ASSERT_EQ(GameScreenState::Completed, controller->getScreenState());
    EXPECT_FALSE(controller->hasLevelCompletionStarted());
    EXPECT_EQ(3, state().goalState.stars);
    // Three stars give status 3 + 3.
    EXPECT_EQ(6, state().locationState.levels[0].status);
    // A downloaded level adds nothing to the collected star count.
    EXPECT_EQ(0, gw::GameProgressUtils::GetCollectedStarCount(state().progress));
    EXPECT_EQ(1u, Events("Complete WoW Level").size());
    EXPECT_EQ(3, recorder.lastOverlay);
}

TEST_F(LevelCompletionTest, FailedSavesOfTheResultStillCompleteTheLevel)
{
    // Folders stand where the saves' temporary files go.
    const std::string chapterFile = storetest::Docs("State/Profile0/01_Backyard.plist");
    const std::string progressFile = storetest::Docs("State/Profile0/GameProgress.bin");
    // With folders at the .tmp paths, the saves cannot write their temporary files.
    ASSERT_EQ(0, ::mkdir((chapterFile + ".tmp").c_str(), 0777));
    ASSERT_EQ(0, ::mkdir((progressFile + ".tmp").c_str(), 0777));
    PlayChapterLevel(1, GameMode::Chapter);
    ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Completed, 60 * 10));
    // The result in memory and the improvement are still set although no file was saved.
    EXPECT_EQ(5, state().locationState.levels[0].status);
    EXPECT_TRUE(controller->wasLevelImproved());
    // Neither target file is created when its save fails.
    EXPECT_FALSE(storetest::FileExists(chapterFile));
    EXPECT_FALSE(storetest::FileExists(progressFile));
}

TEST_F(LevelCompletionTest, ADownloadedLevelOfFiveStarsStoresThreeAtMost)
{
    std::unique_ptr<gw::LevelLayout> level = FallLevel(3);
    // Two more stars, at y 1.65 and 1.15 in the ball's line, make five stars in its path.
    level->itemCount = 7;
    level->itemInfos[5] = LevelItem(ItemType::Star, 6, Vec2{BallX, 1.65f}, gw::LevelLayout::ItemFixed);
    level->itemInfos[6] = LevelItem(ItemType::Star, 7, Vec2{BallX, 1.15f}, gw::LevelLayout::ItemFixed);
    SetChapter(1, {"L0"});
    WriteChapterLevel(1, "L0", *level);
    LoadChapterLevel(0);
    controller->setMode(GameMode::Shared);
    controller->playNewLevel();
    ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Completed, 60 * 10));
    EXPECT_GE(state().goalState.stars, 3);
    // However many stars the goal state counts, the stored status is 6, that is 3 + 3.
    EXPECT_EQ(6, state().locationState.levels[0].status);
}

TEST_F(LevelCompletionTest, ASolutionReplayReturnsToSetUpPausedAndRebuilt)
{
    PlayChapterLevel(1, GameMode::Solution);
    ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Simulation));
    int frames = 0;
    // Runs until the replay is back in a paused set-up, for up to 600 frames; each frame asserts
    // that the level never completes.
    while (!(controller->getScreenState() == GameScreenState::SetUp && controller->isPaused()) && frames < 600)
    {
        controller->doFrame(1.0f / 60.0f);
        ++frames;
        ASSERT_NE(GameScreenState::Completed, controller->getScreenState());
    }
    EXPECT_EQ(GameScreenState::SetUp, controller->getScreenState());
    EXPECT_TRUE(controller->isPaused());
    EXPECT_EQ(7, recorder.lastOverlay);
    // The ball is back at its starting height, so the world was rebuilt from the layout.
    EXPECT_NEAR(1.9f, FindKind(ItemType::TennisBall)->pos.y, 1e-4f);
    // A solution replay leaves the level's status and analytics untouched.
    EXPECT_EQ(0, state().locationState.levels[0].status);
    EXPECT_EQ(0u, Events("Complete Chapter Level").size());
}

TEST_F(LevelCompletionTest, ATestRunAtThreeStarsSavesTheSolutionAndReturnsToTheEditor)
{
    SetChapter(1, {"own7"});
    StartOwnLevel(*FallLevel(3));
    // tested is cleared first, so that true at the end shows the test run set it.
    state().levelInfo.tested = false;
    controller->setMode(GameMode::TestRun);
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(GameScreenState::Simulation));
    int frames = 0;
    // Runs until the mode leaves the test run, for up to 600 frames.
    while (controller->getMode() == GameMode::TestRun && frames < 600)
    {
        controller->doFrame(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(GameMode::Editor, controller->getMode());
    EXPECT_TRUE(state().levelInfo.tested);
    EXPECT_TRUE(controller->isShareAllowed());
    EXPECT_TRUE(storetest::FileExists(storetest::Docs("Sandbox/own7_solution.plist")));
    EXPECT_EQ(1u, Events("Activate Own Level with 3 Stars").size());
    EXPECT_NEAR(1.9f, FindKind(ItemType::TennisBall)->pos.y, 1e-4f);
    // Back in the editor, no object keeps the Fixed flag.
    for (int i = 0; i < world().objects.count; ++i)
        EXPECT_FALSE(world().objects.objects[i].flags & gw::PhysicsObjectFlags::Fixed) << i;
}

TEST_F(LevelCompletionTest, TheCompletionPointKeepsThePopUpOnScreen)
{
    PlayChapterLevel(1, GameMode::Chapter);
    ASSERT_TRUE(RunUntilState(GameScreenState::SetUp));
    gw::VisualWorldState& visual = state().visualWorldState;
    struct Row
    {
        const char* what;
        int markerKind; // 0: no marker
        Vec2 marker;
        Vec2 halfSize;
        Vec2 expected;
    };
    // Each row gives a marker, a half size of the pop-up and the point expected. In the third row
    // the pop-up's right and top edges are held at 3.41 and 2.12459, giving (2.91, 1.72459). In
    // the fifth row the half width of 5.0 puts x at 5.0, so the left bound wins over the right.
    const Row rows[] = {
        {"no marker: the default point", 0, Vec2{0, 0}, Vec2{0.1f, 0.1f}, Vec2{1.705f, 1.062295f}},
        {"a marker of kind 3", 3, Vec2{2.0f, 0.5f}, Vec2{0.1f, 0.1f}, Vec2{2.0f, 0.5f}},
        {"held away from the right and the top", 2, Vec2{3.4f, 2.1f}, Vec2{0.5f, 0.4f},
         Vec2{3.41f - 0.5f, 2.12459f - 0.4f}},
        {"held away from the left and the floor", 2, Vec2{0.0f, 0.0f}, Vec2{0.5f, 0.4f}, Vec2{0.5f, 0.4f}},
        {"a pop-up wider than the screen sits at the left bound", 2, Vec2{1.0f, 1.0f}, Vec2{5.0f, 0.1f},
         Vec2{5.0f, 1.0f}},
        {"kind 6 takes the popped point", 6, Vec2{0.3f, 0.3f}, Vec2{0.1f, 0.1f}, Vec2{1.705f, 0.1f}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        // The markers are reset for each row, so no marker from an earlier row is left active.
        for (gw::GoalMarker& m : visual.markers)
            m = gw::GoalMarker();
        if (r.markerKind)
        {
            visual.markers[0].active = true;
            visual.markers[0].kind = r.markerKind;
            visual.markers[0].position = r.marker;
        }
        // The effect is turned off before each start, so every row begins from the same state.
        visual.levelCompletedEffect.active = false;
        // The half size is set before the sequence starts, and the point is read back after the
        // start.
        controller->setLevelCompletionPopupMaxHalfSize(math::float2(r.halfSize.x, r.halfSize.y));
        controller->startLevelCompleteSequence();
        EXPECT_NEAR(r.expected.x, controller->getLevelCompletePos().x, 1e-4f);
        EXPECT_NEAR(r.expected.y, controller->getLevelCompletePos().y, 1e-4f);
    }
}

} // namespace
