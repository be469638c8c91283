// The loading screen through the real scene manager on the fixture bundle:
// every loading location, with levels, lists and solutions in temporary
// folders, and the screens around it as recording placeholders.

#include <support/UiBundle.h>

#include <Src/Simulation/Physics/PhysicsTestSupport.h>
#include <support/TempAppData.h>

#include <App/GameApp.h>
#include <AppServices/AnalyticsUtils.h>
#include "support/RecordingScenes.h"
#include <GameScreen/AudioSystem.h>
#include <Scenes/LevelLoadingScene.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <WDAnimator.h>
#include <WDImageView.h>
#include <WDLabelView.h>
#include <WDButton.h>
#include <WDSceneManager.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Folder name under the bundle's Levels folder where UseChapter copies its level; the same name
// goes into the location info, so the scene reads that chapter from there.
const char* const ChapterFolder = "FIXTURE_CHAPTER";

// Installed as the UUID source in SetUp, so a new own level gets a predictable name: byte i
// becomes 0x10 + i, giving 0x10 for i = 0 up to 0x1f for i = 15.
void FixedUuid(unsigned char uuid[16])
{
    for (int i = 0; i < 16; ++i)
        uuid[i] = static_cast<unsigned char>(0x10 + i);
}
// The same sixteen bytes written as text in 8-4-4-4-12 groups.
// NewOwnLevelAddsAUniqueNameAndSavesTheList expects this name in the list and on disk.
const char* const FixedUuidText = "10111213-1415-1617-1819-1a1b1c1d1e1f";

// Registers the real loading scene with the scene manager. Every scene it can push to or pop back
// to is registered as a named recording placeholder, so tests read where the loading scene went
// from the stack and the placeholders' records.
class LevelLoadingTest : public ::testing::Test
{
public:
    test::TempAppData docs;
    test::UiBundle bundle;
    gw::AudioSystem audio;
    UI::SceneManager* manager = nullptr;
    UI::LevelLoadingScene* loading = nullptr;
    // Analytics lines caught by the sink set in SetUp, in arrival order; Events counts matches in
    // them.
    std::vector<std::string> events;

    // Called in both SetUp and TearDown, so no test starts or ends with button touch reservation
    // still on.
    void SetUp() override
    {
        UI::Button::StopReservingTouchEventsForButton();
        // The game group builds the item templates in the game; a new own
        // level needs them for its world bound.
        gwtest::InitTemplatesFromContent();
        // The sink captures this, so TearDown clears it before the fixture goes away.
        gw::AnalyticsUtils::Reset();
        gw::AnalyticsUtils::SetSink([this](const std::string& line) { events.push_back(line); });
        // Fixed for new own levels; TearDown puts back nullptr.
        gw::LocationInfoUtils::SetUuidSource(FixedUuid);
        // The layout must exist before loading->Init below reads it. "TITLE" is a text key, and
        // the label shows "Title", as ThePictureAndTextComeFromTheLayout checks.
        bundle.layout(true, "LevelLoadingScene", R"({"LevelLoadingView": {
            "Background": "LOGO_LOGO_S",
            "LabelLoading": {"Name": "LoadingText", "X": 40, "Y": 300, "Font": "FONT_3.dat", "Text": "TITLE",
                             "AutoResize": true}}})");
        // Common and menu groups loaded as if the player came from the menus. MenuGroupLoaded and
        // GameGroupLoaded then show whether the loading scene swapped them.
        bundle.proxy().Load(UI::ResourceProxy::LOADING_GROUP_COMMON);
        bundle.proxy().Load(UI::ResourceProxy::LOADING_GROUP_MENUS);
        // The game state must exist before state() or any helper that touches location or level
        // info is used.
        bundle.app().createGameState();
        CreateRequiredDirs();
        manager = UI::SceneManager::Instance();
        manager->Init(&bundle.context());
        // These names are the ones the loading scene asks the manager for; a scene missing here
        // could not be pushed or popped to.
        for (const char* name : {"LevelSelectionScene", "ChapterSelectionScene", "MyWidgetronsScene",
                                 "ZorizOvIrozezorirScene", "FeaturedLevelsScene", "GameScene", "SandboxScene"})
        {
            // Modes and ParsingErrors dynamic_cast these placeholders to recording types, so each
            // name must come back from Create as the type those helpers expect.
            testsupport::NamedScene* scene = testsupport::NamedScene::Create(name);
            scene->Init(&bundle.context(), &audio);
            manager->RegisterScene(*scene);
        }
        loading = new UI::LevelLoadingScene;
        loading->Init(&bundle.context(), &audio);
        manager->RegisterScene(*loading);
    }

    // Undoes the static hooks SetUp installed. Deleting the animator's existing instance, which is
    // a no-op on null, lets the next test start without the animations left by this one.
    void TearDown() override
    {
        gw::LocationInfoUtils::SetUuidSource(nullptr);
        gw::AnalyticsUtils::SetSink(nullptr);
        gw::AnalyticsUtils::Reset();
        UI::Button::StopReservingTouchEventsForButton();
        delete UI::Animator::ExistingInstance();
    }

    gw::GameState& state() { return *bundle.app().getGameState(); }

    // One Update and one Draw per step of dt. The 1e-4 margin keeps float sums from adding a step:
    // for 0.5 s at 0.1, t after five steps may be 0.4999999, which is still below 0.5 but not
    // below 0.4999, so exactly five steps run.
    void Frames(float seconds, float dt = 0.1f)
    {
        for (float t = 0.f; t < seconds - 1e-4f; t += dt)
        {
            manager->Update(dt);
            manager->Draw();
        }
    }

    // stack[0] becomes the root and the rest are pushed in order, with 0.2 s (two frames) after
    // each change for its transition. Tests call this again mid-test and then expect only the new
    // stack. The stack must not be empty.
    void StartFrom(const std::vector<const char*>& stack)
    {
        manager->SetRootScene(stack[0]);
        Frames(0.2f);
        for (size_t i = 1; i < stack.size(); ++i)
        {
            manager->PushScene(stack[i]);
            Frames(0.2f);
        }
    }

    // Pushes the loading scene with the location, as the screens do, and
    // runs frames for the given time.
    void Load(int location, int index, const std::string& name, float seconds = 1.0f)
    {
        // The location is set right after the push and before any frame runs, so the scene's first
        // update already sees it.
        manager->PushScene("LevelLoadingScene");
        static_cast<UI::LevelLoadingScene*>(manager->GetScene("LevelLoadingScene"))
            ->SetLoadingLocation(location, index, name);
        Frames(seconds);
    }

    // Scene names bottom first, so back() is the top scene.
    std::vector<std::string> Stack() const
    {
        std::vector<std::string> names;
        for (UI::Scene* scene : manager->GetSceneStack())
            names.push_back(scene->GetName().c_str());
        return names;
    }

    // Every start of the recording level scene appends its mode, so a count before and after shows
    // how many starts a step made.
    std::vector<int> Modes(const char* scene) const
    {
        return dynamic_cast<testsupport::RecordingLevelScene*>(manager->GetScene(scene))->modes();
    }
    int ParsingErrors(const char* scene) const
    {
        return dynamic_cast<testsupport::RecordingListScene*>(manager->GetScene(scene))->parsingErrors();
    }
    // Sums all three list scenes, so a test can check that no other list received the error.
    int AllParsingErrors() const
    {
        return ParsingErrors("MyWidgetronsScene") + ParsingErrors("ZorizOvIrozezorirScene") +
               ParsingErrors("FeaturedLevelsScene");
    }
    // Both are indirect signs: a scratch buffer is taken to mean the game group is loaded, and a
    // main-menu sprite that the menu group is.
    bool GameGroupLoaded() { return bundle.proxy().HasScratchBuffer(); }
    bool MenuGroupLoaded() { return bundle.proxy().GetSprite("MENU_MENU_MAINMENU_S") != nullptr; }

    // Counts lines that hold "event":"name" with no space after the colon, e.g. "event":"Activate
    // Chapter Level (Unique)".
    int Events(const std::string& name) const
    {
        int n = 0;
        for (const std::string& l : events)
            n += l.find("\"event\":\"" + name + "\"") != std::string::npos ? 1 : 0;
        return n;
    }

    // The path is relative to the application data. At most TitleSize - 1 characters of the title
    // are copied, so the last byte keeps whatever the new layout holds there.
    static void WriteLevel(const std::string& appDataPath, const char* title)
    {
        std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout());
        std::strncpy(layout->title, title, gw::LevelLayout::TitleSize - 1);
        gw::LevelLayoutUtils::SavePlist(appDataPath.c_str(), *layout);
    }

    // A chapter of the bundle with levels "lvl_a" (present) and "lvl_b" (no file).
    void UseChapter(int index)
    {
        // SavePlist writes into the application data, so the file is saved there first and then
        // copied into the bundle's chapter folder, replacing any earlier copy.
        WriteLevel("bundle_level.plist", "Chapter level A");
        const std::filesystem::path dir = std::filesystem::path(bundle.dir()) / "Levels" / ChapterFolder;
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(docs.path("bundle_level.plist"), dir / "lvl_a.plist",
                                   std::filesystem::copy_options::overwrite_existing);
        // Level 0 ("lvl_a") has a file and level 1 ("lvl_b") has none, so index 1 is the
        // unreadable case. The chapter index decides whether the progress file is touched.
        gw::LocationInfo& info = state().locationInfo;
        info.Reset();
        std::strcpy(info.folder, ChapterFolder);
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(info, "lvl_a"));
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(info, "lvl_b"));
        info.index = index;
        // The chapter state is rebuilt from the new info, so no played or current level from an
        // earlier row remains.
        state().locationState = gw::LocationState();
        gw::LocationStateUtils::Read(state().locationState, info, nullptr);
    }

    // A list of the application data with "present" (a file) and "absent".
    void UseList(const char* folder, int index)
    {
        // "present" gets a file and "absent" does not. The rows pass -3, -2 and -1 as the index
        // for the sandbox, downloaded and featured lists.
        WriteLevel(std::string(folder) + "/present.plist", "List level");
        gw::LocationInfo& info = state().locationInfo;
        info.Reset();
        std::strcpy(info.folder, folder);
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(info, "present"));
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(info, "absent"));
        info.index = index;
    }

    std::string Title() { return state().levelInfo.title; }
};

// Half a second shows the scene mid-load; the next half second shows its outcome.
TEST_F(LevelLoadingTest, ChapterLevelStartsTheGameAndRecordsTheStart)
{
    StartFrom({"LevelSelectionScene"});
    UseChapter(0);
    Load(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, 0, "", 0.5f);
    // Loaded in the frame the activation completed; the timer still runs.
    EXPECT_EQ(Stack().back(), "LevelLoadingScene");
    EXPECT_TRUE(GameGroupLoaded());
    EXPECT_FALSE(MenuGroupLoaded());
    EXPECT_EQ(Title(), "Chapter level A");
    EXPECT_EQ(state().locationState.currentLevel, 0);
    Frames(0.5f);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"LevelSelectionScene", "LevelLoadingScene", "GameScene"}));
    EXPECT_EQ(Modes("GameScene"), std::vector<int>{0});
    EXPECT_EQ(Events("Activate Chapter Level (Unique)"), 1);
    // The ID joins "0000" with the level name.
    EXPECT_NE(events.back().find("\"LevelID\":\"0000lvl_a\""), std::string::npos) << events.back();

    // The progress file holds the first chapter's flag; the chapter progress the played level.
    gw::GameProgress progress;
    // Profile 0 is the one whose folder the later file checks use.
    ASSERT_TRUE(gw::SerializationUtils::Load(progress, gw::AppConfig::GameProgressFile, 0));
    EXPECT_TRUE(progress.chapters[0].unlocked);
    gw::LocationState chapter;
    gw::LocationStateUtils::Load(chapter, state().locationInfo, 0);
    EXPECT_TRUE(gw::LocationStateUtils::IsLevelPlayed(chapter, 0));

    // Playing it again saves again but is no first play.
    std::filesystem::remove(docs.path("State/Profile0/GameProgress.bin"));
    StartFrom({"LevelSelectionScene"});
    Load(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, 0, "");
    EXPECT_EQ(Events("Activate Chapter Level (Unique)"), 1);
    EXPECT_TRUE(std::filesystem::exists(docs.path("State/Profile0/GameProgress.bin")));
    EXPECT_EQ(Modes("GameScene"), (std::vector<int>{0, 0}));
}

// Chapter 2 starts the game and records the event, but writes no progress file.
TEST_F(LevelLoadingTest, LaterChaptersLeaveTheProgressFileAlone)
{
    StartFrom({"LevelSelectionScene"});
    UseChapter(2);
    Load(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, 0, "");
    EXPECT_EQ(Stack().back(), "GameScene");
    EXPECT_FALSE(std::filesystem::exists(docs.path("State/Profile0/GameProgress.bin")));
    EXPECT_EQ(Events("Activate Chapter Level (Unique)"), 1);
}

// All rows run in one fixture, one after another, so error counts are compared as differences. The
// "Previous world" title shows that a failed load leaves the old level info untouched.
TEST_F(LevelLoadingTest, UnreadableLevelsEndOnTheirListWithTheRightError)
{
    struct Row
    {
        const char* what;
        int location;
        const char* list;        // the scene the player came from
        // The chapter row opens no dialog; each of its list counterparts expects exactly one error
        // on its own scene.
        const char* errorScene;  // null: no dialog
        std::function<void(LevelLoadingTest&)> prepare;
        int index;
        std::string name;
    };
    const std::vector<Row> rows = {
        {"chapter level", UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, "LevelSelectionScene", nullptr,
         [](LevelLoadingTest& t) { t.UseChapter(0); }, 1, ""},
        {"own level", UI::LevelLoadingScene::LOCATION_OWN_LEVEL, "MyWidgetronsScene", "MyWidgetronsScene",
         [](LevelLoadingTest& t) { t.UseList(gw::AppConfig::SandboxDir, -3); }, 1, "Sandbox/absent"},
        {"downloaded level", UI::LevelLoadingScene::LOCATION_DOWNLOADED_LEVEL, "ZorizOvIrozezorirScene",
         "ZorizOvIrozezorirScene", [](LevelLoadingTest& t) { t.UseList(gw::AppConfig::DownloadedDir, -2); }, 1, ""},
        {"featured level", UI::LevelLoadingScene::LOCATION_FEATURED_LEVEL, "FeaturedLevelsScene",
         "FeaturedLevelsScene", [](LevelLoadingTest& t) { t.UseList(gw::AppConfig::FeaturedDir, -1); }, 1, ""},
    };
    for (const Row& row : rows)
    {
        row.prepare(*this);
        std::strcpy(state().levelInfo.title, "Previous world");
        const int errorsBefore = row.errorScene ? ParsingErrors(row.errorScene) : 0;
        const int allBefore = AllParsingErrors();
        StartFrom({"ChapterSelectionScene", row.list});
        Load(row.location, row.index, row.name);
        // The loading scene has popped itself, its location is back to 0 and the menu group is
        // still loaded.
        EXPECT_EQ(Stack(), (std::vector<std::string>{"ChapterSelectionScene", row.list})) << row.what;
        EXPECT_EQ(loading->GetLoadingLocation(), 0) << row.what;
        EXPECT_FALSE(GameGroupLoaded()) << row.what;
        EXPECT_TRUE(MenuGroupLoaded()) << row.what;
        EXPECT_EQ(Title(), "Previous world") << row.what;
        if (row.errorScene)
        {
            EXPECT_EQ(ParsingErrors(row.errorScene), errorsBefore + 1) << row.what;
        }
        EXPECT_EQ(AllParsingErrors(), allBefore + (row.errorScene ? 1 : 0)) << row.what;
    }
    // No row started any level scene.
    EXPECT_TRUE(Modes("GameScene").empty());
    EXPECT_TRUE(Modes("SandboxScene").empty());
}

// The downloaded and featured rows both target GameScene, so its modes are taken before each load:
// the second row's check must see only its own start.
TEST_F(LevelLoadingTest, ListLevelsStartInTheirModes)
{
    struct Row
    {
        const char* what;
        int location;
        const char* folder;
        int listIndex;
        std::string name;
        const char* target;
        int mode;
    };
    const std::vector<Row> rows = {
        {"own level", UI::LevelLoadingScene::LOCATION_OWN_LEVEL, gw::AppConfig::SandboxDir, -3, "Sandbox/present",
         "SandboxScene", 1},
        {"downloaded level", UI::LevelLoadingScene::LOCATION_DOWNLOADED_LEVEL, gw::AppConfig::DownloadedDir, -2, "",
         "GameScene", 2},
        {"featured level", UI::LevelLoadingScene::LOCATION_FEATURED_LEVEL, gw::AppConfig::FeaturedDir, -1, "",
         "GameScene", 2},
    };
    for (const Row& row : rows)
    {
        UseList(row.folder, row.listIndex);
        StartFrom({"ChapterSelectionScene"});
        const std::vector<int> before = Modes(row.target);
        Load(row.location, 0, row.name);
        EXPECT_EQ(Stack(), (std::vector<std::string>{"ChapterSelectionScene", "LevelLoadingScene", row.target}))
            << row.what;
        ASSERT_EQ(Modes(row.target).size(), before.size() + 1) << row.what;
        EXPECT_EQ(Modes(row.target).back(), row.mode) << row.what;
        EXPECT_EQ(Title(), "List level") << row.what;
        EXPECT_EQ(state().levelInfo.index, 0) << row.what;
        EXPECT_TRUE(GameGroupLoaded()) << row.what;
        EXPECT_FALSE(MenuGroupLoaded()) << row.what;
        EXPECT_EQ(Events("Activate Chapter Level (Unique)"), 0) << row.what;
        EXPECT_EQ(AllParsingErrors(), 0) << row.what;
    }
}

// The list holds two levels, so the new one goes in slot 2 under the fixed UUID name, with profile
// 0's name as author. LoadFromDocs proves the list was saved.
TEST_F(LevelLoadingTest, NewOwnLevelAddsAUniqueNameAndSavesTheList)
{
    UseList(gw::AppConfig::SandboxDir, -3);
    StartFrom({"ChapterSelectionScene", "MyWidgetronsScene"});
    Load(UI::LevelLoadingScene::LOCATION_NEW_OWN_LEVEL, -1, "");
    EXPECT_EQ(Stack().back(), "SandboxScene");
    EXPECT_EQ(Modes("SandboxScene"), std::vector<int>{1});
    ASSERT_EQ(state().locationInfo.count, 3);
    EXPECT_STREQ(state().locationInfo.levels[2], FixedUuidText);
    EXPECT_EQ(state().levelInfo.index, 2);
    EXPECT_EQ(state().levelInfo.backgroundIndex, 0);
    EXPECT_STREQ(state().levelInfo.authorName, state().settings.profiles[0].name);
    gw::LocationInfo saved;
    gw::LocationInfoUtils::LoadFromDocs(saved, gw::AppConfig::SandboxDir);
    ASSERT_EQ(saved.count, 3);
    EXPECT_STREQ(saved.levels[2], FixedUuidText);
    // No level file yet: the editor writes it.
    EXPECT_FALSE(std::filesystem::exists(docs.path(std::string("Sandbox/") + FixedUuidText + ".plist")));
}

// A list already at MaxLevels takes no new level: the player goes back to MyWidgetronsScene with
// one parsing error, and no list file is saved.
TEST_F(LevelLoadingTest, NewOwnLevelOnAFullListGoesBackWithoutSaving)
{
    gw::LocationInfo& info = state().locationInfo;
    info.Reset();
    std::strcpy(info.folder, gw::AppConfig::SandboxDir);
    info.index = -3;
    for (int i = 0; i < gw::LocationInfo::MaxLevels; ++i)
        ASSERT_TRUE(gw::LocationInfoUtils::AddLevel(info, ("own" + std::to_string(i)).c_str()));
    std::strcpy(state().levelInfo.title, "Previous world");
    StartFrom({"ChapterSelectionScene", "MyWidgetronsScene"});
    Load(UI::LevelLoadingScene::LOCATION_NEW_OWN_LEVEL, -1, "");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"ChapterSelectionScene", "MyWidgetronsScene"}));
    EXPECT_EQ(ParsingErrors("MyWidgetronsScene"), 1);
    EXPECT_TRUE(Modes("SandboxScene").empty());
    EXPECT_EQ(info.count, gw::LocationInfo::MaxLevels);
    EXPECT_EQ(Title(), "Previous world");
    EXPECT_FALSE(std::filesystem::exists(docs.path("Sandbox/0_Location.plist")));
}

// Starting from GameScene, the old GameScene is popped, so exactly one remains above the loading
// scene. The caller's index 4 becomes the level index; mode 0 is an own solution and mode 3 a
// friend's.
TEST_F(LevelLoadingTest, SolutionsOpenFromTheGameScreenLeaveOneGameScreen)
{
    WriteLevel("Solutions/sol.plist", "Solution");
    struct Row
    {
        int location;
        int mode;
    };
    for (const Row& row : {Row{UI::LevelLoadingScene::LOCATION_OWN_SOLUTION, 0},
                           Row{UI::LevelLoadingScene::LOCATION_FRIEND_SOLUTION, 3}})
    {
        StartFrom({"LevelSelectionScene", "GameScene"});
        Load(row.location, 4, "Solutions/sol.plist");
        EXPECT_EQ(Stack(), (std::vector<std::string>{"LevelSelectionScene", "LevelLoadingScene", "GameScene"}));
        EXPECT_EQ(Modes("GameScene").back(), row.mode);
        EXPECT_EQ(Title(), "Solution");
        EXPECT_EQ(state().levelInfo.index, 4);
        EXPECT_NE(state().world.physicsWorld, nullptr);
    }
    // A solution that cannot be read still opens, on an empty world.
    StartFrom({"LevelSelectionScene", "GameScene"});
    // A missing solution file still opens GameScene, with zero objects.
    Load(UI::LevelLoadingScene::LOCATION_FRIEND_SOLUTION, 4, "Solutions/missing.plist");
    EXPECT_EQ(Stack().back(), "GameScene");
    EXPECT_EQ(state().world.objects.count, 0);
}

TEST_F(LevelLoadingTest, BackToTheMenusAndNothingToLoad)
{
    // Location 8 pops to the chapter selection, or pushes it when it is not stacked.
    bundle.proxy().Load(UI::ResourceProxy::LOADING_GROUP_GAME);
    StartFrom({"ChapterSelectionScene", "LevelSelectionScene", "GameScene"});
    Load(UI::LevelLoadingScene::LOCATION_BACK_TO_MENUS, -1, "");
    EXPECT_EQ(Stack(), std::vector<std::string>{"ChapterSelectionScene"});
    EXPECT_FALSE(GameGroupLoaded());
    EXPECT_TRUE(MenuGroupLoaded());

    // Without ChapterSelectionScene on the stack, only the top is checked, since it is pushed.
    StartFrom({"LevelSelectionScene", "GameScene"});
    Load(UI::LevelLoadingScene::LOCATION_BACK_TO_MENUS, -1, "");
    EXPECT_EQ(Stack().back(), "ChapterSelectionScene");

    // No location, or one past the last: nothing loads and the scene pops itself.
    for (int location : {0, 9})
    {
        StartFrom({"LevelSelectionScene"});
        Load(location, 3, "x");
        EXPECT_EQ(Stack(), std::vector<std::string>{"LevelSelectionScene"}) << location;
        EXPECT_FALSE(GameGroupLoaded()) << location;
    }
    EXPECT_TRUE(Modes("GameScene").empty());
    EXPECT_EQ(AllParsingErrors(), 0);
}

// The view tree comes from the layout written in SetUp; no frames are needed.
TEST_F(LevelLoadingTest, ThePictureAndTextComeFromTheLayout)
{
    UI::View* background = loading->FindView("Background");
    UI::View* text = loading->FindView("LoadingText");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(static_cast<UI::ImageView*>(background)->GetImageName(), "LOGO_LOGO_S");
    EXPECT_EQ(static_cast<UI::LabelView*>(text)->GetText(), "Title");
    // The picture is drawn below the text.
    const lang::Array<UI::View*>& parts = loading->view().GetSubviews();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], background);
    EXPECT_EQ(parts[1], text);
    EXPECT_EQ(loading->view().GetName(), "LevelLoadingView");
}

// After 0.3 s the scene is mid-load. The back key is swallowed rather than popping it, the load
// still ends in GameScene, and then location and index read 0 and -1.
TEST_F(LevelLoadingTest, KeysAreConsumedAndTheLocationIsResetAfterUse)
{
    StartFrom({"LevelSelectionScene"});
    UseChapter(1);
    Load(UI::LevelLoadingScene::LOCATION_CHAPTER_LEVEL, 0, "", 0.3f);
    UI::Event back;
    back.kind = UI::Event::KIND_KEY;
    back.key = UI::BACK_KEY_A;
    manager->KeyPressed(back);
    Frames(0.1f);
    EXPECT_EQ(Stack().back(), "LevelLoadingScene");
    Frames(0.8f);
    EXPECT_EQ(Stack().back(), "GameScene");
    EXPECT_EQ(loading->GetLoadingLocation(), 0);
    EXPECT_EQ(loading->GetLoadingIndex(), -1);
}

} // namespace
