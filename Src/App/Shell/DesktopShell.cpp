#include <App/Shell/DesktopShell.h>
#include <App/Shell/ShellClock.h>

#include <audio/AudioOutput.h>
#include <framework/TaskQueue.h>
#include <gr/ogles/EGL_Context.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <pf/AppSettings.h>
#include <pf/Locale.h>
#include <pf/linux/LinuxPlatform.h>
#include <pf/linux/LinuxWebViewController.h>

#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/Throwable.h>
#include <lang/assert.h>

#include <SDL.h>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <link.h>
#include <cstdlib>
#include <exception>
#include <sys/stat.h>

// The shell's life: launch (application data, SDL, the platform interface,
// the surface and the application), the loop, the whole run, termination
// and the end of SDL for the process. The window and its surface, input,
// frame pacing and script playback have files of their own.

namespace shell
{

DesktopShell* DesktopShell::sm_current = nullptr;
bool DesktopShell::sm_glHeld = false;

namespace
{

void setFlushToZero()
{
#if defined(__x86_64__) || defined(__i386__)
    // Flush-to-zero on, every floating-point exception masked. x86-64 has
    // no default-NaN mode; its NaNs already propagate quietly.
    _mm_setcsr((_mm_getcsr() | _MM_FLUSH_ZERO_ON | _MM_MASK_MASK) & ~0x3Fu);
#endif
}

bool makeDirectories(const std::string& path)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos)
    {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string defaultAppDataDir()
{
    return pf::userFolder("XDG_DATA_HOME", ".local/share") + "/widgetron";
}

/**
 * Marks every shared library mapped now as never to be unloaded. A library
 * that is unloaded takes its globals with it, and the allocations only
 * those globals pointed at then look like leaks that no module can be
 * named for; Mesa's driver, loaded by the EGL display, keeps process-wide
 * state that way.
 */
void keepLibrariesMapped()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
            {
                // A second reference with RTLD_NODELETE pins the library; dropping the reference keeps the pin.
                if (void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(handle);
            }
            return 0;
        },
        nullptr);
}

} // namespace

DesktopShell::DesktopShell(const Options& options)
    : m_options(options), m_factory(), m_firstScreen(), m_window(nullptr), m_glContext(nullptr),
      m_sdlStarted(false), m_offscreen(false), m_windowWidth(options.width),
      m_windowHeight(options.height), m_fbo(0), m_fboTexture(0), m_fboDepth(0),
      m_fboBlindTexture(0), m_fboBlindDepth(0), m_fboBlind(false), m_portraitWidth(options.height),
      m_portraitHeight(options.width), m_context(), m_os(nullptr), m_app(nullptr), m_config(),
      m_allowUpdate(false), m_framesRunning(false), m_insideUpdate(false), m_quit(false), m_exitCode(0), m_oldTime(0),
      m_lastFrameStart(0), m_framesRun(0), m_mouseDown(false), m_hasSingleTouch(false), m_singleTouch(0),
      m_moves(), m_captureRequested(false), m_captured(), m_referencesAtRelease(0), m_script(), m_scripted(false),
      m_scriptStarted(false), m_scriptStart(0.0), m_pendingShot(), m_webGrab(0), m_pointerX(-1), m_pointerY(-1), m_badge(0)
{
}

DesktopShell::~DesktopShell()
{
    terminate();
}

void DesktopShell::localNotificationReceived(const pf::LocalNotification& notification)
{
    if (m_badge > 0)
        --m_badge;
    if (const char* name = pf::LocalNotificationsImpl::getEventName(&notification))
        pf::LocalNotificationsImpl::notifyListeners(name);
}

int DesktopShell::contextReferences() const
{
    return m_context ? m_context->references() : 0;
}

bool DesktopShell::launch(std::string* error)
{
    ZO_ASSERT(!sm_current);
    sm_current = this;
    if (m_badge > 0)
        --m_badge;
    m_allowUpdate = true;
    m_framesRunning = false;
    m_insideUpdate = false;
    setFlushToZero();
    // Before any thread starts: a machine without sound says so in one line.
    audio::AudioOutput::quietLibraryDiagnostics();

    // Application data first: everything the program writes lives below it.
    const std::string given = m_options.appDataDir.empty() ? defaultAppDataDir() : m_options.appDataDir;
    if (!makeDirectories(given))
    {
        *error = "cannot create the application-data folder " + printable(given);
        return false;
    }
    // The root is absolute: no file name may later be taken from the
    // working folder, whatever it is then.
    char* resolved = ::realpath(given.c_str(), nullptr);
    if (!resolved)
    {
        *error = "cannot find the application-data folder " + printable(given);
        return false;
    }
    const std::string appData = resolved;
    std::free(resolved);
    io::AppDataInputStream::setRootPath(appData.c_str());
    io::AppDataOutputStream::setRootPath(appData.c_str());
    pf::LinuxAppSettingsImpl::setProcessPath(m_options.defaultsFile.empty() ? pf::LinuxAppSettingsImpl::defaultPath()
                                                                          : m_options.defaultsFile);
    pf::installLinuxServices();

    // The video driver: a user's SDL_VIDEODRIVER wins; otherwise a window
    // when a display is there, else the offscreen driver.
    const char* userDriver = std::getenv("SDL_VIDEODRIVER");
    const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!(userDriver && *userDriver) && (m_options.headless || !haveDisplay))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        *error = "cannot open a window (" + printable(SDL_GetError()) + "); try --headless";
        return false;
    }
    m_sdlStarted = true;
    // One extra hold on the OpenGL library until quit, so that closing a
    // window does not end the EGL display (see terminate).
    if (!sm_glHeld && SDL_GL_LoadLibrary(nullptr) == 0)
        sm_glHeld = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    m_offscreen = driver && std::string(driver) == "offscreen";

    // The platform interface and the configuration, before the window.
    m_os = new framework::LinuxOSInterface(this);
    m_os->setDefaultDataPath(m_options.dataDir.c_str());
    // Web pages are drawn by the browser engine when the game has a window.
    pf::WebViewController::setEngineWanted(!m_offscreen || m_options.webPagesOffscreen);
    pf::WebViewController::setBundleRoot(m_options.dataDir);
    m_config = framework::App::Configuration();
    m_config.width = m_portraitWidth;
    m_config.height = m_portraitHeight;
    m_config.orientation = static_cast<gr::Context::OrientationType>(m_options.orientation);
    framework::configure(m_config, *m_os);
    if (!m_config.autoOrientations.empty())
    {
        bool allowed = false;
        for (gr::Context::OrientationType o : m_config.autoOrientations)
            allowed = allowed || o == m_config.orientation;
        if (!allowed)
            m_config.orientation = m_config.autoOrientations[0];
    }

    if (!openSurface(error))
        return false;

    m_context = gr::EGL_createContext(m_portraitWidth, m_portraitHeight, m_config.orientation, presentCallback);
    m_context->setNativeSize(m_portraitWidth, m_portraitHeight);
    hgr::DefaultResourceManager::install(m_context);

    m_app = m_factory ? m_factory(m_os, m_context) : framework::init(m_os, m_context);
    ZO_ASSERT(m_app != 0);

    // The first activation, before the first frame.
    m_oldTime = nowMicros();
    if (!m_os->updatesStopped())
        startFrames();
    // A link the program was started with arrives once the launch is
    // complete, as a phone hands over the link that opened the game.
    if (!m_options.link.empty())
        m_app->loadFromUrl(m_options.link.c_str());
    return true;
}

bool DesktopShell::quitting()
{
    if (!m_quit && m_app && m_app->isQuitRequested())
    {
        m_quit = true;
        m_exitCode = m_app->exitCode();
    }
    return m_quit;
}

bool DesktopShell::step()
{
    playScript();
    SDL_Event ev;
    while (!quitting() && SDL_PollEvent(&ev))
        handleEvent(ev);
    flushMoves();
    // A size SDL reported that the window has not (yet) taken.
    if (m_sizeSettleUntil != 0)
    {
        if (nowMicros() > m_sizeSettleUntil)
            m_sizeSettleUntil = 0;
        else if (windowResized())
            windowPictureLost();
    }
    framework::TaskQueue::main().drain();
    pf::WebViewController::pumpAll();
    if (quitting())
        return false;
    if (!m_framesRunning)
        showLastFrame();
    frame();
    writeScriptShot();
    pace();
    return !quitting();
}

int DesktopShell::run()
{
    if (!m_options.mouseScript.empty() && !m_scripted)
    {
        MouseScript script;
        std::string error;
        if (!MouseScript::load(m_options.mouseScript, &script, &error))
        {
            std::fprintf(stderr, "widgetron: %s\n", error.c_str());
            terminate();
            return 1;
        }
        setMouseScript(script);
    }
    // A scripted run ends with its script (or the frame count).
    const bool untilFirstScreen = m_options.frames < 0 && m_offscreen && !m_scripted;
    const std::string shot =
        !m_options.screenshot.empty() ? m_options.screenshot : (untilFirstScreen ? DEFAULT_SCREENSHOT : "");
    int status = 0;
    try
    {
        // A headless run without a frame count stops at the first screen;
        // the cap keeps a boot that never gets there from running forever.
        const int cap = 100000;
        while (step())
        {
            if (m_options.frames > 0 && m_framesRun >= m_options.frames)
                break;
            if (untilFirstScreen && ((m_firstScreen ? m_firstScreen() : m_framesRun > 0) || m_framesRun >= cap))
                break;
            if (mouseScriptFinished())
                break;
            if (!shot.empty() && m_options.frames > 0 && m_framesRun == m_options.frames - 1)
                requestCapture();
        }
        // A script's own shots leave their frames behind: the screenshot is
        // of the screen as it is at the end.
        if (!shot.empty() && (m_captured.empty() || m_scripted) && m_framesRunning)
        {
            // One more frame shows the screen as it now is.
            requestCapture();
            frame();
        }
    }
    catch (const lang::Throwable& e)
    {
        std::fprintf(stderr, "Exception from game: %s\n", printable(e.getMessage().format().c_str()).c_str());
        status = 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "Exception from game: %s\n", printable(e.what()).c_str());
        status = 1;
    }
    if (status == 0)
        status = m_exitCode;
    if (status == 0 && !shot.empty())
    {
        if (saveCapture(shot))
            std::printf("%s\n", shot.c_str());
        else
        {
            std::fprintf(stderr, "widgetron: cannot write the screen to %s\n", printable(shot).c_str());
            status = 1;
        }
    }
    terminate();
    return status;
}

void DesktopShell::terminate()
{
    if (sm_current != this)
        return;
    m_allowUpdate = false;
    if (m_os && !m_os->updatesStopped() && m_framesRunning)
        stopFrames();
    m_config = framework::App::Configuration();
    framework::TaskQueue::main().discard();
    if (m_app)
    {
        framework::App::deleteApp();
        m_app = nullptr;
        hgr::Globals::cleanup();
    }
    if (m_context)
    {
        m_referencesAtRelease = m_context->references();
        ZO_ASSERT(1 == m_context->references());
        m_context = nullptr;
    }
    releaseSurface();
    delete m_os;
    m_os = nullptr;
    // The platform's services go with the shell that installed them.
    pf::AppSettings::setFactory(nullptr);
    pf::Locale::setFactory(nullptr);
    if (m_window)
    {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    // SDL's video and its OpenGL library stay loaded until quit (the
    // program quits on its way out): Mesa unloads its driver when the EGL
    // display ends and leaves allocations behind that the leak checker then
    // reports without a module to name.
    m_sdlStarted = false;
    sm_current = nullptr;
}

void DesktopShell::quit()
{
    ZO_ASSERT(!sm_current);
    // The OpenGL driver stays mapped when the display ends (see terminate).
    keepLibrariesMapped();
    // SDL keeps its EGL loader's state until the library's last hold goes:
    // quitting with the hold still taken would free the video device and
    // lose that state with it.
    if (sm_glHeld)
    {
        SDL_GL_UnloadLibrary();
        sm_glHeld = false;
    }
    SDL_Quit();
}

} // namespace shell
