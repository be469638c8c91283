#ifndef TESTS_SUPPORT_UIBUNDLE_H
#define TESTS_SUPPORT_UIBUNDLE_H

// A small bundle for the toolkit's tests, written into a temporary folder:
// the fonts, sheets, composite-sprite sets and texts of the loading groups,
// and layouts given by the test. An application (whose bundle it is) and
// the resource proxy on a test context exist while the bundle does.
//
//   test::UiBundle bundle;                  // 480 x 320, profile "480X320"
//   bundle.layout(true, "Dialogs", R"({"Dialogs": {...}})");
//   bundle.proxy().Load(UI::ResourceProxy::LOADING_GROUP_COMMON);
//
// The fixture font draws into the context's log and measures every
// character of "FixtureGlyphs" 10 pixels wide, "." 4 and "i" 5; leading 20,
// descent 4. Images need no files: every image is 256 x 128 unless the
// test names a size in `imageSizes` (by file name) or makes the name fail
// in `missingImages`.

#include <io/PathName.h>
#include <game/Resources.h>

#include <support/LayoutDict.h>
#include <support/TestGameApp.h>
#include <support/TestTexts.h>
#include <support/Zo3dWriter.h>
#include <zo3d/game/AssetTestSupport.h>

#include <WDLocalization.h>
#include <WDResourceProxy.h>
#include <WDSceneManager.h>

#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>

#include <io/IOException.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace test
{

/** UTF-8 characters of the fixture font, each 10 pixels wide. */
inline const char* const FixtureGlyphs =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghjklmnopqrstuvwxyz0123456789 !?,:-'\\\xC3\xA9\xC3\xBC";

/** Every sheet and set of the loading groups (file names). */
inline std::vector<std::string> GroupSheets()
{
    return {"SPLASH_SPLASH.dat",
            "MENU_BG.dat",
            "LOGO_LOGO.dat",
            "MENU_MENU_MAINMENU.dat",
            "BOOKS_BOOK_BACKYARD.dat",
            "BOOKS_BOOK_BEDROOM.dat",
            "BOOKS_BOOK_CLASSROOM.dat",
            "BOOKS_BOOK_MYWIDGETRONS.dat",
            "BOOKS_BOOK_TREEHOUSE.dat",
            "BOOKS_BOOK_ZORIZOVIROZEZORIR.dat",
            "BOOKS_BOOK_LEVELSOFTHEWEEK.dat",
            "BACKGROUND_SIMPLIFIED_BACKGROUND_BLUE.dat",
            "BACKGROUND_SIMPLIFIED_BACKGROUND_SIMPLIFIED.dat",
            "MENU_MENU_COMMON.dat",
            "POP_UP_POP_UP.dat",
            "MENU_MENU_LEVELMENU.dat",
            "MENU_THUMBNAIL.dat",
            "BORDER_BORDER.dat",
            "MENU_MENU_INGAME.dat",
            "MENU_MENU_RESULTS.dat",
            "MENU_EDITOR.dat",
            "MENU_CHAPTER_COMPLETION.dat",
            "COMIC_CH1.dat",
            "COMIC_CH2.dat",
            "COMIC_CH3.dat",
            "COMIC_CH4.dat"};
}

/** The sprite each group sheet defines: its base name followed by "_S". */
inline std::string SheetSprite(const std::string& file)
{
    return file.substr(0, file.find('.')) + "_S";
}

class UiBundle
{
public:
    /** Sizes of images by file name (last path segment); others are 256 x 128. */
    std::map<std::string, std::pair<int, int>> imageSizes;
    /** File names whose images fail as a missing file would. */
    std::set<std::string> missingImages;

    explicit UiBundle(bool initialise = true)
        : m_dir(makeDir()), m_os(m_dir), m_app(nullptr, &m_os), m_profile(gw::DeviceParams::AssetProfile),
          m_width(gw::GameParams::NativeScreenWidth), m_height(gw::GameParams::NativeScreenHeight),
          m_letterBox(gw::GameParams::LetterBox)
    {
        gw::DeviceParams::AssetProfile = "480X320";
        gw::GameParams::NativeScreenWidth = 480;
        gw::GameParams::NativeScreenHeight = 320;
        gw::GameParams::LetterBox = false;
        m_context.onCreateImageFile = [this](const lang::String& path) -> gr::Image* {
            std::string name = path.c_str();
            name = name.substr(name.find_last_of('/') + 1);
            m_context.imagePaths.push_back(path.c_str());
            if (missingImages.count(name))
                throw io::IOException(lang::Format("Cannot open {0}", path));
            auto size = imageSizes.find(name);
            const int w = size == imageSizes.end() ? 256 : size->second.first;
            const int h = size == imageSizes.end() ? 128 : size->second.second;
            return new assettest::NamedImage(name, w, h, 0, 0);
        };
        writeStandardFiles();
        if (initialise)
            UI::ResourceProxy::Instance()->Initialize(&m_context, m_dir.c_str());
    }

    ~UiBundle()
    {
        delete UI::ResourceProxy::ExistingInstance();
        delete UI::SceneManager::ExistingInstance();
        gw::DeviceParams::AssetProfile = m_profile;
        gw::GameParams::NativeScreenWidth = m_width;
        gw::GameParams::NativeScreenHeight = m_height;
        gw::GameParams::LetterBox = m_letterBox;
        UI::ResourceProxy::ClearSceneMakers();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    UiBundle(const UiBundle&) = delete;
    UiBundle& operator=(const UiBundle&) = delete;

    UI::ResourceProxy& proxy() { return *UI::ResourceProxy::Instance(); }
    assettest::AssetContext& context() { return m_context; }
    GameApp& app() { return m_app; }
    const std::string& dir() const { return m_dir; }

    /** Writes bytes at a path inside the bundle, making its folders. */
    void write(const std::string& relative, const std::vector<uint8_t>& bytes)
    {
        const std::filesystem::path path = std::filesystem::path(m_dir) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    /** An enciphered layout "XML/<name>.xml" below "Common/" or the profile, from JSON form. */
    void layout(bool common, const std::string& name, const char* json)
    {
        lang::Array<unsigned char> cipher;
        test::Layout(json)->Encipher(cipher);
        write(std::string(common ? "Common" : "480X320") + "/XML/" + name + ".xml",
              std::vector<uint8_t>(cipher.data(), cipher.data() + cipher.size()));
    }

    /** A sheet below the profile folder. */
    void sheet(const std::string& file, const std::vector<assettest::SpriteRow>& sprites)
    {
        write("480X320/" + file, assettest::sheetFile(file + ".png", sprites));
    }

    /** The fixture font's glyph rows. */
    static std::vector<assettest::GlyphRow> glyphs()
    {
        std::vector<assettest::GlyphRow> rows;
        const std::string chars = FixtureGlyphs;
        for (size_t i = 0; i < chars.size(); ++i)
        {
            unsigned code = static_cast<unsigned char>(chars[i]);
            if (code >= 0xC0)
            {
                code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(chars[i + 1]) & 0x3F);
                ++i;
            }
            rows.push_back({static_cast<int>(code), 0, 0, 10, 16, 12});
        }
        rows.push_back({'.', 0, 0, 4, 16, 12});
        rows.push_back({'i', 0, 0, 5, 16, 12});
        return rows;
    }

private:
    std::string m_dir;
    KeysScope m_keys;
    TestOSInterface m_os;
    GameApp m_app;
    assettest::AssetContext m_context;
    lang::String m_profile;
    int m_width;
    int m_height;
    bool m_letterBox;

    static std::string makeDir()
    {
        char pattern[] = "/tmp/zo_uibundle_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return made;
    }

    void writeStandardFiles()
    {
        for (const char* font : {"FONT_1.dat", "FONT_2.dat", "FONT_3.dat", "FONT_3_OUTLINES.dat", "FONT_4.dat",
                                 "FONT_4_OUTLINES.dat", "NUMBERFONT.dat"})
            write(std::string("480X320/") + font, assettest::fontFile("font.png", 20, 0, glyphs()));
        for (const std::string& file : GroupSheets())
            sheet(file, {{SheetSprite(file), 0, 0, 20, 10, 0, 0}});
        write("480X320/BOOKS_COMPOSPRITES.dat",
              assettest::compoFile({{"BOOK_COMPO", {{"BOOKS_BOOK_BACKYARD_S", 0, 0}, {"BOOKS_BOOK_BEDROOM_S", 20, 0}}}}));
        write("480X320/MENU_COMPOSPRITES.dat",
              assettest::compoFile({{"MENU_COMPO", {{"MENU_MENU_INGAME_S", 0, 0}}}}));
        write("Common/TEXTS_BASIC.dat",
              textContainer({"en_EN", "fr_FR"}, {"OK", "TITLE", "HELLO", "LEVEL_SHARE_WIDGETRON_DEFAULT"},
                            {{"OK", "Title", "Hello {0}", "My Widgetron"}, {"Bien", "Titre", "Salut {0}", "Mon"}}));
        // Every layout file the loading groups read, empty until a test
        // writes its own: a missing one stops the program.
        for (const char* name : {"Dialogs", "LevelLoadingScene", "ComicScene", "SplashScene", "MainMenuScene",
                                 "CreditsScene", "ChapterSelectionScene", "LevelSelectionScene", "MyWidgetronsScene",
                                 "ZorizOvIrozezorirScene", "FeaturedLevelsScene", "GameScene", "SandboxScene",
                                 "ChapterCompleteScene", "ChapterComplete3StarsScene"})
            layout(true, name, "{}");
        layout(false, "Fonts", R"({"Fonts": {
            "FONT_3.dat": {"OutlineFont": "FONT_3_OUTLINES.dat", "OutlineOffsetX": 2, "OutlineOffsetY": 3},
            "FONT_4.dat": {"OutlineFont": "FONT_4_OUTLINES.dat", "OutlineOffsetX": 3, "OutlineOffsetY": 3}}})");
    }
};

} // namespace test

#endif
