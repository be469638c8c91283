#ifndef UI_NEWSPAGE_H
#define UI_NEWSPAGE_H

#include <pf/WebView.h>

#include <lang/Mutex.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace UI
{

class GameView;

/**
 * The pause menu's news page: a web view right of the pause tab that shows
 * the news server's page while the menu is open.
 *
 * Its address is the base of the settings store's "NewsServer" followed by
 * "/content/embed/pauseMenu/?d=...&p=pwl&a=full&v=...&sw=...&sh=...&i=...&c=zunda";
 * without a usable base nothing is requested. A load is accepted only when
 * the page reports exactly the "NewsMarker" text as its title (failed loads
 * report an empty one, which an empty marker does not accept either). Until
 * one load is accepted each opening of the menu loads the page again; from
 * then on it is shown at every opening and hidden at every closing. A page
 * accepted while hidden is not shown at the next opening (skip-next-show).
 * Clicked links open in the desktop's browser (web addresses only); script
 * calls are ignored.
 *
 * Attach installs the page's steps in a game view and creates the web view.
 * The news members are read and written under one recursive lock. Main
 * thread only.
 */
class NewsPage : public pf::WebViewObserver
{
public:
    NewsPage();
    ~NewsPage() override;

    NewsPage(const NewsPage&) = delete;
    NewsPage& operator=(const NewsPage&) = delete;

    /**
     * Creates the web view over the screen right of the view's pause tab and
     * hooks loading, showing, hiding and the per-frame show into the view.
     */
    void Attach(GameView& view);

    /** Creates the web view once; pixels, divided by the screen scale. */
    void Create(float left, float top, float height, float width);
    /** At an opening of the menu: shows an accepted page, or loads the page. */
    void Load();
    /** Shows an accepted page (unless a show is to be skipped). */
    void Show();
    /** Hides the page. */
    void Hide();
    /** The view's frame step: shows the page when an accepted load asked for it. */
    void Update();

    /** The page's address; empty when no news server is set. */
    static lang::String Address();

    void onUrlLoadCompleted(bool success, const lang::String& title, pf::WebView* webView) override;
    int onLinkClicked(const lang::String& address, pf::WebView* webView) override;
    void callLuaFunction(const lang::String& text) override;

    pf::WebView* GetWebView() const { return _webView; }
    bool IsAccepted() const { return _accepted; }
    bool IsShown() const { return _shown; }
    bool IsShowPending() const { return _showPending; }
    bool IsSkippingNextShow() const { return _skipNextShow; }

private:
    GameView* _view;
    lang::Ptr<pf::WebView> _webView;
    lang::Mutex _lock;
    bool _shown;
    bool _accepted;
    bool _showPending;
    bool _skipNextShow;
};

} // namespace UI

#endif
