// The browser engine behind the desktop's web views: WebKitGTK (the 4.1
// API, on GTK 3), built as a module that the program loads at run time.
//
// Each page is a WebKitWebView inside a GtkOffscreenWindow of the page's
// size: it is never shown by the desktop's window system, so it works the
// same under X11, under Wayland and on a virtual display, and the game draws
// it itself from the engine's snapshots, above its own picture, with the
// game's fade and rotation. Input reaches the page as synthesised GDK
// events.
//
// Safety: a web context for each page, with an ephemeral data manager
// (nothing is written to the user's folders), WebKit's process
// sandbox on, no developer tools, no windows opened by scripts, no file
// access from file pages. The owner decides every navigation (the schemes
// it allows, the redirects it follows) and every main-document response;
// the bundle scheme is served only to pages of that scheme. Each page
// reaches the network only through a proxy of its own (PageProxy.h), which
// cuts a load's transfers at the owner's caps.

#include "PageProxy.h"

#include <pf/linux/WebEngine.h>

#include <EGL/egl.h>
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <memory>

namespace
{

/**
 * Keeps the program's OpenGL ES context current across the engine's work:
 * the engine makes EGL contexts of its own current on this thread while it
 * runs, and the game draws right after.
 */
class KeepCurrentContext
{
public:
    KeepCurrentContext()
        : m_display(eglGetCurrentDisplay()), m_draw(eglGetCurrentSurface(EGL_DRAW)),
          m_read(eglGetCurrentSurface(EGL_READ)), m_context(eglGetCurrentContext())
    {
    }
    ~KeepCurrentContext()
    {
        if (eglGetCurrentContext() == m_context && eglGetCurrentSurface(EGL_DRAW) == m_draw &&
            eglGetCurrentSurface(EGL_READ) == m_read)
            return;
        if (m_display != EGL_NO_DISPLAY)
            eglMakeCurrent(m_display, m_draw, m_read, m_context);
        else if (EGLDisplay current = eglGetCurrentDisplay())
            eglMakeCurrent(current, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

private:
    EGLDisplay m_display;
    EGLSurface m_draw;
    EGLSurface m_read;
    EGLContext m_context;
};

using pf::WebEngineImage;
using pf::WebEnginePage;
using pf::WebEnginePageClient;

/** Lets asynchronous callbacks find out whether their page still lives. */
struct Alive
{
    bool alive = true;
};

struct ScriptCall
{
    std::shared_ptr<Alive> alive;
    WebEnginePage::ScriptDone done;
};

struct SnapshotCall
{
    std::shared_ptr<Alive> alive;
    class WebKitPage* page;
};

/** A cap the page's proxy saw passed, on its way to the main thread. */
struct CapNotice
{
    std::shared_ptr<Alive> alive;
    class WebKitPage* page;
    unsigned load;
};


class WebKitPage : public WebEnginePage
{
public:
    /** A page in its own context, whose network session goes through the proxy (which it keeps). */
    WebKitPage(WebKitWebContext* context, std::unique_ptr<zowebkit::PageProxy> proxy, int width, int height,
               WebEnginePageClient& client)
        : m_client(client), m_alive(std::make_shared<Alive>()), m_proxy(std::move(proxy)), m_context(context),
          m_width(width), m_height(height)
    {
        m_cancel = g_cancellable_new();
        // The proxy's threads tell the main thread through its main loop;
        // a notice that finds the page gone is dropped.
        std::shared_ptr<Alive> alive = m_alive;
        m_proxy->setHandler([alive, this](zowebkit::PageProxy::Exceeded, uint64_t, unsigned load) {
            g_idle_add(onCapNotice, new CapNotice{alive, this, load});
        });
        m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context, nullptr));
        WebKitSettings* settings = webkit_web_view_get_settings(m_view);
        // Pictures come from the engine's own software renderer: the game
        // draws them, and a virtual display has no GPU.
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
        webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
        webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
        webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
        webkit_settings_set_enable_webaudio(settings, FALSE);
        webkit_settings_set_enable_media(settings, FALSE);
        webkit_settings_set_media_playback_requires_user_gesture(settings, TRUE);
        webkit_settings_set_enable_webgl(settings, FALSE);
        // Transparent where the page paints nothing, like the phone's clear web view.
        const GdkRGBA clear = {0.0, 0.0, 0.0, 0.0};
        webkit_web_view_set_background_color(m_view, &clear);

        m_window = gtk_offscreen_window_new();
        gtk_window_set_default_size(GTK_WINDOW(m_window), width, height);
        gtk_widget_set_size_request(GTK_WIDGET(m_view), width, height);
        gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
        gtk_widget_show_all(m_window);
        gtk_widget_grab_focus(GTK_WIDGET(m_view));

        g_signal_connect(m_view, "decide-policy", G_CALLBACK(onDecidePolicy), this);
        g_signal_connect(m_view, "load-changed", G_CALLBACK(onLoadChanged), this);
        g_signal_connect(m_view, "load-failed", G_CALLBACK(onLoadFailed), this);
        g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(onProcessTerminated), this);
        g_signal_connect(m_view, "resource-load-started", G_CALLBACK(onResourceLoadStarted), this);
        g_signal_connect(m_view, "create", G_CALLBACK(onCreate), this);
        g_signal_connect(m_view, "script-dialog", G_CALLBACK(onScriptDialog), this);
        g_signal_connect(m_view, "permission-request", G_CALLBACK(onPermissionRequest), this);
        g_signal_connect(m_view, "context-menu", G_CALLBACK(onContextMenu), this);
    }

    ~WebKitPage() override
    {
        KeepCurrentContext keep;
        m_alive->alive = false;
        g_cancellable_cancel(m_cancel);
        if (m_countTimer)
            g_source_remove(m_countTimer);
        g_signal_handlers_disconnect_by_data(m_view, this);
        if (m_mainResource)
        {
            g_signal_handlers_disconnect_by_data(m_mainResource, this);
            g_object_unref(m_mainResource);
        }
        webkit_web_view_stop_loading(m_view);
        gtk_widget_destroy(m_window);
        g_object_unref(m_context);
        g_object_unref(m_cancel);
        m_proxy.reset();
    }

    void loadUri(const std::string& address) override
    {
        beginLoad();
        m_proxy->beginLoad(address);
        webkit_web_view_load_uri(m_view, address.c_str());
    }

    void loadHtml(const std::string& html, const std::string& baseAddress) override
    {
        beginLoad();
        webkit_web_view_load_html(m_view, html.c_str(), baseAddress.c_str());
    }

    void reload() override
    {
        beginLoad();
        const gchar* address = webkit_web_view_get_uri(m_view);
        m_proxy->beginLoad(address ? address : "");
        webkit_web_view_reload(m_view);
    }
    void stopLoading() override { webkit_web_view_stop_loading(m_view); }
    void endProcess() override { webkit_web_view_terminate_web_process(m_view); }

    void evaluate(const std::string& script, ScriptDone done) override
    {
        ScriptCall* call = new ScriptCall{m_alive, std::move(done)};
        webkit_web_view_evaluate_javascript(m_view, script.data(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, m_cancel, onScriptDone, call);
    }

    std::string title() const override
    {
        const gchar* t = webkit_web_view_get_title(m_view);
        return t ? std::string(t) : std::string();
    }

    std::string address() const override
    {
        const gchar* a = webkit_web_view_get_uri(m_view);
        return a ? std::string(a) : std::string();
    }

    void requestSnapshot() override
    {
        if (m_snapshotPending)
            return;
        m_snapshotPending = true;
        webkit_web_view_get_snapshot(m_view, WEBKIT_SNAPSHOT_REGION_VISIBLE,
                                     WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, m_cancel, onSnapshot,
                                     new SnapshotCall{m_alive, this});
    }
    bool snapshotPending() const override { return m_snapshotPending; }
    const WebEngineImage& image() const override { return m_image; }

    void pointer(int kind, double x, double y, int button) override
    {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_view));
        if (!window)
            return;
        const GdkEventType type = kind == 0 ? GDK_BUTTON_PRESS : (kind == 1 ? GDK_BUTTON_RELEASE : GDK_MOTION_NOTIFY);
        GdkEvent* event = gdk_event_new(type);
        setCommon(event, window);
        if (type == GDK_MOTION_NOTIFY)
        {
            event->motion.x = event->motion.x_root = x;
            event->motion.y = event->motion.y_root = y;
            event->motion.state = m_buttons;
            event->motion.time = ++m_time;
        }
        else
        {
            event->button.x = event->button.x_root = x;
            event->button.y = event->button.y_root = y;
            event->button.button = static_cast<guint>(button);
            event->button.state = m_buttons;
            event->button.time = ++m_time;
            const guint mask = button == 1 ? GDK_BUTTON1_MASK : (button == 2 ? GDK_BUTTON2_MASK : GDK_BUTTON3_MASK);
            if (type == GDK_BUTTON_PRESS)
                m_buttons |= mask;
            else
                m_buttons &= ~mask;
        }
        gtk_widget_event(GTK_WIDGET(m_view), event);
        gdk_event_free(event);
    }

    void scroll(double x, double y, double dx, double dy) override
    {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_view));
        if (!window)
            return;
        GdkEvent* event = gdk_event_new(GDK_SCROLL);
        setCommon(event, window);
        event->scroll.x = event->scroll.x_root = x;
        event->scroll.y = event->scroll.y_root = y;
        event->scroll.direction = GDK_SCROLL_SMOOTH;
        event->scroll.delta_x = dx;
        event->scroll.delta_y = dy;
        event->scroll.time = ++m_time;
        gtk_widget_event(GTK_WIDGET(m_view), event);
        gdk_event_free(event);
    }

    void key(bool pressed, unsigned keysym, unsigned modifiers) override
    {
        GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_view));
        if (!window)
            return;
        guint state = 0;
        if (modifiers & WebEnginePage::MODIFIER_SHIFT)
            state |= GDK_SHIFT_MASK;
        if (modifiers & WebEnginePage::MODIFIER_CONTROL)
            state |= GDK_CONTROL_MASK;
        if (modifiers & WebEnginePage::MODIFIER_ALT)
            state |= GDK_MOD1_MASK;
        if (modifiers & WebEnginePage::MODIFIER_CAPS_LOCK)
            state |= GDK_LOCK_MASK;
        GdkEvent* event = gdk_event_new(pressed ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
        setCommon(event, window);
        guint keyval = keysym;
        GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(window));
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keyval(keymap, keysym, &keys, &count) && count > 0)
        {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
            event->key.group = static_cast<guint8>(keys[0].group);
            // What the held modifiers make of the key on the display's layout.
            guint translated = 0;
            if (gdk_keymap_translate_keyboard_state(keymap, keys[0].keycode, static_cast<GdkModifierType>(state),
                                                    keys[0].group, &translated, nullptr, nullptr, nullptr))
                keyval = translated;
        }
        g_free(keys);
        event->key.keyval = keyval;
        event->key.state = state;
        event->key.time = ++m_time;
        gchar text[8] = {0};
        const gunichar c = gdk_keyval_to_unicode(keyval);
        const gint length = c >= 0x20 && c != 0x7F && !(state & (GDK_CONTROL_MASK | GDK_MOD1_MASK))
                                ? g_unichar_to_utf8(c, text)
                                : 0;
        event->key.string = g_strndup(text, static_cast<gsize>(length));
        event->key.length = length;
        gtk_widget_event(GTK_WIDGET(m_view), event);
        gdk_event_free(event);
    }

private:
    void beginLoad()
    {
        ++m_loads;
        m_committed = false;
    }

    void setCommon(GdkEvent* event, GdkWindow* window)
    {
        event->any.window = GDK_WINDOW(g_object_ref(window));
        event->any.send_event = TRUE;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
        if (seat)
        {
            const bool isKey = event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE;
            GdkDevice* device = isKey ? gdk_seat_get_keyboard(seat) : gdk_seat_get_pointer(seat);
            if (device)
                gdk_event_set_device(event, device);
        }
    }

    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer data)
    {
        WebKitPage* self = static_cast<WebKitPage*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        {
            WebKitResponsePolicyDecision* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
            if (!webkit_response_policy_decision_is_main_frame_main_resource(response))
                return FALSE;
            WebKitURIResponse* r = webkit_response_policy_decision_get_response(response);
            const guint64 length = webkit_uri_response_get_content_length(r);
            const char* uri = webkit_uri_response_get_uri(r);
            const bool http = uri && (g_str_has_prefix(uri, "http:") || g_str_has_prefix(uri, "https:"));
            const int status = http ? static_cast<int>(webkit_uri_response_get_status_code(r)) : 0;
            if (!self->m_client.decideResponse(status, length > 0 ? static_cast<int64_t>(length) : -1))
            {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
            return FALSE;
        }
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
        const bool allow = self->m_client.decideNavigation(
            uri ? uri : "", static_cast<int>(webkit_navigation_action_get_navigation_type(action)),
            webkit_navigation_action_is_redirect(action), newWindow);
        if (allow && !newWindow)
        {
            if (uri)
                self->m_proxy->addDocument(uri);
            webkit_policy_decision_use(decision);
        }
        else
            webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        WebKitPage* self = static_cast<WebKitPage*>(data);
        if (event == WEBKIT_LOAD_STARTED)
        {
            self->beginLoad();
            const gchar* address = webkit_web_view_get_uri(self->m_view);
            self->m_proxy->beginLoad(address ? address : "");
            self->m_client.loadStarted();
        }
        else if (event == WEBKIT_LOAD_COMMITTED)
            self->m_committed = true;
        else if (event == WEBKIT_LOAD_FINISHED)
        {
            // A cut the proxy made is told before the load counts as done.
            self->tellCap(self->m_proxy->load());
            if (self->m_failed)
                self->m_failed = false;
            else if (self->m_mainResource)
            {
                // The whole document is counted once more before it counts as
                // loaded: it may have come between two counts.
                self->m_mainLoading = false;
                webkit_web_resource_get_data(self->m_mainResource, self->m_cancel, onCounted,
                                             new CountCall{self->m_alive, self, self->m_mainResource, true, self->m_loads});
            }
            else
                self->m_client.loadFinished();
        }
    }

    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
    {
        WebKitPage* self = static_cast<WebKitPage*>(data);
        // The engine reports FINISHED after a failure too: that one is not a finished page.
        self->m_failed = true;
        const bool cancelled = g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
        self->m_client.loadFailed(cancelled, error && error->message ? error->message : "");
        return TRUE; // no error page
    }

    static void onProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
    {
        static_cast<WebKitPage*>(data)->m_client.processEnded();
    }

    static void onResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource, WebKitURIRequest*,
                                      gpointer data)
    {
        WebKitPage* self = static_cast<WebKitPage*>(data);
        if (resource != webkit_web_view_get_main_resource(view))
            return;
        if (self->m_mainResource)
        {
            g_signal_handlers_disconnect_by_data(self->m_mainResource, self);
            g_object_unref(self->m_mainResource);
        }
        self->m_mainResource = WEBKIT_WEB_RESOURCE(g_object_ref(resource));
        self->m_mainLoading = true;
        g_signal_connect(resource, "finished", G_CALLBACK(onMainResourceFinished), self);
        if (!self->m_countTimer)
            self->m_countTimer = g_timeout_add(CountInterval, onCountTimer, self);
    }

    static void onMainResourceFinished(WebKitWebResource* resource, gpointer data)
    {
        WebKitPage* self = static_cast<WebKitPage*>(data);
        if (resource == self->m_mainResource)
            self->m_mainLoading = false;
    }

    // The engine tells nothing of a body's bytes while they arrive: the
    // bytes the page holds so far are counted again at short intervals
    // while its main document loads, whether or not it stated a length.
    // The engine reads a main resource's bytes from the frame's document:
    // until the load commits that is still the previous page's, so counting
    // waits for the commit, and a count that a newer load overtook is
    // dropped.
    static const guint CountInterval = 10; // milliseconds

    static gboolean onCountTimer(gpointer data)
    {
        WebKitPage* self = static_cast<WebKitPage*>(data);
        if (!self->m_mainResource || !self->m_mainLoading)
        {
            self->m_countTimer = 0;
            return G_SOURCE_REMOVE;
        }
        if (!self->m_countPending && self->m_committed)
        {
            self->m_countPending = true;
            webkit_web_resource_get_data(self->m_mainResource, self->m_cancel, onCounted,
                                         new CountCall{self->m_alive, self, self->m_mainResource, false, self->m_loads});
        }
        return G_SOURCE_CONTINUE;
    }

    struct CountCall
    {
        std::shared_ptr<Alive> alive;
        WebKitPage* page;
        WebKitWebResource* resource;
        /** The count after the load finished, which then reports it. */
        bool final;
        /** The load it counts (m_loads then). */
        unsigned load;
    };

    static void onCounted(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<CountCall> call(static_cast<CountCall*>(data));
        gsize length = 0;
        GError* error = nullptr;
        guchar* bytes = webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(source), result, &length, &error);
        const bool counted = bytes != nullptr;
        g_free(bytes);
        if (error)
            g_error_free(error);
        if (!call->alive->alive)
            return;
        WebKitPage* self = call->page;
        if (call->final)
        {
            if (call->load != self->m_loads)
                return; // a newer load began meanwhile
            if (counted)
                self->m_client.receivedData(length);
            self->tellCap(self->m_proxy->load());
            self->m_client.loadFinished();
            return;
        }
        self->m_countPending = false;
        if (call->load != self->m_loads || call->resource != self->m_mainResource || !self->m_mainLoading || !counted)
            return;
        if (!self->m_client.receivedData(length))
        {
            self->m_mainLoading = false;
            webkit_web_view_stop_loading(self->m_view);
        }
    }

    static gboolean onCapNotice(gpointer data)
    {
        std::unique_ptr<CapNotice> notice(static_cast<CapNotice*>(data));
        if (notice->alive->alive)
            notice->page->tellCap(notice->load);
        return G_SOURCE_REMOVE;
    }

    /** Tells the owner, once, that the proxy cut the load's transfers, and stops the load. */
    void tellCap(unsigned load)
    {
        uint64_t bytes = 0;
        const zowebkit::PageProxy::Exceeded exceeded = m_proxy->exceeded(&bytes);
        if (load != m_proxy->load() || exceeded == zowebkit::PageProxy::WITHIN_CAPS || m_capTold == load)
            return;
        m_capTold = load;
        if (exceeded == zowebkit::PageProxy::DOCUMENT_CAP)
            m_client.receivedData(bytes);
        else
            m_client.resourcesExceeded(bytes);
        m_mainLoading = false;
        webkit_web_view_stop_loading(m_view);
    }

    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction*, gpointer)
    {
        return nullptr; // new windows are decided as navigations; none opens
    }

    static gboolean onScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer)
    {
        // No dialogs over the game: alerts are dismissed, confirmations and prompts refused.
        if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM ||
            webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
            webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        return TRUE;
    }

    static gboolean onPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer)
    {
        webkit_permission_request_deny(request);
        return TRUE;
    }

    static gboolean onContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer)
    {
        return TRUE; // no context menu
    }

    static void onScriptDone(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<ScriptCall> call(static_cast<ScriptCall*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        bool ok = false;
        std::string text;
        if (value)
        {
            ok = true;
            if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value))
            {
                gchar* s = jsc_value_to_string(value);
                if (s)
                    text = s;
                g_free(s);
            }
            g_object_unref(value);
        }
        else if (error)
            text = error->message ? error->message : "";
        if (error)
            g_error_free(error);
        if (call->alive->alive && call->done)
            call->done(ok, text);
    }

    static void onSnapshot(GObject* source, GAsyncResult* result, gpointer data)
    {
        std::unique_ptr<SnapshotCall> call(static_cast<SnapshotCall*>(data));
        GError* error = nullptr;
        cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (error)
            g_error_free(error);
        if (call->alive->alive)
        {
            call->page->m_snapshotPending = false;
            if (surface)
                call->page->takeImage(surface);
        }
        if (surface)
            cairo_surface_destroy(surface);
    }

    void takeImage(cairo_surface_t* surface)
    {
        cairo_surface_t* image = cairo_surface_map_to_image(surface, nullptr);
        if (!image)
            return;
        cairo_surface_flush(image);
        if (cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32 ||
            cairo_image_surface_get_format(image) == CAIRO_FORMAT_RGB24)
        {
            const bool opaque = cairo_image_surface_get_format(image) == CAIRO_FORMAT_RGB24;
            const int w = cairo_image_surface_get_width(image);
            const int h = cairo_image_surface_get_height(image);
            const int stride = cairo_image_surface_get_stride(image);
            const unsigned char* bytes = cairo_image_surface_get_data(image);
            if (bytes && w > 0 && h > 0)
            {
                m_image.width = w;
                m_image.height = h;
                m_image.pixels.resize(static_cast<size_t>(w) * h);
                for (int y = 0; y < h; ++y)
                {
                    const uint32_t* row = reinterpret_cast<const uint32_t*>(bytes + static_cast<size_t>(y) * stride);
                    uint32_t* out = &m_image.pixels[static_cast<size_t>(y) * w];
                    for (int x = 0; x < w; ++x)
                        out[x] = opaque ? (row[x] | 0xFF000000u) : row[x];
                }
                ++m_image.serial;
            }
        }
        cairo_surface_unmap_image(surface, image);
    }

    WebEnginePageClient& m_client;
    std::shared_ptr<Alive> m_alive;
    std::unique_ptr<zowebkit::PageProxy> m_proxy;
    WebKitWebContext* m_context;
    /** The proxy's last load whose cut was told. */
    unsigned m_capTold = 0;
    GCancellable* m_cancel;
    WebKitWebView* m_view;
    GtkWidget* m_window;
    WebKitWebResource* m_mainResource = nullptr;
    bool m_mainLoading = false;
    bool m_countPending = false;
    guint m_countTimer = 0;
    /** Grows with every load begun, by the owner or by the page. */
    unsigned m_loads = 0;
    /** The current load has committed: the frame's document is its own. */
    bool m_committed = false;
    bool m_failed = false;
    bool m_snapshotPending = false;
    WebEngineImage m_image;
    int m_width;
    int m_height;
    guint m_buttons = 0;
    guint32 m_time = 0;
};

class WebKitEngine : public pf::WebEngine
{
public:
    explicit WebKitEngine(pf::BundleReader reader) : m_reader(std::move(reader)) {}

    /** A page, or null when its proxy cannot start (a page without one is never made). */
    std::unique_ptr<WebEnginePage> createPage(int width, int height, const pf::WebEngineCaps& caps,
                                              WebEnginePageClient& client) override
    {
        KeepCurrentContext keep;
        std::unique_ptr<zowebkit::PageProxy> proxy(new zowebkit::PageProxy(caps.document, caps.resources));
        if (proxy->port() <= 0)
            return nullptr;
        WebKitWebContext* context = newContext(proxy->port());
        return std::unique_ptr<WebEnginePage>(new WebKitPage(context, std::move(proxy), width, height, client));
    }

    void pump() override
    {
        KeepCurrentContext keep;
        for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i)
        {
        }
    }

    bool sandboxed() const override { return m_sandboxed; }

private:
    /**
     * A page's web context: its own ephemeral network session, which
     * reaches servers only through the page's proxy, WebKit's sandbox, and
     * the bundle scheme.
     */
    WebKitWebContext* newContext(int proxyPort)
    {
        WebKitWebsiteDataManager* data = webkit_website_data_manager_new_ephemeral();
        const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxyPort);
        const gchar* const direct[] = {nullptr};
        WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(proxyAddress.c_str(), direct);
        webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
        webkit_network_proxy_settings_free(proxy);
        WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
        g_object_unref(data);
        webkit_web_context_set_sandbox_enabled(context, TRUE);
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        webkit_web_context_register_uri_scheme(context, pf::WebEngineBundleScheme, onBundleRequest, this, nullptr);
        // Pages of the bundle scheme are no local files: they may not read any.
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
        webkit_security_manager_register_uri_scheme_as_secure(security, pf::WebEngineBundleScheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, pf::WebEngineBundleScheme);
        const bool sandboxed = webkit_web_context_get_sandbox_enabled(context);
        m_sandboxed = m_contexts == 0 ? sandboxed : (m_sandboxed && sandboxed);
        ++m_contexts;
        return context;
    }

    static void onBundleRequest(WebKitURISchemeRequest* request, gpointer data)
    {
        WebKitEngine* self = static_cast<WebKitEngine*>(data);
        // Only a page of the bundle itself reads the bundle.
        WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
        const gchar* pageAddress = view ? webkit_web_view_get_uri(view) : nullptr;
        const std::string prefix = std::string(pf::WebEngineBundleScheme) + ":";
        std::string bytes, type;
        const gchar* path = webkit_uri_scheme_request_get_path(request);
        if (!pageAddress || std::strncmp(pageAddress, prefix.c_str(), prefix.size()) != 0 || !path ||
            !self->m_reader(path, bytes, type))
        {
            GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not in the bundle");
            webkit_uri_scheme_request_finish_error(request, error);
            g_error_free(error);
            return;
        }
        GBytes* data2 = g_bytes_new(bytes.data(), bytes.size());
        GInputStream* stream = g_memory_input_stream_new_from_bytes(data2);
        webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(bytes.size()), type.c_str());
        g_object_unref(stream);
        g_bytes_unref(data2);
    }

    pf::BundleReader m_reader;
    bool m_sandboxed = false;
    unsigned m_contexts = 0;
};

} // namespace

extern "C" pf::WebEngine* zo_web_engine_create(pf::BundleReader reader,
                                                                                        std::string* reason)
{
    static WebKitEngine* engine = nullptr;
    if (engine)
        return engine;
    KeepCurrentContext keep;
    // No accessibility bus: the pages are drawn by the game, not read out by
    // the desktop. GTK's bridge reads the first variable; the engine's web
    // processes take the bus's address from the second, and with an empty
    // one they try no bus (with none given they try one that the sandbox
    // does not have and warn on the player's terminal). A user's own
    // address is left alone.
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    g_setenv("WEBKIT_A11Y_BUS_ADDRESS", "", FALSE);
    if (!gtk_init_check(nullptr, nullptr))
    {
        if (reason)
            *reason = "no display for the browser engine";
        return nullptr;
    }
    engine = new WebKitEngine(std::move(reader));
    return engine;
}
