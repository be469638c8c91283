#ifndef PF_WEBVIEW_H
#define PF_WEBVIEW_H

#include <pf/OrientationObserver.h>

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <functional>
#include <memory>
#include <string>

namespace pf
{

class WebView;
class WebViewController;

/**
 * Follows one web view: finished loads, clicked links and the texts a page
 * sends through "js-call:". Held as a plain pointer: an observer must
 * outlive the web view it observes.
 */
class WebViewObserver
{
public:
    /** What onLinkClicked answers. */
    enum LinkAction
    {
        /** The link is not followed. */
        LINK_IGNORE = 0,
        /** The link loads in the web view. */
        LINK_LOAD = 1,
        /** The link opens in the desktop's browser; the web view stays. */
        LINK_OPEN_EXTERNALLY = 2
    };

    virtual ~WebViewObserver() = default;

    /** A load ended: whether it succeeded and the page's title (empty after a failure). */
    virtual void onUrlLoadCompleted(bool success, const lang::String& title, WebView* webView) = 0;
    /** A link was clicked in the page; one of LinkAction (other values load). */
    virtual int onLinkClicked(const lang::String& address, WebView* webView) = 0;
    /** The unescaped text a page sent through "js-call:". */
    virtual void callLuaFunction(const lang::String& text) = 0;

    /** The web view that setObserver attached this observer to; null before. */
    WebView* getWebView() const { return m_webView; }

private:
    friend class WebView;
    WebView* m_webView = nullptr;
};

/**
 * One page fetch for the web views, made by the factory installed with
 * WebView::setPageLoaderFactory (the network code installs one over
 * libcurl). start is called once, on the main thread; done is called at
 * most once, on any thread, with whether the page arrived and its bytes.
 * Destroying the loader cancels a running fetch and waits for it: done is
 * not called afterwards.
 */
class WebPageLoader
{
public:
    using Done = std::function<void(bool success, std::string body)>;

    virtual ~WebPageLoader() = default;
    virtual void start(const std::string& address, Done done) = 0;
};

/**
 * The web view's implementation: owns the controller, which holds the page,
 * and follows orientation changes. Every live implementation is registered
 * with the orientation dispatcher in creation order.
 */
class WebViewImpl : public lang::Object, public OrientationObserver
{
public:
    /** Left, top, height, width in points of the landscape screen (origin top left). */
    WebViewImpl(int left, int top, int height, int width);
    ~WebViewImpl() override;

    void onOrientationChanged(gr::Context::OrientationType orientation) override;

    WebViewController& controller() { return *m_controller; }

private:
    std::unique_ptr<WebViewController> m_controller;
};

/**
 * A web page shown over the game in a rectangle of the screen, with a
 * script bridge back to the program. On the desktop the page runs in
 * WebKitGTK and the shell draws it above the game's picture; without a
 * display it is only fetched and its title read (LinuxWebViewController.h).
 * Every navigation is decided as the bridge describes: "js-call:" texts go
 * to the observer, "wv-call:" names show or hide the view, clicked links
 * ask the observer. Main thread only; the facade forwards every call.
 */
class WebView : public lang::Object
{
public:
    using PageLoaderFactory = std::unique_ptr<WebPageLoader> (*)();

    /** Left, top, height, width (in this order) in points of the landscape screen. */
    WebView(int left, int top, int height, int width);
    ~WebView() override;

    /** Loads the address; the outcome reaches the observer's onUrlLoadCompleted. */
    void loadUrl(const lang::String& address);
    /** Brings the view to the front and fades it in over 0.5 s of frame time. */
    void show();
    /** Makes the view fully transparent at once; the page stays loaded. */
    void hide();
    /** Null is ignored (the previous observer stays). */
    void setObserver(WebViewObserver* observer);
    /** Loads the page shown again. */
    void reload();
    /** Loads a file of the game's bundle ("folder/name.type"); false when refused. */
    bool loadLocalUrl(const lang::String& path);
    /** Evaluates the script in the page and returns its result as text. */
    lang::String executeJavaScript(const lang::String& script);

    WebViewImpl& impl() { return *m_impl; }

    /** Installs how pages are fetched; null: every load fails. */
    static void setPageLoaderFactory(PageLoaderFactory factory);
    static PageLoaderFactory pageLoaderFactory();

    /** Advances the fades of every live web view by dt seconds of frame time. */
    static void advanceAll(float dt);

private:
    lang::Ptr<WebViewImpl> m_impl;
};

/** Passes orientation changes to every live web view, in creation order. */
class WebViewOrientationDispatcher : public OrientationObserver
{
public:
    void onOrientationChanged(gr::Context::OrientationType orientation) override;

    void add(OrientationObserver* observer);
    /** Removes the first entry of observer; later entries move down by one. */
    void remove(OrientationObserver* observer);
    const lang::Array<OrientationObserver*>& observers() const { return m_observers; }

private:
    lang::Array<OrientationObserver*> m_observers;
};

/** The process's dispatcher. */
extern WebViewOrientationDispatcher gWebViewOrientationDispatcher;

/**
 * The script that declares the dotted namespace name (each prefix only when
 * still undefined), sets its version and defines each function as a call of
 * callWebViewFunction with its full dotted name. Every line ends in "\n".
 */
lang::String assembleInjectionCode(const lang::String& name, const lang::Array<lang::String>& functions, int version);

} // namespace pf

/**
 * The screen's orientation and the observer told of its changes, kept by the
 * application object; the observer starts as the web views' dispatcher.
 */
extern gr::Context::OrientationType gCurrentOrientation;
extern pf::OrientationObserver* gOrientationObserver;

#endif
