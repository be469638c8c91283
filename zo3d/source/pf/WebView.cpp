/*
 * Connects the WebView facade to its platform controller and to screen orientation changes. Each
 * WebView owns a WebViewImpl, which owns the controller and stays in the global dispatcher's list
 * for as long as it lives. gOrientationObserver starts out pointing at that dispatcher, which
 * passes each change to every registered impl. The facade's methods forward to the controller, the
 * page loader factory is one process-wide setting, and assembleInjectionCode builds the script
 * text for the bridge's namespace.
 */
#include <pf/WebView.h>

#include <pf/linux/LinuxWebViewController.h>

#include <lang/Format.h>

gr::Context::OrientationType gCurrentOrientation = gr::Context::ORIENTATION_PORTRAIT;
pf::OrientationObserver* gOrientationObserver = &pf::gWebViewOrientationDispatcher;

namespace pf
{

WebViewOrientationDispatcher gWebViewOrientationDispatcher;

namespace
{

// One setting for every web view; each setPageLoaderFactory call replaces it.
WebView::PageLoaderFactory g_pageLoaderFactory = nullptr;

} // namespace

// ---- WebViewOrientationDispatcher ----

void WebViewOrientationDispatcher::onOrientationChanged(gr::Context::OrientationType orientation)
{
    for (int i = 0; i < m_observers.size(); ++i)
        m_observers[i]->onOrientationChanged(orientation);
}

void WebViewOrientationDispatcher::add(OrientationObserver* observer)
{
    m_observers.add(observer);
}

void WebViewOrientationDispatcher::remove(OrientationObserver* observer)
{
    for (int i = 0; i < m_observers.size(); ++i)
    {
        if (m_observers[i] == observer)
        {
            // Only the first match goes, so an observer added twice is still registered once.
            m_observers.remove(i);
            return;
        }
    }
}

// ---- WebViewImpl ----

WebViewImpl::WebViewImpl(int left, int top, int height, int width)
    : m_controller(new WebViewController(static_cast<float>(left), static_cast<float>(top),
                                         static_cast<float>(width), static_cast<float>(height)))
{
    // The controller takes width before height, the reverse of this constructor's parameter order.
    gWebViewOrientationDispatcher.add(this);
}

WebViewImpl::~WebViewImpl()
{
    // The controller is destroyed while this impl is still registered; after remove the dispatcher
    // holds no pointer to it.
    m_controller.reset();
    gWebViewOrientationDispatcher.remove(this);
}

void WebViewImpl::onOrientationChanged(gr::Context::OrientationType orientation)
{
    m_controller->orientationChanged(orientation);
}

// ---- WebView ----

WebView::WebView(int left, int top, int height, int width) : m_impl(new WebViewImpl(left, top, height, width))
{
}

WebView::~WebView() = default;

void WebView::loadUrl(const lang::String& address)
{
    m_impl->controller().loadUrl(address);
}

void WebView::show()
{
    m_impl->controller().show();
}

void WebView::hide()
{
    m_impl->controller().hide();
}

void WebView::setObserver(WebViewObserver* observer)
{
    if (!observer)
        return;
    // The back pointer is set before the controller sees the observer, so getWebView already
    // returns this view in the first callback.
    observer->m_webView = this;
    m_impl->controller().setObserver(observer);
}

void WebView::reload()
{
    m_impl->controller().reload();
}

bool WebView::loadLocalUrl(const lang::String& path)
{
    return m_impl->controller().loadLocalUrl(path);
}

lang::String WebView::executeJavaScript(const lang::String& script)
{
    return m_impl->controller().executeJavaScript(script);
}

void WebView::setPageLoaderFactory(PageLoaderFactory factory)
{
    g_pageLoaderFactory = factory;
}

WebView::PageLoaderFactory WebView::pageLoaderFactory()
{
    return g_pageLoaderFactory;
}

void WebView::advanceAll(float dt)
{
    WebViewController::advanceAll(dt);
}

// ---- The bridge's namespace ----

lang::String assembleInjectionCode(const lang::String& name, const lang::Array<lang::String>& functions, int version)
{
    lang::String code;
    const lang::Array<lang::String> parts = name.split(".");
    lang::String prefix;
    // Example: name "a.b", functions {"f"} and version 2 give four lines: guards for "a" and
    // "a.b", "a.b.version = 2;" and "a.b.f = function() { callWebViewFunction('a.b.f');};".
    for (int i = 0; i < parts.size(); ++i)
    {
        // Prefixes grow one part at a time, so each parent object exists before its child is
        // assigned.
        if (i > 0)
            prefix += ".";
        prefix += parts[i];
        code += lang::Format("if (typeof({0}) == 'undefined') ", prefix).format();
        code += "{ ";
        code += prefix;
        code += " = {}; };";
        code += "\n";
    }
    code += lang::Format("{0}.version = {1};", name, version).format();
    code += "\n";
    for (int i = 0; i < functions.size(); ++i)
    {
        code += lang::Format("{0}.{1} = function()", name, functions[i]).format();
        code += " { ";
        code += lang::Format("callWebViewFunction('{0}.{1}');", name, functions[i]).format();
        code += "};";
        code += "\n";
    }
    return code;
}

} // namespace pf
