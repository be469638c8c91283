/*
 * Tests the UI resource proxy against a small bundle on disk. It covers the loading groups
 * (common, splash, menus, game, comics) and what each brings in or drops, layout settings and
 * their error reporting, and fonts. It also covers scene creation through registered makers, the
 * game group's scratch memory, and sprites read from level thumbnails or application data. Each
 * fixture test gets a temporary application-data folder, a fresh bundle and zeroed scene tallies.
 * A maker registered under a scene name pairs a creator with a check that decides whether an
 * already registered scene of that name is acceptable. Most checks observe the proxy only through
 * sprite lookups, scene state and the counters.
 */
#include <support/TempAppData.h>
#include <support/UiBundle.h>

#include <WDResourceProxy.h>
#include <WDScene.h>
#include <WDSceneManager.h>

#include <DataDictionary/DataDictionary.h>

#include <game/Resources.h>
#include <game/Sprite.h>
#include <io/AppData.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace
{

using Proxy = UI::ResourceProxy;

/** A screen named at construction that counts how often it built its views. */
class CountingScene : public UI::Scene
{
public:
    // Counts, per scene name, the Init calls that actually built views; the function-local static
    // is shared by all instances and created on first use.
    static std::map<std::string, int>& builds()
    {
        static std::map<std::string, int> counts;
        return counts;
    }
    // Counts constructions per scene name, so a test can tell a reused scene object from a newly
    // made one.
    static std::map<std::string, int>& made()
    {
        static std::map<std::string, int> counts;
        return counts;
    }

    explicit CountingScene(const std::string& name) : m_name(name) { ++made()[name]; }

    lang::String GetName() const override { return m_name.c_str(); }

    // A second Init on an initialised scene builds nothing; after a DeInit the child view is added
    // again and the build count rises.
    void Init(gr::Context* context, gw::AudioSystem* audio) override
    {
        if (IsInitialized())
            return;
        UI::Scene::Init(context, audio);
        // One subview per build; the menu test expects the count to be one again after a rebuild.
        GetView()->AddSubview(m_child);
        ++builds()[m_name];
    }

private:
    std::string m_name;
    UI::View m_child;
};

/** Another class, to show that a scene of another class under a name counts as missing. */
class OtherScene : public CountingScene
{
public:
    using CountingScene::CountingScene;
};

/** A game screen, made with its default constructor. */
class GameLikeScene : public CountingScene
{
public:
    // The name is fixed, so the class can be constructed without arguments.
    GameLikeScene() : CountingScene("GameScene") {}
};

// For each name, registers a maker that builds a CountingScene of that name and accepts any
// registered scene that is a CountingScene.
void registerMakers(std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        const std::string n = name;
        // n is captured by value, so each lambda keeps its own name after the loop moves on.
        Proxy::SetSceneMaker(name, {[n]() -> UI::Scene* { return new CountingScene(n); },
                                    [](UI::Scene* s) { return dynamic_cast<CountingScene*>(s) != nullptr; },
                                    nullptr});
    }
}

// A sheet counts as held when the proxy finds the sprite that test::SheetSprite names for that
// sheet file.
bool sheetHeld(const std::string& file)
{
    return Proxy::Instance()->GetSprite(test::SheetSprite(file).c_str()) != nullptr;
}

class ResourceProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tallies are static, so they are cleared here to keep counts from earlier tests out
        // of this one.
        CountingScene::builds().clear();
        CountingScene::made().clear();
    }
    test::TempAppData docs;
    test::UiBundle bundle;
};

TEST_F(ResourceProxyTest, CommonGroupLoadsLayoutsTextsAndFonts)
{
    // Writes a Dialogs layout with X set to 1 into the common folder before the first load.
    bundle.layout(true, "Dialogs", R"({"Dialogs": {"X": 1}})");
    // No default font name exists until the common group has loaded.
    EXPECT_STREQ("", bundle.proxy().GetDefaultFontName().c_str());
    bundle.proxy().Load(Proxy::LOADING_GROUP_COMMON);

    EXPECT_STREQ("FONT_3.dat", bundle.proxy().GetDefaultFontName().c_str());
    game::Resources* registry = bundle.proxy().GetResources();
    game::IFont* three = registry->getFont();
    ASSERT_NE(nullptr, three);
    // GetFont changes the current font; the next Load puts the default back.
    EXPECT_NE(three, bundle.proxy().GetFont("FONT_4.dat"));
    bundle.proxy().Load(Proxy::LOADING_GROUP_SPLASH);
    EXPECT_EQ(three, registry->getFont());
    // A name the registry lacks keeps the current font.
    EXPECT_EQ(three, bundle.proxy().GetFont("NO_FONT.dat"));

    EXPECT_STREQ("en_EN", UI::Localization::Instance()->GetActiveLanguage().c_str());
    EXPECT_STREQ("Title", UI::Localization::Instance()->GetLocalizedString("TITLE").c_str());

    // Font settings are looked up under the group "Fonts" by the font's path.
    Containers::DataDictionary* outline = bundle.proxy().GetSettings("Fonts", "Fonts/FONT_3.dat");
    ASSERT_NE(nullptr, outline);
    EXPECT_EQ(2, outline->GetValueInteger("OutlineOffsetX"));
    // "Nowhere" was never loaded.
    EXPECT_EQ(nullptr, bundle.proxy().GetSettings("Nowhere", "Anything"));
    // A layout read once is not read again.
    bundle.layout(true, "Dialogs", R"({"Dialogs": {"X": 2}})");
    bundle.proxy().Load(Proxy::LOADING_GROUP_COMMON);
    Containers::DataDictionary* dialogs = bundle.proxy().GetSettings("Dialogs", "Dialogs");
    ASSERT_NE(nullptr, dialogs);
    // X is still 1, not the 2 just written, because the common load does not re-read a layout it
    // already holds.
    EXPECT_EQ(1, dialogs->GetValueInteger("X"));
}

// Every layout file of the built bundle, cut short or missing, stops the
// loading with an error that names it; the whole file then reads.
TEST_F(ResourceProxyTest, ADamagedOrMissingLayoutFileIsANamedError)
{
    namespace fs = std::filesystem;
    int files = 0;
    // Layouts from the bundle's 1024X768 folder are written under 480X320 in the temporary bundle,
    // while Common keeps its folder name.
    for (const char* folder : {"Common", "1024X768"})
    {
        const bool common = std::string(folder) == "Common";
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ZO_BUNDLE_DIR) / folder / "XML"))
        {
            const std::string name = entry.path().stem().string();
            SCOPED_TRACE(name);
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Above 32 bytes the cuts 0, size/2 and size-1 are all different; a 100-byte file
            // gives 0, 50 and 99.
            ASSERT_GT(whole.size(), 32u);
            const std::string target = std::string(common ? "Common" : "480X320") + "/XML/" + name + ".xml";
            // size_t(-1) marks the case where the file is deleted instead of truncated.
            for (size_t cut : {size_t(0), whole.size() / 2, whole.size() - 1, size_t(-1)})
            {
                SCOPED_TRACE(cut);
                if (cut == size_t(-1))
                    fs::remove(fs::path(bundle.dir()) / target);
                else
                    bundle.write(target, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
                try
                {
                    // Each damaged or absent file must throw, and the message must contain the
                    // target path.
                    bundle.proxy().LoadSettings(name.c_str(), common);
                    ADD_FAILURE() << "read";
                }
                catch (const lang::Exception& e)
                {
                    EXPECT_NE(std::string::npos, std::string(e.getMessage().format().c_str()).find(target));
                }
            }
            // After the whole file is restored it must load without error, which shows the earlier
            // failures came from the damage alone.
            bundle.write(target, whole);
            EXPECT_NO_THROW(bundle.proxy().LoadSettings(name.c_str(), common));
            ++files;
        }
    }
    // Requires at least 15 layouts across both folders, so an empty or wrong bundle directory
    // cannot pass with few or no files.
    EXPECT_GE(files, 15);
}

TEST_F(ResourceProxyTest, MenuGroupMakesItsScenesOnceAndRebuildsThemAfterAnUnload)
{
    // Makers exist only for these two scenes; ChapterSelectionScene has none.
    registerMakers({"CreditsScene", "MainMenuScene"});
    bundle.proxy().Load(Proxy::LOADING_GROUP_COMMON);
    bundle.proxy().Load(Proxy::LOADING_GROUP_MENUS);
    // Loading the group twice must not make or build the scenes again: both counts stay at 1.
    bundle.proxy().Load(Proxy::LOADING_GROUP_MENUS);

    UI::SceneManager* manager = UI::SceneManager::Instance();
    UI::Scene* credits = manager->GetScene("CreditsScene");
    UI::Scene* menu = manager->GetScene("MainMenuScene");
    ASSERT_NE(nullptr, credits);
    ASSERT_NE(nullptr, menu);
    // No maker for "ChapterSelectionScene": no scene, the files still load.
    EXPECT_EQ(nullptr, manager->GetScene("ChapterSelectionScene"));
    EXPECT_EQ(1, CountingScene::made()["CreditsScene"]);
    EXPECT_EQ(1, CountingScene::builds()["MainMenuScene"]);
    EXPECT_TRUE(sheetHeld("LOGO_LOGO.dat"));
    EXPECT_NE(nullptr, bundle.proxy().GetCompoSprite("BOOK_COMPO"));
    // Without letterbox mode, the border sheet is not part of the menus group.
    EXPECT_FALSE(sheetHeld("BORDER_BORDER.dat"));

    // Unloading menus deinitialises its scenes and drops its own sheets and compo sprite; the
    // sheets listed below stay held, and the loop names each one that fails.
    bundle.proxy().Unload(Proxy::LOADING_GROUP_MENUS);
    EXPECT_FALSE(menu->IsInitialized());
    EXPECT_FALSE(sheetHeld("LOGO_LOGO.dat"));
    EXPECT_FALSE(sheetHeld("BOOKS_BOOK_TREEHOUSE.dat"));
    EXPECT_FALSE(bundle.proxy().IsCompoSprite("BOOK_COMPO"));
    for (const char* shared :
         {"BACKGROUND_SIMPLIFIED_BACKGROUND_BLUE.dat", "BACKGROUND_SIMPLIFIED_BACKGROUND_SIMPLIFIED.dat",
          "MENU_MENU_COMMON.dat", "POP_UP_POP_UP.dat", "MENU_MENU_LEVELMENU.dat", "MENU_THUMBNAIL.dat"})
        EXPECT_TRUE(sheetHeld(shared)) << shared;

    // Reloading reuses the registered scene objects: made stays at 1, builds reaches 2, and the
    // view has one child again.
    bundle.proxy().Load(Proxy::LOADING_GROUP_MENUS);
    EXPECT_EQ(credits, manager->GetScene("CreditsScene"));
    EXPECT_EQ(menu, manager->GetScene("MainMenuScene"));
    EXPECT_TRUE(menu->IsInitialized());
    EXPECT_EQ(1, menu->GetView()->GetSubviews().size());
    EXPECT_EQ(1, CountingScene::made()["MainMenuScene"]);
    EXPECT_EQ(2, CountingScene::builds()["MainMenuScene"]);
    EXPECT_TRUE(sheetHeld("LOGO_LOGO.dat"));
}

TEST_F(ResourceProxyTest, LetterBoxBringsTheBorderSheetAndAnotherClassCountsAsMissing)
{
    // Turns on the global letterbox switch, which adds the border sheet to the menus group.
    gw::GameParams::LetterBox = true;
    registerMakers({"ComicScene"});
    // Someone registered "CreditsScene" of a class the maker does not make.
    Proxy::SetSceneMaker("CreditsScene", {[]() -> UI::Scene* { return new OtherScene("CreditsScene"); },
                                          [](UI::Scene* s) { return dynamic_cast<OtherScene*>(s) != nullptr; },
                                          nullptr});
    // A plain CountingScene fails the maker's OtherScene check, so CreditsScene counts as missing
    // and this registered object is left uninitialised.
    CountingScene* plain = new CountingScene("CreditsScene");
    UI::SceneManager::Instance()->RegisterScene(*plain);
    bundle.proxy().Load(Proxy::LOADING_GROUP_COMMON);
    bundle.proxy().Load(Proxy::LOADING_GROUP_MENUS);
    EXPECT_TRUE(sheetHeld("BORDER_BORDER.dat"));
    EXPECT_FALSE(plain->IsInitialized());
    bundle.proxy().Unload(Proxy::LOADING_GROUP_MENUS);
    // The border sheet stays after menus is unloaded, unlike that group's own sheets.
    EXPECT_TRUE(sheetHeld("BORDER_BORDER.dat"));
}

TEST_F(ResourceProxyTest, GameGroupAllocatesItsScratchMemoryOncePerStay)
{
    // The game scenes take the controller once, right after they are registered.
    std::vector<UI::Scene*> given;
    // Of<GameLikeScene> builds the scene from its class and runs the lambda after registration,
    // which the lookup inside the lambda confirms.
    Proxy::SetSceneMaker("GameScene", Proxy::SceneMaker::Of<GameLikeScene>([&given](UI::Scene* scene) {
        EXPECT_EQ(scene, UI::SceneManager::Instance()->GetScene("GameScene"));
        given.push_back(scene);
    }));
    bundle.proxy().Load(Proxy::LOADING_GROUP_COMMON);
    // Only the game group allocates the scratch buffer.
    EXPECT_FALSE(bundle.proxy().HasScratchBuffer());
    bundle.proxy().Load(Proxy::LOADING_GROUP_GAME);
    ASSERT_TRUE(bundle.proxy().HasScratchBuffer());
    gw::SequentialAllocator& allocator = bundle.proxy().GetAllocator();
    // 16 bytes at alignment 4 from the start of the buffer; the marker byte shows whether a later
    // load replaces the memory.
    unsigned char* first = static_cast<unsigned char*>(allocator.Allocate(16, 4));
    ASSERT_NE(nullptr, first);
    first[0] = 7;
    EXPECT_TRUE(sheetHeld("MENU_MENU_INGAME.dat"));
    EXPECT_TRUE(bundle.proxy().IsCompoSprite("MENU_COMPO"));

    // A second load keeps the memory (and what the game placed in it).
    bundle.proxy().Load(Proxy::LOADING_GROUP_GAME);
    // The offset still at 16 and the byte still at 7 show that the second load neither reset nor
    // replaced the allocator.
    EXPECT_EQ(16, allocator.GetOffset());
    EXPECT_EQ(7, first[0]);

    // The callback ran once across both game loads.
    EXPECT_EQ(1u, given.size());

    bundle.proxy().Unload(Proxy::LOADING_GROUP_GAME);
    EXPECT_FALSE(given.at(0)->IsInitialized());
    EXPECT_FALSE(bundle.proxy().HasScratchBuffer());
    EXPECT_FALSE(sheetHeld("MENU_MENU_INGAME.dat"));
    EXPECT_FALSE(bundle.proxy().IsCompoSprite("MENU_COMPO"));

    bundle.proxy().Load(Proxy::LOADING_GROUP_GAME);
    ASSERT_TRUE(bundle.proxy().HasScratchBuffer());
    // After a reload the allocator starts at 0, and a whole-buffer allocation is expected to read
    // zero at every 4096-byte step.
    EXPECT_EQ(0, allocator.GetOffset());
    const unsigned char* fresh = static_cast<const unsigned char*>(allocator.Allocate(Proxy::ScratchBufferSize, 4));
    ASSERT_NE(nullptr, fresh);
    for (int i = 0; i < Proxy::ScratchBufferSize; i += 4096)
        ASSERT_EQ(0, fresh[i]) << i;
}

TEST_F(ResourceProxyTest, ComicGroups)
{
    registerMakers({"ComicScene"});
    bundle.proxy().Load(Proxy::LOADING_GROUP_COMMON);
    // Each comic group holds its chapter's sheet, which the chapter's begin and
    // end comics share, and no other chapter's.
    const char* const sheets[] = {"COMIC_CH1.dat", "COMIC_CH2.dat", "COMIC_CH3.dat", "COMIC_CH4.dat"};
    const std::pair<Proxy::LoadingGroup, const char*> comics[] = {
        {Proxy::LOADING_GROUP_COMIC_BEGIN_1, sheets[0]}, {Proxy::LOADING_GROUP_COMIC_BEGIN_2, sheets[1]},
        {Proxy::LOADING_GROUP_COMIC_BEGIN_3, sheets[2]}, {Proxy::LOADING_GROUP_COMIC_BEGIN_4, sheets[3]},
        {Proxy::LOADING_GROUP_COMIC_END_1, sheets[0]},   {Proxy::LOADING_GROUP_COMIC_END_2, sheets[1]},
        {Proxy::LOADING_GROUP_COMIC_END_3, sheets[2]},   {Proxy::LOADING_GROUP_COMIC_END_4, sheets[3]}};
    for (const auto& [group, sheet] : comics)
    {
        SCOPED_TRACE(group);
        bundle.proxy().Load(group);
        for (const char* other : sheets)
            EXPECT_EQ(sheetHeld(other), std::string(other) == sheet) << other;
        bundle.proxy().Unload(group);
        EXPECT_FALSE(sheetHeld(sheet));
    }

    bundle.proxy().Load(Proxy::LOADING_GROUP_COMIC_BEGIN_1);
    UI::Scene* comic = UI::SceneManager::Instance()->GetScene("ComicScene");
    ASSERT_NE(nullptr, comic);
    EXPECT_TRUE(sheetHeld("COMIC_CH1.dat"));
    // Unloading all comics drops the sheet of the begin group and deinitialises the comic scene.
    bundle.proxy().Unload(Proxy::LOADING_GROUP_ALL_COMICS);
    EXPECT_FALSE(sheetHeld("COMIC_CH1.dat"));
    EXPECT_FALSE(comic->IsInitialized());

    // After loading ALL_COMICS the test expects no chapter sheet and no initialised comic scene.
    bundle.proxy().Load(Proxy::LOADING_GROUP_ALL_COMICS);
    EXPECT_FALSE(sheetHeld("COMIC_CH1.dat"));
    EXPECT_FALSE(comic->IsInitialized());
}

TEST_F(ResourceProxyTest, LevelThumbnailsFromTheBundle)
{
    bundle.proxy().Load(Proxy::LOADING_GROUP_COMMON);
    // Sizes are keyed by the thumbnail file name, which is the sprite name with _175.jpg appended.
    bundle.imageSizes["Level_7_175.jpg"] = {101, 51};
    bundle.missingImages.insert("Missing_175.jpg");

    // A missing image returns null and registers no sprite under the name.
    EXPECT_EQ(nullptr, bundle.proxy().ReloadLoadSpriteFromLevelThumbs("Missing"));
    EXPECT_EQ(nullptr, bundle.proxy().GetSprite("Missing"));

    game::Sprite* thumb = bundle.proxy().ReloadLoadSpriteFromLevelThumbs("Level_7");
    ASSERT_NE(nullptr, thumb);
    // A 101 x 51 image gets pivot (51, 26), half of each side rounded up.
    EXPECT_EQ(101, thumb->getWidth());
    EXPECT_EQ(51, thumb->getPivotX());
    EXPECT_EQ(26, thumb->getPivotY());
    EXPECT_EQ(thumb, bundle.proxy().GetSprite("Level_7"));
    EXPECT_NE(std::string::npos, bundle.context().imagePaths.back().find("LevelThumbnails_175/Level_7_175.jpg"));
}

TEST_F(ResourceProxyTest, PicturesFromApplicationDataAreReadOnceUntilReleased)
{
    bundle.proxy().Load(Proxy::LOADING_GROUP_COMMON);
    int reads = 0;
    // Counts image decodes; each decode returns a 40 x 30 test image whatever the file holds.
    bundle.context().onCreateImage = [&reads](io::InputStream&, const lang::String&) -> gr::Image* {
        ++reads;
        return new test::TestImage(40, 30, gr::SurfaceFormat::SURFACE_A8R8G8B8);
    };
    const lang::String name = "zo_ui_proxy_picture.jpg";
    {
        // Writes a small file into the application-data folder, which the fixture makes temporary.
        std::ofstream out(io::AppData::getFullPath(name).c_str(), std::ios::binary);
        out << "picture";
    }
    game::Sprite* picture = bundle.proxy().ReloadLoadSpriteFromDocs(name);
    ASSERT_NE(nullptr, picture);
    // Pictures from application data have pivot X 0, unlike thumbnails.
    EXPECT_EQ(0, picture->getPivotX());
    // A second request returns the cached sprite and does not decode again.
    EXPECT_EQ(picture, bundle.proxy().ReloadLoadSpriteFromDocs(name));
    EXPECT_EQ(1, reads);
    bundle.proxy().ReleaseSprite(name);
    EXPECT_EQ(nullptr, bundle.proxy().GetSprite(name));
    // After the release the picture is decoded again, so the read count reaches 2.
    EXPECT_NE(nullptr, bundle.proxy().ReloadLoadSpriteFromDocs(name));
    EXPECT_EQ(2, reads);
    std::remove(io::AppData::getFullPath(name).c_str());

    EXPECT_EQ(nullptr, bundle.proxy().ReloadLoadSpriteFromDocs("zo_ui_proxy_absent.jpg"));
}

TEST_F(ResourceProxyTest, ASingleSpriteWinsOverASheetSpriteOfTheSameName)
{
    bundle.proxy().Load(Proxy::LOADING_GROUP_COMMON);
    bundle.proxy().Load(Proxy::LOADING_GROUP_SPLASH);
    game::Sprite* fromSheet = bundle.proxy().GetSprite("MENU_BG_S");
    ASSERT_NE(nullptr, fromSheet);
    bundle.imageSizes["MENU_BG_S"] = {8, 8};
    // Loads MENU_BG_S as a single image from Common; in lookups it replaces the sheet sprite until
    // it is released, and then the sheet sprite comes back.
    ASSERT_TRUE(bundle.proxy().LoadSprite(&bundle.context(), "MENU_BG_S", true, true, false));
    game::Sprite* single = bundle.proxy().GetSprite("MENU_BG_S");
    EXPECT_NE(fromSheet, single);
    EXPECT_EQ(8, single->getWidth());
    EXPECT_NE(std::string::npos, bundle.context().imagePaths.back().find("Common/MENU_BG_S"));
    bundle.proxy().ReleaseSprite("MENU_BG_S");
    EXPECT_EQ(fromSheet, bundle.proxy().GetSprite("MENU_BG_S"));
}

TEST(ResourceProxyLifetime, TheDestructorClearsTheInstance)
{
    Proxy* proxy = Proxy::Instance();
    // Instance() creates the singleton, and ExistingInstance returns it.
    EXPECT_EQ(proxy, Proxy::ExistingInstance());
    delete proxy;
    EXPECT_EQ(nullptr, Proxy::ExistingInstance());
}

TEST(ResourceProxyDeathTest, ProgrammingErrors)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            test::UiBundle bundle;
            bundle.proxy().Initialize(&bundle.context(), "");
        },
        "_resources == NULL");
    EXPECT_DEATH(
        {
            test::UiBundle bundle;
            bundle.proxy().Unload(Proxy::LOADING_GROUP_COMMON);
        },
        "false");
}

} // namespace
