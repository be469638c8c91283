#include <pf/linux/LinuxWebViewController.h>

#include <pf/Launcher.h>
#include <pf/WebPageText.h>
#include <pf/linux/LinuxLauncher.h>

#include <framework/TaskQueue.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pf
{

namespace
{

// The single-precision quarter turn the rotations use.
const float QUARTER_TURN = 1.5707964f;

float g_screenWidth = 0.0f;
float g_screenHeight = 0.0f;
unsigned g_stackCounter = 0;
std::vector<WebViewController*> g_controllers;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

} // namespace

const char* const WebViewController::CallLuaFunctionScript =
    "function callLuaFunction(functionName) {  var iframe = document.createElement('IFRAME');  "
    "iframe.setAttribute('src', 'js-call:' + functionName);  document.documentElement.appendChild(iframe);  "
    "iframe.parentNode.removeChild(iframe);  iframe = null;};";
const char* const WebViewController::CallWebViewFunctionScript =
    "function callWebViewFunction(functionName) {  var iframe = document.createElement('IFRAME');  "
    "iframe.setAttribute('src', 'wv-call:' + functionName);  document.documentElement.appendChild(iframe);  "
    "iframe.parentNode.removeChild(iframe);  iframe = null;};";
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
    r.tx = x * a + y * c + tx;
    r.ty = x * b + y * d + ty;
    return r;
}

void WebViewTransform::apply(float x, float y, float& outX, float& outY) const
{
    outX = a * x + c * y + tx;
    outY = b * x + d * y + ty;
}

// ---- WebViewController ----

WebViewController::WebViewController(float x, float y, float width, float height)
    : m_x(x), m_y(y), m_width(width), m_height(height), m_alpha(0.0f), m_fading(false), m_fadeFrom(0.0f),
      m_fadeTime(0.0f), m_stackOrder(0), m_observer(nullptr), m_generation(0),
      m_self(std::make_shared<WebViewController*>(this))
{
    // The view loads transparent, turned for the current orientation.
    orientationChanged(gCurrentOrientation);
    g_controllers.push_back(this);
}

WebViewController::~WebViewController()
{
    g_controllers.erase(std::find(g_controllers.begin(), g_controllers.end(), this));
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
    m_stackOrder = ++g_stackCounter;
    m_fadeFrom = m_alpha;
    m_fadeTime = 0.0f;
    m_fading = true;
}

void WebViewController::hide()
{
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
    if (!m_pageAddress.empty())
        navigate(m_pageAddress.c_str(), NAVIGATION_RELOAD);
}

bool WebViewController::navigate(const lang::String& address, int type)
{
    if (!shouldStartLoad(address, type))
        return false;
    startLoad(std::string(address.c_str(), static_cast<std::size_t>(address.length())));
    return true;
}

bool WebViewController::shouldStartLoad(const lang::String& addressText, int type)
{
    const std::string address(addressText.c_str(), static_cast<std::size_t>(addressText.length()));
    if (address.empty())
        return true;
    if (startsWith(address, "js-call:"))
    {
        if (m_observer)
        {
            std::string text;
            unescapePercentUTF8(address.substr(8), text); // undecodable: the empty text
            m_observer->callLuaFunction(lang::String(text.data(), static_cast<unsigned>(text.size())));
        }
        return false;
    }
    if (startsWith(address, "wv-call:"))
    {
        const std::string name = address.substr(8);
        dispatchCallFromJavaScript(lang::String(name.data(), static_cast<unsigned>(name.size())));
        return false;
    }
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
}

lang::String WebViewController::executeJavaScript(const lang::String& script)
{
    m_scripts.emplace_back(script.c_str(), static_cast<std::size_t>(script.length()));
    if (script == "document.title")
        return lang::String(m_pageTitle.data(), static_cast<unsigned>(m_pageTitle.size()));
    return lang::String();
}

void WebViewController::startLoad(const std::string& address)
{
    cancelLoad();
    const unsigned generation = ++m_generation;
    m_loadingAddress = address;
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
    framework::TaskQueue::main().post([self, generation, success, body = std::move(body)]() {
        if (std::shared_ptr<WebViewController*> alive = self.lock())
            (*alive)->pageArrived(generation, success, body);
    });
}

void WebViewController::cancelLoad()
{
    if (!m_loader)
        return;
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
    m_pageTitle = extractDocumentTitle(body.data(), body.size());
    loadFinished();
}

void WebViewController::loadFinished()
{
    executeJavaScript(CallLuaFunctionScript);
    lang::Array<lang::String> functions;
    functions.add("show");
    functions.add("hide");
    executeJavaScript(lang::String(CallWebViewFunctionScript) + assembleInjectionCode(BridgeNamespace, functions, 1));
    if (m_observer)
        m_observer->onUrlLoadCompleted(true, executeJavaScript("document.title"), observedView());
}

} // namespace pf
