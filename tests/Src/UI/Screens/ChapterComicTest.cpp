// The chapter comics on the headless game with the bundle's comic layouts.

#include "LevelListShell.h"

#include <UI/Scenes/ChapterSelectionScene.h>
#include <UI/Scenes/ComicScene.h>
#include <UI/Views/ComicView.h>
#include <UI/WDResourceProxy.h>

#include <DataDictionary/DataDictionary.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Proxy = UI::ResourceProxy;
namespace ChapterComicType = UI::ChapterComicType;
using UI::ComicView;

class ChapterComic : public ::testing::Test
{
protected:
    // One shell serves the whole suite and is deleted after the last test, so each test's SetUp
    // must clear whatever earlier tests left.
    static void SetUpTestSuite() { shell = new test::LevelListShell({4, 4, 4, 4}); }
    static void TearDownTestSuite()
    {
        delete shell;
        shell = nullptr;
    }

    // Clears the profile and rebuilds the scene stack with the main menu as root and chapter
    // selection on top, then loads chapter 0's progress from the cleared profile.
    void SetUp() override
    {
        ASSERT_TRUE(shell->ok());
        shell->clearProfile();
        shell->manager()->SetRootScene("MainMenuScene");
        shell->manager()->PushScene("ChapterSelectionScene");
        shell->settle();
        EnterChapter(0);
    }

    // Resets the location state before loading, so no flag from the previous chapter survives into
    // the loaded one.
    static void EnterChapter(int chapter)
    {
        gw::LocationInfoUtils::Load(shell->state().locationInfo, chapter);
        shell->state().locationState = gw::LocationState();
        gw::LocationStateUtils::Load(shell->state().locationState, shell->state().locationInfo,
                                     shell->state().settings.activeProfile);
    }

    // Gives null if the scene is not a ComicScene.
    static UI::ComicScene* Comic() { return dynamic_cast<UI::ComicScene*>(shell->manager()->GetScene("ComicScene")); }
    static std::string Top()
    {
        const lang::Array<UI::Scene*>& stack = shell->manager()->GetSceneStack();
        // Gives an empty name on an empty stack instead of indexing past it.
        return stack.size() ? stack[stack.size() - 1]->GetName().c_str() : "";
    }
    static bool Held(const char* sprite) { return Proxy::Instance()->GetSprite(sprite) != nullptr; }
    // A sheet counts as held when its _BG sprite is loaded; the tests use this to check that a
    // closed comic frees its sheets.
    static bool AnyComicSheetHeld()
    {
        for (const char* sheet : {"COMIC_CH1", "COMIC_CH2", "COMIC_CH3", "COMIC_CH4"})
            if (Held((std::string(sheet) + "_BG").c_str()))
                return true;
        return false;
    }

    /** The chapter progress as stored. */
    static gw::LocationState Stored()
    {
        gw::LocationState stored;
        gw::LocationStateUtils::Load(stored, shell->state().locationInfo, shell->state().settings.activeProfile);
        return stored;
    }

    /** A comic view on its own, from a layout entry of frame pictures at the screen's origin. */
    static std::unique_ptr<ComicView> Standalone(int frames, ChapterComicType::Enum type)
    {
        Containers::DataDictionary layout;
        layout.AddValueString("Background", "COMIC_CH1_BG");
        Containers::DataDictionary* list = new Containers::DataDictionary;
        for (int i = 0; i < frames; ++i)
        {
            Containers::DataDictionary* frame = new Containers::DataDictionary;
            frame->AddValueString("Image", "COMIC_CH1_PANEL_1");
            list->AddValueDictionary(std::to_string(i).c_str(), frame);
        }
        layout.AddValueArray("Frames", list);
        std::unique_ptr<ComicView> view(new ComicView);
        view->Init(UIRect(0, 0, 1024, 768), &layout);
        view->SetComicType(type);
        view->Show(false);
        return view;
    }

    // Counts visible frames by adding each frame's IsVisible result as 0 or 1.
    static int Visible(ComicView& view)
    {
        int n = 0;
        for (int i = 0; i < view.GetFrameCount(); ++i)
            n += view.GetFrame(i).IsVisible();
        return n;
    }

    static test::LevelListShell* shell;
};

test::LevelListShell* ChapterComic::shell = nullptr;

TEST_F(ChapterComic, FramesAppearEveryTwoSecondsAndNextASecondAfterTheLast)
{
    // Runs once with a coarse 0.25 s step and once at 60 frames a second, so the timing holds at
    // both rates.
    const float dts[] = {0.25f, 1.f / 60.f};
    for (float dt : dts)
    {
        SCOPED_TRACE(dt);
        std::unique_ptr<ComicView> view = Standalone(3, ChapterComicType::BEGIN_COMIC);
        ASSERT_EQ(view->GetFrameCount(), 3);
        // Three frames are expected at about 2, 4 and 6 s, and the next button about 1 s later, so
        // 10 s of updates covers them all.
        std::vector<float> shown; // times at which each frame became visible, then the next button
        float t = 0.f;
        while (t < 10.f)
        {
            view->Update(dt);
            t += dt;
            // A loop and not a single check, so that two frames turning visible in one update each
            // get a time.
            while (static_cast<int>(shown.size()) < Visible(*view))
                shown.push_back(t);
            // Records the next button only once: after the push the size is 4, so the condition
            // fails from then on.
            if (view->GetNextButton().IsVisible() && shown.size() == 3)
                shown.push_back(t);
        }
        ASSERT_EQ(shown.size(), 4u);
        // Each frame 2 s after the one before; the update that reveals a frame adds no time and the frame
        // shows at the next update, and a sum of dt may fall a step short: a few dt late at most.
        for (int i = 0; i < 3; ++i)
        {
            // With dt = 0.25, the first frame may show at any time from 2.0 s up to 2.75 s and
            // still pass.
            const float wait = shown[i] - (i ? shown[i - 1] : 0.f);
            EXPECT_GE(wait, 2.f - 0.001f) << i;
            EXPECT_LE(wait, 2.f + 3 * dt + 0.001f) << i;
        }
        EXPECT_GE(shown[3] - shown[2], 1.f - 2 * dt);
        EXPECT_LE(shown[3] - shown[2], 1.f + 2 * dt);
    }
}

TEST_F(ChapterComic, TapsRevealAtOnceAndRestartTheWait)
{
    const float dt = 0.25f;
    std::unique_ptr<ComicView> view = Standalone(2, ChapterComicType::BEGIN_COMIC);
    // Four steps of 0.25 s put the clock 1 s into the first 2 s wait.
    for (int i = 0; i < 4; ++i)
        view->Update(dt); // 1 s into the first wait
    view->ButtonPressed(view->GetTapArea().GetID());
    view->Update(dt);
    EXPECT_EQ(Visible(*view), 1);
    // The wait starts again: the second frame 2 s after the tap, not 1 s.
    for (int i = 0; i < 5; ++i)
        view->Update(dt);
    EXPECT_EQ(Visible(*view), 1);
    view->ButtonPressed(view->GetTapArea().GetID());
    view->Update(dt);
    EXPECT_EQ(Visible(*view), 2);
    EXPECT_FALSE(view->GetNextButton().IsVisible());
    // After the last frame a tap shows next at once.
    view->ButtonPressed(view->GetTapArea().GetID());
    EXPECT_TRUE(view->GetNextButton().IsVisible());
    // Showing again starts from the beginning.
    view->Show(false);
    EXPECT_EQ(Visible(*view), 0);
    // Show also resets the reveal count, not only the frames' visibility.
    EXPECT_EQ(view->GetRevealedCount(), 0);
}

TEST_F(ChapterComic, FrameCountsAtTheEdges)
{
    // No frames: next after one second.
    std::unique_ptr<ComicView> empty = Standalone(0, ChapterComicType::END_COMIC);
    // 0.75 s is not enough for the button; two more steps reach 1.25 s, past the one-second wait.
    for (int i = 0; i < 3; ++i)
        empty->Update(0.25f);
    EXPECT_FALSE(empty->GetNextButton().IsVisible());
    empty->Update(0.25f);
    empty->Update(0.25f);
    EXPECT_TRUE(empty->GetNextButton().IsVisible());
    // More than twenty: the first twenty are read, the rest ignored.
    std::unique_ptr<ComicView> many = Standalone(25, ChapterComicType::END_COMIC);
    EXPECT_EQ(many->GetFrameCount(), ComicView::MaxFrames);
    // Every subview beyond the MaxFrames frames belongs to the three other subviews, so no frame
    // past the limit was created.
    EXPECT_EQ(many->GetSubviews().size(), 3 + ComicView::MaxFrames);
    // Without a layout entry: a comic of no frames, nothing asserts.
    ComicView bare;
    // A null layout must leave a comic of no frames.
    bare.Init(UIRect(0, 0, 1024, 768), nullptr);
    EXPECT_EQ(bare.GetFrameCount(), 0);
}

TEST_F(ChapterComic, WidescreenScalingShrinksTheFrames)
{
    const float saved = gw::DeviceParams::AssetScalingForWidescreen;
    // Builds a view for each setting, because the frame scale is chosen from the global when the
    // view is made.
    for (float scaling : {0.f, 1.f})
    {
        gw::DeviceParams::AssetScalingForWidescreen = scaling;
        std::unique_ptr<ComicView> view = Standalone(2, ChapterComicType::BEGIN_COMIC);
        EXPECT_FLOAT_EQ(view->GetFrame(1).GetScale(), scaling > 0.f ? ComicView::WidescreenFrameScale : 1.f);
    }
    gw::DeviceParams::AssetScalingForWidescreen = saved;
}

TEST_F(ChapterComic, BeginComicIsShownOnceAndMarksTheChapterVisited)
{
    // A first request pushes the ComicScene, and the chapter is marked visited both in memory and
    // in the stored profile.
    EXPECT_TRUE(UI::showChapterComic(ChapterComicType::BEGIN_COMIC));
    shell->settle();
    ASSERT_EQ(Top(), "ComicScene");
    ComicView* view = Comic()->GetComicView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFrameCount(), 4); // "ComicViewBegin1"
    EXPECT_TRUE(shell->state().locationState.visited);
    EXPECT_TRUE(Stored().visited);
    EXPECT_FALSE(Stored().finished);
    // A second request: false, and nothing more is pushed.
    const auto depth = shell->manager()->GetSceneStack().size();
    EXPECT_FALSE(UI::showChapterComic(ChapterComicType::BEGIN_COMIC));
    EXPECT_EQ(shell->manager()->GetSceneStack().size(), depth);
    // A type made from the value 2 is refused as well.
    EXPECT_FALSE(UI::showChapterComic(static_cast<ChapterComicType::Enum>(2)));
    // The back key pops a begin comic; the comic's sheets go when it has left.
    UI::Event key;
    key.kind = UI::Event::KIND_KEY;
    key.key = UI::BACK_KEY_B;
    // KeyDown returning true means the begin comic took the key and popped itself.
    EXPECT_TRUE(view->KeyDown(key));
    shell->settle();
    EXPECT_EQ(Top(), "ChapterSelectionScene");
    EXPECT_FALSE(AnyComicSheetHeld());
    EXPECT_EQ(Comic()->GetComicView(), nullptr);
}

TEST_F(ChapterComic, EndComicLoadsTheMenusAndLeavesBackKeysToTheSceneManager)
{
    // Unloads the menu sheets first, so the test can show the end comic loading them again.
    Proxy::Instance()->Unload(Proxy::LOADING_GROUP_MENUS);
    ASSERT_FALSE(Held("MAINMENU_CREDITS"));
    EXPECT_TRUE(UI::showChapterComic(ChapterComicType::END_COMIC));
    EXPECT_TRUE(Held("COMIC_CH1_END_PANEL_1_EN"));
    EXPECT_TRUE(Held("MAINMENU_CREDITS"));
    shell->settle();
    ComicView* view = Comic()->GetComicView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFrameCount(), 4); // "ComicViewEnd1"
    EXPECT_TRUE(Stored().finished);
    UI::Event key;
    key.kind = UI::Event::KIND_KEY;
    key.key = UI::BACK_KEY_A;
    // False leaves the key to the scene manager, so the comic stays on top.
    EXPECT_FALSE(view->KeyDown(key));
    EXPECT_EQ(Top(), "ComicScene");
    // Taps through to next, which closes the comic.
    for (int i = 0; i < view->GetFrameCount() + 1; ++i)
        view->ButtonPressed(view->GetTapArea().GetID());
    ASSERT_TRUE(view->GetNextButton().IsVisible());
    view->ButtonPressed(view->GetNextButton().GetID());
    shell->settle();
    EXPECT_EQ(Top(), "ChapterSelectionScene");
    EXPECT_FALSE(AnyComicSheetHeld());
}

TEST_F(ChapterComic, EveryChapterHasBothComics)
{
    for (int chapter = 0; chapter < 4; ++chapter)
    {
        for (ChapterComicType::Enum type : {ChapterComicType::BEGIN_COMIC, ChapterComicType::END_COMIC})
        {
            // Gives each chapter and type pair its own number in failure output.
            SCOPED_TRACE(chapter * 2 + type);
            EnterChapter(chapter);
            ASSERT_TRUE(UI::showChapterComic(type));
            shell->settle();
            ComicView* view = Comic()->GetComicView();
            ASSERT_NE(view, nullptr);
            // Four panels at least, each a picture of this comic's own sheet.
            EXPECT_GE(view->GetFrameCount(), 4);
            EXPECT_LE(view->GetFrameCount(), ComicView::MaxFrames);
            // For chapter index 0 and the end comic the prefix is "COMIC_CH1_END_", and a begin
            // comic drops "_END".
            const std::string own =
                "COMIC_CH" + std::to_string(chapter + 1) + (type == ChapterComicType::END_COMIC ? "_END" : "") + "_";
            for (int i = 0; i < view->GetFrameCount(); ++i)
            {
                EXPECT_FALSE(view->GetFrame(i).IsMissing()) << i;
                // rfind from position 0 returning 0 means the image name starts with the prefix.
                EXPECT_EQ(std::string(view->GetFrame(i).GetImageName().c_str()).rfind(own, 0), 0u) << i;
            }
            for (int i = 0; i <= view->GetFrameCount(); ++i)
                view->ButtonPressed(view->GetTapArea().GetID());
            shell->frames(2); // every frame drawn: their pictures exist
            view->ButtonPressed(view->GetNextButton().GetID());
            shell->settle();
            EXPECT_EQ(Top(), "ChapterSelectionScene");
        }
    }
}

TEST_F(ChapterComic, ASaveFailureStillShowsTheComicOnce)
{
    // The profile cannot be written for this test, so saving the visited flag fails.
    test::UnwritableProfile unwritable(*shell);
    EXPECT_TRUE(UI::showChapterComic(ChapterComicType::BEGIN_COMIC));
    shell->settle();
    EXPECT_EQ(Top(), "ComicScene");
    // Still refused the second time: the in-memory visited flag alone stops the comic from showing
    // again.
    EXPECT_FALSE(UI::showChapterComic(ChapterComicType::BEGIN_COMIC));
    shell->manager()->PopScene();
    shell->settle();
    // The profile file still holds its old text, so the failed save wrote nothing.
    EXPECT_EQ(unwritable.text(), "old");
}

TEST_F(ChapterComic, TheFirstBookShowsTheBeginComicOnce)
{
    UI::ChapterSelectionScene* chapters =
        dynamic_cast<UI::ChapterSelectionScene*>(shell->manager()->GetScene("ChapterSelectionScene"));
    ASSERT_NE(chapters, nullptr);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // Opens the first book twice: the first time shows the begin comic, and the second goes
        // straight to level selection because the chapter is now stored as visited.
        chapters->GetView().ButtonPressed(chapters->GetView().GetBook(0).GetID());
        shell->settle();
        EXPECT_EQ(Top(), round == 0 ? "ComicScene" : "LevelSelectionScene");
        EXPECT_TRUE(Stored().visited);
        shell->manager()->PopScenesUntil("ChapterSelectionScene");
        shell->settle();
    }
}

} // namespace
