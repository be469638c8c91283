#ifndef PF_LINUX_LINUXWEBVIEWCONTROLLER_H
#define PF_LINUX_LINUXWEBVIEWCONTROLLER_H

#include <pf/WebView.h>
#include <pf/linux/WebEngine.h>

#include <lang/String.h>

#include <memory>
#include <string>
#include <vector>

namespace pf
{

/** How a navigation came about, as the bridge tells them apart. */
enum WebNavigationType
{
    NAVIGATION_LINK_CLICKED = 0,
    NAVIGATION_FORM_SUBMITTED = 1,
    NAVIGATION_BACK_FORWARD = 2,
    NAVIGATION_RELOAD = 3,
    NAVIGATION_FORM_RESUBMITTED = 4,
    NAVIGATION_OTHER = 5
};

/** A 2-D affine transform: a point (x, y) maps to (a x + c y + tx, b x + d y + ty). */
struct WebViewTransform
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static WebViewTransform translation(float x, float y);
    /** This transform after rotating by angle (radians; positive turns x towards y). */
    WebViewTransform rotated(float angle) const;
    /** This transform after translating by (x, y). */
    WebViewTransform translated(float x, float y) const;
    void apply(float x, float y, float& outX, float& outY) const;
};

/**
 * The desktop's web-view controller: the view's rectangle, transparency,
 * stacking and rotation, the page it holds and the script bridge.
 *
 * With the browser engine (WebEngine.h; a display is needed) the page is
 * loaded, laid out, painted and scripted by WebKitGTK in a page of the
 * rectangle's size: the engine asks this controller about every navigation
 * (the bridge's addresses are caught there and never load; only http and
 * https load, plus the bundle's own files through loadLocalUrl), at most
 * MaxRedirects redirects are followed, a main document with an HTTP status
 * other than 200 (or 304) is refused, one that states more than
 * MaxPageSize bytes too, and one that grows past them as its bytes arrive
 * (stated length or not) is stopped as a failed load, its transfer cut
 * where the cap was passed; what the page's load brings beyond its
 * document (pictures and the like) is cut and the load fails past
 * MaxPageResources more; a load (or a script)
 * not done within the load time-out ends the page's process. The shell draws the latest picture of
 * the page (image()) above the game and forwards input over the rectangle.
 *
 * Without it (headless, or the engine missing) the controller falls back to
 * fetching the page with a WebPageLoader on a worker thread, reading its
 * title and drawing nothing; the outcome comes back through the main
 * thread's task queue and is dropped when the controller is gone or a newer
 * load has begun. Only http and https addresses are fetched: any other is a
 * failed load. Scripts the bridge evaluates are recorded in order in both
 * forms; without the engine only "document.title" has a value (the title).
 * Main thread only.
 */
class WebViewController : private WebEnginePageClient
{
public:
    /** The fade-in's length in seconds of frame time. */
    static constexpr float FadeDuration = 0.5f;

    /** Redirects a load may follow. */
    static constexpr int MaxRedirects = 3;
    /** The largest main document, in bytes. */
    static constexpr uint64_t MaxPageSize = 1u << 20;
    /** What a page's pictures, style sheets, scripts and frames may bring in one load, beyond its document. */
    static constexpr uint64_t MaxPageResources = 4u << 20;
    /** The longest script call ("js-call:" text) passed on, in bytes. */
    static constexpr size_t MaxScriptCall = 256u * 1024u;

    /** The rectangle before rotation, in points: origin, width, height. */
    WebViewController(float x, float y, float width, float height);
    ~WebViewController();

    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    // ---- The view ----

    /** Brings the view to the front and starts fading it in from its current alpha. */
    void show();
    /** Alpha 0 at once; a running fade stops. */
    void hide();
    /** Advances a running fade by dt seconds. */
    void advance(float dt);
    float alpha() const { return m_alpha; }
    bool isFading() const { return m_fading; }
    /** Larger is further in front; 0 until first shown. */
    unsigned stackOrder() const { return m_stackOrder; }

    /** Rotates the view for the screen's orientation (1 and 3 landscape; others leave it). */
    void orientationChanged(int orientation);
    const WebViewTransform& transform() const { return m_transform; }
    /** Where a point of the landscape rectangle appears in the portrait window. */
    void mapToWindow(float x, float y, float& windowX, float& windowY) const;

    // ---- Pages and the bridge ----

    void setObserver(WebViewObserver* observer) { m_observer = observer; }
    WebViewObserver* observer() const { return m_observer; }

    /** Asks to load the address as a navigation of type other. */
    void loadUrl(const lang::String& address);
    /** Loads the current page again. */
    void reload();

    /**
     * A navigation the page (or the program) starts: decides it, and loads
     * the address when it is allowed. Returns whether it was allowed.
     */
    bool navigate(const lang::String& address, int type);
    /** The decision alone, with its side effects on the bridge, the observer and the launcher. */
    bool shouldStartLoad(const lang::String& address, int type);
    /** A "wv-call:" name: the namespace's show and hide; any other name is ignored. */
    void dispatchCallFromJavaScript(const lang::String& name);

    /**
     * Records the script and evaluates it in the page; returns its result as
     * text (empty when it has none or fails). With the engine it waits for
     * the result up to the load time-out, then ends the page's process.
     * Without, only "document.title" has a value.
     */
    lang::String executeJavaScript(const lang::String& script);
    /**
     * Loads a file of the game's bundle as the page: a relative path
     * "folder/name.type" (no "..", no empty or hidden parts), UTF-8 text.
     * Anything else is refused with a log line and changes nothing.
     * Returns whether the load began.
     */
    bool loadLocalUrl(const lang::String& path);
    /** Every script evaluated in a page, in order. */
    const std::vector<std::string>& evaluatedScripts() const { return m_scripts; }

    /** The address of the page shown; empty before the first successful load. */
    const std::string& pageAddress() const { return m_pageAddress; }
    const std::string& pageTitle() const { return m_pageTitle; }
    /** Whether a load is under way (until its outcome has been delivered). */
    bool isLoading() const { return m_loader != nullptr || m_engineLoading || m_titlePending; }

    // ---- The engine ----

    /** Whether this view's page runs in the browser engine (else: fetched, not drawn). */
    bool usesEngine() const { return m_page != nullptr; }
    /** The page's latest picture; null without the engine. */
    const WebEngineImage* image() const;
    /** The rectangle before rotation, in points. */
    float x() const { return m_x; }
    float y() const { return m_y; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    /** An identity never reused by another controller of the process. */
    unsigned id() const { return m_id; }

    /** Pointer input at a point of the page (points from its top left); see WebEnginePage::pointer. */
    void pointerEvent(int kind, float x, float y, int button);
    void scrollEvent(float x, float y, float dx, float dy);
    /** A key and the modifiers held with it; see WebEnginePage::key. */
    void keyEvent(bool pressed, unsigned keysym, unsigned modifiers);

    /** The shown engine view in front at a landscape point (points), or null. */
    static WebViewController* frontViewAt(float x, float y);
    /** Every live controller, in creation order. */
    static const std::vector<WebViewController*>& all();

    /**
     * Whether views made from now on may use the browser engine (the shell
     * says no for headless runs). Without the engine, the first view made
     * says once on standard error why its pages are not drawn.
     */
    static void setEngineWanted(bool wanted);
    /** The game's bundle folder, which loadLocalUrl and the bundle's pages read. */
    static void setBundleRoot(const std::string& folder);
    /** The load (and script) time-out in seconds; the default is the fetch's, 20 s. */
    static void setLoadTimeout(float seconds);
    /** Runs the engine's pending work, the load time-outs and the pictures; each loop iteration. */
    static void pumpAll();
    /** Whether the browser engine runs in this process, and whether its sandbox is on. */
    static bool engineRunning();
    static bool engineSandboxed();

    /** The error code of a load cut short by a newer navigation. */
    static constexpr int ErrorCancelled = -999;
    /** The error code of a load that failed (no page, a refused address, a bad reply). */
    static constexpr int ErrorFailed = -1;

    /**
     * A load ended with an error: a cancelled one reports success with the
     * title of the page still shown, any other a failure with an empty title.
     */
    void loadFailed(int code);

    /** The window's (portrait) bounds in points, used by the rotation; set by the application. */
    static void setScreenBounds(float width, float height);
    /** Advances the fades of every live controller. */
    static void advanceAll(float dt);

    /** The bridge's two injected functions, evaluated after every finished load. */
    static const char* const CallLuaFunctionScript;
    static const char* const CallWebViewFunctionScript;
    /** The namespace the bridge declares. */
    static const char* const BridgeNamespace;

private:
    // WebEnginePageClient
    bool decideNavigation(const std::string& address, int type, bool redirect, bool newWindow) override;
    bool decideResponse(int status, int64_t contentLength) override;
    bool receivedData(uint64_t total) override;
    void resourcesExceeded(uint64_t total) override;
    void loadStarted() override;
    void loadFinished() override;
    void loadFailed(bool cancelled, const std::string& reason) override;
    void processEnded() override;

    void engineLoadBegun();
    void reportEngineFailure(const std::string& reason);
    void pumpEngine(double now);

    void startLoad(const std::string& address);
    void cancelLoad();
    void pageArrived(unsigned generation, bool success, const std::string& body);
    void finishFallbackLoad();
    /** Hands a fetch's outcome to the main thread, for the controller if it still lives. */
    static void post(std::weak_ptr<WebViewController*> self, unsigned generation, bool success, std::string body);
    WebView* observedView() const;

    float m_x, m_y, m_width, m_height;
    float m_alpha;
    bool m_fading;
    float m_fadeFrom;
    float m_fadeTime;
    unsigned m_stackOrder;
    WebViewTransform m_transform;
    WebViewObserver* m_observer;

    std::unique_ptr<WebPageLoader> m_loader;
    std::string m_loadingAddress;
    unsigned m_generation;
    std::string m_pageAddress;
    std::string m_pageTitle;
    std::vector<std::string> m_scripts;
    // Posted results hold it weakly: they are dropped once the controller is gone.
    std::shared_ptr<WebViewController*> m_self;
    unsigned m_id;
    std::unique_ptr<WebEnginePage> m_page;
    bool m_engineLoading = false;
    /** The main document or the load's whole passed its cap: the load is a failure, however it ends. */
    bool m_capped = false;
    bool m_titlePending = false;
    bool m_allowBundle = false;
    int m_redirects = 0;
    double m_deadline = 0.0;
    double m_nextSnapshot = 0.0;
    bool m_snapshotWanted = false;
};

} // namespace pf

#endif
