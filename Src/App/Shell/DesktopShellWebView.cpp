#include <App/Shell/DesktopShell.h>

#include <pf/linux/LinuxWebViewController.h>

#include <GLES/gl.h>
#include <SDL.h>

#include <algorithm>

// Web views over the game. Each shown view's latest picture from the
// browser engine is a texture, drawn into the window after the game's
// picture: its corners go through the view's own rotation into the
// portrait device screen and from there, as the game's picture does, into
// the landscape window, with the view's alpha (the fade). The mouse, the
// wheel and keys over a shown view go to its page instead of the game.

namespace shell
{

namespace
{

/** An X keysym for an SDL key, 0 when the page is not told of it (Escape stays the game's back key). */
unsigned keysymOf(SDL_Keycode key)
{
    if (key >= 0x20 && key < 0x7F)
        return static_cast<unsigned>(key);
    switch (key)
    {
    case SDLK_RETURN:
        return 0xFF0D;
    case SDLK_BACKSPACE:
        return 0xFF08;
    case SDLK_TAB:
        return 0xFF09;
    case SDLK_DELETE:
        return 0xFFFF;
    case SDLK_HOME:
        return 0xFF50;
    case SDLK_LEFT:
        return 0xFF51;
    case SDLK_UP:
        return 0xFF52;
    case SDLK_RIGHT:
        return 0xFF53;
    case SDLK_DOWN:
        return 0xFF54;
    case SDLK_PAGEUP:
        return 0xFF55;
    case SDLK_PAGEDOWN:
        return 0xFF56;
    case SDLK_END:
        return 0xFF57;
    default:
        return 0;
    }
}

pf::WebViewController* viewWithId(unsigned id)
{
    for (pf::WebViewController* c : pf::WebViewController::all())
    {
        if (c->id() == id)
            return c;
    }
    return nullptr;
}

} // namespace

namespace
{

bool isShown(const pf::WebViewController* c)
{
    const pf::WebEngineImage* image = c->image();
    return image && image->serial > 0 && image->width > 0 && image->height > 0 && c->alpha() > 0.0f;
}

} // namespace

bool DesktopShell::webViewShown() const
{
    for (const pf::WebViewController* c : pf::WebViewController::all())
    {
        if (isShown(c))
            return true;
    }
    return false;
}

void DesktopShell::drawWebViews()
{
    const std::vector<pf::WebViewController*>& views = pf::WebViewController::all();
    // Textures of views that are gone.
    for (size_t i = 0; i < m_webTextures.size();)
    {
        if (!viewWithId(m_webTextures[i].view))
        {
            glDeleteTextures(1, &m_webTextures[i].texture);
            m_webTextures.erase(m_webTextures.begin() + static_cast<long>(i));
        }
        else
            ++i;
    }
    std::vector<pf::WebViewController*> shown;
    for (pf::WebViewController* c : views)
    {
        if (isShown(c))
            shown.push_back(c);
    }
    if (shown.empty() || !m_context)
        return;
    std::stable_sort(shown.begin(), shown.end(), [](const pf::WebViewController* a, const pf::WebViewController* b) {
        return a->stackOrder() < b->stackOrder();
    });

    const gr::Context& context = *m_context;
    const float W = static_cast<float>(context.width());
    const float H = static_cast<float>(context.height());
    // Device points (the views' window) to portrait pixels.
    const float portraitPoints = static_cast<float>(std::min(context.width(), context.height()));
    const float pixelsPerPoint = portraitPoints > 0.f ? static_cast<float>(m_portraitWidth) / portraitPoints : 1.f;

    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // The engine's pixels carry premultiplied alpha.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (pf::WebViewController* c : shown)
    {
        const pf::WebEngineImage& image = *c->image();
        auto found = std::find_if(m_webTextures.begin(), m_webTextures.end(),
                                  [&](const WebViewTexture& t) { return t.view == c->id(); });
        if (found == m_webTextures.end())
        {
            WebViewTexture t{c->id(), 0, 0};
            glGenTextures(1, &t.texture);
            glBindTexture(GL_TEXTURE_2D, t.texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            m_webTextures.push_back(t);
            found = m_webTextures.end() - 1;
        }
        glBindTexture(GL_TEXTURE_2D, found->texture);
        if (found->serial != image.serial)
        {
            // 0xAARRGGBB words to RGBA bytes.
            std::vector<uint8_t> rgba(image.pixels.size() * 4);
            for (size_t i = 0; i < image.pixels.size(); ++i)
            {
                const uint32_t p = image.pixels[i];
                rgba[i * 4] = static_cast<uint8_t>(p >> 16);
                rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
                rgba[i * 4 + 2] = static_cast<uint8_t>(p);
                rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
            }
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rgba.data());
            found->serial = image.serial;
        }
        // The rectangle's corners (landscape points), turned by the view into
        // the portrait device screen, then shown as the game's picture is.
        const float corners[4][2] = {{c->x(), c->y()},
                                     {c->x() + c->width(), c->y()},
                                     {c->x(), c->y() + c->height()},
                                     {c->x() + c->width(), c->y() + c->height()}};
        static const GLfloat tex[8] = {0.f, 0.f, 1.f, 0.f, 0.f, 1.f, 1.f, 1.f};
        GLfloat pos[8];
        for (int i = 0; i < 4; ++i)
        {
            float dx = 0.f, dy = 0.f, sx = 0.f, sy = 0.f;
            c->mapToWindow(corners[i][0], corners[i][1], dx, dy);
            deviceToScreen(context, dx * pixelsPerPoint, dy * pixelsPerPoint, &sx, &sy);
            pos[i * 2] = W > 0.f ? sx / W * 2.f - 1.f : 0.f;
            pos[i * 2 + 1] = H > 0.f ? 1.f - sy / H * 2.f : 0.f;
        }
        const float a = c->alpha();
        glColor4f(a, a, a, a);
        glVertexPointer(2, GL_FLOAT, 0, pos);
        glTexCoordPointer(2, GL_FLOAT, 0, tex);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glColor4f(1.f, 1.f, 1.f, 1.f);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

void DesktopShell::releaseWebViewTextures()
{
    for (const WebViewTexture& t : m_webTextures)
        glDeleteTextures(1, &t.texture);
    m_webTextures.clear();
}

bool DesktopShell::routeToWebView(const SDL_Event& ev)
{
    if (!m_context || !m_framesRunning || m_windowWidth <= 0 || m_windowHeight <= 0)
        return false;
    int ww = m_windowWidth, wh = m_windowHeight;
    if (m_window)
        SDL_GetWindowSize(m_window, &ww, &wh);
    // A window point (the mouse reports in window points) to a screen point,
    // the landscape points the views are placed in: through the drawable's
    // pixels and the picture's place between its black bars, as a touch.
    auto toScreen = [&](int x, int y, float* sx, float* sy) {
        const int dx = ww > 0 ? static_cast<int>(static_cast<int64_t>(x) * m_windowWidth / ww) : x;
        const int dy = wh > 0 ? static_cast<int>(static_cast<int64_t>(y) * m_windowHeight / wh) : y;
        int ix = 0, iy = 0;
        windowToScreen(dx, dy, m_windowWidth, m_windowHeight, *m_context, &ix, &iy);
        *sx = static_cast<float>(ix);
        *sy = static_cast<float>(iy);
    };
    float sx = 0.f, sy = 0.f;
    switch (ev.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    {
        if ((ev.type == SDL_MOUSEMOTION ? ev.motion.which : ev.button.which) == SDL_TOUCH_MOUSEID)
            return false;
        const int x = ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x;
        const int y = ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y;
        toScreen(x, y, &sx, &sy);
        m_pointerX = static_cast<int>(sx);
        m_pointerY = static_cast<int>(sy);
        // A press on a page keeps the mouse's moves and release for that page.
        pf::WebViewController* view = m_webGrab ? viewWithId(m_webGrab) : nullptr;
        if (!view)
        {
            m_webGrab = 0;
            view = pf::WebViewController::frontViewAt(sx, sy);
        }
        if (!view || (ev.type == SDL_MOUSEBUTTONDOWN && m_mouseDown))
            return false;
        const float px = sx - view->x(), py = sy - view->y();
        if (ev.type == SDL_MOUSEMOTION)
            view->pointerEvent(2, px, py, 0);
        else
        {
            const int button = ev.button.button == SDL_BUTTON_LEFT ? 1 : (ev.button.button == SDL_BUTTON_MIDDLE ? 2 : 3);
            view->pointerEvent(ev.type == SDL_MOUSEBUTTONDOWN ? 0 : 1, px, py, button);
            m_webGrab = ev.type == SDL_MOUSEBUTTONDOWN ? view->id() : 0;
        }
        return true;
    }
    case SDL_MOUSEWHEEL:
    {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        toScreen(x, y, &sx, &sy);
        pf::WebViewController* view = pf::WebViewController::frontViewAt(sx, sy);
        if (!view)
            return false;
        const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        view->scrollEvent(sx - view->x(), sy - view->y(), flip * static_cast<float>(ev.wheel.x),
                          -flip * static_cast<float>(ev.wheel.y));
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        pf::WebViewController* view =
            pf::WebViewController::frontViewAt(static_cast<float>(m_pointerX), static_cast<float>(m_pointerY));
        const unsigned keysym = keysymOf(ev.key.keysym.sym);
        if (!view || !keysym)
            return false;
        // The key as it shows unshifted, with the modifiers held: the engine
        // types what they make of it on the keyboard's layout.
        const Uint16 mod = ev.key.keysym.mod;
        unsigned modifiers = 0;
        if (mod & KMOD_SHIFT)
            modifiers |= pf::WebEnginePage::MODIFIER_SHIFT;
        if (mod & KMOD_CTRL)
            modifiers |= pf::WebEnginePage::MODIFIER_CONTROL;
        if (mod & KMOD_ALT)
            modifiers |= pf::WebEnginePage::MODIFIER_ALT;
        if (mod & KMOD_CAPS)
            modifiers |= pf::WebEnginePage::MODIFIER_CAPS_LOCK;
        view->keyEvent(ev.type == SDL_KEYDOWN, keysym, modifiers);
        return true;
    }
    default:
        return false;
    }
}

} // namespace shell
