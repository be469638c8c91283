/*
 * Drives the pause menu's web view through four hooks that Attach installs in a game view. Load
 * shows a page already accepted, or requests the news address again. onUrlLoadCompleted accepts a
 * load only when the page title equals the configured marker. If the menu is settled open at that
 * moment, it also flags a pending show, which a later Update turns into Show. Load and Update call
 * Show while already holding _lock, so that lock must allow re-entry from the same thread.
 */
#include "Views/NewsPage.h"

#include "Views/GameView.h"

#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Version.h>

#include <pf/DeviceID.h>

#include <lang/Format.h>

namespace UI
{

NewsPage::NewsPage() : _view(nullptr), _shown(false), _accepted(false), _showPending(false), _skipNextShow(false)
{
}

NewsPage::~NewsPage()
{
    // The hooks capture this, so they are cleared before the page goes away.
    if (_view)
    {
        _view->loadNews = nullptr;
        _view->showNews = nullptr;
        _view->hideNews = nullptr;
        _view->updateNews = nullptr;
    }
    lang::MutexLock lock(_lock);
    _webView.reset();
}

void NewsPage::Attach(GameView& view)
{
    _view = &view;
    view.loadNews = [this] { Load(); };
    view.showNews = [this] { Show(); };
    view.hideNews = [this] { Hide(); };
    view.updateNews = [this] { Update(); };
    // The web view starts at the pause tab's right edge and covers the rest of the screen. For
    // example, a 1024 wide screen with a 200 wide tab gives left 200 and width 824.
    const float tab = view.GetButtonArea().GetFrame().width;
    Create(tab, 0.0f, static_cast<float>(gw::GameParams::NativeScreenHeight),
           static_cast<float>(gw::GameParams::NativeScreenWidth) - tab);
}

void NewsPage::Create(float left, float top, float height, float width)
{
    lang::MutexLock lock(_lock);
    // A second call keeps the first web view.
    if (_webView)
        return;
    // A missing or non-positive scale counts as 1. A scale of 2 turns a left of 200 into 100.
    const float scale = gw::DeviceParams::ScreenScale > 0.0f ? gw::DeviceParams::ScreenScale : 1.0f;
    _webView = new pf::WebView(static_cast<int>(left / scale), static_cast<int>(top / scale),
                               static_cast<int>(height / scale), static_cast<int>(width / scale));
    _webView->setObserver(this);
}

lang::String NewsPage::Address()
{
    const lang::String base = gw::AppConfig::NewsServer();
    if (base.empty())
        return lang::String();
    const lang::String query =
        lang::Format("/content/embed/pauseMenu/?d={0}&p=pwl&a={1}&v={2}&sw={3}&sh={4}&i={5}&c={6}",
                     gw::DeviceParams::Platform, "full", gw::Version::Get(), gw::GameParams::NativeScreenWidth,
                     gw::GameParams::NativeScreenHeight, pf::DeviceID().getDeviceIDHash(), "zunda")
            .format();
    return base + query;
}

void NewsPage::Load()
{
    lang::MutexLock lock(_lock);
    if (!_webView)
        return;
    // An accepted page is not loaded again, only shown.
    if (_accepted)
    {
        Show();
        return;
    }
    const lang::String address = Address();
    if (!address.empty())
        _webView->loadUrl(address);
}

void NewsPage::Show()
{
    lang::MutexLock lock(_lock);
    // A page that has never been accepted is never shown.
    if (!_webView || !_accepted)
        return;
    // A pending skip consumes exactly one show and leaves _shown unchanged.
    if (_skipNextShow)
        _skipNextShow = false;
    else if (!_shown)
    {
        _shown = true;
        _webView->show();
    }
    _showPending = false;
}

void NewsPage::Hide()
{
    lang::MutexLock lock(_lock);
    if (!_webView)
        return;
    // A hide before any acceptance arms the skip, so the first show after a later acceptance is
    // dropped.
    if (!_accepted)
        _skipNextShow = true;
    _shown = false;
    _webView->hide();
}

void NewsPage::Update()
{
    lang::MutexLock lock(_lock);
    if (_showPending)
    {
        _showPending = false;
        Show();
    }
}

void NewsPage::onUrlLoadCompleted(bool, const lang::String& title, pf::WebView*)
{
    lang::MutexLock lock(_lock);
    // The marker alone decides: a failed load reports an empty title.
    const lang::String marker = gw::AppConfig::NewsMarker();
    // Recomputed on every load, so a later load with another title withdraws the acceptance.
    _accepted = !marker.empty() && title == marker;
    if (_accepted && _view && _view->IsPauseMenuSettledOpen())
        _showPending = true;
}

int NewsPage::onLinkClicked(const lang::String&, pf::WebView*)
{
    // Every link, whatever its address, is handed out of the web view.
    return LINK_OPEN_EXTERNALLY;
}

void NewsPage::callLuaFunction(const lang::String&)
{
}

} // namespace UI
