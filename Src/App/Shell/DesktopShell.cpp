#include <App/Shell/DesktopShell.h>

#include <framework/TaskQueue.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_Extensions.h>
#include <gr/ogles/EGL_State.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <pf/AppSettings.h>
#include <pf/Locale.h>
#include <pf/TextInput.h>
#include <pf/linux/LinuxTextInput.h>
#include <pf/linux/LinuxPlatform.h>

#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/System.h>
#include <lang/Throwable.h>
#include <lang/assert.h>

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>
#include <png.h>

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

namespace shell
{

DesktopShell* DesktopShell::sm_current = nullptr;
bool DesktopShell::sm_glHeld = false;

namespace
{

// Key codes of the application for the keys the desktop has.
const int KEY_ESCAPE = 40;
const int KEY_BACK = 86;
const int MOUSE_TOUCH_ID = 1;

enum
{
    TOUCH_BEGAN,
    TOUCH_MOVED,
    TOUCH_ENDED
};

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
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return std::string(xdg) + "/widgetron";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/widgetron";
}

int64_t nowMicros()
{
    return lang::System::currentTimeMicros();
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

void screenToDevice(const gr::Context& context, int x, int y, int* px, int* py)
{
    const int W = context.width();
    const int H = context.height();
    switch (context.orientation())
    {
    case gr::Context::ORIENTATION_LANDSCAPE:
        *px = H - y, *py = x;
        break;
    case gr::Context::ORIENTATION_PORTRAIT_FLIPPED:
        *px = W - x, *py = H - y;
        break;
    case gr::Context::ORIENTATION_LANDSCAPE_FLIPPED:
        *px = y, *py = W - x;
        break;
    default:
        *px = x, *py = y;
        break;
    }
}

void windowToScreen(int wx, int wy, int windowWidth, int windowHeight, const gr::Context& context, int* sx,
                    int* sy)
{
    const int W = context.width();
    const int H = context.height();
    wx = wx < 0 ? 0 : (wx >= windowWidth ? windowWidth - 1 : wx);
    wy = wy < 0 ? 0 : (wy >= windowHeight ? windowHeight - 1 : wy);
    const int x = windowWidth == W ? wx : static_cast<int>(static_cast<int64_t>(wx) * W / windowWidth);
    const int y = windowHeight == H ? wy : static_cast<int>(static_cast<int64_t>(wy) * H / windowHeight);
    int px, py;
    screenToDevice(context, x, y, &px, &py);
    context.transformPointToScreen(px, py);
    *sx = px;
    *sy = py;
}

DesktopShell::DesktopShell(const Options& options)
    : m_options(options), m_factory(), m_firstScreen(), m_window(nullptr), m_glContext(nullptr),
      m_sdlStarted(false), m_offscreen(false), m_vsync(false), m_windowWidth(options.width),
      m_windowHeight(options.height), m_fbo(0), m_fboTexture(0), m_fboDepth(0), m_portraitWidth(options.height),
      m_portraitHeight(options.width), m_context(), m_os(nullptr), m_app(nullptr), m_config(),
      m_allowUpdate(false), m_framesRunning(false), m_insideUpdate(false), m_quit(false), m_oldTime(0),
      m_lastFrameStart(0), m_framesRun(0), m_mouseDown(false), m_hasSingleTouch(false), m_singleTouch(0),
      m_moves(), m_captureRequested(false), m_captured(), m_referencesAtRelease(0), m_script(), m_scripted(false),
      m_scriptStarted(false), m_scriptStart(0.0), m_pendingShot()
{
}

DesktopShell::~DesktopShell()
{
    terminate();
}

int DesktopShell::contextReferences() const
{
    return m_context ? m_context->references() : 0;
}

bool DesktopShell::launch(std::string* error)
{
    ZO_ASSERT(!sm_current);
    sm_current = this;
    m_allowUpdate = true;
    m_framesRunning = false;
    m_insideUpdate = false;
    setFlushToZero();

    // Application data first: everything the program writes lives below it.
    const std::string appData = m_options.appDataDir.empty() ? defaultAppDataDir() : m_options.appDataDir;
    if (!makeDirectories(appData))
    {
        *error = "cannot create the application-data folder " + appData;
        return false;
    }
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
        *error = std::string("cannot open a window (") + SDL_GetError() + "); try --headless";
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

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m_offscreen)
        flags |= SDL_WINDOW_HIDDEN;
    m_window = SDL_CreateWindow("Widgetron", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_options.width,
                                m_options.height, flags);
    if (m_window)
        m_glContext = SDL_GL_CreateContext(m_window);
    if (!m_window || !m_glContext || SDL_GL_MakeCurrent(m_window, m_glContext) != 0)
    {
        *error = std::string("cannot open a window with OpenGL ES 1.1 (") + SDL_GetError() + "); try --headless";
        return false;
    }
    SDL_GL_GetDrawableSize(m_window, &m_windowWidth, &m_windowHeight);
    // The keyboard types text only while a text input is active.
    if (!pf::TextInput::isVirtualKeyboardVisible())
        SDL_StopTextInput();
    m_vsync = !m_offscreen && SDL_GL_SetSwapInterval(1) == 0;

    if (!createFramebuffer(error))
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

bool DesktopShell::createFramebuffer(std::string* error)
{
    const gr::EGL_FramebufferFunctions& fb = gr::EGL_framebufferFunctions();
    if (!fb.ok)
    {
        *error = "the OpenGL ES context has no frame-buffer objects";
        return false;
    }
    glGenTextures(1, &m_fboTexture);
    glBindTexture(GL_TEXTURE_2D, m_fboTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (m_config.bits == 32)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, m_portraitWidth, m_portraitHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, m_portraitWidth, m_portraitHeight, 0, GL_RGB,
                     GL_UNSIGNED_SHORT_5_6_5, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    fb.genFramebuffers(1, &m_fbo);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, m_fbo);
    fb.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_fboTexture, 0);
    if (m_config.depthbuffer)
    {
        fb.genRenderbuffers(1, &m_fboDepth);
        fb.bindRenderbuffer(GL_RENDERBUFFER_OES, m_fboDepth);
        fb.renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, m_portraitWidth, m_portraitHeight);
        fb.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_fboDepth);
    }
    if (fb.checkFramebufferStatus(GL_FRAMEBUFFER_OES) != GL_FRAMEBUFFER_COMPLETE_OES)
    {
        *error = "failed to make complete framebuffer object";
        return false;
    }
    gr::EAGLBackbufferFrameBuffer = m_fbo;
    return glGetError() == GL_NO_ERROR || (*error = "OpenGL error while making the frame buffer", false);
}

void DesktopShell::presentCallback()
{
    if (sm_current)
        sm_current->present();
}

void DesktopShell::present()
{
    const gr::EGL_FramebufferFunctions& fb = gr::EGL_framebufferFunctions();
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);

    // The window's corners in the portrait texture, by the same mapping as
    // the touches: the screen seen upright in the landscape window.
    const gr::Context& c = *m_context;
    const int W = c.width(), H = c.height();
    GLfloat tex[8];
    const int corners[4][2] = {{0, 0}, {W, 0}, {0, H}, {W, H}};
    for (int i = 0; i < 4; ++i)
    {
        int px, py;
        screenToDevice(c, corners[i][0], corners[i][1], &px, &py);
        tex[i * 2] = static_cast<GLfloat>(px) / m_portraitWidth;
        tex[i * 2 + 1] = 1.f - static_cast<GLfloat>(py) / m_portraitHeight;
    }
    static const GLfloat pos[8] = {-1.f, 1.f, 1.f, 1.f, -1.f, -1.f, 1.f, -1.f};

    // Drawn behind the state cache's back, leaving every state it touches
    // at OpenGL's starting value.
    glViewport(0, 0, m_windowWidth, m_windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_fboTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor4f(1.f, 1.f, 1.f, 1.f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, pos);
    glTexCoordPointer(2, GL_FLOAT, 0, tex);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    if (m_captureRequested)
    {
        m_captureRequested = false;
        std::vector<uint8_t> rgba(static_cast<size_t>(m_windowWidth) * m_windowHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, m_windowWidth, m_windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        m_captured.assign(rgba.size() / 4, 0);
        for (int y = 0; y < m_windowHeight; ++y)
        {
            const uint8_t* row = &rgba[static_cast<size_t>(m_windowHeight - 1 - y) * m_windowWidth * 4];
            for (int x = 0; x < m_windowWidth; ++x)
            {
                const uint8_t* p = row + x * 4;
                m_captured[static_cast<size_t>(y) * m_windowWidth + x] =
                    (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            }
        }
    }
    SDL_GL_SwapWindow(m_window);

    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, m_fbo);
    gr::EGL_State::resetToDefaults();
    // What the context set once and relies on: its winding, depth test and viewport.
    gr::EGL_State::frontFace(GL_CW);
    gr::EGL_State::enable(GL_DEPTH_TEST);
    m_context->setViewport(m_context->viewport());
}

bool DesktopShell::saveCapture(const std::string& path) const
{
    if (m_captured.empty())
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> row(static_cast<size_t>(m_windowWidth) * 4);
    bool ok = png && info;
    if (ok && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, f);
        png_set_IHDR(png, info, m_windowWidth, m_windowHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < m_windowHeight; ++y)
        {
            for (int x = 0; x < m_windowWidth; ++x)
            {
                const uint32_t c = m_captured[static_cast<size_t>(y) * m_windowWidth + x];
                row[x * 4] = uint8_t(c >> 16);
                row[x * 4 + 1] = uint8_t(c >> 8);
                row[x * 4 + 2] = uint8_t(c);
                row[x * 4 + 3] = 0xFF;
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
    }
    else
        ok = false;
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(f) == 0 && ok;
}

void DesktopShell::startFrames()
{
    m_hasSingleTouch = false;
    if (m_app)
    {
        m_app->activate(true);
        m_app->activateAudio(true);
    }
    if (!m_framesRunning)
    {
        m_framesRunning = true;
        m_oldTime = nowMicros();
    }
}

void DesktopShell::stopFrames()
{
    m_moves.clear();
    m_hasSingleTouch = false;
    m_mouseDown = false;
    m_framesRunning = false;
    if (m_app)
    {
        m_app->activate(false);
        m_app->activateAudio(false);
    }
}

void DesktopShell::setScreenSaver(bool enabled)
{
    if (!m_sdlStarted)
        return;
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

void DesktopShell::pointerKey(int kind, int id, int x, int y)
{
    framework::App& app = *m_app;
    const int key = framework::App::KEY_POINTER;
    if (kind == TOUCH_BEGAN && !m_hasSingleTouch)
    {
        m_hasSingleTouch = true;
        m_singleTouch = id;
    }
    if (!m_hasSingleTouch || m_singleTouch != id)
        return;
    app.mouseMove(x, y);
    if (kind == TOUCH_ENDED)
    {
        m_hasSingleTouch = false;
        if (app.isKeyDown(key))
        {
            app.keyUp(key);
            app.setKeyDown(key, false);
        }
    }
    else if (!app.isKeyDown(key))
    {
        app.keyDown(key);
        app.setKeyDown(key, true);
    }
}

void DesktopShell::touch(int kind, int id, int wx, int wy)
{
    if (!m_app || !m_context)
        return;
    int x, y;
    windowToScreen(wx, wy, m_windowWidth, m_windowHeight, *m_context, &x, &y);
    if (kind == TOUCH_MOVED)
    {
        for (PendingMove& m : m_moves)
        {
            if (m.id == id)
            {
                m.x = x;
                m.y = y;
                return;
            }
        }
        m_moves.push_back(PendingMove{id, x, y});
        return;
    }
    flushMoves();
    framework::TouchEvent e;
    e.id = id;
    e.x = x;
    e.y = y;
    if (kind == TOUCH_BEGAN)
        m_app->touchBegan(e);
    else
        m_app->touchEnded(e);
    pointerKey(kind, id, x, y);
}

void DesktopShell::flushMoves()
{
    if (!m_app)
    {
        m_moves.clear();
        return;
    }
    std::vector<PendingMove> moves;
    moves.swap(m_moves);
    for (const PendingMove& m : moves)
    {
        framework::TouchEvent e;
        e.id = m.id;
        e.x = m.x;
        e.y = m.y;
        m_app->touchMoved(e);
        pointerKey(TOUCH_MOVED, m.id, m.x, m.y);
    }
}

void DesktopShell::handleEvent(const SDL_Event& ev)
{
    // Window points of the drawable: the mouse reports in window points.
    int ww = m_windowWidth, wh = m_windowHeight;
    if (m_window)
        SDL_GetWindowSize(m_window, &ww, &wh);
    auto toDrawable = [&](int x, int y, int* dx, int* dy) {
        *dx = ww > 0 ? static_cast<int>(static_cast<int64_t>(x) * m_windowWidth / ww) : x;
        *dy = wh > 0 ? static_cast<int>(static_cast<int64_t>(y) * m_windowHeight / wh) : y;
    };
    int x, y;
    if (m_framesRunning && pf::handleTextInputEvent(ev))
        return;
    switch (ev.type)
    {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            m_quit = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            if (m_allowUpdate)
            {
                m_allowUpdate = false;
                if (m_os && !m_os->updatesStopped() && m_framesRunning)
                    stopFrames();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            if (!m_allowUpdate)
            {
                m_allowUpdate = true;
                m_oldTime = nowMicros();
                if (m_os && !m_os->updatesStopped() && !m_framesRunning)
                    startFrames();
            }
            break;
        default:
            break;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || m_mouseDown ||
            !m_framesRunning)
            break;
        m_mouseDown = true;
        toDrawable(ev.button.x, ev.button.y, &x, &y);
        touch(TOUCH_BEGAN, MOUSE_TOUCH_ID, x, y);
        break;
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
            break;
        toDrawable(ev.motion.x, ev.motion.y, &x, &y);
        touch(TOUCH_MOVED, MOUSE_TOUCH_ID, x, y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
            break;
        m_mouseDown = false;
        toDrawable(ev.button.x, ev.button.y, &x, &y);
        touch(TOUCH_ENDED, MOUSE_TOUCH_ID, x, y);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        if (!m_framesRunning)
            break;
        const int id = static_cast<int>(ev.tfinger.fingerId);
        x = static_cast<int>(ev.tfinger.x * m_windowWidth);
        y = static_cast<int>(ev.tfinger.y * m_windowHeight);
        if (ev.type == SDL_FINGERDOWN)
            touch(TOUCH_BEGAN, id, x, y);
        else if (ev.type == SDL_FINGERMOTION)
            touch(TOUCH_MOVED, id, x, y);
        else
            touch(TOUCH_ENDED, id, x, y);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        if (ev.key.repeat || !m_app || !m_framesRunning)
            break;
        int key = -1;
        if (ev.key.keysym.sym == SDLK_ESCAPE)
            key = KEY_ESCAPE;
        else if (ev.key.keysym.sym == SDLK_AC_BACK)
            key = KEY_BACK;
        if (key < 0)
            break;
        flushMoves();
        if (ev.type == SDL_KEYDOWN)
        {
            m_app->setKeyDown(key, true);
            m_app->keyDown(key);
        }
        else
        {
            m_app->setKeyDown(key, false);
            m_app->keyUp(key);
        }
        break;
    }
    default:
        break;
    }
}

void DesktopShell::frame()
{
    if (m_insideUpdate || !m_framesRunning || !m_app)
        return;
    m_insideUpdate = true;
    const int64_t now = nowMicros();
    const float elapsed = static_cast<float>(now - m_oldTime);
    m_oldTime = now;
    m_lastFrameStart = now;
    struct Guard
    {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_insideUpdate};
    if (m_context->ready())
    {
        float dt = m_options.fixedDt > 0.f ? m_options.fixedDt : elapsed * 0.000001f;
        dt = dt < 0.f ? 0.f : (dt > 0.1f ? 0.1f : dt);
        m_context->setTime(m_context->time() + dt);
        m_app->update(dt, m_context, 3);
    }
    ++m_framesRun;
}

void DesktopShell::pace()
{
    if (m_options.fixedDt > 0.f)
        return;
    if (!m_framesRunning)
    {
        SDL_Delay(16);
        return;
    }
    if (m_vsync)
        return;
    const int64_t target = m_lastFrameStart + 1000000 / 60;
    const int64_t now = nowMicros();
    if (now < target)
        SDL_Delay(static_cast<Uint32>((target - now) / 1000));
}

void DesktopShell::setMouseScript(const MouseScript& script)
{
    m_script = script;
    m_scripted = true;
    m_scriptStarted = false;
    m_pendingShot.clear();
}

void DesktopShell::playScript()
{
    if (!m_scripted || !m_context || !m_framesRunning || !m_pendingShot.empty())
        return;
    if (!m_scriptStarted)
    {
        m_scriptStarted = true;
        m_scriptStart = m_context->time();
    }
    const Uint32 window = m_window ? SDL_GetWindowID(m_window) : 0;
    for (const MouseScript::Step& s : m_script.due(m_context->time() - m_scriptStart))
    {
        SDL_Event e{};
        switch (s.kind)
        {
        case MouseScript::DOWN:
        case MouseScript::UP:
            e.type = s.kind == MouseScript::DOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = window;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = s.kind == MouseScript::DOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = s.x;
            e.button.y = s.y;
            SDL_PushEvent(&e);
            break;
        case MouseScript::MOVE:
            e.type = SDL_MOUSEMOTION;
            e.motion.windowID = window;
            e.motion.state = SDL_BUTTON_LMASK;
            e.motion.x = s.x;
            e.motion.y = s.y;
            SDL_PushEvent(&e);
            break;
        case MouseScript::KEY:
            e.type = SDL_KEYDOWN;
            e.key.windowID = window;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = s.key;
            SDL_PushEvent(&e);
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            SDL_PushEvent(&e);
            break;
        case MouseScript::SHOT:
            // The steps after a screenshot wait for its frame.
            m_pendingShot = s.file;
            requestCapture();
            break;
        }
    }
}

void DesktopShell::writeScriptShot()
{
    if (m_pendingShot.empty() || m_captureRequested)
        return;
    if (saveCapture(m_pendingShot))
        std::printf("%s\n", m_pendingShot.c_str());
    else
        std::fprintf(stderr, "widgetron: cannot write the screen to %s\n", m_pendingShot.c_str());
    m_pendingShot.clear();
}

bool DesktopShell::step()
{
    playScript();
    SDL_Event ev;
    while (!m_quit && SDL_PollEvent(&ev))
        handleEvent(ev);
    flushMoves();
    framework::TaskQueue::main().drain();
    if (m_quit)
        return false;
    frame();
    writeScriptShot();
    pace();
    return !m_quit;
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
        if (!shot.empty() && m_captured.empty() && m_framesRunning)
        {
            // One more frame shows the screen as it now is.
            requestCapture();
            frame();
        }
    }
    catch (const lang::Throwable& e)
    {
        std::fprintf(stderr, "Exception from game: %s\n", e.getMessage().format().c_str());
        status = 1;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "Exception from game: %s\n", e.what());
        status = 1;
    }
    if (status == 0 && !shot.empty())
    {
        if (saveCapture(shot))
            std::printf("%s\n", shot.c_str());
        else
        {
            std::fprintf(stderr, "widgetron: cannot write the screen to %s\n", shot.c_str());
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
    if (m_glContext)
    {
        const gr::EGL_FramebufferFunctions& fb = gr::EGL_framebufferFunctions();
        if (fb.ok && m_fbo)
        {
            fb.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
            fb.deleteFramebuffers(1, &m_fbo);
            if (m_fboDepth)
                fb.deleteRenderbuffers(1, &m_fboDepth);
        }
        if (m_fboTexture)
            glDeleteTextures(1, &m_fboTexture);
        m_fbo = m_fboTexture = m_fboDepth = 0;
        gr::EAGLBackbufferFrameBuffer = 0;
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
    }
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
