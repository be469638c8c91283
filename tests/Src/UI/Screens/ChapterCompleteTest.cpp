// The chapter-complete screens on the headless game, over a game screen
// stand-in, with real progress records and chapter lists of four levels.

#include "LevelListShell.h"

#include <UI/Scenes/ChapterCompleteScene.h>
#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/ComicScene.h>
#include <UI/Views/ComicView.h>
#include <UI/WDResourceProxy.h>

#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Proxy = UI::ResourceProxy;

// Every chapter list in the shell has this many levels. PlayChapter asserts the loaded count
// against it, so the star rows below hold four entries and a chapter's full stars are 3 * 4 = 12.
const int kLevelCount = 4;

// The whole suite shares one game shell, so SetUp must put back everything a test may change: the
// profile on disk, the progress record in memory and the scene stack.
class ChapterComplete : public ::testing::Test
{
protected:
    // Built once for the suite with four chapters of four levels each. TearDownTestSuite deletes
    // it and sets the pointer back to null.
    static void SetUpTestSuite() { shell = new test::LevelListShell({kLevelCount, kLevelCount, kLevelCount, kLevelCount}); }
    static void TearDownTestSuite()
    {
        delete shell;
        shell = nullptr;
    }

    // The table test also calls this by hand at the start of each row, so it must be repeatable.
    // It clears the profile on disk, replaces the in-memory progress, and leaves the main menu as
    // the only scene. A failed ASSERT here ends only SetUp, not the test.
    void SetUp() override
    {
        ASSERT_TRUE(shell->ok());
        shell->clearProfile();
        state().progress = gw::GameProgress();
        shell->manager()->SetRootScene("MainMenuScene");
        // Lets the scene change finish before a test reads the stack.
        shell->settle();
    }

    static gw::GameState& state() { return shell->state(); }
    static UI::SceneManager* manager() { return shell->manager(); }

    /**
     * The way a chapter level is played: the chapter and level lists, the
     * game screen on top; the chapter's levels done with the given stars.
     */
    void PlayChapter(int chapter, const std::vector<int>& stars)
    {
        // The chapter's star total is rebuilt from the rows below instead of being added to a
        // total left by an earlier row.
        state().progress.chapters[chapter].stars = 0;
        manager()->PushScene("ChapterSelectionScene");
        shell->settle();
        // Loads the chapter's list the way a press on its book would. The tests below show that
        // showChapterComplete judges the chapter from state().locationInfo.
        gw::LocationInfoUtils::Load(state().locationInfo, chapter);
        ASSERT_EQ(state().locationInfo.count, kLevelCount);
        manager()->PushScene("LevelSelectionScene");
        shell->settle();
        // A fresh level state, so no status is carried over from the previous chapter played.
        state().locationState = gw::LocationState();
        for (int i = 0; i < kLevelCount; ++i)
        {
            // A star value s >= 0 becomes status Done + s, and -1 or a missing entry leaves the
            // level Open, that is, unsolved. For example {3, 3, 3, -1} gives three levels at Done
            // + 3 and the fourth Open.
            state().locationState.levels[i].status =
                i < static_cast<int>(stars.size()) && stars[i] >= 0 ? gw::LevelStatus::Done + stars[i] : gw::LevelStatus::Open;
            // Only positive values add to the total, so {3, 1, 3, 0} gives 7 and {3, 3, 3, -1}
            // gives 9.
            state().progress.chapters[chapter].stars += i < static_cast<int>(stars.size()) && stars[i] > 0 ? stars[i] : 0;
        }
        // The game group is loaded before GameScene is pushed, so GameHeld() is true until a
        // completion screen covers the game.
        Proxy::Instance()->Load(Proxy::LOADING_GROUP_GAME);
        manager()->PushScene("GameScene");
        shell->settle();
    }

    // Lists the scene names from bottom to top as std::string, so stacks compare directly with
    // vectors of literals.
    static std::vector<std::string> Stack()
    {
        std::vector<std::string> names;
        const lang::Array<UI::Scene*>& stack = manager()->GetSceneStack();
        for (int i = 0; i < stack.size(); ++i)
            names.push_back(stack[i]->GetName().c_str());
        return names;
    }

    // Returns an empty string on an empty stack. Each call to Stack() builds a fresh copy.
    static std::string Top() { return Stack().empty() ? "" : Stack().back(); }

    // Returns null when no scene has that name or the scene is not an S.
    template <class S>
    static S* Scene(const char* name)
    {
        return dynamic_cast<S*>(manager()->GetScene(name));
    }

    // Both completion scenes expose a CompletionView. Any other active scene gives null, so the
    // press helpers fail their ASSERT instead of crashing.
    static UI::CompletionView* TopCompletionView()
    {
        UI::Scene* top = manager()->GetActiveScene();
        if (auto* complete = dynamic_cast<UI::ChapterCompleteScene*>(top))
            return &complete->GetView();
        if (auto* stars = dynamic_cast<UI::ChapterComplete3StarsScene*>(top))
            return &stars->GetView();
        return nullptr;
    }

    // Presses through ButtonPressed with the button's ID, with no tap on the screen. The ASSERT
    // ends only this helper.
    static void PressNext()
    {
        UI::CompletionView* view = TopCompletionView();
        ASSERT_NE(view, nullptr);
        view->ButtonPressed(view->GetNextButton().GetID());
    }

    // Both presses go to the view fetched before the first one, as a double tap would. The second
    // therefore reaches a screen that is already leaving.
    static void PressNextTwice()
    {
        UI::CompletionView* view = TopCompletionView();
        ASSERT_NE(view, nullptr);
        view->ButtonPressed(view->GetNextButton().GetID());
        view->ButtonPressed(view->GetNextButton().GetID());
    }

    /** The progress record on disk (a new record when there is none). */
    static gw::GameProgress Stored()
    {
        gw::GameProgress stored;
        // Reads the active profile's progress file, the file that saves write to.
        gw::SerializationUtils::Load(stored, gw::AppConfig::GameProgressFile, state().settings.activeProfile);
        return stored;
    }

    // True while the chapter-completion group is loaded: unloading that group makes this false in
    // ReleasedScreensAreBuiltAgainOnTheNextLoad.
    static bool SheetHeld() { return Proxy::Instance()->GetSprite("CHAPTER_COMPLETE_NEXT") != nullptr; }
    static bool GameHeld() { return Proxy::Instance()->GetSprite("RESULTS_PANEL") != nullptr; }

    // Static so that SetUpTestSuite can create it before any fixture object exists.
    static test::LevelListShell* shell;
};

test::LevelListShell* ChapterComplete::shell = nullptr;

TEST_F(ChapterComplete, ShowsTheDueScreenOnceAndSavesItsFlagAtOnce)
{
    // Each row gives the stars per level, the two flags before the call, the scene expected on
    // top, and the flags expected after the call.
    const struct
    {
        const char* name;
        std::vector<int> stars; // -1: not solved
        bool completeShown, allStarsShown;
        const char* pushed; // null: nothing
        bool completeAfter, allStarsAfter;
    } rows[] = {
        {"both due", {3, 3, 3, 3}, false, false, "ChapterCompleteScene", true, false},
        {"stars completed later", {3, 3, 3, 3}, true, false, "ChapterComplete3StarsScene", true, true},
        {"solved, stars missing", {3, 1, 3, 0}, false, false, "ChapterCompleteScene", true, false},
        {"both shown", {3, 3, 3, 3}, true, true, nullptr, true, true},
        {"one level unsolved", {3, 3, 3, -1}, false, false, nullptr, false, false},
        {"complete shown, stars missing", {3, 2, 3, 3}, true, false, nullptr, true, false},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Each row needs the fresh profile, progress and stack that SetUp gives a whole test.
        SetUp();
        PlayChapter(1, r.stars);
        // Set after PlayChapter, which leaves both flags as SetUp reset them.
        state().progress.chapters[1].completeShown = r.completeShown;
        state().progress.chapters[1].allStarsShown = r.allStarsShown;
        // The call reports whether it pushed a screen. For "both due" only the complete screen is
        // pushed, and only completeShown becomes true; the all-stars screen waits for Next.
        EXPECT_EQ(UI::showChapterComplete(), r.pushed != nullptr);
        shell->settle();
        // When nothing is due, the game stays on top.
        EXPECT_EQ(Top(), r.pushed ? r.pushed : "GameScene");
        EXPECT_EQ(state().progress.chapters[1].completeShown, r.completeAfter);
        EXPECT_EQ(state().progress.chapters[1].allStarsShown, r.allStarsAfter);
        if (r.pushed)
        {
            // Saved as soon as it was set.
            EXPECT_EQ(Stored().chapters[1].completeShown, r.completeAfter);
            EXPECT_EQ(Stored().chapters[1].allStarsShown, r.allStarsAfter);
            // The screen covers the game, whose group goes.
            EXPECT_FALSE(GameHeld());
            // Asked again at once, nothing more is due.
            const bool again = UI::showChapterComplete();
            // Only "both due" still has the all-stars screen owed after the first call:
            // completeShown is then true, allStarsShown false, and all levels have 3 stars. Every
            // other row expects false.
            const bool bothDue = std::string(r.pushed) == "ChapterCompleteScene" && r.stars == std::vector<int>{3, 3, 3, 3};
            EXPECT_EQ(again, bothDue);
            // Lets a second push, if any, finish before the next row's SetUp.
            shell->settle();
        }
    }
}

TEST_F(ChapterComplete, NextLeavesForTheChapterSelectionThroughTheAllStarsScreen)
{
    // The first chapter: every level with three stars at once.
    PlayChapter(0, {3, 3, 3, 3});
    ASSERT_TRUE(UI::showChapterComplete());
    shell->settle();
    ASSERT_EQ(Top(), "ChapterCompleteScene");
    UI::ChapterCompleteView& complete = Scene<UI::ChapterCompleteScene>("ChapterCompleteScene")->GetView();
    // The picture names the chapter and takes its image's size.
    EXPECT_EQ(complete.GetUnlockedItemsImage().GetImageName(), "CHAPTER_ITEMS_CLASSROOM");
    EXPECT_GT(complete.GetUnlockedItemsImage().GetSize().width, 0.f);
    // rfind with position 0 returns 0 only when the text begins with "Congratulations".
    EXPECT_EQ(std::string(complete.GetCongratulationsLabel().GetText().c_str()).rfind("Congratulations", 0), 0u);

    PressNextTwice(); // the second press, before the screen has gone, does nothing
    shell->settle();
    // The all-stars screen goes on top of the complete screen instead of replacing it, which gives
    // six scenes.
    ASSERT_EQ(Top(), "ChapterComplete3StarsScene");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene", "LevelSelectionScene",
                                                  "GameScene", "ChapterCompleteScene", "ChapterComplete3StarsScene"}));
    // Saved when the screen is pushed, before anyone presses Next on it.
    EXPECT_TRUE(Stored().chapters[0].allStarsShown);

    PressNextTwice();
    shell->settle();
    // The first chapter's end comic over the chapter selection; the page moved on to the next chapter.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene", "ComicScene"}));
    EXPECT_EQ(Scene<UI::ChapterSelectionScene>("ChapterSelectionScene")->GetView().GetPageDots().GetActivePage(), 1);
    // Both congratulation screens are released once the chapter selection is active again.
    EXPECT_TRUE(SheetHeld());
    manager()->PopScene();
    shell->settle();
    EXPECT_FALSE(SheetHeld());
    EXPECT_FALSE(Scene<UI::ChapterCompleteScene>("ChapterCompleteScene")->IsInitialized());
}

TEST_F(ChapterComplete, LaterChaptersShowNoComicAndABackKeyActsAsNext)
{
    // Four solved levels with 3 + 3 + 3 + 2 = 11 stars: the complete screen is due, the all-stars
    // screen is not.
    PlayChapter(2, {3, 3, 3, 2});
    ASSERT_TRUE(UI::showChapterComplete());
    shell->settle();
    ASSERT_EQ(Top(), "ChapterCompleteScene");
    UI::Event key;
    key.kind = UI::Event::KIND_KEY;
    key.key = UI::BACK_KEY_A;
    UI::CompletionView* view = TopCompletionView();
    ASSERT_NE(view, nullptr);
    // The back key is taken and acts as Next.
    EXPECT_TRUE(view->KeyDown(key));
    EXPECT_TRUE(view->KeyDown(key)); // taken, and does nothing more
    shell->settle();
    // With no full stars and no comic for chapter 2, Next returns straight to the chapter
    // selection.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene"}));
    EXPECT_FALSE(state().progress.chapters[2].allStarsShown);
    EXPECT_FALSE(SheetHeld());
    EXPECT_FALSE(GameHeld());
    UI::Event other = key;
    other.key = 1;
    // Rebuilds the released screen so that its view can be asked about another key.
    Proxy::Instance()->Load(Proxy::LOADING_GROUP_CHAPTER_COMPLETION);
    // A key other than back is not taken.
    EXPECT_FALSE(Scene<UI::ChapterCompleteScene>("ChapterCompleteScene")->GetView().KeyDown(other));
}

TEST_F(ChapterComplete, ReleasedScreensAreBuiltAgainOnTheNextLoad)
{
    PlayChapter(3, {3, 3, 3, 3});
    ASSERT_TRUE(UI::showChapterComplete());
    shell->settle();
    UI::ChapterCompleteScene* scene = Scene<UI::ChapterCompleteScene>("ChapterCompleteScene");
    ASSERT_TRUE(scene->IsInitialized());
    // Five subviews before and after the reload, so a rebuild does not add a second set.
    EXPECT_EQ(scene->GetView().GetSubviews().size(), 5);
    Proxy::Instance()->Unload(Proxy::LOADING_GROUP_CHAPTER_COMPLETION);
    // Unloading the group releases the scene along with its sprites.
    EXPECT_FALSE(scene->IsInitialized());
    EXPECT_FALSE(SheetHeld());
    Proxy::Instance()->Load(Proxy::LOADING_GROUP_CHAPTER_COMPLETION);
    EXPECT_TRUE(scene->IsInitialized());
    EXPECT_TRUE(SheetHeld());
    EXPECT_EQ(scene->GetView().GetSubviews().size(), 5);
    EXPECT_EQ(Scene<UI::ChapterComplete3StarsScene>("ChapterComplete3StarsScene")->GetView().GetSubviews().size(), 5);
}

TEST_F(ChapterComplete, ASaveFailureStillShowsEachScreenOnceAndKeepsTheOldFile)
{
    // While this helper lives, saves to the profile fail, and the file keeps the text checked at
    // the end.
    test::UnwritableProfile unwritable(*shell);
    PlayChapter(0, {3, 3, 3, 3});
    state().locationState.finished = true; // no comic here
    ASSERT_TRUE(UI::showChapterComplete());
    shell->settle();
    PressNext();
    shell->settle();
    ASSERT_EQ(Top(), "ChapterComplete3StarsScene");
    // Both flags are still set in memory even though neither could be saved.
    EXPECT_TRUE(state().progress.chapters[0].completeShown);
    EXPECT_TRUE(state().progress.chapters[0].allStarsShown);
    PressNext();
    shell->settle();
    // With the chapter finished and no comic, Next returns to the chapter selection.
    EXPECT_EQ(Top(), "ChapterSelectionScene");
    // The chapter selection looked through the chapter lists: the chapter again, as a level of it would load it.
    gw::LocationInfoUtils::Load(state().locationInfo, 0);
    // The in-memory flags, not the file, keep both screens from showing a second time.
    EXPECT_FALSE(UI::showChapterComplete());
    EXPECT_EQ(unwritable.text(), "old");
}

TEST_F(ChapterComplete, OutsideTheChaptersNothingIsDue)
{
    state().locationInfo.Reset();
    // A negative index stands for no chapter.
    state().locationInfo.index = -1;
    EXPECT_FALSE(UI::showChapterComplete());
    // A chapter list that could not be read has no levels: no congratulations.
    state().locationInfo.index = 0;
    state().locationInfo.count = 0;
    EXPECT_FALSE(UI::showChapterComplete());
    // Nothing is marked as shown when nothing is due.
    EXPECT_FALSE(state().progress.chapters[0].completeShown);
}

TEST_F(ChapterComplete, FinishingTheFirstChapterEndToEnd)
{
    PlayChapter(0, {3, 3, 3, 3});
    // Full stars: 3 * 4 = 12.
    state().progress.chapters[0].stars = 3 * kLevelCount;
    // What the results view's forward button asks for.
    ASSERT_TRUE(UI::showChapterComplete());
    shell->settle();
    ASSERT_EQ(Top(), "ChapterCompleteScene");
    shell->capture();
    ASSERT_TRUE(shell->shell().saveCapture("ChapterComplete_complete.png"));
    // Taps the Next button's centre through the shell's touch input instead of calling
    // ButtonPressed.
    shell->tap(test::LevelListShell::centreOf(TopCompletionView()->GetNextButton()).x,
               test::LevelListShell::centreOf(TopCompletionView()->GetNextButton()).y);
    shell->settle();
    ASSERT_EQ(Top(), "ChapterComplete3StarsScene");
    shell->capture();
    ASSERT_TRUE(shell->shell().saveCapture("ChapterComplete_allstars.png"));
    const UIPoint next = test::LevelListShell::centreOf(TopCompletionView()->GetNextButton());
    shell->tap(next.x, next.y);
    shell->settle();
    ASSERT_EQ(Top(), "ComicScene");
    UI::ComicView* comic = Scene<UI::ComicScene>("ComicScene")->GetComicView();
    ASSERT_NE(comic, nullptr);
    // One tap at the screen's middle for each comic frame.
    for (int i = 0; i < comic->GetFrameCount(); ++i)
        shell->tap(512, 384);
    // Two more frames let the last reveal finish before the count is checked.
    shell->frames(2);
    EXPECT_EQ(comic->GetRevealedCount(), comic->GetFrameCount());
    shell->capture();
    ASSERT_TRUE(shell->shell().saveCapture("ChapterComplete_comic.png"));
    // A further tap makes the comic's Next button visible; the ASSERT below needs it shown.
    shell->tap(512, 384);
    ASSERT_TRUE(comic->GetNextButton().IsVisible());
    const UIPoint close = test::LevelListShell::centreOf(comic->GetNextButton());
    shell->tap(close.x, close.y);
    shell->settle();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"MainMenuScene", "ChapterSelectionScene"}));
    // The chapter selection has turned to the next chapter's page.
    EXPECT_EQ(Scene<UI::ChapterSelectionScene>("ChapterSelectionScene")->GetView().GetPageDots().GetActivePage(), 1);

    // On disk: both flags and the chapter "Finished"; read back as a restarted program would, nothing is due.
    EXPECT_TRUE(Stored().chapters[0].completeShown);
    EXPECT_TRUE(Stored().chapters[0].allStarsShown);
    // Progress, the chapter list and its level state are read back from disk, as after a restart.
    state().progress = Stored();
    gw::LocationInfoUtils::Load(state().locationInfo, 0);
    gw::LocationStateUtils::Load(state().locationState, state().locationInfo, state().settings.activeProfile);
    EXPECT_TRUE(state().locationState.finished);
    EXPECT_FALSE(UI::showChapterComplete());
    // The first chapter's end comic is not owed again either.
    EXPECT_FALSE(UI::showChapterComic(UI::ChapterComicType::END_COMIC));
}

} // namespace
