#ifndef TESTS_UI_SCREENS_LEVELLISTSHELL_H
#define TESTS_UI_SCREENS_LEVELLISTSHELL_H

// The headless game booted to its menus on Mesa, with the bundle the content
// tool builds and chapter lists of the test's own (level counts by chapter,
// level files absent), in fresh folders that go with the shell.
//
//   test::LevelListShell shell({20, 20, 8, 96});
//   shell.state().progress.chapters[1].stars = 30;
//   shell.tap(x, y);

#include <App/GameApp.h>
#include <App/Shell/DesktopShell.h>
#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfo.h>
#include <UI/WDSceneManager.h>
#include <UI/WDView.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageWriter.h>
#include <io/AppDataWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Array.h>
#include <lang/Format.h>

#include <support/WaitUntil.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace test
{

class LevelListShell
{
public:
    /**
     * configure, when given, changes the shell's options before the launch
     * (a level link, more user defaults appended to o.defaultsFile);
     * launched, when given, sees the application before its boot runs.
     */
    explicit LevelListShell(const std::vector<int>& levelCounts,
                            const std::function<void(shell::Options&)>& configure = nullptr,
                            const std::function<void(GameApp&)>& launched = nullptr)
    {
        namespace fs = std::filesystem;
        m_root = makeDir();
        const fs::path bundle = fs::path(m_root) / "bundle";
        fs::create_directories(bundle / "Levels");
        // The test's own levels and level thumbnails; the rest is the built bundle's.
        fs::create_directories(bundle / "LevelThumbnails_175");
        for (const fs::directory_entry& e : fs::directory_iterator(ZO_BUNDLE_DIR))
        {
            const std::string name = e.path().filename().string();
            if (name != "Levels" && name.rfind("LevelThumbnails", 0) != 0)
                fs::create_directory_symlink(e.path(), bundle / e.path().filename());
        }
        shell::Options o;
        o.headless = true;
        o.fixedDt = 1.f / 60.f;
        o.appDataDir = m_root + "/app";
        o.dataDir = bundle.string();
        o.defaultsFile = m_root + "/defaults";
        o.screenshot = m_root + "/shot.png";
        std::ofstream(o.defaultsFile) << "locale=en_EN\n";
        if (configure)
            configure(o);
        m_shell.reset(new shell::DesktopShell(o));
        std::string error;
        m_launched = m_shell->launch(&error);
        EXPECT_TRUE(m_launched) << error;
        if (!m_launched)
            return;
        if (launched)
            launched(app());
        // The keys exist once the application does: the lists are enciphered with them.
        for (size_t c = 0; c < levelCounts.size() && c < 4; ++c)
            writeList(bundle / "Levels" / gw::LocationFolders[c], static_cast<int>(c), levelCounts[c]);
        for (int i = 0; i < 2000 && !(app().bootState() == GameApp::BOOT_RUNNING && !manager()->IsTransitionRunning());
             ++i)
            m_shell->step();
        // Frames of fixed length: the boot is counted in frames, and it waits on no other thread.
        EXPECT_EQ(app().bootState(), GameApp::BOOT_RUNNING);
        EXPECT_FALSE(manager()->IsTransitionRunning());
    }

    ~LevelListShell()
    {
        m_shell.reset();
        // Deletions the screens started end before their folders go.
        EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    bool ok() const { return m_launched && const_cast<LevelListShell*>(this)->app().bootState() == GameApp::BOOT_RUNNING; }
    GameApp& app() { return *static_cast<GameApp*>(m_shell->app()); }
    gw::GameState& state() { return *app().getGameState(); }
    UI::SceneManager* manager() { return UI::SceneManager::Instance(); }
    shell::DesktopShell& shell() { return *m_shell; }
    const std::string& root() const { return m_root; }
    std::string appData() const { return m_root + "/app"; }
    std::string bundle() const { return m_root + "/bundle"; }
    /** The active profile's folder of the application data. */
    std::filesystem::path profileFolder()
    {
        return std::filesystem::path(appData()) / "State" / ("Profile" + std::to_string(state().settings.activeProfile));
    }
    /**
     * A fresh profile on disk: its folder stays, its files go. Saves still
     * queued on the writer thread land first, so that none of them brings a
     * file back into the fresh folder (a read of that file would wait for
     * its save and see the last test's progress).
     */
    void clearProfile()
    {
        io::AppDataWriter::flushAll();
        std::error_code ignored;
        std::filesystem::remove_all(profileFolder(), ignored);
        std::filesystem::create_directories(profileFolder());
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_shell->step();
    }

    /**
     * Up to two seconds of frames while a transition runs, then half a second
     * more: a pause in game time, not a wait for an outcome (callers check
     * what they expect afterwards; longer transitions may still run).
     */
    void settle()
    {
        for (int i = 0; i < 120 && manager()->IsTransitionRunning(); ++i)
            m_shell->step();
        frames(30);
    }

    /** A finger down and up at a screen point, through the shell's input path. */
    void tap(float x, float y)
    {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        frames(2);
        mouse(SDL_MOUSEBUTTONUP, x, y);
        frames(20);
    }

    /** A horizontal swipe over dx pixels in a quarter of a second. */
    void swipe(float x, float y, float dx)
    {
        mouse(SDL_MOUSEBUTTONDOWN, x, y);
        for (int i = 1; i <= 15; ++i)
        {
            mouse(SDL_MOUSEMOTION, x + dx * static_cast<float>(i) / 15.f, y);
            frames(1);
        }
        mouse(SDL_MOUSEBUTTONUP, x + dx, y);
        frames(90);
    }

    /** The centre of a view on the screen. */
    static UIPoint centreOf(const UI::View& view)
    {
        const UIPoint p = view.GetAbsolutePosition();
        const UIRect f = view.GetRealFrame();
        return UIPoint(p.x + f.width * 0.5f, p.y + f.height * 0.5f);
    }

    /** Lines of the analytics log that hold text. */
    int analyticsLines(const std::string& text) const
    {
        std::ifstream in(appData() + "/analytics.jsonl");
        std::string line;
        int n = 0;
        while (std::getline(in, line))
            n += line.find(text) != std::string::npos;
        return n;
    }

    /** A level file holding only its title, enciphered (once the shell is up). */
    static std::string levelFile(const std::string& title)
    {
        Containers::DataDictionary level;
        level.AddValueString("title", title.c_str());
        return enciphered(level);
    }

    /** A JPEG of edge x edge pixels of one 0xAARRGGBB colour. */
    static std::string jpeg(uint32_t colour, int edge)
    {
        std::vector<uint32_t> px(static_cast<size_t>(edge) * static_cast<size_t>(edge), colour);
        io::ByteArrayOutputStream out;
        img::ImageWriter::writeJPG(&out, px.data(), edge, edge, gr::SurfaceFormat::SURFACE_A8R8G8B8, 90);
        return std::string(reinterpret_cast<const char*>(out.buffer().data()), static_cast<size_t>(out.buffer().size()));
    }

    /** A dictionary enciphered with the file key, as the game stores lists and levels (once the shell is up). */
    static std::string enciphered(Containers::DataDictionary& d)
    {
        lang::Array<unsigned char> cipher;
        d.Encipher(cipher);
        return std::string(reinterpret_cast<const char*>(cipher.data()), static_cast<size_t>(cipher.size()));
    }

    /** The screen as 0xAARRGGBB pixels, rows from the top. */
    const std::vector<uint32_t>& capture()
    {
        m_shell->requestCapture();
        m_shell->step();
        return m_shell->capturedPixels();
    }

private:
    std::string m_root;
    std::unique_ptr<shell::DesktopShell> m_shell;
    bool m_launched = false;

    static std::string makeDir()
    {
        char pattern[] = "/tmp/zo_menus_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return made;
    }

public:
    void mouse(Uint32 type, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.x = static_cast<int>(x);
            e.motion.y = static_cast<int>(y);
            e.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(x);
            e.button.y = static_cast<int>(y);
        }
        m_shell->handleEvent(e);
    }

private:
    static void writeList(const std::filesystem::path& folder, int chapter, int count)
    {
        std::filesystem::create_directories(folder);
        Containers::DataDictionary list;
        const char* const names[] = {"CHAPTER_CLASSROOM", "CHAPTER_BACKYARD", "CHAPTER_BEDROOM", "CHAPTER_TREEHOUSE"};
        list.AddValueString("name", names[chapter]);
        Containers::DataDictionary* levels = new Containers::DataDictionary;
        for (int i = 0; i < count; ++i)
            levels->AddValueString(lang::Format("{0}", i).format(), lang::Format("c{0}_level{1}", chapter, i).format());
        list.AddValueArray("levels", levels);
        std::ofstream(folder / "0_Location.plist", std::ios::binary) << enciphered(list);
    }
};

/**
 * The shell's profile folder made a plain file holding "old" while it lives:
 * nothing can be saved below it. A folder again afterwards (empty).
 */
class UnwritableProfile
{
public:
    explicit UnwritableProfile(LevelListShell& shell) : m_folder(shell.profileFolder())
    {
        io::AppDataWriter::flushAll();
        std::filesystem::remove_all(m_folder);
        std::ofstream(m_folder) << "old";
    }
    ~UnwritableProfile()
    {
        // The saves tried meanwhile are refused here, not in the folder made next.
        io::AppDataWriter::flushAll();
        std::filesystem::remove(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    /** What the plain file holds once the saves queued so far have been tried. */
    std::string text() const
    {
        io::AppDataWriter::flushAll();
        std::ifstream in(m_folder);
        std::string text;
        in >> text;
        return text;
    }

private:
    std::filesystem::path m_folder;
};

} // namespace test

#endif
