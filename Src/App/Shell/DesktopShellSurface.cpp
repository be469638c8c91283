#include <App/Shell/DesktopShell.h>
#include <App/Shell/ShellClock.h>

#include <EGL/egl.h>

#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_Extensions.h>
#include <gr/ogles/EGL_State.h>
#include <pf/TextInput.h>

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

// The window and its OpenGL ES surface: the frame buffer the engine draws
// the portrait screen into, presenting it rotated into the window, and the
// captures of the window's pixels.

namespace shell
{

bool DesktopShell::openSurface(std::string* error)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (m_offscreen)
        flags |= SDL_WINDOW_HIDDEN;
    else if (m_options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    m_window = SDL_CreateWindow("Widgetron", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_options.width,
                                m_options.height, flags);
    if (m_window)
    {
        // Small enough for any desktop, large enough to hit a button.
        SDL_SetWindowMinimumSize(m_window, std::max(1, m_options.width / 4), std::max(1, m_options.height / 4));
        m_glContext = SDL_GL_CreateContext(m_window);
    }
    if (!m_window || !m_glContext || SDL_GL_MakeCurrent(m_window, m_glContext) != 0)
    {
        *error = "cannot open a window with OpenGL ES 1.1 (" + printable(SDL_GetError()) + "); try --headless";
        return false;
    }
    windowResized();
    m_windowKeepsPicture = makeWindowKeepPicture();
    m_windowPictureValid = false;
    // The keyboard types text only while a text input is active.
    if (!pf::TextInput::isVirtualKeyboardVisible())
        SDL_StopTextInput();
    // Swaps wait for the display where it can; pace() waits for the rest.
    if (!m_offscreen)
        SDL_GL_SetSwapInterval(1);
    return createFramebuffer(error);
}

bool DesktopShell::makeWindowKeepPicture()
{
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
        return false;
    EGLint id = 0, count = 0, types = 0;
    EGLConfig config = nullptr;
    if (!eglQuerySurface(display, surface, EGL_CONFIG_ID, &id))
        return false;
    const EGLint wanted[] = {EGL_CONFIG_ID, id, EGL_NONE};
    if (!eglChooseConfig(display, wanted, &config, 1, &count) || count != 1 ||
        !eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types))
        return false;
    // A surface that can be neither a window nor a pixmap is a pbuffer:
    // a swap leaves its single buffer as it is.
    if ((types & (EGL_WINDOW_BIT | EGL_PIXMAP_BIT)) == 0)
        return true;
    // A window's back buffer is undefined after a swap unless it is made
    // preserved, which the configuration must allow; the surface says
    // whether that took.
    EGLint behaviour = 0;
    return (types & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) != 0 &&
           eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
           eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED;
}

void DesktopShell::windowPictureLost()
{
    m_windowPictureValid = false;
    // Asked again: a window system that gave the window a new surface
    // gave it with the default behaviour.
    if (m_glContext)
        m_windowKeepsPicture = makeWindowKeepPicture();
    if (m_context)
        m_context->invalidateFrame();
}

WindowRect screenRect(int windowWidth, int windowHeight, int screenWidth, int screenHeight)
{
    const int64_t ww = std::max(1, windowWidth), wh = std::max(1, windowHeight);
    const int64_t sw = std::max(1, screenWidth), sh = std::max(1, screenHeight);
    WindowRect r;
    if (ww * sh <= wh * sw)
    {
        // Narrower than the screen: full width, bars above and below.
        r.width = static_cast<int>(ww);
        r.height = static_cast<int>(std::max<int64_t>(1, (2 * ww * sh + sw) / (2 * sw)));
    }
    else
    {
        // Wider: full height, bars left and right.
        r.height = static_cast<int>(wh);
        r.width = static_cast<int>(std::max<int64_t>(1, (2 * wh * sw + sh) / (2 * sh)));
    }
    r.x = static_cast<int>((ww - r.width) / 2);
    r.y = static_cast<int>((wh - r.height) / 2);
    return r;
}

bool DesktopShell::windowResized()
{
    if (!m_window)
        return false;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    int pw = 0, ph = 0;
    SDL_GetWindowSize(m_window, &pw, &ph);
    int realW = w, realH = h;
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (!m_offscreen && display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE)
    {
        EGLint qw = 0, qh = 0;
        if (eglQuerySurface(display, surface, EGL_WIDTH, &qw) && eglQuerySurface(display, surface, EGL_HEIGHT, &qh) &&
            qw > 0 && qh > 0)
        {
            realW = qw;
            realH = qh;
        }
    }
    if (realW <= 0 || realH <= 0)
        return false;
    if (realW == w && realH == h)
        m_sizeSettleUntil = 0;
    else if (m_sizeSettleUntil == 0)
        m_sizeSettleUntil = nowMicros() + 2000000;
    // Points per drawable pixel as SDL counts them (a high-density display
    // has more pixels than points).
    m_windowPointsWidth = w > 0 && pw > 0 ? static_cast<int>(static_cast<int64_t>(realW) * pw / w) : realW;
    m_windowPointsHeight = h > 0 && ph > 0 ? static_cast<int>(static_cast<int64_t>(realH) * ph / h) : realH;
    const bool changed = realW != m_windowWidth || realH != m_windowHeight;
    m_windowWidth = realW;
    m_windowHeight = realH;
    // A resized window's back buffer holds nothing of the last picture.
    if (changed)
        m_windowPictureValid = false;
    return changed;
}

void DesktopShell::toggleFullscreen()
{
    if (!m_window || m_offscreen)
        return;
    const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return;
    m_sizeSettleUntil = 0;
    if (windowResized())
        windowPictureLost();
}

void DesktopShell::releaseSurface()
{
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
        if (fb.ok && m_fboBlindDepth)
            fb.deleteRenderbuffers(1, &m_fboBlindDepth);
        if (m_fboTexture)
            glDeleteTextures(1, &m_fboTexture);
        if (m_fboBlindTexture)
            glDeleteTextures(1, &m_fboBlindTexture);
        releaseWebViewTextures();
        m_fbo = m_fboTexture = m_fboDepth = m_fboBlindTexture = m_fboBlindDepth = 0;
        m_fboBlind = false;
        gr::EAGLBackbufferFrameBuffer = 0;
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
    }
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
    if (m_offscreen)
    {
        glGenTextures(1, &m_fboBlindTexture);
        glBindTexture(GL_TEXTURE_2D, m_fboBlindTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (m_config.depthbuffer)
        {
            fb.genRenderbuffers(1, &m_fboBlindDepth);
            fb.bindRenderbuffer(GL_RENDERBUFFER_OES, m_fboBlindDepth);
            fb.renderbufferStorage(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 1, 1);
        }
    }
    gr::EAGLBackbufferFrameBuffer = m_fbo;
    return glGetError() == GL_NO_ERROR || (*error = "OpenGL error while making the frame buffer", false);
}

void DesktopShell::chooseFrameSize()
{
    const bool blind = m_offscreen && m_fboBlindTexture && !m_captureRequested && !m_options.drawUnseenFrames;
    if (blind == m_fboBlind)
        return;
    const gr::EGL_FramebufferFunctions& fb = gr::EGL_framebufferFunctions();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, m_fbo);
    fb.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                            blind ? m_fboBlindTexture : m_fboTexture, 0);
    if (m_fboDepth)
        fb.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                   blind ? m_fboBlindDepth : m_fboDepth);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(bound));
    m_fboBlind = blind;
    // The target the frames now go into does not hold the last picture.
    windowPictureLost();
}

void DesktopShell::presentCallback()
{
    if (sm_current)
        sm_current->present();
}

void DesktopShell::present()
{
    if (!m_fboBlind)
        m_frameInTexture = true;
    copyToWindow(m_context->frameDamage());
}

void DesktopShell::showLastFrame()
{
    if (m_windowPictureValid || m_offscreen || !m_frameInTexture || !m_glContext || !m_context)
        return;
    copyToWindow(nullptr);
}

void DesktopShell::copyToWindow(const gr::FrameDamage* damage)
{
    const gr::EGL_FramebufferFunctions& fb = gr::EGL_framebufferFunctions();
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    // Nobody sees a frame drawn blind: the window keeps the last one shown.
    if (!m_fboBlind)
        drawToWindow(damage);
    else
        m_windowPictureValid = false;

    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, m_fbo);
    gr::EGL_State::resetToDefaults();
    // What the context set once and relies on: its winding, depth test and viewport.
    gr::EGL_State::frontFace(GL_CW);
    gr::EGL_State::enable(GL_DEPTH_TEST);
    m_context->setViewport(m_context->viewport());
}

bool DesktopShell::windowBoxOf(const gr::FrameBox& box, int* x, int* y, int* w, int* h) const
{
    const gr::Context& c = *m_context;
    const int W = c.width(), H = c.height();
    const WindowRect r = screenRect(m_windowWidth, m_windowHeight, W, H);
    // The box's corners, a texel further out (the copy filters between
    // texels), from the frame buffer (rows from the bottom) to the portrait
    // device (rows from the top), the screen and the window.
    const float fx[2] = {static_cast<float>(box.x - 1), static_cast<float>(box.x + box.w + 1)};
    const float fy[2] = {static_cast<float>(box.y - 1), static_cast<float>(box.y + box.h + 1)};
    gr::FrameBounds bounds;
    for (float px : fx)
    {
        for (float py : fy)
        {
            float sx = 0.f, sy = 0.f;
            deviceToScreen(c, px, static_cast<float>(m_portraitHeight) - py, &sx, &sy);
            bounds.add(static_cast<float>(r.x) + sx * static_cast<float>(r.width) / static_cast<float>(W),
                       static_cast<float>(r.y) + sy * static_cast<float>(r.height) / static_cast<float>(H));
        }
    }
    const gr::FrameBox top = gr::FrameDamage::boxOf(bounds.x0, bounds.y0, bounds.x1, bounds.y1);
    // Rows from the top to OpenGL's, inside the picture.
    const gr::FrameBox picture{r.x, m_windowHeight - r.y - r.height, r.width, r.height};
    const gr::FrameBox b = gr::FrameBox{top.x, m_windowHeight - top.y - top.h, top.w, top.h}.intersection(picture);
    *x = b.x;
    *y = b.y;
    *w = b.w;
    *h = b.h;
    return !b.empty();
}

void DesktopShell::readWindowPixels(std::vector<uint32_t>* pixels) const
{
    std::vector<uint8_t> rgba(static_cast<size_t>(m_windowWidth) * m_windowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_windowWidth, m_windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    pixels->assign(rgba.size() / 4, 0);
    for (int y = 0; y < m_windowHeight; ++y)
    {
        const uint8_t* row = &rgba[static_cast<size_t>(m_windowHeight - 1 - y) * m_windowWidth * 4];
        for (int x = 0; x < m_windowWidth; ++x)
        {
            const uint8_t* p = row + x * 4;
            (*pixels)[static_cast<size_t>(y) * m_windowWidth + x] =
                (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
}

std::vector<uint32_t> DesktopShell::readWindow()
{
    std::vector<uint32_t> pixels;
    if (!m_windowKeepsPicture || !m_glContext)
        return pixels;
    const gr::EGL_FramebufferFunctions& fb = gr::EGL_framebufferFunctions();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
    readWindowPixels(&pixels);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(bound));
    return pixels;
}

void DesktopShell::drawToWindow(const gr::FrameDamage* damage)
{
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

    // Only the parts the frame changed, where the window holds the rest of
    // the last picture and no web page was or is drawn over it.
    const bool web = webViewShown();
    const bool partial =
        damage && m_windowKeepsPicture && m_windowPictureValid && !web && !m_webViewsOnWindow && !m_captureRequested;

    // Drawn behind the state cache's back, leaving every state it touches
    // at OpenGL's starting value: the whole window black, then the screen
    // in its rectangle (OpenGL's rows from the bottom).
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, m_windowWidth, m_windowHeight);
    if (!partial)
    {
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.f, 0.f, 0.f, 0.f);
    }
    const WindowRect r = screenRect(m_windowWidth, m_windowHeight, W, H);
    glViewport(r.x, m_windowHeight - r.y - r.height, r.width, r.height);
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
    if (partial)
    {
        // The same quad, each time under the scissor of one changed part.
        glEnable(GL_SCISSOR_TEST);
        for (int i = 0; i < damage->count(); ++i)
        {
            int x = 0, y = 0, w = 0, h = 0;
            if (!windowBoxOf(damage->box(i), &x, &y, &w, &h))
                continue;
            glScissor(x, y, w, h);
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        glDisable(GL_SCISSOR_TEST);
        ++m_partialPresents;
        m_presentedDamage = *damage;
    }
    else
    {
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        m_presentedDamage.reset(0, 0);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    drawWebViews();
    m_webViewsOnWindow = web;
    m_windowPictureValid = true;

    if (m_captureRequested)
    {
        m_captureRequested = false;
        readWindowPixels(&m_captured);
    }
    SDL_GL_SwapWindow(m_window);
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

void DesktopShell::setScreenSaver(bool enabled)
{
    if (!m_sdlStarted)
        return;
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

} // namespace shell
