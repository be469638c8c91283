// The level selection: its page rule, and the screens on the headless game.

#include "LevelListShell.h"

#include "support/MainMenuProbes.h"

#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/LevelLoadingScene.h>
#include <UI/Scenes/LevelSelectionScene.h>
#include <UI/Scenes/MainMenuScene.h>
#include <UI/WDResourceProxy.h>

#include <Simulation/GameParams.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>

#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using UI::LevelSelectionView;

// Builds a chapter holding `count` levels named l0, l1, … in order, each add expected to succeed;
// Chapter(0) gives an empty chapter.
gw::LocationInfo Chapter(int count)
{
    gw::LocationInfo info;
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(gw::LocationInfoUtils::AddLevel(info, lang::Format("l{0}", i).format().c_str()));
    return info;
}

// Each row's expected page is LevelToShow's level index divided by the tiles a page, so only the
// page is checked, not the exact level.
TEST(LevelSelectionPageRule, OpensOnTheLevelToPlay)
{
    struct Row
    {
        const char* what;
        int count;
        int played;     // levels 0 to played - 1 were played
        int open;       // levels below open are open (2), the rest locked (1)
        int beyond;     // a status left in the record beyond the level count (0: none)
        bool returning; // coming back from level 17
        // The rows fit eight tiles a page: returning to level 17 gives 17 / 8 = page 2, and all 96
        // levels played gives level 95, so 95 / 8 = page 11.
        int page;
    } rows[] = {
        {"0-9 played, 10 open", 40, 10, 11, 0, false, 1},
        {"10 locked after 9", 40, 10, 10, 0, false, 1},
        {"level 0 never played", 40, 0, 4, 0, false, 0},
        {"back from level 17", 40, 3, 4, 0, true, 2},
        {"all 96 played", 96, 96, 96, 0, false, 11},
        {"all 20 played, open statuses beyond", 20, 20, 20, 2, false, 2},
        {"no levels", 0, 0, 0, 2, false, 0},
        {"no levels, back from a level", 0, 0, 0, 0, true, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.what);
        const gw::LocationInfo info = Chapter(r.count);
        gw::LocationState state;
        // Every one of the MaxLevels slots is filled, not only the first `count`. Slots past the
        // count take the row's `beyond` status and are marked played, so the rule must ignore what
        // lies beyond the chapter.
        for (int i = 0; i < gw::LocationInfo::MaxLevels; ++i)
        {
            state.levels[i].status = i < r.count ? (i < r.open ? gw::LevelStatus::Open : gw::LevelStatus::Locked) : r.beyond;
            state.levels[i].played = i < r.played || i >= r.count;
        }
        // The same current level in every row, so it can only steer the rows that return. With no
        // levels, "back from a level" still expects page 0.
        state.currentLevel = 17;
        EXPECT_EQ(LevelSelectionView::LevelToShow(info, state, r.returning) / LevelSelectionView::TilesPerPage, r.page);
    }
}

class LevelSelection : public ::testing::Test
{
protected:
    // The scene is taken from the shell's registry and checked to be a level selection scene. A
    // failed assert ends the test before any use of the null pointer.
    void SetUp() override
    {
        shell.reset(new test::LevelListShell({20, 0, 8, 4}));
        ASSERT_TRUE(shell->ok());
        scene = dynamic_cast<UI::LevelSelectionScene*>(shell->manager()->GetScene("LevelSelectionScene"));
        ASSERT_NE(scene, nullptr);
    }
    // Resetting the shell ends the headless game; `scene` came from its manager and is not used
    // after this.
    void TearDown() override { shell.reset(); }

    /** The chapter as the chapter selection loads it, then the list pushed. */
    void Enter(int chapter)
    {
        // The chapter info is loaded before the state because the state load takes the info as
        // input. The settle after the push lets the show transition finish.
        gw::GameState& state = shell->state();
        gw::LocationInfoUtils::Load(state.locationInfo, chapter);
        gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
        shell->manager()->PushScene("LevelSelectionScene");
        shell->settle();
    }

    // Returns the top of the scene stack, or null when the stack is empty.
    UI::Scene* Top()
    {
        const lang::Array<UI::Scene*>& stack = shell->manager()->GetSceneStack();
        return stack.size() > 0 ? stack[stack.size() - 1] : nullptr;
    }

    std::unique_ptr<test::LevelListShell> shell;
    UI::LevelSelectionScene* scene = nullptr;
};

TEST_F(LevelSelection, PagesTilesAndTheirFrames)
{
    Enter(1);
    LevelSelectionView& view = scene->GetView();
    // Chapter 1 fits on a single page of dots.
    EXPECT_EQ(view.GetPageDots().GetPageCount(), 1);
    // The list is popped and settled before chapter 0 is entered, so the same view is set up again
    // from a closed state.
    shell->manager()->PopScene();
    shell->settle();

    Enter(0);
    // Twenty levels at eight a page fill pages of 8, 8 and 4 tiles, hence three dots.
    EXPECT_EQ(view.GetPageDots().GetPageCount(), 3);
    // Tiles past the chapter's 20 levels are hidden, and only the four open levels take input.
    for (int i = 0; i < LevelSelectionView::TileCount; ++i)
    {
        const bool level = i < 20;
        EXPECT_EQ(view.GetTile(i).IsVisible(), level) << i;
        // Levels 0 to 3 open on a first start, the rest locked.
        EXPECT_EQ(view.GetTile(i).IsInteractable(), i < 4) << i;
    }
    // A locked tile shows "?", an open one its 1-based number: tile index 3 reads "4".
    EXPECT_EQ(std::string(view.GetTile(4).GetNumberLabel().GetText().c_str()), "?");
    EXPECT_EQ(std::string(view.GetTile(3).GetNumberLabel().GetText().c_str()), "4");
    // Tile 5: page 0, bottom row, second column; tile 8: page 1, top row, first column.
    Containers::DataDictionary* area = UI::ResourceProxy::Instance()->GetSettings(
        "LevelSelectionScene", "LevelSelectionView/SelectorArea/Relative");
    ASSERT_NE(area, nullptr);
    // The selector area's settings are percentages of the native screen, turned here into pixels.
    const float W = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float H = static_cast<float>(gw::GameParams::NativeScreenHeight);
    const float w = area->GetValueFloat("W") * W / 100.0f, h = area->GetValueFloat("H") * H / 100.0f;
    const float X = area->GetValueFloat("X") * W / 100.0f, Y = area->GetValueFloat("Y") * H / 100.0f;
    // Truncates toward zero as an int cast does, matching frame positions placed on whole pixels.
    auto whole = [](float v) { return static_cast<float>(static_cast<int>(v)); };
    // Pages lie side by side one screen width apart. Tile 8 starts page 1 at X + W. Tile 95 is the
    // last of page 11, in the fourth column and bottom row, at X + 3w + 11W.
    const struct
    {
        int tile;
        float x, y;
    } rows[] = {{0, whole(X), whole(Y)}, {5, whole(X + w), whole(Y + h)}, {8, whole(X + W), whole(Y)},
                {95, whole(X + 3 * w + 11 * W), whole(Y + h)}};
    for (const auto& r : rows)
    {
        const UIRect f = view.GetTile(r.tile).GetFrame();
        EXPECT_EQ(f.x, r.x) << r.tile;
        EXPECT_EQ(f.y, r.y) << r.tile;
        // Sizes are compared within half a pixel, positions exactly.
        EXPECT_NEAR(f.width, w, 0.5f) << r.tile;
        EXPECT_NEAR(f.height, h, 0.5f) << r.tile;
    }
}

TEST_F(LevelSelection, ThumbnailsAreHeldOnlyWhileTheListIsShown)
{
    // A bundle thumbnail for level 0 (open) and level 5 (locked).
    std::vector<uint32_t> px(64 * 48, 0xFF40A040u);
    io::ByteArrayOutputStream out;
    img::ImageWriter::writeJPG(&out, px.data(), 64, 48, gr::SurfaceFormat::SURFACE_A8R8G8B8, 90);
    for (const char* level : {"c0_level0", "c0_level5"})
        std::ofstream(shell->bundle() + "/LevelThumbnails_175/" + level + "_175.jpg", std::ios::binary)
            .write(reinterpret_cast<const char*>(out.buffer().data()), out.buffer().size());

    gw::GameState& state = shell->state();
    gw::LocationInfoUtils::Load(state.locationInfo, 0);
    gw::LocationStateUtils::Load(state.locationState, state.locationInfo, state.settings.activeProfile);
    state.locationState.levels[2].status = 7;  // beyond the highest status: three stars
    state.locationState.levels[3].status = -1; // not a status: the tile is left alone
    shell->manager()->PushScene("LevelSelectionScene");
    LevelSelectionView& view = scene->GetView();
    // Set up on the first update, thumbnails once the transition has ended.
    shell->frames(1);
    EXPECT_EQ(view.GetTile(0).GetType(), UI::LevelSelectorButton::TYPE_CHAPTER_LEVEL);
    EXPECT_EQ(UI::ResourceProxy::Instance()->GetSprite("c0_level0"), nullptr);
    EXPECT_FALSE(view.IsInteractable()); // during the 0.3 s show
    // Once the transition ends, sprites load only for open levels. Level 5 is locked and keeps the
    // empty thumbnail, while open level 1 has no file and falls back to the default.
    shell->settle();
    EXPECT_TRUE(view.IsInteractable());
    UI::ResourceProxy* proxy = UI::ResourceProxy::Instance();
    EXPECT_NE(proxy->GetSprite("c0_level0"), nullptr);
    EXPECT_EQ(view.GetTile(0).GetThumbNormal().GetImageName(), "c0_level0");
    EXPECT_EQ(proxy->GetSprite("c0_level5"), nullptr); // locked: the blue empty thumbnail
    EXPECT_TRUE(view.GetTile(5).GetThumbEmpty().IsVisible());
    EXPECT_EQ(view.GetTile(1).GetThumbNormal().GetImageName(), "DEFAULT_THUMBNAIL");
    EXPECT_TRUE(view.GetTile(2).GetStar(2).IsVisible());
    EXPECT_EQ(view.GetTile(2).GetStar(2).GetImageName(), "LEVEL_STAR");
    EXPECT_EQ(view.GetTile(3).GetType(), UI::LevelSelectorButton::TYPE_EMPTY);
    // A level whose file is missing shows its number and no name.
    EXPECT_EQ(view.GetTile(0).GetNumberLabel().GetText(), "1");
    EXPECT_EQ(view.GetTile(0).GetNameLabel().GetText(), "");

    // Leaving the list releases the loaded sprite. Each tile then holds either nothing or the
    // default name.
    shell->manager()->PopScene();
    shell->settle();
    EXPECT_EQ(proxy->GetSprite("c0_level0"), nullptr);
    for (int i = 0; i < LevelSelectionView::TileCount; ++i)
    {
        const lang::String held = view.GetTile(i).GetThumbName();
        EXPECT_TRUE(held == "" || held == "DEFAULT_THUMBNAIL") << i << " " << held.c_str();
    }
}

TEST_F(LevelSelection, ThroughTheScreensToALevel)
{
    // Captured frames go to the directory in ZO_FRAME_DIR when it is set, else to the shell's
    // root.
    const std::string frames = std::getenv("ZO_FRAME_DIR") ? std::getenv("ZO_FRAME_DIR") : shell->root();
    UI::ChapterSelectionScene* chapters =
        dynamic_cast<UI::ChapterSelectionScene*>(shell->manager()->GetScene("ChapterSelectionScene"));
    ASSERT_NE(chapters, nullptr);
    // The progress opens chapter 1: the main menu's play goes to the chapters.
    shell->state().progress.chapters[0].unlocked = true;
    auto* menu = dynamic_cast<UI::MainMenuScene*>(shell->manager()->GetActiveScene());
    ASSERT_NE(menu, nullptr);
    // Sixty frames let the menu's entrance end before the play button's centre is tapped.
    shell->frames(60); // the menu's own entrance
    const UIPoint play = test::LevelListShell::centreOf(menu->GetMainMenuView().GetPlayButton());
    shell->tap(play.x, play.y);
    shell->settle();
    ASSERT_EQ(shell->manager()->GetActiveScene(), chapters);
    UI::ChapterSelectionView& books = chapters->GetView();
    ASSERT_EQ(books.GetStrip().GetActivePage(), 0);
    shell->capture();
    ASSERT_TRUE(shell->shell().saveCapture(frames + "/chapter-selection.png"));

    // Swipe to the locked chapter 2: its press is ignored; back to chapter 1.
    shell->swipe(700, 400, -400);
    EXPECT_EQ(books.GetStrip().GetActivePage(), 1);
    EXPECT_EQ(books.GetPageDots().GetActivePage(), 1);
    EXPECT_EQ(books.GetChapterStarsLabel().GetText(), "0/0"); // chapter 2 has no levels here
    UIPoint book = test::LevelListShell::centreOf(books.GetBook(1));
    {
        // The lock overlay sits on the locked book: the frame shows the lock's own picture there.
        testsupport::Picture screen;
        screen.pixels = shell->capture();
        screen.width = 1024;
        // The height comes from the pixel count: 1024 × 768 pixels give 768 rows.
        screen.height = static_cast<int>(screen.pixels.size() / 1024);
        const UI::View& overlay = books.GetBook(1).GetOverlayView();
        ASSERT_TRUE(overlay.IsVisible());
        const testsupport::BundleSprite lock = testsupport::BundleSprite::Read(ZO_BUNDLE_DIR, "MENU_MENU_COMMON", "COMMON_LOCK");
        ASSERT_TRUE(lock.found);
        const UIPoint at = overlay.GetAbsolutePosition();
        std::vector<testsupport::Probe> probes;
        std::vector<std::string> names;
        // Probes cover the lock sprite at the overlay's rounded position, scaled by the overlay's
        // drawn width over the sprite's width.
        testsupport::AddSpriteProbes(probes, names, lock, "lock", static_cast<int>(std::lround(at.x)),
                                     static_cast<int>(std::lround(at.y)), 2, 0, 0, 1024, 768,
                                     overlay.GetRealFrame().width / static_cast<float>(lock.w));
        // The name pointers are set only after `names` is complete. Growing the vector earlier
        // could move the strings and leave the pointers dangling.
        for (size_t i = 0; i < probes.size(); ++i)
            probes[i].what = names[i].c_str();
        EXPECT_TRUE(testsupport::Shows(screen, probes));
    }
    // A tap on the locked book leaves the chapter selection active.
    shell->tap(book.x, book.y);
    EXPECT_EQ(shell->manager()->GetActiveScene(), chapters);
    shell->swipe(300, 400, 400);
    EXPECT_EQ(books.GetStrip().GetActivePage(), 0);

    book = test::LevelListShell::centreOf(books.GetBook(0));
    shell->tap(book.x, book.y);
    shell->settle();
    // The first visit of the first chapter: its begin comic above the level list.
    ASSERT_EQ(shell->manager()->GetActiveScene()->GetName(), "ComicScene");
    shell->manager()->PopScene();
    shell->settle();
    ASSERT_EQ(shell->manager()->GetActiveScene(), scene);
    LevelSelectionView& view = scene->GetView();

    // A locked tile shows the blue empty thumbnail.
    const std::vector<uint32_t>& px = shell->capture();
    ASSERT_EQ(px.size(), 1024u * 768u);
    ASSERT_TRUE(shell->shell().saveCapture(frames + "/level-selection.png"));
    const UIPoint locked = test::LevelListShell::centreOf(view.GetTile(4).GetThumbEmpty());
    // The pixel at the centre of the locked tile's empty thumbnail, with the alpha byte masked
    // off. Red, green and blue are then each allowed within 8 of the expected blue.
    const uint32_t blue = px[static_cast<int>(locked.y) * 1024 + static_cast<int>(locked.x)] & 0xFFFFFF;
    EXPECT_NEAR(static_cast<int>((blue >> 16) & 0xFF), 0x1C, 8);
    EXPECT_NEAR(static_cast<int>((blue >> 8) & 0xFF), 0x63, 8);
    EXPECT_NEAR(static_cast<int>(blue & 0xFF), 0x9E, 8);

    // Pressing tile 2 leaves the loading screen on top with (1, 1, "").
    const UIPoint tile = test::LevelListShell::centreOf(view.GetTile(1));
    UI::LevelLoadingScene* loading =
        dynamic_cast<UI::LevelLoadingScene*>(shell->manager()->GetScene("LevelLoadingScene"));
    ASSERT_NE(loading, nullptr);
    // Down and up two frames apart make a tap the tile's button accepts.
    shell->mouse(SDL_MOUSEBUTTONDOWN, tile.x, tile.y);
    shell->frames(2);
    shell->mouse(SDL_MOUSEBUTTONUP, tile.x, tile.y);
    // The loading scene may take up to 30 frames to reach the top of the stack.
    for (int i = 0; i < 30 && Top() != loading; ++i)
        shell->frames(1);
    ASSERT_EQ(Top(), loading);
    EXPECT_EQ(loading->GetLoadingLocation(), UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL);
    // The second tile on screen is level index 1.
    EXPECT_EQ(loading->GetLoadingIndex(), 1);
    EXPECT_EQ(loading->GetLoadingName(), "");
    EXPECT_TRUE(view.IsReturningFromGame());
    // Once the game is about to load, no thumbnail sprite of any tile's level stays loaded.
    for (int i = 0; i < LevelSelectionView::TileCount; ++i)
        EXPECT_EQ(UI::ResourceProxy::Instance()->GetSprite(shell->state().locationInfo.levels[i]), nullptr);
}

} // namespace
