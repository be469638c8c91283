// The results over the game screen with the real controller: the star and
// button sequence by stars and improvement, the forward rule, the variant
// of levels outside the chapters, and the chapter's rewards with their save.

#include "GameScreenShell.h"

#include <GameScreen/AudioSystem.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>
#include <UI/Views/LevelCompletedView.h>

#include <filesystem>

namespace
{

namespace fs = std::filesystem;

class LevelResultsTest : public test::GameScreenShell
{
protected:
    /** Star sounds requested since the audio log held `from` requests: their ids in order. */
    std::vector<int> StarSounds(int from)
    {
        const gw::AudioSystem& audio = *app->getAudioSystem();
        std::vector<int> ids;
        for (int back = audio.requestCount - from - 1; back >= 0; --back)
            if (const gw::SoundRequest* r = audio.recentRequest(back))
                if (r->id >= 68 && r->id <= 70)
                {
                    ids.push_back(r->id);
                    EXPECT_FLOAT_EQ(r->volume, 0.5f * audio.volume);
                }
        return ids;
    }

    /** Seconds from the panel's appearance to the first frame the predicate holds (-1: never within 3 s). */
    template <typename F>
    float TimeUntil(F holds)
    {
        for (int i = 0; i <= 64 * 3; ++i)
        {
            if (holds())
                return i * dt;
            Step();
        }
        return -1.0f;
    }

    /** Shows the results for a number of stars; steps until the hero has landed and the panel shows. */
    void ShowResults(int stars, bool improved)
    {
        Results().Hide(true);
        State().goalState.stars = stars;
        Results().SetLevelImproved(improved);
        Results().Show(true);
        EXPECT_TRUE(Results().IsHeroAnimating());
        EXPECT_FALSE(Results().GetMenuButton().IsVisible());
        // The hero holds about 1.0 s, then flies for 0.3 s.
        StepFor(1.2f);
        EXPECT_TRUE(Results().IsHeroAnimating());
        for (int i = 0; i < 64 && Results().IsHeroAnimating(); ++i)
            Step();
        ASSERT_FALSE(Results().IsHeroAnimating());
        EXPECT_EQ(Results().GetResultPanel().GetAlpha(), 1.0f);
    }

    fs::path ProgressFile()
    {
        return fs::path(appData) / "State" / ("Profile" + std::to_string(State().settings.activeProfile)) /
               gw::AppConfig::GameProgressFile;
    }

    /** Every level of the chapter done with the stars given, the current one the last. */
    void SolveChapter(int stars)
    {
        for (int i = 0; i < State().locationInfo.count; ++i)
            State().locationState.levels[i].status = gw::LevelStatus::Done + stars;
        State().locationState.currentLevel = State().locationInfo.count - 1;
    }


    /** For 0 to 3 stars: the stars, their sounds, the mark and the buttons against their times. */
    void CheckStarSequences(bool improved)
    {
        const float tolerance = 2.5f / 64.0f;
        for (int stars = 0; stars <= 3; ++stars)
        {
            SCOPED_TRACE(testing::Message() << stars << " stars, improved " << improved);
            const int sounds = app->getAudioSystem()->requestCount;
            ShowResults(stars, improved);
            // Stars pop in at 0.4, 0.8 and 1.2 s, each settling 0.1 s later.
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(Results().GetEmptyStar(k).IsVisible()) << k;
            float last = 0.0f;
            for (int k = 0; k < stars; ++k)
            {
                const float at = TimeUntil([&] { return Results().GetStar(k).IsVisible(); }) + last;
                EXPECT_NEAR(at, 0.4f * (k + 1), tolerance) << k;
                EXPECT_FALSE(Results().GetEmptyStar(k).IsVisible()) << k;
                last = at;
            }
            // The buttons pop in after the last earned star settles, at once without stars.
            const float buttons = TimeUntil([&] { return Results().GetMenuButton().IsVisible(); }) + last;
            EXPECT_NEAR(buttons, stars == 0 ? 0.0f : 0.4f * stars + 0.1f, tolerance);
            EXPECT_TRUE(Results().GetRetryButton().IsVisible());
            EXPECT_TRUE(Results().GetForwardButton().IsVisible());
            EXPECT_FALSE(Results().GetMenuWoWButton().IsVisible());
            StepFor(0.5f);
            for (int k = stars; k < 3; ++k)
                EXPECT_FALSE(Results().GetStar(k).IsVisible()) << k;
            // The mark only for three stars on an improved result.
            EXPECT_EQ(Results().GetBestResult().IsVisible(), stars == 3 && improved);
            std::vector<int> expected;
            for (int k = 0; k < stars; ++k)
                expected.push_back(68 + k);
            EXPECT_EQ(StarSounds(sounds), expected);
        }
    }
};

TEST_F(LevelResultsTest, StarsSoundsAndButtonsWithoutImprovement)
{
    PlayFirstLevel();
    WaitActive();
    CheckStarSequences(false);
}

TEST_F(LevelResultsTest, StarsSoundsButtonsAndTheMarkOnAnImprovedResult)
{
    PlayFirstLevel();
    WaitActive();
    CheckStarSequences(true);
}

TEST_F(LevelResultsTest, ForwardRuleAndItsPress)
{
    PlayFirstLevel();
    WaitActive();
    gw::LocationState& chapter = State().locationState;
    const int count = State().locationInfo.count;
    ASSERT_GT(count, 2);
    struct Row
    {
        const char* name;
        int current;
        int nextStatus;  // of the level after the current one
        bool allDone;
        bool nextChapterOpen;
        bool forward;
        const char* why;  // the greyed button's reason
    };
    const Row rows[] = {
        {"next level open", 0, gw::LevelStatus::Open, false, false, true, ""},
        {"next level locked", 3, gw::LevelStatus::Locked, false, false, false, "RESULTS_LOCKED_NEXT_LEVEL"},
        {"last level, next chapter locked, levels left", count - 1, 0, false, false, false,
         "RESULTS_LOCKED_LAST_LEVEL"},
        {"last level, next chapter open", count - 1, 0, false, true, true, ""},
        {"last level, all solved", count - 1, 0, true, false, true, ""},
    };
    for (const Row& row : rows)
    {
        for (int i = 0; i < count; ++i)
            chapter.levels[i].status = row.allDone ? gw::LevelStatus::Done : gw::LevelStatus::Open;
        chapter.levels[0].status = gw::LevelStatus::Done;
        chapter.currentLevel = row.current;
        if (row.current + 1 < count)
            chapter.levels[row.current + 1].status = row.nextStatus;
        State().progress.chapters[1].unlocked = row.nextChapterOpen;
        EXPECT_EQ(UI::LevelCompletedView::CanGoForward(), row.forward) << row.name;
        ShowResults(0, false);
        EXPECT_EQ(Results().GetForwardButton().GetState(),
                  row.forward ? UI::Button::BUTTON_STATE_NORMAL : UI::Button::BUTTON_STATE_DISABLED)
            << row.name;
        if (row.forward)
            continue;
        // A press on the greyed button says why, and goes nowhere.
        const int forwards = Events("Next Chapter Level");
        Click(Results().GetForwardButton());
        UI::MessageDialog& why = Results().GetLockedDialog();
        EXPECT_TRUE(why.IsVisible()) << row.name;
        EXPECT_STREQ(row.why, why.GetMessage().GetTextKey().c_str()) << row.name;
        EXPECT_EQ(forwards, Events("Next Chapter Level")) << row.name;
        Click(why.GetConfirmButton());
        EXPECT_FALSE(why.IsVisible()) << row.name;
        EXPECT_EQ(Stack().back(), "GameScene") << row.name;
    }
    // Forward from the chapter's last level goes back to the chapters through the loading screen.
    State().progress.chapters[0].completeShown = true;
    State().progress.chapters[0].allStarsShown = true;
    SolveChapter(3);
    ShowResults(0, false);
    Results().ButtonPressed(Results().GetForwardButton().GetID());
    EXPECT_EQ(Events("Next Chapter Level"), 1);
    for (int i = 0; i < 300 && Stack().back() != "ChapterSelectionScene"; ++i)
        Step();
    EXPECT_EQ(Stack().back(), "ChapterSelectionScene");
}

TEST_F(LevelResultsTest, LevelsOutsideTheChaptersUseTheWoWButtonsAndNoForward)
{
    PlayFirstLevel();
    WaitActive();
    State().locationInfo.index = -1;
    ShowResults(2, true);
    StepFor(1.0f);
    EXPECT_TRUE(Results().GetMenuWoWButton().IsVisible());
    EXPECT_TRUE(Results().GetRetryWoWButton().IsVisible());
    EXPECT_FALSE(Results().GetMenuButton().IsVisible());
    EXPECT_FALSE(Results().GetRetryButton().IsVisible());
    EXPECT_FALSE(Results().GetForwardButton().IsVisible());
    EXPECT_FALSE(Results().GetSolutionPanel().IsVisible());
    // Retry reports the WoW event with the stars and replays.
    Click(Results().GetRetryWoWButton());
    EXPECT_EQ(Events("Continue WoW Level"), 1);
    EXPECT_EQ(Events("Continue Chapter Level"), 0);
    EXPECT_FALSE(Results().IsVisible());
    bool stars = false;
    for (const std::string& line : analytics)
        stars |= line.find("Continue WoW Level") != std::string::npos && line.find("\"2\"") != std::string::npos;
    EXPECT_TRUE(stars);
    // Keys: swallowed while the hero flies; then back presses the WoW menu, which leaves.
    Results().Hide(true);
    State().goalState.stars = 0;
    Results().Show(true);
    Key(SDLK_ESCAPE);
    EXPECT_TRUE(Results().IsVisible());
    StepFor(1.6f);
    ASSERT_TRUE(Results().GetMenuWoWButton().IsVisible());
    Key(SDLK_ESCAPE);
    StepFor(0.6f);
    EXPECT_EQ(Events("Menu from Result Screen"), 0);
    EXPECT_EQ(Stack().back(), "LevelSelectionScene");
}

TEST_F(LevelResultsTest, RewardsAreSavedOnlyOnAnImprovingCompletionThatFinishesTheChapter)
{
    PlayFirstLevel();
    WaitActive();
    gw::GameProgress& progress = State().progress;
    const fs::path file = ProgressFile();
    struct Row
    {
        const char* name;
        bool improved;
        bool chapterDone;
    };
    for (const Row& row : {Row{"improved, chapter not done", true, false}, Row{"not improved, chapter done", false, true}})
    {
        fs::remove(file);
        SolveChapter(2);
        if (!row.chapterDone)
            State().locationState.levels[1].status = gw::LevelStatus::Open;
        ShowResults(1, row.improved);
        EXPECT_FALSE(progress.items[gw::ItemType::Shelf].unlocked) << row.name;
        EXPECT_FALSE(fs::exists(file)) << row.name;
    }
    // The improving completion of the last level: the rewards, saved before the stars show.
    SolveChapter(2);
    ShowResults(2, true);
    EXPECT_FALSE(Results().GetStar(0).IsVisible());
    EXPECT_TRUE(progress.items[gw::ItemType::Shelf].unlocked);
    EXPECT_TRUE(progress.items[gw::ItemType::Basket].unlocked);
    EXPECT_FALSE(progress.items[gw::ItemType::Book].unlocked);
    gw::GameProgress stored;
    ASSERT_TRUE(gw::SerializationUtils::Load(stored, gw::AppConfig::GameProgressFile, State().settings.activeProfile));
    EXPECT_TRUE(stored.items[gw::ItemType::Shelf].unlocked);
    EXPECT_FALSE(stored.items[gw::ItemType::Book].unlocked);

    // All stars earn one kind more. When the file cannot be replaced the
    // rewards stay in memory, the old file stays and the results go on.
    fs::remove(file);
    fs::create_directories(file / "held");
    SolveChapter(3);
    ShowResults(3, true);
    EXPECT_TRUE(progress.items[gw::ItemType::Book].unlocked);
    EXPECT_TRUE(fs::is_directory(file / "held"));
    StepFor(1.6f);
    EXPECT_TRUE(Results().GetMenuButton().IsVisible());
    EXPECT_TRUE(Results().GetBestResult().IsVisible());
}

} // namespace
