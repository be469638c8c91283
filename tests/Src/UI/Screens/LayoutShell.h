#ifndef TESTS_SRC_UI_SCREENS_LAYOUTSHELL_H
#define TESTS_SRC_UI_SCREENS_LAYOUTSHELL_H

// The headless game on the built bundle, at a screen size (1024 x 768
// unless given) in one language, booted to its menus (or held at the splash
// the boot shows first, until finishBoot), for the layout check: the bundle is a folder of links
// to the built one, so that a test can put a changed layout in place of the
// built one before the boot reads it.
//
//   test::LayoutShell shell("de_DE");
//   shell.settle();
//   check.Run(*shell.top()->GetView(), {}, [&] { return shell.capture(); });

#include <App/GameApp.h>
#include <App/Shell/DesktopShell.h>
#include <DataDictionary/DataDictionary.h>
#include <UI/WDScene.h>
#include <UI/WDSceneManager.h>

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

class LayoutShell
{
public:
    /** A layout of the bundle's "Common/XML" changed before the boot: its name and the change. */
    struct LayoutChange
    {
        std::string layout;
        std::function<void(Containers::DataDictionary&)> change;
    };

    /** How far the constructor boots: to the running menus, or to the splash's first page. */
    enum Boot
    {
        BOOT_TO_MENU,
        BOOT_TO_SPLASH
    };

    explicit LayoutShell(const std::string& locale, const std::vector<LayoutChange>& layoutChanges = {},
                         int width = 1024, int height = 768, Boot boot = BOOT_TO_MENU)
        : m_width(width), m_height(height)
    {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/zo_layout_XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        m_root = made;
        const fs::path bundle = fs::path(m_root) / "bundle";
        std::vector<std::string> changed;
        for (const LayoutChange& c : layoutChanges)
            changed.push_back("Common/XML/" + c.layout + ".xml");
        Mirror(ZO_BUNDLE_DIR, bundle, "", changed);
        shell::Options o;
        o.headless = true;
        o.fixedDt = 1.f / 60.f;
        o.width = width;
        o.height = height;
        o.appDataDir = m_root + "/app";
        o.dataDir = bundle.string();
        o.defaultsFile = m_root + "/defaults";
        std::ofstream(o.defaultsFile) << "locale=" << locale << "\n";
        m_shell.reset(new shell::DesktopShell(o));
        std::string error;
        m_launched = m_shell->launch(&error);
        EXPECT_TRUE(m_launched) << error;
        if (!m_launched)
            return;
        // The file key exists once the application does; the boot reads the layouts later.
        for (size_t i = 0; i < layoutChanges.size(); ++i)
        {
            Containers::DataDictionary layout;
            EXPECT_TRUE(layout.Load((std::string(ZO_BUNDLE_DIR "/") + changed[i]).c_str(), true)) << changed[i];
            layoutChanges[i].change(layout);
            lang::Array<unsigned char> cipher;
            layout.Encipher(cipher);
            std::ofstream(bundle / changed[i], std::ios::binary)
                .write(reinterpret_cast<const char*>(cipher.data()), static_cast<std::streamsize>(cipher.size()));
        }
        if (boot == BOOT_TO_SPLASH)
        {
            // The splash is the root scene from the boot's second frame on.
            for (int i = 0; i < 600 && !atSplash(); ++i)
                m_shell->step();
            EXPECT_TRUE(atSplash());
            return;
        }
        finishBoot();
    }

    /** The rest of the boot: frames until the menus run. */
    void finishBoot()
    {
        if (!m_launched)
            return;
        for (int i = 0; i < 3000 && !(app().bootState() == GameApp::BOOT_RUNNING && !manager()->IsTransitionRunning());
             ++i)
            m_shell->step();
        // Frames of fixed length: the boot is counted in frames, and it waits on no other thread.
        EXPECT_EQ(app().bootState(), GameApp::BOOT_RUNNING);
    }

    /** The boot shows its splash's legal page, no transition running. */
    bool atSplash()
    {
        // Before the splash the scene manager does not exist yet: the boot makes it.
        return m_launched && app().bootState() == GameApp::BOOT_SPLASH_SHOWING && UI::SceneManager::ExistingInstance() &&
               top() && top()->GetName() == "SplashScene" && !manager()->IsTransitionRunning();
    }

    ~LayoutShell()
    {
        m_shell.reset();
        EXPECT_TRUE(testsupport::WaitForAppDataDeletions());
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    /** Launched and booted as asked: the menus run, or the splash shows. */
    bool ok() { return m_launched && (app().bootState() == GameApp::BOOT_RUNNING || atSplash()); }
    GameApp& app() { return *static_cast<GameApp*>(m_shell->app()); }
    gw::GameState& state() { return *app().getGameState(); }
    UI::SceneManager* manager() { return UI::SceneManager::Instance(); }
    UI::Scene* top()
    {
        const lang::Array<UI::Scene*>& stack = manager()->GetSceneStack();
        return stack.size() > 0 ? stack[stack.size() - 1] : nullptr;
    }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_shell->step();
    }

    /** Frames while a transition runs (up to three seconds), then a second for the screen's own animations. */
    void settle()
    {
        for (int i = 0; i < 180 && manager()->IsTransitionRunning(); ++i)
            m_shell->step();
        frames(60);
    }

    /** A key pressed and released. */
    void key(SDL_Keycode sym)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        m_shell->handleEvent(e);
        e.type = SDL_KEYUP;
        m_shell->handleEvent(e);
        frames(1);
    }

    /** The next frame's pixels, 0xAARRGGBB, rows from the top. */
    std::vector<uint32_t> capture()
    {
        m_shell->requestCapture();
        m_shell->step();
        return m_shell->capturedPixels();
    }

    bool saveCapture(const std::string& png) { return m_shell->saveCapture(png); }

private:
    std::string m_root;
    int m_width;
    int m_height;
    std::unique_ptr<shell::DesktopShell> m_shell;
    bool m_launched = false;

    /**
     * Links every entry of from into to, except the changed files (left out)
     * and the folders on their way (made, and mirrored in turn).
     */
    static void Mirror(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& at,
                       const std::vector<std::string>& changed)
    {
        namespace fs = std::filesystem;
        fs::create_directories(to);
        for (const fs::directory_entry& e : fs::directory_iterator(from))
        {
            const std::string rel = at + e.path().filename().string();
            bool replaced = false, onTheWay = false;
            for (const std::string& c : changed)
            {
                replaced = replaced || rel == c;
                onTheWay = onTheWay || c.rfind(rel + "/", 0) == 0;
            }
            if (replaced)
                continue;
            if (onTheWay)
                Mirror(e.path(), to / e.path().filename(), rel + "/", changed);
            else
                fs::create_symlink(e.path(), to / e.path().filename());
        }
    }
};

} // namespace test

#endif
