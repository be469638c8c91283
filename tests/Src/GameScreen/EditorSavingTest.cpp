// Saving and sharing own levels: the level file, its JPEG thumbnail drawn
// off screen, the solution file, failed saves that keep the old files, and
// the pictures and layouts handed to the sharing service.

#include "ControllerFixture.h"

#include <support/EglTestContext.h>
#include <support/WorldRenderFixture.h>

#include <DataStructures/SequentialAllocator.h>
#include <Graphics/Texture.h>
#include <Sharing/ScreenshotUtils.h>
#include <Simulation/DeviceParams.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileFormat.h>

#include <sys/stat.h>

#include <cstdlib>

namespace
{

using namespace ctltest;

using test::ShelfFrame;

const char* const FileName = "own3";

// The billboard is there so the sharing tests can check that uploads drop it. The author name
// differs from the profile's "Tester" so the saves can be seen replacing it.
std::unique_ptr<gw::LevelLayout> OwnLevelWithBillboard()
{
    std::unique_ptr<gw::LevelLayout> l = test::MakeLayout({
        LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f}),
        LevelItem(ItemType::Shelf, 2, Vec2{1.705f, 1.06f}),
        LevelItem(ItemType::TennisBall, 3, Vec2{2.3f, 1.6f}),
        LevelItem(ItemType::Billboard, 4, Vec2{0.8f, 1.5f}),
    });
    std::strcpy(l->title, "My level");
    std::strcpy(l->authorName, "Somebody else");
    return l;
}

// Counts only the first itemCount entries of the layout; a kind that does not appear gives 0.
int CountInLayout(const gw::LevelLayout& layout, ItemType::Enum kind)
{
    int n = 0;
    for (int i = 0; i < layout.itemCount; ++i)
        n += layout.itemInfos[i].type == kind ? 1 : 0;
    return n;
}

class EditorSavingTest : public ControllerTest
{
protected:
    // The GL context is made before the base SetUp, and the screen frame buffer is created first
    // so that it gets id 0 and the render texture's buffer gets id 1. After the fixture pages are
    // drawn, the screen is bound again.
    void SetUp() override
    {
        egl.reset(new test::EglTestContext(64, 64));
        ASSERT_TRUE(egl->ok()) << egl->error();
        ControllerTest::SetUp();
        // DeviceParams are process-wide statics, so their values are kept here and restored in
        // TearDown for later tests.
        savedEdge = gw::DeviceParams::LevelThumbProfile;
        savedPlatform = gw::DeviceParams::Platform;
        gw::DeviceParams::LevelThumbProfile = 175;
        gw::DeviceParams::Platform = "iphone";
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, 64, 64, 1.0f};
        ASSERT_EQ(0, device->CreateFrameBuffer(screen));
        resources->renderTexture.CreateBlank(1024, 1024, gw::TextureFormat::RGBA8888, false);
        resources->renderFrameBuffer = device->CreateFrameBuffer(resources->renderTexture);
        ASSERT_EQ(1, resources->renderFrameBuffer);
        resources->renderTextureSize = 1024;
        ASSERT_EQ("", test::MakeFixturePages(*resources));
        device->SetFrameBuffer(0);
        // 8 MiB of zeroed memory backs the sequential allocator that the resources, the
        // screenshots and the saves draw from.
        memory.resize(8 * 1024 * 1024, 0);
        allocator.SetBuffer(&memory);
        resources->allocator = &allocator;

        std::strcpy(state().settings.profiles[0].name, "Tester");
        state().settings.activeProfile = 0;
        state().locationInfo.Reset();
        // Index -1 with the Sandbox folder is the own-level location. Its single entry names the
        // files, so that saves land under Sandbox/own3.
        state().locationInfo.index = -1;
        std::strcpy(state().locationInfo.folder, "Sandbox");
        std::strcpy(state().locationInfo.name, "My levels");
        state().locationInfo.count = 1;
        std::strcpy(state().locationInfo.levels[0], FileName);
        StartOwnLevel(*OwnLevelWithBillboard());
    }

    void TearDown() override
    {
        gw::DeviceParams::LevelThumbProfile = savedEdge;
        gw::DeviceParams::Platform = savedPlatform;
        // The resources stop pointing at the allocator before it and its memory are destroyed with
        // the fixture.
        resources->allocator = nullptr;
        if (resources->renderFrameBuffer >= 0)
            device->DestroyFrameBuffer(resources->renderFrameBuffer);
        resources->renderTexture.Unload();
        test::UnloadFixturePages(*resources);
        ControllerTest::TearDown();
        // The device's frame buffers go while their context is current.
        device.reset();
        // The resources go after the device and before the context, so each is released while the
        // context is still alive.
        resources.reset();
        egl.reset();
    }

    // The JPEG file decoded as 0xAARRGGBB, top row first.
    std::vector<unsigned> ReadJpeg(const std::string& path, int& w, int& h)
    {
        const std::string bytes = storetest::ReadFile(path);
        io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
        img::ImageReader reader(&in, io::FILEFORMAT_JPG);
        w = reader.surfaceWidth();
        h = reader.surfaceHeight();
        std::vector<unsigned> pixels(static_cast<size_t>(w) * h);
        // The row stride is w * 4 bytes, one unsigned per pixel.
        reader.readSurface(pixels.data(), w * 4, w, h, gr::SurfaceFormat::SURFACE_A8R8G8B8, nullptr,
                           gr::SurfaceFormat());
        return pixels;
    }

    // A screenshot of the render texture, copied.
    std::vector<unsigned> Screenshot(const gw::Rect& rect, float height)
    {
        const gw::ImageData p = gw::ScreenshotUtils::CreateScreenshot(resources->renderFrameBuffer, rect, height,
                                                                      *device, allocator);
        return std::vector<unsigned>(p.pixels, p.pixels + p.width * p.height);
    }

    std::unique_ptr<test::EglTestContext> egl;
    int savedEdge = 0;
    lang::String savedPlatform;
    lang::Array<unsigned char> memory;
    gw::SequentialAllocator allocator;
};

// Compares only the three low bytes, one channel at a time; the top byte is never looked at. For
// example, 0x102030 and 0x10202C differ by 4 in the lowest byte and pass with a tolerance of 12.
bool Near(unsigned a, unsigned b, int tolerance)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

// The first save writes three files named from the location's level entry "own3": the level as
// own3.plist, the thumbnail as own3_175.jpg (the suffix is the thumbnail edge set in SetUp) and,
// from the separate solution save, own3_solution.plist.
TEST_F(EditorSavingTest, TheLevelAndItsThumbnailAreSavedWithTheProfilesName)
{
    ASSERT_TRUE(controller->saveSandboxLevelAndThumb());
    std::unique_ptr<gw::LevelLayout> saved(new gw::LevelLayout());
    ASSERT_TRUE(gw::LevelLayoutUtils::LoadPlist("Sandbox/own3.plist", *saved, 0, false));
    EXPECT_STREQ("Tester", saved->authorName);
    EXPECT_STREQ("Tester", state().levelInfo.authorName);
    EXPECT_EQ(1, CountInLayout(*saved, ItemType::Shelf));

    int w = 0, h = 0;
    const std::vector<unsigned> thumb = ReadJpeg(storetest::Docs("Sandbox/own3_175.jpg"), w, h);
    // The whole 4:3 stage, the edge high, as the chapters' thumbnails.
    ASSERT_EQ(233, w);
    ASSERT_EQ(175, h);
    // The shelf stands in the middle of the level: it crosses the middle
    // column, drawn with its frame's colour.
    const unsigned shelf = test::FrameColour(ShelfFrame, test::ItemsTag) & 0xFFFFFFu;
    // Column 116 is the middle of 233 columns; the alpha byte is masked off on both sides before
    // Near compares them.
    int shelfRows = 0;
    for (int y = 0; y < 175; ++y)
        shelfRows += Near(shelf, thumb[y * w + 116] & 0xFFFFFF, 12) ? 1 : 0;
    EXPECT_GE(shelfRows, 1);
    // No marker or effect: the thumbnail's clear colour fills the top.
    EXPECT_TRUE(Near(0x1A1A4Cu, thumb[5 * w + 116] & 0xFFFFFF, 12)) << std::hex << thumb[5 * w + 116];

    // The solution file.
    ASSERT_TRUE(controller->saveSandboxLevelSolution());
    EXPECT_TRUE(storetest::FileExists(storetest::Docs("Sandbox/own3_solution.plist")));
}

// Each save writes into a ".tmp" name beside its target first. A directory already standing at
// that name makes the write fail, and the target then keeps its earlier bytes.
TEST_F(EditorSavingTest, FailedSavesReportFalseAndKeepTheOldFiles)
{
    ASSERT_TRUE(controller->saveSandboxLevelAndThumb());
    const std::string level = storetest::Docs("Sandbox/own3.plist");
    const std::string thumb = storetest::Docs("Sandbox/own3_175.jpg");
    const std::string levelBytes = storetest::ReadFile(level);
    const std::string thumbBytes = storetest::ReadFile(thumb);
    // Something changes, then the saves cannot write (root may write into a
    // read-only folder, so folders stand where the temporary files go).
    FindKind(ItemType::Shelf)->pos.x = 1.0f;
    // Only the thumbnail's temporary name is blocked here, so the level file is rewritten with the
    // moved shelf while the JPEG stays byte for byte as before.
    ASSERT_EQ(0, ::mkdir((thumb + ".tmp").c_str(), 0777));
    EXPECT_FALSE(controller->saveSandboxLevelAndThumb());
    EXPECT_NE(levelBytes, storetest::ReadFile(level)); // the level itself went through
    EXPECT_EQ(thumbBytes, storetest::ReadFile(thumb));

    // This baseline already holds the shelf at x = 1.0. The later failing saves must leave exactly
    // these bytes.
    const std::string newLevelBytes = storetest::ReadFile(level);
    ASSERT_EQ(0, ::mkdir((level + ".tmp").c_str(), 0777));
    ASSERT_EQ(0, ::mkdir(storetest::Docs("Sandbox/own3_solution.plist.tmp").c_str(), 0777));
    // The shelf is moved again so that a level write that did go through would change the file and
    // be caught below.
    FindKind(ItemType::Shelf)->pos.x = 2.0f;
    EXPECT_FALSE(controller->saveSandboxLevel("own3.plist"));
    EXPECT_FALSE(controller->saveSandboxLevelAndThumb());
    EXPECT_FALSE(controller->saveSandboxLevelSolution());
    EXPECT_EQ(newLevelBytes, storetest::ReadFile(level));
    EXPECT_EQ(thumbBytes, storetest::ReadFile(thumb));
    // No solution save has succeeded in this test, so the blocked one must not leave a solution
    // file behind.
    EXPECT_FALSE(storetest::FileExists(storetest::Docs("Sandbox/own3_solution.plist")));
}

// Each platform row saves, shares publicly and then checks the recorded upload. The picture must
// match the render texture rectangle shifted by that row's offset and differ from the other
// platform's rectangle.
TEST_F(EditorSavingTest, ASharedLevelGoesUpAsSavedWithoutBillboards)
{
    struct Row
    {
        const char* platform;
        float shift;
    };
    const Row rows[] = {{"iphone", 15.0f}, {"ipad", 0.0f}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.platform);
        gw::DeviceParams::Platform = r.platform;
        ASSERT_TRUE(controller->saveSandboxLevelAndThumb());
        // Upload counts add up across the rows, so each row compares against the count it found
        // before sharing.
        const int before = controller->recordedUploads().level.count;
        ASSERT_TRUE(controller->shareLevel(true));
        const gw::RecordedUploads::Upload& up = controller->recordedUploads().level;
        EXPECT_EQ(before + 1, up.count);
        EXPECT_EQ(333, up.pictureHeight);
        // The rectangle's first two values differ by 768 - 122 = 646, and it spans 1024 in the
        // other direction. Scaled to 333 high, the width is 1024 * 333 / 646 = 527 in integer
        // division.
        EXPECT_EQ(1024 * 333 / 646, up.pictureWidth);
        // The layout built from the saved level still has its billboard, but the uploaded copy
        // holds none, while the shelf is kept.
        EXPECT_EQ(0, CountInLayout(up.layout, ItemType::Billboard));
        EXPECT_EQ(1, CountInLayout(up.layout, ItemType::Shelf));
        EXPECT_STREQ("My level", up.title.c_str());
        EXPECT_STREQ("Tester", up.authorName.c_str());
        EXPECT_EQ(0, up.playerId.length());
        EXPECT_TRUE(up.isPublic);
        // The picture is the render texture's picture rectangle, moved up on
        // phones.
        const std::vector<unsigned> expected =
            Screenshot(gw::Rect{768.0f + r.shift, 122.0f + r.shift, 0.0f, 1024.0f}, 333.0f);
        // 15 - shift gives 0 on iphone and 15 on ipad, so this is always the other platform's
        // rectangle.
        const std::vector<unsigned> other =
            Screenshot(gw::Rect{768.0f + 15.0f - r.shift, 122.0f + 15.0f - r.shift, 0.0f, 1024.0f}, 333.0f);
        EXPECT_TRUE(expected == up.pixels);
        EXPECT_FALSE(other == up.pixels);
    }
}

// shareLevel reads the level back from its saved file. When the file is absent or not a level, it
// returns false and records no upload.
TEST_F(EditorSavingTest, AnUnreadableSavedLevelIsNotShared)
{
    // Never saved: nothing to read back.
    EXPECT_FALSE(controller->shareLevel(false));
    EXPECT_EQ(0, controller->recordedUploads().level.count);
    // Saved, then damaged.
    ASSERT_TRUE(controller->saveSandboxLevelAndThumb());
    storetest::WriteFile(storetest::Docs("Sandbox/own3.plist"), "not a level");
    EXPECT_FALSE(controller->shareLevel(false));
    EXPECT_EQ(0, controller->recordedUploads().level.count);
}

// Button 5 in test-run mode starts the simulation. Thirty frames later the ball has fallen below
// 1.5 from its start at 1.6, yet the uploaded solution must still carry the layout from before the
// run.
TEST_F(EditorSavingTest, ASolutionGoesUpWithTheLayoutBeforeTheRun)
{
    controller->setMode(GameMode::TestRun);
    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(gw::GameScreenState::Simulation));
    RunFrames(30);
    ASSERT_LT(FindKind(ItemType::TennisBall)->pos.y, 1.5f);
    // The stars are set directly on the goal state, and the upload is expected to carry this
    // value.
    state().goalState.stars = 2;
    controller->shareSolution();
    const gw::RecordedUploads::Upload& up = controller->recordedUploads().solution;
    ASSERT_EQ(1, up.count);
    // The solution's picture is square, with the same 175 edge as the level thumbnail set in
    // SetUp.
    EXPECT_EQ(175, up.pictureWidth);
    EXPECT_EQ(175, up.pictureHeight);
    EXPECT_EQ(0, CountInLayout(up.layout, ItemType::Billboard));
    // The chapter name and level name come from the location set up in SetUp, "My levels" and
    // entry "own3".
    EXPECT_STREQ("My levels", up.chapterName.c_str());
    EXPECT_STREQ("own3", up.levelName.c_str());
    EXPECT_EQ(2, up.stars);
    bool ballFound = false;
    for (int i = 0; i < up.layout.itemCount; ++i)
        if (up.layout.itemInfos[i].type == ItemType::TennisBall)
        {
            ballFound = true;
            // 1.6 is the ball's position in the level as built, not the fallen one checked above.
            EXPECT_NEAR(1.6f, up.layout.itemInfos[i].center.y, 1e-4f);
        }
    EXPECT_TRUE(ballFound);
}



} // namespace
