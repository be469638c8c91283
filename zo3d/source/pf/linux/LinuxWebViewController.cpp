/*
 * Drives web views on Linux through a browser engine loaded at run time from a shared module. When
 * the engine is missing or disabled, a fallback only fetches pages to read their titles. Every
 * controller registers in g_controllers, and the engine is loaded once, for the first controller
 * made. A controller with an engine page receives the engine's navigation, response, data and load
 * callbacks, which enforce web-only addresses, redirect and size caps, and a load timeout. Without
 * a page, loads run through a PageLoader on another thread and return through the main task queue;
 * a weak self handle and a generation number drop orphaned or stale results. pumpAll runs the
 * engine and each controller's timeout and snapshot checks, and advanceAll runs the fade of shown
 * views.
 */
#include <pf/linux/LinuxWebViewController.h>

#include <pf/Launcher.h>
#include <pf/WebPageText.h>
#include <pf/linux/LinuxLauncher.h>

#include <framework/TaskQueue.h>

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace pf
{

namespace
{

// The single-precision quarter turn the rotations use.
const float QUARTER_TURN = 1.5707964f;

// Set by setScreenBounds and read only when orientationChanged builds a transform, so they must
// hold the screen size before an orientation change.
float g_screenWidth = 0.0f;
float g_screenHeight = 0.0f;
// Raised by each show(), so the view shown last has the highest stack order in frontViewAt.
unsigned g_stackCounter = 0;
// Gives each controller a distinct id, starting at 1.
unsigned g_idCounter = 0;
// Every live controller, added by the constructor and removed by the destructor, in creation
// order.
std::vector<WebViewController*> g_controllers;

// Engine state for the whole process: the module is tried at most once, the fallback notice prints
// at most once, and g_engine stays set once created.
bool g_engineWanted = true;
bool g_engineTried = false;
bool g_fallbackSaid = false;
WebEngine* g_engine = nullptr;
// The folder bundle files are read from; while it is empty, every bundle read is refused.
std::string g_bundleRoot;
float g_loadTimeout = 20.0f;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** An address for a log line: at most 120 bytes. */
std::string shortText(const std::string& text)
{
    // Cuts to 117 bytes plus "...", so a 200-byte address logs as 120 bytes.
    return text.size() <= 120 ? text : text.substr(0, 117) + "...";
}

void fallBack(const std::string& reason)
{
    if (g_fallbackSaid)
        return;
    g_fallbackSaid = true;
    std::fprintf(stderr, "web view: %s; pages are fetched for their titles but not drawn\n", reason.c_str());
}

std::string moduleBesideProgram()
{
    char path[PATH_MAX];
    // readlink writes no terminator, so the returned length builds the string. "/a/b/game" gives
    // "/a/b/libzo-webkit.so".
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return std::string();
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1) + "libzo-webkit.so";
}

/**
 * Checks a bundle-relative path: whole segments of printable characters,
 * none empty, none starting with "." (so no "..", no hidden files), no
 * backslash or percent sign. The path may start with one "/".
 */
bool safeBundlePath(const std::string& path, std::string& relative)
{
    relative = !path.empty() && path[0] == '/' ? path.substr(1) : path;
    if (relative.empty() || relative.size() > 512)
        return false;
    size_t start = 0;
    // The loop runs once more past a trailing '/', so "pages/" ends in an empty segment and is
    // refused. "pages/index.html" passes, and "pages/../x" fails on its '.'.
    while (start <= relative.size())
    {
        size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (end == start || relative[start] == '.')
            return false;
        for (size_t i = start; i < end; ++i)
        {
            const unsigned char c = static_cast<unsigned char>(relative[i]);
            if (c < 0x20 || c == 0x7F || c == '\\' || c == '%')
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::string mediaTypeOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    // Only the text after the last dot counts, lower-cased. "Index.HTM" is text/html, and a name
    // without a dot is application/octet-stream.
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "html" || ext == "htm")
        return "text/html";
    if (ext == "css")
        return "text/css";
    if (ext == "js")
        return "text/javascript";
    if (ext == "png")
        return "image/png";
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "svg")
        return "image/svg+xml";
    if (ext == "txt")
        return "text/plain";
    return "application/octet-stream";
}

/** Reads a file of the bundle (a checked path, a regular file inside the root, at most the page size). */
bool readBundleFile(const std::string& path, std::string& bytes, std::string& mediaType)
{
    std::string relative;
    if (g_bundleRoot.empty() || !safeBundlePath(path, relative))
        return false;
    char root[PATH_MAX], file[PATH_MAX];
    const std::string joined = g_bundleRoot + "/" + relative;
    // realpath resolves symbolic links and "..", so a link inside the bundle that points outside
    // fails the prefix test below.
    if (!realpath(g_bundleRoot.c_str(), root) || !realpath(joined.c_str(), file))
        return false;
    // The trailing '/' keeps a sibling such as "/data/bundle2" from passing as inside
    // "/data/bundle".
    const std::string rootText = std::string(root) + "/";
    if (std::string(file).compare(0, rootText.size(), rootText) != 0)
        return false;
    struct stat st;
    if (stat(file, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > WebViewController::MaxPageSize)
        return false;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A read error other than reaching the end refuses the file.
    if (!in.good() && !in.eof())
        return false;
    bytes = text.str();
    mediaType = mediaTypeOf(relative);
    return true;
}

WebEngine* engine()
{
    // Headless runs never touch the module.
    if (!g_engineWanted)
    {
        fallBack("no display for the browser engine (headless)");
        return nullptr;
    }
    // After the first attempt the result is cached; a failed load is not retried.
    if (g_engineTried)
    {
        if (!g_engine)
            fallBack("the browser engine is not available");
        return g_engine;
    }
    g_engineTried = true;
    std::string reason;
    void* module = nullptr;
#ifdef ZO_WEB_ENGINE_MODULE
    // A module path fixed at build time is tried first, then the module next to the executable.
    module = dlopen(ZO_WEB_ENGINE_MODULE, RTLD_NOW | RTLD_LOCAL);
#endif
    if (!module)
    {
        const std::string beside = moduleBesideProgram();
        if (!beside.empty())
            module = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!module)
    {
        const char* e = dlerror();
        fallBack(std::string("the browser engine cannot be loaded (") + (e ? e : "no module") + ")");
        return nullptr;
    }
    WebEngineCreate create = reinterpret_cast<WebEngineCreate>(dlsym(module, WebEngineCreateSymbol));
    // The engine gets readBundleFile to serve the bundle scheme, and writes any failure reason
    // into reason.
    g_engine = create ? create(readBundleFile, &reason) : nullptr;
    if (!g_engine)
        fallBack(reason.empty() ? std::string("the browser engine did not start") : reason);
    return g_engine;
}

} // namespace

// Page-side helpers. Each loads a throwaway iframe at a "js-call:" or "wv-call:" address; that
// navigation reaches shouldStartLoad, which turns it into a call and refuses the load.
const char* const WebViewController::CallLuaFunctionScript =
    "function callLuaFunction(functionName) {  var iframe = document.createElement('IFRAME');  "
    "iframe.setAttribute('src', 'js-call:' + functionName);  document.documentElement.appendChild(iframe);  "
    "iframe.parentNode.removeChild(iframe);  iframe = null;};";
const char* const WebViewController::CallWebViewFunctionScript =
    "function callWebViewFunction(functionName) {  var iframe = document.createElement('IFRAME');  "
    "iframe.setAttribute('src', 'wv-call:' + functionName);  document.documentElement.appendChild(iframe);  "
    "iframe.parentNode.removeChild(iframe);  iframe = null;};";
// Bridge calls arrive as this name plus ".show" or ".hide".
const char* const WebViewController::BridgeNamespace = "Zunda.Platform.WebView";

// ---- WebViewTransform ----

WebViewTransform WebViewTransform::translation(float x, float y)
{
    WebViewTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

// As the platform's affine functions compose: the new step acts on the
// point first, then this transform.
WebViewTransform WebViewTransform::rotated(float angle) const
{
    const float cs = std::cos(angle);
    const float sn = std::sin(angle);
    WebViewTransform r;
    // The result is this matrix, with columns (a, b) and (c, d), times the rotation [cos -sin; sin
    // cos]; the offset is kept.
    r.a = cs * a + sn * c;
    r.b = cs * b + sn * d;
    r.c = -sn * a + cs * c;
    r.d = -sn * b + cs * d;
    r.tx = tx;
    r.ty = ty;
    return r;
}

WebViewTransform WebViewTransform::translated(float x, float y) const
{
    WebViewTransform r = *this;
    // The step's offset passes through this linear part first. With a = d = 1, b = c = 0 and tx =
    // 5, translated(2, 3) gives tx = 7 and ty raised by 3.
    r.tx = x * a + y * c + tx;
    r.ty = x * b + y * d + ty;
    return r;
}

void WebViewTransform::apply(float x, float y, float& outX, float& outY) const
{
    // Applies columns (a, b) and (c, d), then the offset. With a = 0, b = 1, c = -1, d = 0, the
    // point (1, 0) goes to (0, 1) before tx and ty are added.
    outX = a * x + c * y + tx;
    outY = b * x + d * y + ty;
}

// ---- WebViewController ----

WebViewController::WebViewController(float x, float y, float width, float height)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_alpha(0.0f), m_fading(false), m_fadeFrom(0.0f),
      m_fadeTime(0.0f), m_stackOrder(0), m_observer(nullptr), m_generation(0),
      m_self(std::make_shared<WebViewController*>(this)), m_id(++g_idCounter)
{
    // The view loads transparent, turned for the current orientation.
    orientationChanged(gCurrentOrientation);
    g_controllers.push_back(this);
    // The first controller made loads the engine. A view that gets no page uses the fetch fallback
    // for its whole life.
    if (WebEngine* e = engine())
    {
        // Page pixels are rounded and at least 1: 99.6 gives 100, and 0.3 gives 1.
        const int w = std::max(1, static_cast<int>(std::lround(width)));
        const int h = std::max(1, static_cast<int>(std::lround(height)));
        WebEngineCaps caps;
        caps.document = MaxPageSize;
        caps.resources = MaxPageResources;
        m_page = e->createPage(w, h, caps, *this);
        if (!m_page)
            fallBack("the browser engine could not make a page");
    }
}

WebViewController::~WebViewController()
{
    // Removing it first means a pumpAll walk already under way skips it.
    g_controllers.erase(std::find(g_controllers.begin(), g_controllers.end(), this));
    m_page.reset();
    // Dropping the only strong handle makes each posted task's lock() fail, so no queued result
    // reaches the destroyed controller.
    m_self.reset();
    // Cancels a running fetch and waits for its thread; a result already
    // posted finds the controller gone.
    m_loader.reset();
}

void WebViewController::setScreenBounds(float width, float height)
{
    g_screenWidth = width;
    g_screenHeight = height;
}

void WebViewController::advanceAll(float dt)
{
    for (WebViewController* controller : g_controllers)
        controller->advance(dt);
}

void WebViewController::show()
{
    // Brings the view to the front and restarts the fade from the current alpha, so showing a
    // half-faded view continues upward without a jump.
    m_stackOrder = ++g_stackCounter;
    m_fadeFrom = m_alpha;
    m_fadeTime = 0.0f;
    m_fading = true;
}

void WebViewController::hide()
{
    // Hiding is immediate; there is no fade out.
    m_fading = false;
    m_alpha = 0.0f;
}

void WebViewController::advance(float dt)
{
    if (!m_fading)
        return;
    m_fadeTime += dt;
    const float s = std::min(1.0f, m_fadeTime / FadeDuration);
    // Ease in and out, as the platform's default animation curve.
    const float eased = s * s * (3.0f - 2.0f * s);
    // For example, starting from alpha 0.2 at s = 0.5, eased is 0.5 and alpha becomes 0.6.
    m_alpha = m_fadeFrom + (1.0f - m_fadeFrom) * eased;
    if (s >= 1.0f)
    {
        m_alpha = 1.0f;
        m_fading = false;
    }
}

void WebViewController::orientationChanged(int orientation)
{
    const float x0 = m_x, y0 = m_y, w = m_width, h = m_height;
    // Only the two landscape values rebuild the transform; any other orientation keeps the one
    // already set.
    if (orientation == gr::Context::ORIENTATION_LANDSCAPE)
    {
        m_transform = WebViewTransform::translation(-w / 2.0f - x0, -h / 2.0f - y0)
                          .rotated(QUARTER_TURN)
                          .translated(x0 + w / 2.0f, y0 - g_screenWidth + h / 2.0f);
    }
    else if (orientation == gr::Context::ORIENTATION_LANDSCAPE_FLIPPED)
    {
        m_transform = WebViewTransform::translation(-w / 2.0f - x0, g_screenHeight - y0 - h / 2.0f)
                          .rotated(-QUARTER_TURN)
                          .translated(x0 + w / 2.0f, y0 + h / 2.0f);
    }
}

void WebViewController::mapToWindow(float x, float y, float& windowX, float& windowY) const
{
    // The transform acts around the view's centre.
    const float cx = m_x + m_width / 2.0f;
    const float cy = m_y + m_height / 2.0f;
    float dx = 0.0f, dy = 0.0f;
    m_transform.apply(x - cx, y - cy, dx, dy);
    windowX = cx + dx;
    windowY = cy + dy;
}

WebView* WebViewController::observedView() const
{
    return m_observer ? m_observer->getWebView() : nullptr;
}

void WebViewController::loadUrl(const lang::String& address)
{
    navigate(address, NAVIGATION_OTHER);
}

void WebViewController::reload()
{
    // With the engine, a view that never loaded anything ignores reload. Without it, the last
    // fetched page is requested again through shouldStartLoad as a reload.
    if (m_page)
    {
        if (m_page->address().empty())
            return;
        m_page->reload();
        engineLoadBegun();
        return;
    }
    if (!m_pageAddress.empty())
        navigate(m_pageAddress.c_str(), NAVIGATION_RELOAD);
}

bool WebViewController::navigate(const lang::String& address, int type)
{
    // Returns false when the address was a bridge call or the observer kept the link; nothing is
    // loaded then.
    if (!shouldStartLoad(address, type))
        return false;
    startLoad(std::string(address.c_str(), static_cast<std::size_t>(address.length())));
    return true;
}

bool WebViewController::shouldStartLoad(const lang::String& addressText, int type)
{
    const std::string address(addressText.c_str(), static_cast<std::size_t>(addressText.length()));
    // An empty address is not refused here.
    if (address.empty())
        return true;
    if (startsWith(address, "js-call:"))
    {
        // Percent encoding takes at most three bytes per decoded byte. So a longer encoded text
        // can only decode past MaxScriptCall, and it is refused before decoding.
        if (address.size() - 8 > MaxScriptCall * 3)
            std::fprintf(stderr, "web view: a script call of %zu bytes was refused\n", address.size() - 8);
        else if (m_observer)
        {
            std::string text;
            unescapePercentUTF8(address.substr(8), text); // undecodable: the empty text
            if (text.size() > MaxScriptCall)
                std::fprintf(stderr, "web view: a script call of %zu bytes was refused\n", text.size());
            else
                m_observer->callLuaFunction(lang::String(text.data(), static_cast<unsigned>(text.size())));
        }
        return false;
    }
    if (startsWith(address, "wv-call:"))
    {
        // The name is used as it arrives, without percent decoding.
        const std::string name = address.substr(8);
        dispatchCallFromJavaScript(lang::String(name.data(), static_cast<unsigned>(name.size())));
        return false;
    }
    // Only clicked links consult the observer; other navigations proceed.
    if (type != NAVIGATION_LINK_CLICKED || !m_observer)
        return true;
    switch (m_observer->onLinkClicked(addressText, observedView()))
    {
    case WebViewObserver::LINK_OPEN_EXTERNALLY:
        // A page must not choose what the desktop runs: only web addresses leave.
        if (isWebAddress(address))
            Launcher().openURL(addressText);
        else
            std::fprintf(stderr, "web view: a link that is no http or https address was not opened\n");
        return false;
    case WebViewObserver::LINK_IGNORE:
        return false;
    default:
        // Any other answer loads the link in this view.
        return true;
    }
}

void WebViewController::dispatchCallFromJavaScript(const lang::String& name)
{
    const std::string ns = BridgeNamespace;
    if (name == (ns + ".show").c_str())
        show();
    else if (name == (ns + ".hide").c_str())
        hide();
    else
        std::fprintf(stderr, "web view: unknown bridge call \"%s\" ignored\n",
                     shortText(std::string(name.c_str(), static_cast<size_t>(name.length()))).c_str());
}

lang::String WebViewController::executeJavaScript(const lang::String& script)
{
    // Every script is kept in m_scripts, so the text handed to evaluate lives as long as the
    // controller.
    m_scripts.emplace_back(script.c_str(), static_cast<std::size_t>(script.length()));
    if (!m_page)
    {
        // Without a page, only the title query has an answer: the title read from the fetched
        // text.
        if (script == "document.title")
            return lang::String(m_pageTitle.data(), static_cast<unsigned>(m_pageTitle.size()));
        return lang::String();
    }
    struct Outcome
    {
        bool done = false;
        std::string text;
    };
    // The outcome is shared with the callback, so a result that arrives after the wait gave up
    // writes into live storage.
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
    m_page->evaluate(m_scripts.back(), [outcome](bool ok, const std::string& result) {
        outcome->done = true;
        if (ok)
            outcome->text = result;
    });
    // Blocks the caller, pumping the engine about every millisecond, until the result comes or
    // g_loadTimeout seconds pass.
    const double deadline = nowSeconds() + g_loadTimeout;
    while (!outcome->done && nowSeconds() < deadline)
    {
        g_engine->pump();
        if (!outcome->done)
            usleep(1000);
    }
    if (!outcome->done)
    {
        std::fprintf(stderr, "web view: a script did not end within %.0f s; the page's process is ended\n",
                     static_cast<double>(g_loadTimeout));
        // An empty reason prints nothing more; a pending load or title wait is reported as failed.
        reportEngineFailure("");
        m_page->endProcess();
        return lang::String();
    }
    // A result that is not UTF-8 gives the empty string, as does a failed evaluation.
    if (!validUTF8(outcome->text))
        return lang::String();
    return lang::String(outcome->text.data(), static_cast<unsigned>(outcome->text.size()));
}

bool WebViewController::loadLocalUrl(const lang::String& pathText)
{
    const std::string path(pathText.c_str(), static_cast<size_t>(pathText.length()));
    std::string relative, bytes, type;
    // Only a relative path is accepted, even though safeBundlePath takes a leading '/'. The file
    // must also be UTF-8 text.
    if (!safeBundlePath(path, relative) || path[0] == '/' || !readBundleFile(relative, bytes, type))
    {
        std::fprintf(stderr, "web view: \"%s\" is no readable file of the bundle; not loaded\n", shortText(path).c_str());
        return false;
    }
    if (!validUTF8(bytes))
    {
        std::fprintf(stderr, "web view: \"%s\" is not UTF-8 text; not loaded\n", shortText(path).c_str());
        return false;
    }
    // For example, "pages/help.html" becomes "<scheme>:///pages/help.html".
    const std::string address = std::string(WebEngineBundleScheme) + ":///" + relative;
    if (!m_page)
    {
        // Without the engine the text is the page: its title is read, nothing is drawn.
        cancelLoad();
        ++m_generation;
        m_loadingAddress = address;
        // The text is delivered through the task queue as a successful fetch, so its title is
        // extracted and the observer hears of it as for any fallback load.
        post(m_self, m_generation, true, bytes);
        return true;
    }
    // Lets decideNavigation admit the bundle scheme for this load; the flag is cleared when the
    // load ends.
    m_allowBundle = true;
    m_page->loadHtml(bytes, address);
    engineLoadBegun();
    return true;
}

void WebViewController::startLoad(const std::string& address)
{
    // Any running fetch is dropped, and each load takes a new generation, so an older result still
    // queued is ignored by pageArrived.
    cancelLoad();
    const unsigned generation = ++m_generation;
    m_loadingAddress = address;
    if (m_page)
    {
        if (!isWebAddress(address))
        {
            std::fprintf(stderr, "web view: \"%s\" is no http or https address; not loaded\n", shortText(address).c_str());
            // A refused address is reported as a failed load through the queue, not synchronously.
            post(m_self, generation, false, std::string());
            return;
        }
        m_allowBundle = false;
        m_page->loadUri(address);
        engineLoadBegun();
        return;
    }
    const WebView::PageLoaderFactory factory = WebView::pageLoaderFactory();
    if (!isWebAddress(address) || !factory)
    {
        post(m_self, generation, false, std::string());
        return;
    }
    m_loader = factory();
    if (!m_loader)
    {
        post(m_self, generation, false, std::string());
        return;
    }
    // Runs on the fetch's thread: only the task queue and the weak handle are touched there.
    std::weak_ptr<WebViewController*> self = m_self;
    m_loader->start(address, [self, generation](bool success, std::string body) {
        post(self, generation, success, std::move(body));
    });
}

void WebViewController::post(std::weak_ptr<WebViewController*> self, unsigned generation, bool success,
                             std::string body)
{
    // Results reach the controller on the main queue. If the controller was destroyed meanwhile,
    // the lock fails and nothing runs.
    framework::TaskQueue::main().post([self, generation, success, body = std::move(body)]() {
        if (std::shared_ptr<WebViewController*> alive = self.lock())
            (*alive)->pageArrived(generation, success, body);
    });
}

void WebViewController::cancelLoad()
{
    if (!m_loader)
        return;
    // The cancellation is reported later, through the queue, by loadFailed(ErrorCancelled).
    m_loader.reset();
    std::weak_ptr<WebViewController*> self = m_self;
    framework::TaskQueue::main().post([self]() {
        if (std::shared_ptr<WebViewController*> alive = self.lock())
            (*alive)->loadFailed(ErrorCancelled);
    });
}

void WebViewController::loadFailed(int code)
{
    if (!m_observer)
        return;
    // A cancelled fetch reports success with the title of the page already held, since that page
    // stays. Any other error reports failure with no title.
    if (code == ErrorCancelled)
        m_observer->onUrlLoadCompleted(true, executeJavaScript("document.title"), observedView());
    else
        m_observer->onUrlLoadCompleted(false, lang::String(), observedView());
}

void WebViewController::pageArrived(unsigned generation, bool success, const std::string& body)
{
    if (generation != m_generation)
        return; // overtaken by a newer load
    m_loader.reset();
    if (!success)
    {
        loadFailed(ErrorFailed);
        return;
    }
    m_pageAddress = m_loadingAddress;
    // Only the title is taken from the body; nothing is drawn.
    m_pageTitle = extractDocumentTitle(body.data(), body.size());
    finishFallbackLoad();
}

void WebViewController::finishFallbackLoad()
{
    // The same scripts as an engine load are run. Without a page they are only recorded, and the
    // title query answers from m_pageTitle.
    executeJavaScript(CallLuaFunctionScript);
    lang::Array<lang::String> functions;
    functions.add("show");
    functions.add("hide");
    executeJavaScript(lang::String(CallWebViewFunctionScript) + assembleInjectionCode(BridgeNamespace, functions, 1));
    if (m_observer)
        m_observer->onUrlLoadCompleted(true, executeJavaScript("document.title"), observedView());
}

// ---- The engine's page ----

const WebEngineImage* WebViewController::image() const
{
    // Null without an engine page.
    return m_page ? &m_page->image() : nullptr;
}

void WebViewController::engineLoadBegun()
{
    m_engineLoading = true;
    m_capped = false;
    m_titlePending = false;
    m_redirects = 0;
    // Starts the timeout pumpEngine checks; the deadline also covers the title query after the
    // load.
    m_deadline = nowSeconds() + g_loadTimeout;
}

bool WebViewController::decideNavigation(const std::string& address, int type, bool redirect, bool newWindow)
{
    const lang::String text(address.data(), static_cast<unsigned>(address.size()));
    // Bridge calls go to shouldStartLoad, which performs them and always refuses them as loads.
    if (startsWith(address, "js-call:") || startsWith(address, "wv-call:"))
        return shouldStartLoad(text, type);
    if (redirect)
    {
        // Each redirect in a row counts, and any navigation that is no redirect starts the count
        // again. The redirect that would make MaxRedirects + 1 stops the load.
        if (++m_redirects > MaxRedirects)
        {
            std::fprintf(stderr, "web view: more than %d redirects; the load stops at \"%s\"\n", MaxRedirects,
                         shortText(address).c_str());
            return false;
        }
    }
    else
        m_redirects = 0;
    // The bundle scheme is allowed only for a load begun by loadLocalUrl, or for navigation from a
    // page already on that scheme.
    const bool bundle = startsWith(address, (std::string(WebEngineBundleScheme) + ":").c_str());
    const bool allowedScheme = isWebAddress(address) || address == "about:blank" ||
                               (bundle && (m_allowBundle || startsWith(m_page->address(), WebEngineBundleScheme)));
    if (newWindow)
    {
        // A page's new window becomes a link decision; no window opens.
        if (shouldStartLoad(text, NAVIGATION_LINK_CLICKED) && isWebAddress(address))
            startLoad(address);
        return false;
    }
    if (!allowedScheme)
    {
        if (type == NAVIGATION_LINK_CLICKED)
            shouldStartLoad(text, type); // the observer may still open a web address outside
        std::fprintf(stderr, "web view: \"%s\" is no http or https address; not loaded\n", shortText(address).c_str());
        return false;
    }
    // Redirects and navigations not started by a click go ahead; a click still asks the observer.
    if (redirect || type != NAVIGATION_LINK_CLICKED)
        return true;
    return shouldStartLoad(text, type);
}

bool WebViewController::decideResponse(int status, int64_t contentLength)
{
    // As the fetch: only a page that arrived counts, not a server's error page.
    if (status != 0 && status != 200 && status != 304)
    {
        std::fprintf(stderr, "web view: the server answered %d; the page is not shown\n", status);
        return false;
    }
    // A negative length means none was sent; receivedData then enforces the cap as bytes arrive.
    if (contentLength >= 0 && static_cast<uint64_t>(contentLength) > MaxPageSize)
    {
        std::fprintf(stderr, "web view: a page of %lld bytes is larger than %llu; not loaded\n",
                     static_cast<long long>(contentLength), static_cast<unsigned long long>(MaxPageSize));
        return false;
    }
    return true;
}

bool WebViewController::receivedData(uint64_t total)
{
    // Under the cap, or outside an engine load, the transfer goes on; past it, false asks the
    // engine to stop. m_capped also keeps the notice to one line per load.
    if (total <= MaxPageSize || !m_engineLoading)
        return true;
    if (!m_capped)
        std::fprintf(stderr, "web view: a page grew past %llu bytes; its load stops\n",
                     static_cast<unsigned long long>(MaxPageSize));
    // The stop ends the load as cancelled, or it may finish first: either way it failed.
    m_capped = true;
    return false;
}

void WebViewController::resourcesExceeded(uint64_t total)
{
    // The limit reported is the page and its resources together.
    std::fprintf(stderr, "web view: a page's load brought %llu bytes, more than %llu; its transfers were cut\n",
                 static_cast<unsigned long long>(total),
                 static_cast<unsigned long long>(MaxPageSize + MaxPageResources));
    // A load still under way fails, however it ends; a page already shown stays.
    if (m_engineLoading)
        m_capped = true;
}

void WebViewController::loadStarted()
{
    // A load the page began by itself starts its timing here.
    if (!m_engineLoading)
        engineLoadBegun();
    else
        m_capped = false; // a page's own navigation: a new main document
}

void WebViewController::loadFinished()
{
    if (!m_engineLoading)
        return;
    // A capped load ends as a failure even when the engine reports it finished.
    if (m_capped)
    {
        loadFailed(false, "larger than the page size");
        return;
    }
    m_engineLoading = false;
    m_allowBundle = false;
    m_pageAddress = m_page->address();
    lang::Array<lang::String> functions;
    functions.add("show");
    functions.add("hide");
    const std::string bridge = std::string(CallWebViewFunctionScript) +
                               assembleInjectionCode(BridgeNamespace, functions, 1).c_str();
    // The two helper scripts run without a wait for their results; m_scripts keeps the first one's
    // text alive.
    m_scripts.emplace_back(CallLuaFunctionScript);
    m_page->evaluate(m_scripts.back(), nullptr);
    m_scripts.push_back(bridge);
    m_page->evaluate(bridge, nullptr);
    m_scripts.emplace_back("document.title");
    m_titlePending = true;
    m_snapshotWanted = true;
    // A late answer does nothing once m_titlePending is cleared, which reportEngineFailure does.
    m_page->evaluate("document.title", [this](bool ok, const std::string& result) {
        if (!m_titlePending)
            return;
        m_titlePending = false;
        // The engine's title when the page's script cannot be read.
        std::string title = ok ? result : m_page->title();
        if (!validUTF8(title))
            title.clear();
        m_pageTitle = title;
        if (m_observer)
            m_observer->onUrlLoadCompleted(true, lang::String(title.data(), static_cast<unsigned>(title.size())),
                                           observedView());
    });
}

void WebViewController::loadFailed(bool cancelled, const std::string& reason)
{
    if (!m_engineLoading)
        return; // a navigation this controller refused before it began
    if (m_capped)
        cancelled = false; // stopped for its size, not by a newer navigation
    m_engineLoading = false;
    m_allowBundle = false;
    if (!cancelled)
    {
        std::fprintf(stderr, "web view: the page did not load (%s)\n", shortText(reason).c_str());
        m_pageTitle.clear();
    }
    if (!m_observer)
        return;
    // A cancelled load means a newer navigation took over, so success is reported with the current
    // page's title.
    if (cancelled)
    {
        const std::string title = validUTF8(m_page->title()) ? m_page->title() : std::string();
        m_observer->onUrlLoadCompleted(true, lang::String(title.data(), static_cast<unsigned>(title.size())),
                                       observedView());
    }
    else
        m_observer->onUrlLoadCompleted(false, lang::String(), observedView());
}

void WebViewController::reportEngineFailure(const std::string& reason)
{
    // The observer hears of the failure only when a load or title wait was under way.
    const bool pending = m_engineLoading || m_titlePending;
    m_engineLoading = m_titlePending = false;
    m_pageTitle.clear();
    if (!reason.empty())
        std::fprintf(stderr, "web view: %s\n", reason.c_str());
    if (pending && m_observer)
        m_observer->onUrlLoadCompleted(false, lang::String(), observedView());
}

void WebViewController::processEnded()
{
    reportEngineFailure("the page's process ended");
}

void WebViewController::pumpEngine(double now)
{
    // The deadline from engineLoadBegun covers the load and the title wait. Once it has passed,
    // the page's process is ended instead of waiting longer.
    if ((m_engineLoading || m_titlePending) && now > m_deadline)
    {
        char reason[128];
        std::snprintf(reason, sizeof(reason), "the page did not finish within %.0f s; its process is ended",
                      static_cast<double>(g_loadTimeout));
        reportEngineFailure(reason);
        m_page->endProcess();
        return;
    }
    // Pictures while the page can be seen, and one after every load.
    if ((m_snapshotWanted || m_alpha > 0.0f || m_fading) && !m_page->snapshotPending() && now >= m_nextSnapshot)
    {
        m_snapshotWanted = false;
        // At most one snapshot per 0.1 s, so about ten a second while visible or fading, and none
        // while one is still pending.
        m_nextSnapshot = now + 0.1;
        m_page->requestSnapshot();
    }
}

void WebViewController::pointerEvent(int kind, float x, float y, int button)
{
    if (m_page)
        m_page->pointer(kind, x, y, button);
}

void WebViewController::scrollEvent(float x, float y, float dx, float dy)
{
    if (m_page)
        m_page->scroll(x, y, dx, dy);
}

void WebViewController::keyEvent(bool pressed, unsigned keysym, unsigned modifiers)
{
    if (m_page)
        m_page->key(pressed, keysym, modifiers);
}

WebViewController* WebViewController::frontViewAt(float x, float y)
{
    WebViewController* front = nullptr;
    for (WebViewController* c : g_controllers)
    {
        // The hit test uses the unrotated view rectangle, and only visible views with an engine
        // page count. The highest stack order wins; on a tie, the first in creation order wins.
        if (!c->m_page || c->m_alpha <= 0.0f || x < c->m_x || y < c->m_y || x >= c->m_x + c->m_width ||
            y >= c->m_y + c->m_height)
            continue;
        if (!front || c->m_stackOrder > front->m_stackOrder)
            front = c;
    }
    return front;
}

const std::vector<WebViewController*>& WebViewController::all()
{
    return g_controllers;
}

void WebViewController::setEngineWanted(bool wanted)
{
    g_engineWanted = wanted;
}

void WebViewController::setBundleRoot(const std::string& folder)
{
    g_bundleRoot = folder;
}

void WebViewController::setLoadTimeout(float seconds)
{
    // Zero or a negative value restores the 20 s default.
    g_loadTimeout = seconds > 0.0f ? seconds : 20.0f;
}

namespace
{
// The controllers walked by pumpAll, kept with their storage.
std::vector<WebViewController*> g_pumpList;
} // namespace

void WebViewController::pumpAll()
{
    if (!g_engine)
        return;
    // A callback that pumps again finds the pump running and returns.
    static bool pumping = false;
    if (pumping)
        return;
    struct Pumping
    {
        Pumping() { pumping = true; }
        ~Pumping()
        {
            // Cleared on every exit, so no pointers stay in the list between frames.
            g_pumpList.clear();
            pumping = false;
        }
    } scope;
    g_engine->pump();
    const double now = nowSeconds();
    // A callback may remove controllers: walk a copy of the list, kept with
    // its storage so that a frame allocates nothing.
    g_pumpList.assign(g_controllers.begin(), g_controllers.end());
    for (WebViewController* c : g_pumpList)
    {
        // A controller destroyed by an earlier callback in this walk is skipped.
        if (std::find(g_controllers.begin(), g_controllers.end(), c) != g_controllers.end() && c->m_page)
            c->pumpEngine(now);
    }
}

bool WebViewController::engineRunning()
{
    return g_engine != nullptr;
}

bool WebViewController::engineSandboxed()
{
    // False when no engine is loaded.
    return g_engine && g_engine->sandboxed();
}

} // namespace pf
