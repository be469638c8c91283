// The chapter selection on the headless game with real progress records.

#include "LevelListShell.h"

#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/LevelSelectionScene.h>
#include <UI/WDResourceProxy.h>

#include <Sharing/SharingManager.h>

#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>
#include <lang/Format.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace
{

using UI::ChapterSelectionView;

class ChapterSelection : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { shell = new test::LevelListShell({20, 20, 8, 4}); }
    static void TearDownTestSuite()
    {
        delete shell;
        shell = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(shell->ok());
        scene = dynamic_cast<UI::ChapterSelectionScene*>(shell->manager()->GetScene("ChapterSelectionScene"));
        ASSERT_NE(scene, nullptr);
        shell->state().progress = gw::GameProgress();
        // The suite shares one game: no featured list or progress is left
        // from an earlier test (the featured screen stores its progress as
        // visited).
        std::filesystem::remove(std::filesystem::path(shell->appData()) / gw::AppConfig::FeaturedDir /
                                "0_Location.plist");
        std::filesystem::remove(shell->profileFolder() / (std::string(gw::AppConfig::FeaturedDir) + ".plist"));
        shell->manager()->SetRootScene("MainMenuScene");
        shell->settle();
    }
    ChapterSelectionView& view() { return scene->GetView(); }
    void open()
    {
        shell->manager()->PushScene("ChapterSelectionScene");
        shell->settle();
    }

    static test::LevelListShell* shell;
    UI::ChapterSelectionScene* scene = nullptr;
};

test::LevelListShell* ChapterSelection::shell = nullptr;

TEST_F(ChapterSelection, StarsOpenTheChapters)
{
    const struct
    {
        int stars;
        bool open[4];
    } rows[] = {{0, {true, false, false, false}},   {29, {true, false, false, false}}, {30, {true, true, false, false}},
                {74, {true, true, false, false}},   {75, {true, true, true, false}},   {134, {true, true, true, false}},
                {135, {true, true, true, true}}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.stars);
        shell->state().progress = gw::GameProgress();
        // The suite shares one game: no featured list or progress is left
        // from an earlier test (the featured screen stores its progress as
        // visited).
        std::filesystem::remove(std::filesystem::path(shell->appData()) / gw::AppConfig::FeaturedDir /
                                "0_Location.plist");
        std::filesystem::remove(shell->profileFolder() / (std::string(gw::AppConfig::FeaturedDir) + ".plist"));
        shell->state().progress.chapters[0].stars = r.stars;
        view().Refresh();
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(view().IsBookOpen(c), r.open[c]) << c;
        // Books open on the next refresh and never close again.
        EXPECT_EQ(view().GetBook(3).GetState() == UI::Button::BUTTON_STATE_NORMAL, r.open[3]);
        EXPECT_TRUE(view().IsBookOpen(ChapterSelectionView::FeaturedBook));
        EXPECT_TRUE(view().IsBookOpen(ChapterSelectionView::DownloadedBook));
        EXPECT_FALSE(view().IsBookOpen(ChapterSelectionView::OwnLevelsBook));
        EXPECT_EQ(view().GetTotalStarsLabel().GetText(), lang::Format("{0}", r.stars).format());
    }
    shell->state().progress.chapters[0].completeShown = true;
    view().Refresh();
    EXPECT_TRUE(view().IsBookOpen(ChapterSelectionView::OwnLevelsBook));
}

TEST_F(ChapterSelection, BookPressesLoadTheListAndPushTheirScreen)
{
    gw::GameProgress& progress = shell->state().progress;
    progress.chapters[0].stars = 40; // chapter 2 opens, chapter 3 stays shut
    open();
    ASSERT_EQ(shell->manager()->GetActiveScene(), scene);
    const struct
    {
        int book;
        int index;
        const char* pushed;
    } rows[] = {{0, 0, "ComicScene"},  // the first chapter's begin comic, above its level list
                {1, 1, "LevelSelectionScene"},
                {ChapterSelectionView::FeaturedBook, -1, "FeaturedLevelsScene"},
                {ChapterSelectionView::DownloadedBook, -2, "ZorizOvIrozezorirScene"}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.book);
        view().ButtonPressed(view().GetBook(r.book).GetID());
        shell->settle();
        EXPECT_EQ(shell->manager()->GetActiveScene()->GetName(), r.pushed);
        EXPECT_EQ(shell->state().locationInfo.index, r.index);
        if (r.index >= 0)
            EXPECT_EQ(shell->state().locationInfo.count, 20);
        else
            EXPECT_EQ(shell->state().locationInfo.count, 0);
        EXPECT_FALSE(view().CentresOnChapter());
        shell->manager()->PopScenesUntil("ChapterSelectionScene");
        shell->settle();
    }
    // A locked book's press does nothing.
    const int index = shell->state().locationInfo.index;
    view().ButtonPressed(view().GetBook(2).GetID());
    view().ButtonPressed(view().GetBook(ChapterSelectionView::OwnLevelsBook).GetID());
    shell->frames(5);
    EXPECT_EQ(shell->manager()->GetActiveScene(), scene);
    EXPECT_EQ(shell->state().locationInfo.index, index);
}

TEST_F(ChapterSelection, ShowingCentresOnTheFirstChapterWithoutAllStars)
{
    gw::GameProgress& progress = shell->state().progress;
    progress.chapters[0].stars = 60;
    progress.chapters[1].stars = 60;
    view().SetReturningFromGame(false);
    open();
    EXPECT_EQ(view().GetStrip().GetActivePage(), 2);
    // The strip and the total-stars panel have slid onto the screen.
    const UIRect panel = view().GetTotalStarsPanel().GetFrame();
    EXPECT_GT(panel.y, 0.0f);
    EXPECT_LE(panel.y + panel.height, 768.0f);
    EXPECT_EQ(view().GetStrip().GetFrame().x, 0.0f);
    EXPECT_EQ(view().GetChapterStarsLabel().GetText(), "0/24");
    shell->manager()->PopScene();
    shell->settle();

    progress.chapters[2].stars = 24;
    progress.chapters[3].stars = 12;
    view().SetReturningFromGame(false);
    open();
    EXPECT_EQ(view().GetStrip().GetActivePage(), 0);
    shell->manager()->PopScene();
    shell->settle();

    // The main menu's jump to the featured levels is kept.
    progress.chapters[3].stars = 0;
    view().SetReturningFromGame(false);
    shell->manager()->PushScene("ChapterSelectionScene");
    view().ScrollToPage(4);
    shell->settle();
    EXPECT_EQ(view().GetStrip().GetActivePage(), 4);
    EXPECT_FALSE(view().GetChapterStarsLabel().IsVisible());
    EXPECT_TRUE(view().GetInfoText().IsVisible());
    EXPECT_EQ(view().GetInfoText().GetTextKey(), "CHAPTER_INFO_FEATURED");
}

TEST_F(ChapterSelection, BadgeForNewFeaturedLevels)
{
    namespace fs = std::filesystem;
    // No featured list: no badge.
    view().Refresh();
    EXPECT_FALSE(view().GetBadge().IsVisible());

    // A pack under way shows it until the pack ends or fails.
    view().FeaturedLevelDownloadCompleted(nullptr);
    EXPECT_TRUE(view().NeedsRefresh());
    view().Refresh();
    EXPECT_TRUE(view().GetBadge().IsVisible());
    view().FeaturedLevelsPackDownloadFailed(nullptr);
    EXPECT_TRUE(view().NeedsRefresh());
    view().Refresh();
    EXPECT_FALSE(view().GetBadge().IsVisible());

    // Eight featured levels never visited; then visited.
    gw::LocationInfo featured;
    std::snprintf(featured.folder, sizeof featured.folder, "%s", gw::AppConfig::FeaturedDir);
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(featured, lang::Format("featured{0}", i).format().c_str()));
    gw::LocationInfoUtils::Save(featured, gw::AppConfig::FeaturedDir);
    EXPECT_TRUE(view().NewFeaturedLevelsAvailable());
    view().Refresh();
    EXPECT_TRUE(view().GetBadge().IsVisible());
    gw::LocationState visited;
    visited.visited = true;
    gw::LocationStateUtils::Save(visited, featured, shell->state().settings.activeProfile);
    view().Refresh();
    EXPECT_FALSE(view().GetBadge().IsVisible());
}

/** A view's frame on the screen. */
UIRect ChapterScreenFrame(const UI::View& view)
{
    const UIPoint p = view.GetAbsolutePosition();
    const UIRect f = view.GetRealFrame();
    return UIRect(p.x, p.y, f.width, f.height);
}

/** The middle of the strip's tap area at one end. */
UIPoint ChapterStripEnd(UI::ScrollView& strip, bool right)
{
    const UIRect s = ChapterScreenFrame(strip);
    const float half = 0.5f * strip.GetPageControlAreaLength();
    return UIPoint(right ? s.x + s.width - half : s.x + half, s.y + 0.5f * s.height);
}

TEST_F(ChapterSelection, ATapAnywhereOnTheShownBookOpensIt)
{
    gw::GameProgress& progress = shell->state().progress;
    progress.chapters[3].stars = 135;         // every chapter opens
    progress.chapters[0].completeShown = true; // and the own levels
    view().SetReturningFromGame(false);
    open();
    UI::ScrollView& strip = view().GetStrip();
    ASSERT_EQ(strip.GetActivePage(), 0);

    const struct
    {
        int page;
        const char* event;
        const char* pushed;
    } rows[] = {{0, "\"Choose Chapter 1\"", "LevelSelectionScene"},
                {3, "\"Choose Chapter 4\"", "LevelSelectionScene"},
                {5, "\"Choose World of Widgetrons\"", "ZorizOvIrozezorirScene"},
                {6, "\"Choose My Widgetrons\"", "MyWidgetronsScene"}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.page);
        // Taps on the strip's right end turn to the page, one page each, also
        // where the next book's near half shows under the finger.
        while (strip.GetActivePage() < r.page)
        {
            const int before = strip.GetActivePage();
            const UIPoint end = ChapterStripEnd(strip, true);
            shell->tap(end.x, end.y);
            ASSERT_EQ(strip.GetActivePage(), before + 1);
            ASSERT_EQ(shell->manager()->GetActiveScene(), scene);
        }
        // The book's picture as drawn, spine and cover.
        const UIRect book = ChapterScreenFrame(view().GetBook(r.page).GetStateImageView());
        // The book lies whole on the screen, between the strip's tap areas.
        const UIRect shown = ChapterScreenFrame(strip);
        ASSERT_GT(book.x, shown.x + strip.GetPageControlAreaLength());
        ASSERT_LT(book.x + book.width, shown.x + shown.width - strip.GetPageControlAreaLength());
        const float cx = book.x + 0.5f * book.width;
        const float cy = book.y + 0.5f * book.height;
        const UIPoint taps[] = {{book.x + 4.0f, cy},
                                {cx, cy},
                                {cx + 0.25f * book.width, cy + 0.25f * book.height},
                                {book.x + book.width - 4.0f, cy - 0.25f * book.height}};
        for (const UIPoint& tap : taps)
        {
            SCOPED_TRACE(testing::Message() << "tap at " << tap.x << ", " << tap.y);
            const int chosen = shell->analyticsLines(r.event);
            shell->tap(tap.x, tap.y);
            shell->settle();
            EXPECT_EQ(shell->analyticsLines(r.event), chosen + 1);
            EXPECT_NE(shell->manager()->GetActiveScene(), scene);
            // The first chapter's opening comic may come first, above its list.
            const lang::String top = shell->manager()->GetActiveScene()->GetName();
            EXPECT_TRUE(top == r.pushed || (r.page == 0 && top == "ComicScene")) << top.c_str();
            shell->manager()->PopScenesUntil("ChapterSelectionScene");
            shell->settle();
            ASSERT_EQ(shell->manager()->GetActiveScene(), scene);
            ASSERT_EQ(strip.GetActivePage(), r.page);
        }
    }

    // The last page: its right end has no page to turn to, its left end turns back.
    const UIPoint right = ChapterStripEnd(strip, true);
    shell->tap(right.x, right.y);
    EXPECT_EQ(strip.GetActivePage(), 6);
    EXPECT_EQ(shell->manager()->GetActiveScene(), scene);
    const UIPoint left = ChapterStripEnd(strip, false);
    shell->tap(left.x, left.y);
    EXPECT_EQ(strip.GetActivePage(), 5);
}

TEST_F(ChapterSelection, ATapOnALockedBookLeavesItShut)
{
    // A new profile, the menus built again: the own levels are locked.
    shell->clearProfile();
    UI::ResourceProxy::Instance()->Unload(UI::ResourceProxy::LOADING_GROUP_MENUS);
    UI::ResourceProxy::Instance()->Load(UI::ResourceProxy::LOADING_GROUP_MENUS);
    view().SetReturningFromGame(false);
    open();
    UI::ScrollView& strip = view().GetStrip();
    ASSERT_EQ(strip.GetActivePage(), 0);
    for (int page = 1; page <= ChapterSelectionView::OwnLevelsBook; ++page)
    {
        const UIPoint end = ChapterStripEnd(strip, true);
        shell->tap(end.x, end.y);
        ASSERT_EQ(strip.GetActivePage(), page);
    }
    UI::Button& book = view().GetBook(ChapterSelectionView::OwnLevelsBook);
    ASSERT_EQ(book.GetState(), UI::Button::BUTTON_STATE_DISABLED);
    const UIRect frame = ChapterScreenFrame(book.GetStateImageView());
    const int chosenBefore = shell->analyticsLines("\"Choose My Widgetrons\"");
    for (const UIPoint& tap : {UIPoint(frame.x + 0.5f * frame.width, frame.y + 0.5f * frame.height),
                               UIPoint(frame.x + 0.75f * frame.width, frame.y + 0.5f * frame.height)})
    {
        shell->tap(tap.x, tap.y);
        shell->settle();
        // The book keeps its lock, the screen and its page stay.
        EXPECT_EQ(book.GetState(), UI::Button::BUTTON_STATE_DISABLED);
        EXPECT_TRUE(book.GetOverlayView().IsVisible());
        EXPECT_EQ(shell->manager()->GetActiveScene(), scene);
        EXPECT_EQ(strip.GetActivePage(), ChapterSelectionView::OwnLevelsBook);
        EXPECT_EQ(shell->analyticsLines("\"Choose My Widgetrons\""), chosenBefore);
    }
    // Its neighbour, open, is one tap on the strip's left end away and opens by a tap.
    const UIPoint left = ChapterStripEnd(strip, false);
    shell->tap(left.x, left.y);
    ASSERT_EQ(strip.GetActivePage(), ChapterSelectionView::DownloadedBook);
    const int chosen = shell->analyticsLines("\"Choose World of Widgetrons\"");
    const UIRect open = ChapterScreenFrame(view().GetBook(ChapterSelectionView::DownloadedBook).GetStateImageView());
    shell->tap(open.x + 0.75f * open.width, open.y + 0.5f * open.height);
    shell->settle();
    EXPECT_EQ(shell->analyticsLines("\"Choose World of Widgetrons\""), chosen + 1);
    EXPECT_EQ(shell->manager()->GetActiveScene()->GetName(), "ZorizOvIrozezorirScene");
}

TEST_F(ChapterSelection, DamagedProgressFileKeepsTheStarsInMemory)
{
    namespace fs = std::filesystem;
    shell->state().progress.chapters[0].stars = 77;
    const int profile = shell->state().settings.activeProfile;
    const fs::path file = fs::path(shell->appData()) / lang::Format("State/Profile{0}", profile).format().c_str() /
                          gw::AppConfig::GameProgressFile;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << "not a progress file";
    // The menus are built again: the view reads the progress file again.
    UI::ResourceProxy::Instance()->Unload(UI::ResourceProxy::LOADING_GROUP_MENUS);
    UI::ResourceProxy::Instance()->Load(UI::ResourceProxy::LOADING_GROUP_MENUS);
    EXPECT_EQ(shell->state().progress.chapters[0].stars, 77);
    EXPECT_TRUE(fs::exists(file.string() + ".bad"));
    gw::GameProgress saved;
    ASSERT_TRUE(gw::SerializationUtils::Load(saved, gw::AppConfig::GameProgressFile, profile));
    EXPECT_EQ(saved.chapters[0].stars, 77);

    // Without its folder the record cannot be saved: the screen is built all the same.
    fs::remove_all(file.parent_path());
    shell->state().progress.chapters[1].stars = 5;
    UI::ResourceProxy::Instance()->Unload(UI::ResourceProxy::LOADING_GROUP_MENUS);
    UI::ResourceProxy::Instance()->Load(UI::ResourceProxy::LOADING_GROUP_MENUS);
    EXPECT_TRUE(scene->IsInitialized());
    EXPECT_EQ(shell->state().progress.chapters[0].stars, 77);
    EXPECT_EQ(shell->state().progress.chapters[1].stars, 5);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(ChapterSelection, TheViewHearsTheSharingManagerFromInitUntilItIsGone)
{
    SharingManager* sharing = SharingManager::Instance();
    auto listed = [sharing](const SharingManagerDelegate* view) {
        bool found = false;
        sharing->ForEachDelegate(SharingManager::DownloadDelegates,
                                 [&](SharingManagerDelegate& d) { found = found || &d == view; });
        return found;
    };
    std::unique_ptr<ChapterSelectionView> other(new ChapterSelectionView);
    EXPECT_FALSE(listed(other.get()));
    other->Init(UIRect(0, 0, 1024, 768));
    EXPECT_TRUE(listed(other.get()));
    other->Refresh();
    ASSERT_FALSE(other->NeedsRefresh());
    // A pack member arriving on a network thread: flags only, the badge at the next refresh.
    std::thread network([sharing] {
        sharing->ForEachDelegate(SharingManager::DownloadDelegates,
                                 [](SharingManagerDelegate& d) { d.FeaturedLevelDownloadCompleted(nullptr); });
    });
    network.join();
    EXPECT_TRUE(other->NeedsRefresh());
    EXPECT_FALSE(other->GetBadge().IsVisible());
    other->Update(0.0f);
    EXPECT_TRUE(other->GetBadge().IsVisible());
    sharing->ForEachDelegate(SharingManager::DownloadDelegates,
                             [](SharingManagerDelegate& d) { d.FeaturedLevelsPackDownloadFailed(nullptr); });
    other->Update(0.0f);
    EXPECT_FALSE(other->GetBadge().IsVisible());
    const SharingManagerDelegate* gone = other.get();
    other.reset();
    EXPECT_FALSE(listed(gone));
    // The screen's own view is still listed.
    EXPECT_TRUE(listed(&view()));
    shell->frames(2);
}

} // namespace
