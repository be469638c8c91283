// The layout check over the chapter books as a player goes through them, in
// both languages, at the 4:3 and the 16:10 screen: the chapter selection on
// each page with a new profile and again once the first chapter is done, the
// first chapter's level list on each page, its comics, its completion
// screens, and the comics of the other chapters.

#include "LayoutStates.h"

#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>
#include <UI/Scenes/ChapterCompleteScene.h>
#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/ComicScene.h>
#include <UI/Scenes/LevelSelectionScene.h>
#include <UI/Views/ChapterCompleteView.h>
#include <UI/Views/ChapterSelectionView.h>
#include <UI/Views/ComicView.h>
#include <UI/Views/LevelSelectionView.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

UI::ChapterSelectionView& BooksChapterView(test::LayoutShell& shell)
{
    return dynamic_cast<UI::ChapterSelectionScene*>(shell.manager()->GetScene("ChapterSelectionScene"))->GetView();
}

UI::LevelSelectionView& BooksLevelView(test::LayoutShell& shell)
{
    return dynamic_cast<UI::LevelSelectionScene*>(shell.manager()->GetScene("LevelSelectionScene"))->GetView();
}

UI::ComicView* BooksComicView(test::LayoutShell& shell)
{
    auto* scene = dynamic_cast<UI::ComicScene*>(shell.manager()->GetScene("ComicScene"));
    return scene ? scene->GetComicView() : nullptr;
}

UI::CompletionView* BooksCompletionView(test::LayoutShell& shell)
{
    UI::Scene* top = shell.top();
    if (auto* complete = dynamic_cast<UI::ChapterCompleteScene*>(top))
        return &complete->GetView();
    if (auto* stars = dynamic_cast<UI::ChapterComplete3StarsScene*>(top))
        return &stars->GetView();
    return nullptr;
}

std::vector<UI::View*> BooksOnTheStrip(test::LayoutShell& shell)
{
    std::vector<UI::View*> books;
    for (int i = 0; i < UI::ChapterSelectionView::BookCount; ++i)
        books.push_back(&BooksChapterView(shell).GetBook(i));
    return books;
}

std::vector<UI::View*> BooksLevelTiles(test::LayoutShell& shell)
{
    std::vector<UI::View*> tiles;
    for (int i = 0; i < UI::LevelSelectionView::TileCount; ++i)
        tiles.push_back(&BooksLevelView(shell).GetTile(i));
    return tiles;
}

/** Frames until the scenes' transition has ended (the state is then settled once, before its check). */
void BooksAfterTransition(test::LayoutShell& shell)
{
    shell.frames(1);
    for (int i = 0; i < 180 && shell.manager()->IsTransitionRunning(); ++i)
        shell.frames(1);
}

/** The strip of books turned to the page as a tap on its edge turns it: gliding, the dots and texts following. */
void BooksTurnToPage(test::LayoutShell& shell, int page)
{
    BooksChapterView(shell).GetStrip().SetActivePage(page, true);
    shell.settle();
    EXPECT_EQ(BooksChapterView(shell).GetStrip().GetActivePage(), page);
}

/**
 * The first chapter as played so far: levels 0 to 9 solved with 3, 2, 1, 0,
 * 3, ... stars, level 10 open and never played, the rest locked; stored, so
 * that opening the book reads it.
 */
void BooksPlayFirstChapterHalfway(test::LayoutShell& shell)
{
    gw::GameState& state = shell.state();
    gw::LocationInfoUtils::Load(state.locationInfo, 0);
    gw::LocationState chapter;
    int stars = 0;
    for (int i = 0; i < state.locationInfo.count; ++i)
    {
        chapter.levels[i].status = i < 10 ? gw::LevelStatus::Done + (3 - i % 4) : i == 10 ? gw::LevelStatus::Open
                                                                                         : gw::LevelStatus::Locked;
        chapter.levels[i].played = i < 10;
        stars += i < 10 ? 3 - i % 4 : 0;
    }
    gw::LocationStateUtils::Save(chapter, state.locationInfo, state.settings.activeProfile);
    state.progress.chapters[0].stars = stars;
    gw::SerializationUtils::Save(state.progress, gw::AppConfig::GameProgressFile, state.settings.activeProfile);
}

/** Every level of the first chapter solved with three stars, as the results leave it before the menu button. */
void BooksFinishFirstChapter(test::LayoutShell& shell)
{
    gw::GameState& state = shell.state();
    gw::LocationInfoUtils::Load(state.locationInfo, 0);
    for (int i = 0; i < state.locationInfo.count; ++i)
    {
        state.locationState.levels[i].status = gw::LevelStatus::DoneMax;
        state.locationState.levels[i].played = true;
    }
    gw::LocationStateUtils::Save(state.locationState, state.locationInfo, state.settings.activeProfile);
    state.progress.chapters[0].stars = gw::LocationInfoUtils::GetMaxStarCount(state.locationInfo);
    gw::SerializationUtils::Save(state.progress, gw::AppConfig::GameProgressFile, state.settings.activeProfile);
}

/** Every panel of the comic on top shown and its next button up, as taps leave it. */
void BooksRevealComic(test::LayoutShell& shell)
{
    UI::ComicView* comic = BooksComicView(shell);
    ASSERT_NE(comic, nullptr);
    ASSERT_EQ(shell.top()->GetName(), "ComicScene");
    for (int i = 0; i <= comic->GetFrameCount(); ++i)
    {
        comic->ButtonPressed(comic->GetTapArea().GetID());
        shell.frames(2);
    }
    shell.settle();
    EXPECT_EQ(comic->GetRevealedCount(), comic->GetFrameCount());
    EXPECT_TRUE(comic->GetNextButton().IsVisible());
}

/** The comic of a chapter asked for from the chapter selection, every panel shown. */
void BooksShowComic(test::LayoutShell& shell, int chapter, UI::ChapterComicType::Enum type)
{
    gw::GameState& state = shell.state();
    gw::LocationInfoUtils::Load(state.locationInfo, chapter);
    state.locationState = gw::LocationState();
    ASSERT_TRUE(UI::showChapterComic(type));
    BooksAfterTransition(shell);
    BooksRevealComic(shell);
}

/** The comic on top closed by its next button. */
void BooksCloseComic(test::LayoutShell& shell)
{
    UI::ComicView* comic = BooksComicView(shell);
    ASSERT_NE(comic, nullptr);
    comic->ButtonPressed(comic->GetNextButton().GetID());
    BooksAfterTransition(shell);
}

test::LayoutState BooksChapterPage(const std::string& state, int page)
{
    return {"chapter selection", state + ", page " + std::to_string(page + 1),
            [page](test::LayoutShell& shell) { BooksTurnToPage(shell, page); }, BooksOnTheStrip, {}};
}

test::LayoutState BooksLevelPage(int page)
{
    return {"level selection", "first chapter half played, page " + std::to_string(page + 1),
            [page](test::LayoutShell& shell) {
                BooksLevelView(shell).GetStrip().SetActivePage(page, true);
                shell.settle();
                EXPECT_EQ(BooksLevelView(shell).GetPageDots().GetActivePage(), page);
            },
            BooksLevelTiles, {}};
}

test::LayoutState BooksComic(int chapter, UI::ChapterComicType::Enum type)
{
    const bool begin = type == UI::ChapterComicType::BEGIN_COMIC;
    return {"comic", std::string(begin ? "begin" : "end") + " of chapter " + std::to_string(chapter + 1),
            [chapter, type](test::LayoutShell& shell) {
                if (shell.top()->GetName() == "ComicScene")
                    BooksCloseComic(shell);
                BooksShowComic(shell, chapter, type);
            },
            {}, {}};
}

/** The books in the order a player meets them, each state reached from the one before. */
const std::vector<test::LayoutState>& BookStates()
{
    static const std::vector<test::LayoutState> states = [] {
        std::vector<test::LayoutState> s;
        // A new profile: the first chapter, the featured and the downloaded levels open.
        s.push_back({"chapter selection", "new profile, page 1",
                     [](test::LayoutShell& shell) {
                         shell.manager()->SetRootScene("MainMenuScene");
                         shell.manager()->PushScene("ChapterSelectionScene");
                         shell.settle();
                         EXPECT_EQ(BooksChapterView(shell).GetStrip().GetActivePage(), 0);
                     },
                     BooksOnTheStrip, {}});
        for (int page = 1; page < UI::ChapterSelectionView::BookCount; ++page)
            s.push_back(BooksChapterPage("new profile", page));
        // A featured pack arriving: the badge on its book, the new-content dot.
        s.push_back({"chapter selection", "new featured levels arriving, page 5",
                     [](test::LayoutShell& shell) {
                         UI::ChapterSelectionView& chapters = BooksChapterView(shell);
                         chapters.FeaturedLevelDownloadCompleted(nullptr);
                         BooksTurnToPage(shell, UI::ChapterSelectionView::FeaturedBook);
                         EXPECT_TRUE(chapters.GetBadge().IsVisible());
                     },
                     BooksOnTheStrip, {}});
        // The first book opened for the first time: its comic over the level list.
        s.push_back({"comic", "begin of chapter 1",
                     [](test::LayoutShell& shell) {
                         BooksChapterView(shell).FeaturedLevelsPackDownloadCompleted(nullptr);
                         BooksTurnToPage(shell, 0);
                         EXPECT_FALSE(BooksChapterView(shell).GetBadge().IsVisible());
                         BooksPlayFirstChapterHalfway(shell);
                         UI::ChapterSelectionView& chapters = BooksChapterView(shell);
                         chapters.ButtonPressed(chapters.GetBook(0).GetID());
                         BooksAfterTransition(shell);
                         BooksRevealComic(shell);
                     },
                     {}, {}});
        s.push_back({"level selection", "first chapter half played, page 2",
                     [](test::LayoutShell& shell) {
                         BooksCloseComic(shell);
                         shell.settle();
                         ASSERT_EQ(shell.top()->GetName(), "LevelSelectionScene");
                         EXPECT_EQ(BooksLevelView(shell).GetPageDots().GetActivePage(), 1);
                     },
                     BooksLevelTiles, {}});
        s.push_back(BooksLevelPage(0));
        s.push_back(BooksLevelPage(2));
        // The last level solved: the completion screens, then the chapter's end comic.
        s.push_back({"chapter complete", "first chapter",
                     [](test::LayoutShell& shell) {
                         BooksFinishFirstChapter(shell);
                         ASSERT_TRUE(UI::showChapterComplete());
                         shell.settle();
                         ASSERT_EQ(shell.top()->GetName(), "ChapterCompleteScene");
                     },
                     {}, {}});
        s.push_back({"chapter complete", "first chapter, every star",
                     [](test::LayoutShell& shell) {
                         UI::CompletionView* view = BooksCompletionView(shell);
                         ASSERT_NE(view, nullptr);
                         view->ButtonPressed(view->GetNextButton().GetID());
                         shell.settle();
                         ASSERT_EQ(shell.top()->GetName(), "ChapterComplete3StarsScene");
                     },
                     {}, {}});
        s.push_back({"comic", "end of chapter 1",
                     [](test::LayoutShell& shell) {
                         UI::CompletionView* view = BooksCompletionView(shell);
                         ASSERT_NE(view, nullptr);
                         view->ButtonPressed(view->GetNextButton().GetID());
                         BooksAfterTransition(shell);
                         BooksRevealComic(shell);
                     },
                     {}, {}});
        // Back on the books: the second chapter and the own levels open, the last two chapters locked.
        s.push_back({"chapter selection", "first chapter done, page 2",
                     [](test::LayoutShell& shell) {
                         BooksCloseComic(shell);
                         shell.settle();
                         ASSERT_EQ(shell.top()->GetName(), "ChapterSelectionScene");
                         EXPECT_EQ(BooksChapterView(shell).GetStrip().GetActivePage(), 1);
                     },
                     BooksOnTheStrip, {}});
        // The pages whose books changed: the first two chapters, the own levels.
        for (int page : {0, 6})
            s.push_back(BooksChapterPage("first chapter done", page));
        for (int chapter = 1; chapter < 4; ++chapter)
        {
            s.push_back(BooksComic(chapter, UI::ChapterComicType::BEGIN_COMIC));
            s.push_back(BooksComic(chapter, UI::ChapterComicType::END_COMIC));
        }
        return s;
    }();
    return states;
}

template <class Run>
class LayoutOfTheBooks : public ::testing::Test
{
};

TYPED_TEST_SUITE(LayoutOfTheBooks, test::LayoutRuns, test::LayoutRunNames);

TYPED_TEST(LayoutOfTheBooks, EveryStateFits)
{
    test::CheckLayoutStates("books", BookStates(), TypeParam::language(), TypeParam::width, TypeParam::height);
}

} // namespace
