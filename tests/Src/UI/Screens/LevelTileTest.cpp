// The level tile built from the generated layout on the headless game.

#include "LevelListShell.h"

#include <UI/CustomUIComponents/LevelSelectorButton.h>
#include <UI/WDResourceProxy.h>

#include <Simulation/DeviceParams.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationState.h>

#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace
{

using UI::LevelSelectorButton;

class LevelTile : public ::testing::Test
{
protected:
    // The shell is created once for the whole suite and shared by every test, so a test that
    // changes a global setting has to put it back before it ends.
    static void SetUpTestSuite() { shell = new test::LevelListShell({20, 20, 8, 96}); }
    static void TearDownTestSuite()
    {
        delete shell;
        shell = nullptr;
    }
    // Each test starts from a default-constructed state, chapter 3's location info and a fresh 204
    // x 276 tile. Nothing shown on a tile carries over from an earlier test.
    void SetUp() override
    {
        // ASSERT in SetUp skips the test body when the shell could not start, so no test runs
        // against a broken game.
        ASSERT_TRUE(shell->ok());
        gw::LocationInfoUtils::Load(info, 3);
        // The tables below use level indices up to 95, which needs all 96 entries of the chapter.
        ASSERT_EQ(info.count, 96);
        tile.reset(new LevelSelectorButton);
        tile->Init(UIRect(0, 0, 204, 276));
    }
    // Releasing the tile here destroys it before the next SetUp builds a new one.
    void TearDown() override { tile.reset(); }

    static test::LevelListShell* shell;
    gw::LocationInfo info;
    gw::LocationState state;
    std::unique_ptr<LevelSelectorButton> tile;
};

test::LevelListShell* LevelTile::shell = nullptr;

TEST_F(LevelTile, ChapterLevelTable)
{
    // One expected tile per level status and played flag. Done + 2 and 7 test values past Done,
    // and 7 also lies past DoneMax, yet it shows the same three stars as DoneMax.
    struct Row
    {
        int status;
        bool played;
        // Expected: empty thumb, normal thumb, number, name, stars shown, full stars, pulse.
        bool thumbEmpty, thumbNormal;
        const char* number;
        bool name, stars;
        int fullStars;
        bool pulse;
    } rows[] = {
        {gw::LevelStatus::Locked, false, true, false, "?", false, false, 0, false},
        {gw::LevelStatus::Open, true, false, true, "6", true, false, 0, false},
        {gw::LevelStatus::Open, false, false, true, "6", true, false, 0, true},
        {gw::LevelStatus::Done, true, false, true, "6", true, true, 0, false},
        {gw::LevelStatus::Done + 2, true, false, true, "6", true, true, 2, false},
        {gw::LevelStatus::DoneMax, true, false, true, "6", true, true, 3, false},
        {7, true, false, true, "6", true, true, 3, false},
    };
    // Every row reuses the same tile and the same level slot, so each Setup must undo what the row
    // before it showed.
    for (const Row& r : rows)
    {
        SCOPED_TRACE(testing::Message() << "status " << r.status << " played " << r.played);
        state.levels[5].status = r.status;
        state.levels[5].played = r.played;
        // Index 5 is shown as "6", so the number label is one-based. A locked level shows "?"
        // instead of its number.
        EXPECT_TRUE(tile->Setup(LevelSelectorButton::TYPE_CHAPTER_LEVEL, 5, state, info));
        EXPECT_EQ(tile->GetType(), LevelSelectorButton::TYPE_CHAPTER_LEVEL);
        EXPECT_EQ(tile->GetLevelIndex(), 5);
        EXPECT_EQ(tile->GetThumbEmpty().IsVisible(), r.thumbEmpty);
        EXPECT_EQ(tile->GetThumbNormal().IsVisible(), r.thumbNormal);
        EXPECT_FALSE(tile->GetThumbSmall().IsVisible());
        EXPECT_FALSE(tile->GetFrameEmpty().IsVisible());
        EXPECT_TRUE(tile->GetFrameNormal().IsVisible());
        EXPECT_FALSE(tile->GetFrameSmall().IsVisible());
        EXPECT_FALSE(tile->GetTrash().IsVisible());
        EXPECT_TRUE(tile->GetNumberLabel().IsVisible());
        EXPECT_EQ(std::string(tile->GetNumberLabel().GetText().c_str()), r.number);
        EXPECT_EQ(tile->GetNameLabel().IsVisible(), r.name);
        // Counts the stars drawn with the full image. For example, status Done + 2 gives two
        // "LEVEL_STAR" images and one other.
        int full = 0;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(tile->GetStar(i).IsVisible(), r.stars);
            full += tile->GetStar(i).GetImageName() == "LEVEL_STAR" ? 1 : 0;
        }
        // The full-star count is only checked when stars are shown, so locked and open rows never
        // compare it.
        if (r.stars)
        {
            EXPECT_EQ(full, r.fullStars);
        }
        // A nonzero animation id means the pulse runs. Only an open level that has not been played
        // pulses.
        EXPECT_EQ(tile->GetPulseAnimation() != 0, r.pulse);
    }
    // The blue of a locked level's empty thumbnail.
    EXPECT_EQ(tile->GetThumbEmpty().GetBackgroundColor(), 0xFF1C639Eu);
}

TEST_F(LevelTile, PanelSpansTheReferencePictureAndABandBelowIt)
{
    // 1024 x 768 without widescreen scaling: C = 1. The thumbnail is 180 x 135,
    // the small one 0.8 of it, the add tile's frame 180 x 135; the tile is 204 wide.
    state.levels[4].status = gw::LevelStatus::Open;
    const struct
    {
        LevelSelectorButton::ButtonType type;
        float width, height, band;
    } rows[] = {{LevelSelectorButton::TYPE_CHAPTER_LEVEL, 180, 135, 0.0272f},
                {LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, 180, 135, 0.0272f},
                {LevelSelectorButton::TYPE_SOLUTION, 180, 135, 0.0544f},
                {LevelSelectorButton::TYPE_SMALL_SOLUTION, 144, 108, 0.0272f},
                {LevelSelectorButton::TYPE_ADD, 180, 135, 0.0272f}};
    for (const auto& r : rows)
    {
        // The add tile takes no level, so it gets index -1. Every other type shows level 4.
        tile->Setup(r.type, r.type == LevelSelectorButton::TYPE_ADD ? -1 : 4, state, info);
        const UIRect panel = tile->GetPanel().GetFrame();
        // The panel is centred in the 204-wide tile. That gives x = 12 for a 180-wide thumbnail
        // and x = 30 for the 144-wide small one.
        EXPECT_NEAR(panel.x, (204 - r.width) * 0.5f, 0.5f) << r.type;
        EXPECT_EQ(panel.y, 0.0f) << r.type;
        EXPECT_NEAR(panel.width, r.width, 0.5f) << r.type;
        // The height is the thumbnail plus a band that is a fraction of the 768-pixel screen
        // height. For a chapter level that is 135 + 20.9 ≈ 155.9; for a solution it is 135 + 41.8
        // ≈ 176.8.
        EXPECT_NEAR(panel.height, r.height + 768 * r.band, 1.0f) << r.type;
    }
}

TEST_F(LevelTile, WidescreenAssetsShrinkTheFramedPartsAndTheBand)
{
    // Saves the global scaling so it can be restored on the last line. The body uses only EXPECT
    // checks, so that line is always reached.
    const float scaling = gw::DeviceParams::AssetScalingForWidescreen;
    gw::DeviceParams::AssetScalingForWidescreen = 1.0f;
    // This tile is initialised after the scaling changes. The fixture's tile was built before the
    // change.
    LevelSelectorButton wide;
    wide.Init(UIRect(0, 0, 204, 276));
    state.levels[4].status = gw::LevelStatus::Open;
    wide.Setup(LevelSelectorButton::TYPE_CHAPTER_LEVEL, 4, state, info);
    // Expected factor for the thumbnail and the number label. The stars and the name label keep
    // scale 1.
    const float C = 0.89f;
    EXPECT_FLOAT_EQ(wide.GetThumbNormal().GetScale(), C);
    EXPECT_FLOAT_EQ(wide.GetNumberLabel().GetScale(), C);
    EXPECT_FLOAT_EQ(wide.GetStar(0).GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(wide.GetNameLabel().GetScale(), 1.0f);
    const UIRect panel = wide.GetPanel().GetFrame();
    // The reference is the thumbnail as drawn: its scaled size in whole pixels.
    EXPECT_EQ(panel.width, std::ceil(180 * C));
    // For example, the width is ceil(160.2) = 161 and the height is ceil(120.15) + 18.6 ≈ 139.6.
    EXPECT_NEAR(panel.height, std::ceil(135 * C) + 768 * 0.0272f * C, 0.5f);
    // The pulse grows the number to 110 % of its smaller base scale.
    shell->frames(20);
    // Upper bound 1.1 × 0.89 = 0.979, plus a little slack for float rounding.
    EXPECT_LE(wide.GetNumberLabel().GetScale(), 1.1f * C + 1e-4f);
    wide.Setup(LevelSelectorButton::TYPE_EMPTY, -1, state, info);
    gw::DeviceParams::AssetScalingForWidescreen = scaling;
}

TEST_F(LevelTile, PulseRunsStepAfterStepUntilTheNextSetup)
{
    state.levels[2].status = gw::LevelStatus::Open;
    tile->Setup(LevelSelectorButton::TYPE_CHAPTER_LEVEL, 2, state, info);
    // The id of the pulse's current step. Zero would mean no pulse.
    const int first = tile->GetPulseAnimation();
    ASSERT_NE(first, 0);
    shell->frames(20); // past the first 0.25 s step
    EXPECT_NE(tile->GetPulseAnimation(), 0);
    // A different nonzero id after the first step shows that the pulse continues as a new step,
    // not as the same animation.
    EXPECT_NE(tile->GetPulseAnimation(), first);
    state.levels[2].played = true;
    tile->Setup(LevelSelectorButton::TYPE_CHAPTER_LEVEL, 2, state, info);
    // A Setup that no longer calls for a pulse leaves no animation running.
    EXPECT_EQ(tile->GetPulseAnimation(), 0);
}

TEST_F(LevelTile, FrameVariantsFollowTheTableAndTheGeneratorsNeverRepeat)
{
    state.levels[0].status = state.levels[1].status = state.levels[95].status = gw::LevelStatus::Open;
    const struct
    {
        int index;
        const char* frame;
    } tiles[] = {{0, "LEVEL_FRAME_3"}, {1, "LEVEL_FRAME_1"}, {95, "LEVEL_FRAME_4"}};
    for (const auto& t : tiles)
    {
        tile->Setup(LevelSelectorButton::TYPE_CHAPTER_LEVEL, t.index, state, info);
        EXPECT_EQ(std::string(tile->GetFrameNormal().GetImageName().c_str()), t.frame) << t.index;
    }
    // Starting from 0, which no valid id equals, leaves the first draw unconstrained.
    int last = 0, lastSmall = 0;
    std::set<int> seen, seenSmall;
    // Fifty draws from each generator. Consecutive ids must differ, stay in range (1–4 for normal,
    // 1–3 for small) and between them cover every value.
    for (int i = 0; i < 50; ++i)
    {
        const int v = LevelSelectorButton::GetFrameId();
        const int s = LevelSelectorButton::GetFrameIdSmall();
        EXPECT_NE(v, last);
        EXPECT_NE(s, lastSmall);
        EXPECT_TRUE(v >= 1 && v <= 4) << v;
        EXPECT_TRUE(s >= 1 && s <= 3) << s;
        seen.insert(v);
        seenSmall.insert(s);
        last = v;
        lastSmall = s;
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(seenSmall.size(), 3u);
}

TEST_F(LevelTile, TrashCanOnlyOnPlayerLevelsAndThumbnailsIgnoredByEmptyTiles)
{
    state.levels[4].status = gw::LevelStatus::Done + 2;
    const struct
    {
        LevelSelectorButton::ButtonType type;
        bool trash;
    } rows[] = {{LevelSelectorButton::TYPE_EMPTY, false},          {LevelSelectorButton::TYPE_CHAPTER_LEVEL, false},
                {LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, true}, {LevelSelectorButton::TYPE_SOLUTION, false},
                {LevelSelectorButton::TYPE_SMALL_SOLUTION, false},  {LevelSelectorButton::TYPE_ADD, false}};
    for (const auto& r : rows)
    {
        // Empty and add tiles get index -1; the other types show level 4, which holds two stars.
        tile->Setup(r.type, r.type == LevelSelectorButton::TYPE_EMPTY || r.type == LevelSelectorButton::TYPE_ADD ? -1 : 4,
                    state, info);
        // Turning the trash can on and off for each type shows that only a downloaded level can
        // show it, and that hiding it always works.
        tile->SetTrashCanVisible(true);
        EXPECT_EQ(tile->GetTrash().IsVisible(), r.trash) << r.type;
        tile->SetTrashCanVisible(false);
        EXPECT_FALSE(tile->GetTrash().IsVisible());
    }
    // A downloaded level with two stars: two full, one empty.
    tile->Setup(LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, 4, state, info);
    EXPECT_EQ(tile->GetStar(1).GetImageName(), "LEVEL_STAR");
    EXPECT_EQ(tile->GetStar(2).GetImageName(), "LEVEL_STAR_EMPTY");

    // An own level whose file is missing leaves an empty tile; its trash can stays hidden.
    EXPECT_FALSE(tile->Setup(LevelSelectorButton::TYPE_OWN_LEVEL, 4, state, info));
    EXPECT_EQ(tile->GetType(), LevelSelectorButton::TYPE_EMPTY);
    EXPECT_EQ(tile->GetLevelIndex(), -1);
    tile->SetTrashCanVisible(true);
    EXPECT_FALSE(tile->GetTrash().IsVisible());

    // Empty and add tiles ignore SetThumbImage: the thumbnail name stays as it was and the normal
    // thumbnail has no image.
    for (LevelSelectorButton::ButtonType type : {LevelSelectorButton::TYPE_EMPTY, LevelSelectorButton::TYPE_ADD})
    {
        tile->Setup(type, -1, state, info);
        const lang::String before = tile->GetThumbName();
        tile->SetThumbImage("c3_level4");
        EXPECT_EQ(tile->GetThumbName(), before);
        EXPECT_EQ(tile->GetThumbNormal().GetImageName(), "");
    }
    // A small solution without a file shows the small default thumbnail.
    tile->Setup(LevelSelectorButton::TYPE_SMALL_SOLUTION, 4, state, info);
    tile->SetThumbImage("Solutions/none.jpg");
    EXPECT_EQ(tile->GetThumbSmall().GetImageName(), "DEFAULT_THUMBNAIL_SMALL");
    EXPECT_EQ(tile->GetThumbNormal().GetImageName(), "");
}

using Bytes = std::vector<unsigned char>;

// Encodes a w x h image of one opaque ARGB colour as a JPEG at quality 90 and copies the stream's
// bytes out.
Bytes ColourJpeg(int w, int h)
{
    std::vector<uint32_t> px(static_cast<size_t>(w * h), 0xFF3080C0u);
    io::ByteArrayOutputStream out;
    img::ImageWriter::writeJPG(&out, px.data(), w, h, gr::SurfaceFormat::SURFACE_A8R8G8B8, 90);
    return Bytes(out.buffer().data(), out.buffer().data() + out.buffer().size());
}

// The same one-colour image as ColourJpeg, encoded as a PNG.
Bytes ColourPng(int w, int h)
{
    std::vector<uint32_t> px(static_cast<size_t>(w * h), 0xFF3080C0u);
    io::ByteArrayOutputStream out;
    img::ImageWriter::writePNG(&out, px.data(), w, h, gr::SurfaceFormat::SURFACE_A8R8G8B8);
    return Bytes(out.buffer().data(), out.buffer().data() + out.buffer().size());
}

/** A greyscale JPEG of the image readers' seeds. */
Bytes GreyJpeg()
{
    // Reads the whole file as bytes. A file that can't be opened gives an empty vector.
    std::ifstream in(std::string(ZO_TEST_DATA_DIR) + "/fuzz/jpeg_reader/grey.jpg", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Keeps the first size bytes. The tests call it only to shorten a file.
Bytes Cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

/** A JPEG whose frame header claims the given size over its real pixels. */
Bytes ClaimedJpeg(int side)
{
    // Looks for the baseline frame marker FF C0 after the start-of-image bytes. The 2-byte length
    // and 1-byte precision follow it, then height and width as big-endian 16-bit values at offsets
    // 5–6 and 7–8. The bound i + 8 keeps every write inside the buffer, and the bytes stay as
    // encoded if no marker is found.
    Bytes bytes = ColourJpeg(16, 16);
    for (size_t i = 2; i + 8 < bytes.size(); ++i)
    {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0)
        {
            bytes[i + 5] = static_cast<unsigned char>(side >> 8);
            bytes[i + 6] = static_cast<unsigned char>(side);
            bytes[i + 7] = static_cast<unsigned char>(side >> 8);
            bytes[i + 8] = static_cast<unsigned char>(side);
            break;
        }
    }
    return bytes;
}

/** A PNG whose header chunk claims the given size. */
Bytes ClaimedPng(int side)
{
    // After the 8-byte signature and the IHDR chunk's length and type, width and height are
    // big-endian 32-bit values at offsets 16 and 20. Both are set to side.
    Bytes bytes = ColourPng(16, 16);
    for (int i = 0; i < 4; ++i)
    {
        bytes[16 + i] = static_cast<unsigned char>(side >> (24 - 8 * i));
        bytes[20 + i] = static_cast<unsigned char>(side >> (24 - 8 * i));
    }
    return bytes;
}

TEST_F(LevelTile, ThumbnailsOfTheApplicationDataAndTheirBadFiles)
{
    const struct
    {
        const char* file;
        Bytes bytes;
        bool shown;
    } rows[] = {
        {"good.jpg", ColourJpeg(64, 48), true},
        {"empty.jpg", Bytes(), false},
        {"cut.jpg", Cut(ColourJpeg(64, 48), 40), false},
        {"grey.jpg", GreyJpeg(), false},
        {"png-named.jpg", ColourPng(64, 48), false},
        {"huge.jpg", ClaimedJpeg(60000), false},
        {"huge.png", ClaimedPng(60000), false},
        {"over.jpg", ClaimedJpeg(1025), false},
    };
    // One star, so the downloaded tile has a real status to show.
    state.levels[7].status = gw::LevelStatus::Done + 1;
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.file);
        const std::string name = std::string("Downloaded/") + r.file;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before Setup and SetThumbImage read it.
        std::ofstream(shell->appData() + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
        tile->Setup(LevelSelectorButton::TYPE_DOWNLOADED_LEVEL, 7, state, info);
        tile->SetThumbImage(name.c_str());
        UI::ResourceProxy* proxy = UI::ResourceProxy::Instance();
        // Only the well-formed JPEG becomes a sprite. Every other file, empty, cut, greyscale, PNG
        // under a .jpg name or claiming an oversized frame, falls back to "DEFAULT_THUMBNAIL".
        EXPECT_EQ(proxy->GetSprite(name.c_str()) != nullptr, r.shown);
        EXPECT_EQ(std::string(tile->GetThumbNormal().GetImageName().c_str()), r.shown ? name : "DEFAULT_THUMBNAIL");
        EXPECT_EQ(std::string(tile->GetThumbName().c_str()), r.shown ? name : "DEFAULT_THUMBNAIL");
        EXPECT_EQ(tile->GetThumbNormal().GetDrawMode(), UI::IMAGE_VIEW_DRAW_MODE_FIT);
        shell->frames(1); // drawn without fault
        // An empty tile lets a held thumbnail go.
        tile->Setup(LevelSelectorButton::TYPE_EMPTY, -1, state, info);
        // Once the empty tile has released it, the resource proxy no longer holds the sprite under
        // that name.
        EXPECT_EQ(proxy->GetSprite(name.c_str()), nullptr);
        EXPECT_EQ(tile->GetThumbName(), "");
        EXPECT_EQ(tile->GetThumbNormal().GetImageName(), "");
    }
}

} // namespace
