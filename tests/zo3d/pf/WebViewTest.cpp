// The web view and its script bridge: the navigation decision, page loads
// from a loopback server through the network core, the title a page
// reports, the injected scripts, the fade, the rotations and the lifetime of
// replies. Opened addresses are recorded through ZO_LAUNCHER_LOG.

#include <pf/WebPageText.h>
#include <pf/WebView.h>
#include <pf/linux/LinuxWebViewController.h>

#include <Sharing/WebPageLoad.h>
#include <framework/TaskQueue.h>

#include <support/LauncherLog.h>
#include <support/LoopbackHttpServer.h>
#include <support/TempAppData.h>
#include <support/WaitUntil.h>
#include <support/WebViewRecorder.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{

using RecordingObserver = test::RecordingWebViewObserver;
using test::LangString;
using test::StdString;

// Each test gets its own app-data directory, loopback server and launcher log. `launched` is built
// from `docs.path("")`, and members are initialized in declaration order, so `docs` must stay
// declared above it.
class WebViewTest : public ::testing::Test
{
protected:
    test::TempAppData docs;
    testsupport::LoopbackHttpServer server;
    test::LauncherLog launched{docs.path("")};

    void SetUp() override
    {
        // Discards whatever the main queue still holds, so that `RunUntil` in this test only runs
        // tasks this test posted.
        framework::TaskQueue::main().discard();
        HttpWebPageLoader::Install();
        // Views read `gCurrentOrientation` when they are created (see the orientation test), and
        // some tests change it. Every test therefore starts in portrait, and `TearDown` restores
        // it.
        gCurrentOrientation = gr::Context::ORIENTATION_PORTRAIT;
    }
    void TearDown() override
    {
        // Clears the loader factory that `SetUp` installed through `HttpWebPageLoader`, so the
        // next test starts from a known state.
        pf::WebView::setPageLoaderFactory(nullptr);
        framework::TaskQueue::main().discard();
        gCurrentOrientation = gr::Context::ORIENTATION_PORTRAIT;
    }

    /** Drains the main thread's queue until done() holds; false after the wait's deadline. */
    static bool RunUntil(const std::function<bool()>& done)
    {
        // Polls every 10 ms until `kWaitDeadline`. Each poll drains the main queue before checking
        // `done()`, so results that transfer threads post to that queue are delivered on this
        // thread before the condition is read.
        return testsupport::WaitUntil(
            [&] {
                framework::TaskQueue::main().drain();
                return done();
            },
            {}, testsupport::kWaitDeadline, std::chrono::milliseconds(10));
    }

    // Reaches the platform controller behind the view, so tests can drive navigation and read
    // loading, fade, script and transform state directly.
    static pf::WebViewController& Controller(pf::WebView& view) { return view.impl().controller(); }
};

TEST_F(WebViewTest, TheNavigationDecisionRoutesBridgeCallsLinksAndOrdinaryLoads)
{
    // One row per navigation. `linkAnswer` is what the recording observer answers when it is asked
    // about a clicked link. The remaining fields are the expected outcomes, checked right after
    // `navigate` and again after loading settles.
    struct Row
    {
        std::string address;
        int type;
        int linkAnswer;
        bool allowed;
        bool fetched; // the page came from the server and reported its title
        std::vector<std::string> calls; // texts reaching callLuaFunction
        bool askedAboutLink;
        bool launched;
        bool showing; // a fade-in began
    };
    const int LINK = pf::NAVIGATION_LINK_CLICKED;
    const int OTHER = pf::NAVIGATION_OTHER;
    server.SetReply("/a", testsupport::HttpReply::Status(200, "<title>a</title>"));
    const std::string a = server.Url("/a");
    // Bridge calls are always refused and never ask about links. A `js-call` delivers its
    // percent-decoded text, or "" for any malformed escape. A `wv-call` only acts on the exact
    // unescaped name. For a clicked ordinary link, answer 0 refuses it and 2 refuses it, launching
    // only the https address. Any other answer, such as 1 or 7, allows it. Empty addresses and
    // non-link types are allowed without asking.
    const std::vector<Row> rows = {
        {"", LINK, 2, true, false, {}, false, false, false},
        {"js-call:say%20hello", OTHER, 1, false, false, {"say hello"}, false, false, false},
        {"js-call:%E2%82%AC", LINK, 1, false, false, {"\xE2\x82\xAC"}, false, false, false},
        {"js-call:%ZZ", OTHER, 1, false, false, {""}, false, false, false},
        {"js-call:%E2%82", OTHER, 1, false, false, {""}, false, false, false},
        {"js-call:50%", OTHER, 1, false, false, {""}, false, false, false},
        {"js-call:", OTHER, 1, false, false, {""}, false, false, false},
        {"wv-call:Zunda.Platform.WebView.show", LINK, 2, false, false, {}, false, false, true},
        {"wv-call:Zunda.Platform.WebView.%73how", OTHER, 1, false, false, {}, false, false, false},
        {"wv-call:Zunda.Platform.WebView.showx", OTHER, 1, false, false, {}, false, false, false},
        // Upper case and seven-character addresses are no bridge calls (and no web addresses).
        {"WV-CALL:Zunda.Platform.WebView.show", LINK, 1, true, false, {}, true, false, false},
        {"js-call", LINK, 0, false, false, {}, true, false, false},
        {"js-call", OTHER, 0, true, false, {}, false, false, false},
        {a, LINK, 0, false, false, {}, true, false, false},
        {a, LINK, 1, true, true, {}, true, false, false},
        {a, LINK, 7, true, true, {}, true, false, false},
        {"https://news.test/b", LINK, 2, false, false, {}, true, true, false},
        {"file:///etc/passwd", LINK, 2, false, false, {}, true, false, false},
        {"javascript:alert(1)", LINK, 2, false, false, {}, true, false, false},
        {a, pf::NAVIGATION_FORM_SUBMITTED, 0, true, true, {}, false, false, false},
        {a, pf::NAVIGATION_RELOAD, 0, true, true, {}, false, false, false},
        {a, OTHER, 0, true, true, {}, false, false, false},
    };
    for (const Row& row : rows)
    {
        // All rows share the same assertions, so the trace names the failing row by address and
        // navigation type.
        SCOPED_TRACE(row.address + " type " + std::to_string(row.type));
        // The log and the server's request list are cleared per row, so the counts below describe
        // this row alone.
        launched.Clear();
        server.ClearRequests();
        // A fresh view per row keeps fade, load and observer state from leaking between rows.
        lang::Ptr<pf::WebView> view = new pf::WebView(100, 0, 320, 380);
        RecordingObserver observer;
        observer.linkAnswer = row.linkAnswer;
        view->setObserver(&observer);
        // The decision and its side effects (bridge calls, link questions, launches, the fade)
        // happen synchronously inside `navigate`, which is why they are checked before any queue
        // is drained.
        EXPECT_EQ(Controller(*view).navigate(LangString(row.address), row.type), row.allowed);
        EXPECT_EQ(observer.calls, row.calls);
        EXPECT_EQ(observer.links.size(), row.askedAboutLink ? 1u : 0u);
        EXPECT_EQ(launched.Lines(), row.launched ? std::vector<std::string>{row.address} : std::vector<std::string>{});
        EXPECT_EQ(Controller(*view).isFading(), row.showing);
        // An allowed address is loaded: a web address from the server, any other fails at once.
        ASSERT_TRUE(RunUntil([&] { return !Controller(*view).isLoading(); }));
        // `RunUntil` stops as soon as loading ends. One more drain runs anything queued by then,
        // so the load report is in `observer.loads` before it is counted.
        framework::TaskQueue::main().drain();
        EXPECT_EQ(server.RequestCount(), row.fetched ? 1u : 0u);
        // A refused navigation produces no report. An allowed one produces exactly one, even when
        // it fails without contacting the server.
        ASSERT_EQ(observer.loads.size(), row.allowed ? 1u : 0u);
        if (row.allowed)
        {
            // Allowed addresses that are not fetched (the empty one, upper-case `WV-CALL`, a bare
            // `js-call`) report failure with an empty title.
            EXPECT_EQ(observer.loads[0].success, row.fetched);
            EXPECT_EQ(observer.loads[0].title, row.fetched ? "a" : "");
        }
    }
}

TEST_F(WebViewTest, WithoutAnObserverBridgeCallsAreStillRefusedAndLinksLoad)
{
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
    pf::WebViewController& controller = Controller(*view);
    // With no observer, a bridge call is still refused, while a clicked web link is allowed
    // instead of being asked about.
    EXPECT_FALSE(controller.shouldStartLoad("js-call:x", pf::NAVIGATION_OTHER));
    EXPECT_TRUE(controller.shouldStartLoad("http://news.test/", pf::NAVIGATION_LINK_CLICKED));
    // A null observer leaves the one set before.
    RecordingObserver observer;
    view->setObserver(&observer);
    // Passing null does not detach. The earlier observer keeps its view and keeps receiving bridge
    // calls.
    view->setObserver(nullptr);
    EXPECT_EQ(observer.getWebView(), view.ptr());
    // The return value is ignored; the call is only here to show that it reaches the earlier
    // observer.
    controller.shouldStartLoad("js-call:still", pf::NAVIGATION_OTHER);
    EXPECT_EQ(observer.calls, std::vector<std::string>{"still"});
}

TEST_F(WebViewTest, ALongScriptCallArrivesWhole)
{
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
    RecordingObserver observer;
    view->setObserver(&observer);
    // 102400 bytes of `q`, with one space at index 5000. Escaping that space as `%20` makes the
    // argument 102402 characters. The decoded call must equal the original byte for byte, so
    // nothing may be truncated.
    std::string text(100 * 1024, 'q');
    text[5000] = ' ';
    std::string escaped = text;
    escaped.replace(5000, 1, "%20");
    view->loadUrl(LangString("js-call:" + escaped));
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0], text);
    EXPECT_FALSE(Controller(*view).isLoading());
}

TEST_F(WebViewTest, AFinishedLoadInjectsTheBridgeAndReportsTheTitle)
{
    // The page has an upper-case opening tag with an attribute, a lower-case closing tag,
    // surrounding whitespace and tabs, a named and a hex entity, and a second title. Only the
    // first title is used: whitespace runs collapse to one space, the ends are trimmed, and the
    // hex reference becomes its UTF-8 bytes.
    server.SetReply("/news", testsupport::HttpReply::Status(
                                 200, "<html><head><TITLE lang=en>\n  Today &amp; \t tomorrow &#x263A;</title>"
                                      "<title>second</title></head><body>x</body></html>"));
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
    RecordingObserver observer;
    view->setObserver(&observer);
    view->loadUrl(LangString(server.Url("/news")));
    ASSERT_TRUE(RunUntil([&] { return !observer.loads.empty(); }));
    ASSERT_EQ(observer.loads.size(), 1u);
    EXPECT_TRUE(observer.loads[0].success);
    EXPECT_EQ(observer.loads[0].title, "Today & tomorrow \xE2\x98\xBA");
    EXPECT_EQ(observer.loads[0].view, view.ptr());
    ASSERT_EQ(server.RequestCount(), 1u);
    // The page is fetched with a single GET.
    EXPECT_EQ(server.Requests()[0].method, "GET");
    // Evaluated in the page, in this order: the two bridge functions with the namespace, then the title.
    const std::vector<std::string>& scripts = Controller(*view).evaluatedScripts();
    ASSERT_EQ(scripts.size(), 3u);
    // The first script is exactly the `callLuaFunction` bridge. The second begins with the
    // `callWebViewFunction` bridge and carries the namespace code, including the `hide` wrapper.
    // The third reads the title that is reported.
    EXPECT_EQ(scripts[0], pf::WebViewController::CallLuaFunctionScript);
    EXPECT_EQ(scripts[1].rfind(pf::WebViewController::CallWebViewFunctionScript, 0), 0u);
    EXPECT_NE(scripts[1].find("Zunda.Platform.WebView.hide = function()"), std::string::npos);
    EXPECT_EQ(scripts[2], "document.title");
    // The page never saw a script run: nothing was shown.
    EXPECT_EQ(Controller(*view).alpha(), 0.0f);
}

TEST_F(WebViewTest, FailedLoadsReportFalseAndAnEmptyTitle)
{
    testsupport::HttpReply toFile = testsupport::HttpReply::Status(302);
    toFile.headers.push_back({"Location", "file:///etc/passwd"});
    server.SetReply("/to-file", toFile);
    // Builds a chain hop0 → hop1 → hop2 → hop3 → hop4, each link a 302 with a relative `Location`.
    // Starting at hop1 takes three redirects to reach the 200 page; starting at hop0 takes four.
    for (int i = 0; i < 4; ++i)
    {
        testsupport::HttpReply hop = testsupport::HttpReply::Status(302);
        hop.headers.push_back({"Location", "/hop" + std::to_string(i + 1)});
        server.SetReply("/hop" + std::to_string(i), hop);
    }
    server.SetReply("/hop4", testsupport::HttpReply::Status(200, "<title>end</title>"));
    // `10u << 20` is 10485760 bytes, a body larger than the loader accepts.
    server.SetReply("/big", testsupport::HttpReply::Big(10u << 20));
    // A 404 fails even though its body carries a title, and that title is not reported.
    server.SetReply("/missing", testsupport::HttpReply::Status(404, "<title>Not here</title>"));
    struct Row
    {
        std::string address;
        bool success;
        std::string title;
    };
    const std::vector<Row> rows = {
        {server.Url("/hop1"), true, "end"}, // three redirects are followed
        {server.Url("/hop0"), false, ""},   // a fourth is not
        {server.Url("/to-file"), false, ""},
        {server.Url("/big"), false, ""},
        {server.Url("/missing"), false, ""},
        {"ftp://127.0.0.1/x", false, ""},
        {"file:///etc/hostname", false, ""},
        {"not an address", false, ""},
        {"http://127.0.0.1:" + std::to_string(testsupport::LoopbackHttpServer::ClosedPort()) + "/", false, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.address);
        lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
        RecordingObserver observer;
        view->setObserver(&observer);
        view->loadUrl(LangString(row.address));
        ASSERT_TRUE(RunUntil([&] { return !observer.loads.empty(); }));
        EXPECT_EQ(observer.loads[0].success, row.success);
        EXPECT_EQ(observer.loads[0].title, row.title);
        // The controller's stored title matches the reported one, so after a failure it is empty
        // as well.
        EXPECT_EQ(Controller(*view).pageTitle(), row.title);
    }
}

TEST_F(WebViewTest, TitlesAsABrowserReportsThem)
{
    struct Row
    {
        std::string page;
        std::string title;
    };
    // `<titles>` does not match, because the tag name must end there. Whitespace, including `\r`
    // and `\f`, collapses to one space and is trimmed. Numeric references may use `x` or `X`,
    // while unknown entities and bare `&` stay literal. Zero, surrogate, too-large and overflowing
    // code points, malformed UTF-8 and NUL each become replacement characters. An unclosed title
    // runs to the end, but `<title` without `>` gives nothing. `&nbsp;` stays as U+00A0, while
    // decoded space and newline collapse.
    const std::vector<Row> rows = {
        {"<html><body>no title</body></html>", ""},
        {"", ""},
        {"<title></title>", ""},
        {"<titles>no</titles><title>yes</title>", "yes"},
        {"<title\n>a\r\n\f b  </title>", "a b"},
        {"<title>&lt;b&gt; &quot;q&quot; &apos;s&apos; &#65;&#x42;&#X43; &unknown; & x</title>", "<b> \"q\" 's' ABC &unknown; & x"},
        {"<title>&#0;&#xD800;&#x110000;&#99999999999;</title>", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"<title>caf\xC3\xA9 \xFF\xC3 \xE2\x82</title>", "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("<title>a\0b</title>", 18), "a\xEF\xBF\xBD" "b"},
        {"<title>cut off", "cut off"},
        {"<title", ""},
        {"<TiTlE>Mixed</TITLE>", "Mixed"},
        {"<title>&nbsp;x&#32;&#10; y</title>", "\xC2\xA0x y"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.page);
        // The text is passed as pointer and length, so the embedded NUL is part of the input. The
        // literal needs its explicit length of 18 for the NUL and the `b` after it to be kept.
        EXPECT_EQ(pf::extractDocumentTitle(row.page.data(), row.page.size()), row.title);
    }
}

TEST_F(WebViewTest, TheNamespaceScriptDeclaresOnlyMissingPrefixes)
{
    lang::Array<lang::String> functions;
    functions.add("show");
    functions.add("hide");
    // Each prefix is created only if `typeof` reports it undefined, so objects the page already
    // has are kept. Then the version is set, and one wrapper per function is emitted in array
    // order. Each wrapper passes its full dotted name to `callWebViewFunction`.
    EXPECT_EQ(StdString(pf::assembleInjectionCode("Zunda.Platform.WebView", functions, 1)),
              "if (typeof(Zunda) == 'undefined') { Zunda = {}; };\n"
              "if (typeof(Zunda.Platform) == 'undefined') { Zunda.Platform = {}; };\n"
              "if (typeof(Zunda.Platform.WebView) == 'undefined') { Zunda.Platform.WebView = {}; };\n"
              "Zunda.Platform.WebView.version = 1;\n"
              "Zunda.Platform.WebView.show = function() { callWebViewFunction('Zunda.Platform.WebView.show');};\n"
              "Zunda.Platform.WebView.hide = function() { callWebViewFunction('Zunda.Platform.WebView.hide');};\n");
}

TEST_F(WebViewTest, ShowFadesInOverHalfASecondOfFrameTimeAndHideIsImmediate)
{
    lang::Ptr<pf::WebView> first = new pf::WebView(0, 0, 10, 10);
    lang::Ptr<pf::WebView> second = new pf::WebView(0, 0, 10, 10);
    RecordingObserver observer;
    first->setObserver(&observer);
    pf::WebViewController& a = Controller(*first);
    pf::WebViewController& b = Controller(*second);
    EXPECT_EQ(a.alpha(), 0.0f);
    // `show` starts the fade without changing the alpha. Only `advanceAll` moves the fade, for
    // every live view at once.
    first->show();
    EXPECT_EQ(a.alpha(), 0.0f);
    // A quarter of a second lands strictly between 0 and 1. The second quarter completes the half
    // second, reaches exactly 1 and ends the fade. `second` was never shown and stays at 0.
    pf::WebView::advanceAll(0.25f);
    EXPECT_GT(a.alpha(), 0.0f);
    EXPECT_LT(a.alpha(), 1.0f);
    EXPECT_EQ(b.alpha(), 0.0f);
    pf::WebView::advanceAll(0.25f);
    EXPECT_EQ(a.alpha(), 1.0f);
    EXPECT_FALSE(a.isFading());
    // The page hides its own view through the bridge, without a callback.
    first->loadUrl("wv-call:Zunda.Platform.WebView.hide");
    EXPECT_EQ(a.alpha(), 0.0f);
    // The bridge call is handled inside the navigation decision, so no load is started or
    // reported.
    EXPECT_TRUE(observer.loads.empty());
    // Showing brings a view in front of the others.
    second->show();
    first->show();
    // Each `show` places that view above the others, so the most recently shown view has the
    // higher stack order.
    EXPECT_GT(a.stackOrder(), b.stackOrder());
    second->show();
    EXPECT_GT(b.stackOrder(), a.stackOrder());
    // Hiding midway stops the fade at 0.
    pf::WebView::advanceAll(0.1f);
    second->hide();
    pf::WebView::advanceAll(0.5f);
    EXPECT_EQ(b.alpha(), 0.0f);
    EXPECT_EQ(a.alpha(), 1.0f);
}

TEST_F(WebViewTest, RotationsPlaceTheLandscapeRectangleInThePortraitWindow)
{
    // The screen bounds are static and shared by every controller, so the test sets them here and
    // resets them to zero at the end.
    pf::WebViewController::setScreenBounds(320.0f, 480.0f);
    lang::Ptr<pf::WebView> view = new pf::WebView(100, 0, 320, 380);
    pf::WebViewController& controller = Controller(*view);
    struct Corner
    {
        float x, y;      // landscape
        float wx, wy;    // window
    };
    struct Row
    {
        gr::Context::OrientationType orientation;
        std::vector<Corner> corners;
    };
    // With 320×480 bounds, landscape maps (x, y) to (320 − y, x). For example, (100, 0) becomes
    // (320, 100). Landscape flipped maps (x, y) to (y, 480 − x). For example, (480, 0) becomes (0,
    // 0).
    const Row rows[] = {
        {gr::Context::ORIENTATION_LANDSCAPE, {{100, 0, 320, 100}, {480, 0, 320, 480}, {100, 320, 0, 100}, {480, 320, 0, 480}}},
        {gr::Context::ORIENTATION_LANDSCAPE_FLIPPED, {{100, 0, 0, 380}, {480, 0, 0, 0}, {100, 320, 320, 380}, {480, 320, 320, 0}}},
    };
    for (const Row& row : rows)
    {
        controller.orientationChanged(row.orientation);
        for (const Corner& c : row.corners)
        {
            SCOPED_TRACE(std::to_string(row.orientation) + ": " + std::to_string(c.x) + "," + std::to_string(c.y));
            float wx = 0.0f, wy = 0.0f;
            controller.mapToWindow(c.x, c.y, wx, wy);
            EXPECT_NEAR(wx, c.wx, 1e-3f);
            EXPECT_NEAR(wy, c.wy, 1e-3f);
        }
    }
    // A portrait orientation leaves the transform as it was.
    controller.orientationChanged(gr::Context::ORIENTATION_PORTRAIT);
    float wx = 0.0f, wy = 0.0f;
    controller.mapToWindow(100, 0, wx, wy);
    EXPECT_NEAR(wx, 0.0f, 1e-3f);
    EXPECT_NEAR(wy, 380.0f, 1e-3f);
    pf::WebViewController::setScreenBounds(0.0f, 0.0f);
}

TEST_F(WebViewTest, OrientationChangesReachEveryLiveViewInCreationOrder)
{
    pf::WebViewController::setScreenBounds(320.0f, 480.0f);
    ASSERT_EQ(gOrientationObserver, &pf::gWebViewOrientationDispatcher);
    lang::Ptr<pf::WebView> first = new pf::WebView(100, 0, 320, 380);
    gCurrentOrientation = gr::Context::ORIENTATION_LANDSCAPE_FLIPPED;
    lang::Ptr<pf::WebView> second = new pf::WebView(100, 0, 320, 380);
    lang::Ptr<pf::WebView> third = new pf::WebView(100, 0, 320, 380);
    float x = 0, y = 0;
    // The second view starts turned for the orientation it was created in.
    Controller(*second).mapToWindow(100, 0, x, y);
    EXPECT_NEAR(x, 0.0f, 1e-3f);
    EXPECT_NEAR(y, 380.0f, 1e-3f);
    Controller(*first).mapToWindow(100, 0, x, y);
    EXPECT_NEAR(x, 100.0f, 1e-3f);
    EXPECT_NEAR(y, 0.0f, 1e-3f);

    const lang::Array<pf::OrientationObserver*>& list = pf::gWebViewOrientationDispatcher.observers();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], &first->impl());
    EXPECT_EQ(list[1], &second->impl());
    EXPECT_EQ(list[2], &third->impl());
    // A view that goes leaves the list; the others move down.
    second = nullptr;
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], &first->impl());
    EXPECT_EQ(list[1], &third->impl());

    gCurrentOrientation = gr::Context::ORIENTATION_LANDSCAPE;
    // This dispatches the change directly, as the platform would. Both remaining views then use
    // the landscape mapping: (100, 0) → (320, 100).
    gOrientationObserver->onOrientationChanged(gCurrentOrientation);
    for (pf::WebView* view : {first.ptr(), third.ptr()})
    {
        Controller(*view).mapToWindow(100, 0, x, y);
        EXPECT_NEAR(x, 320.0f, 1e-3f);
        EXPECT_NEAR(y, 100.0f, 1e-3f);
    }
    pf::WebViewController::setScreenBounds(0.0f, 0.0f);
}

TEST_F(WebViewTest, RepliesOutlivingTheirViewAreDroppedAndASlowReplyDoesNotHoldTheViewUp)
{
    // Held for a minute: a view that waited for it would be seen by the reply having gone out.
    server.SetReply("/slow", [] {
        testsupport::HttpReply reply = testsupport::HttpReply::Status(200, "<title>late</title>");
        // Sixty seconds is far beyond the wait deadline. If the view's destruction waited for this
        // reply, the test would stall, and the released count would be nonzero.
        reply.delayMs = 60000;
        return reply;
    }());
    server.SetReply("/fast", testsupport::HttpReply::Status(200, "<title>fast</title>"));
    // The observer outlives both views, so any report that slipped through would still be
    // recorded.
    RecordingObserver observer;
    {
        // Destroyed while the server still holds the reply back: the transfer is cancelled.
        lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
        view->setObserver(&observer);
        view->loadUrl(LangString(server.Url("/slow")));
        // The request has reached the server before the view goes, so destruction must cancel a
        // transfer in progress.
        ASSERT_TRUE(server.WaitForRequests(1));
        EXPECT_TRUE(Controller(*view).isLoading());
    }
    EXPECT_EQ(0u, server.ReleasedDelayedReplyCount());
    {
        // The reply is already waiting in the main thread's queue when the view goes.
        lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
        view->setObserver(&observer);
        view->loadUrl(LangString(server.Url("/fast")));
        // A non-empty queue means the fast transfer has already posted its result before the view
        // is destroyed.
        ASSERT_TRUE(testsupport::WaitUntil([] { return !framework::TaskQueue::main().empty(); }));
    }
    // Each view's transfer ended with it (its thread joined): all that either
    // posted is in the queue now.
    EXPECT_GE(framework::TaskQueue::main().drain(), 1);
    // A second drain runs anything that the tasks of the first drain queued.
    framework::TaskQueue::main().drain();
    EXPECT_TRUE(observer.loads.empty());
}

TEST_F(WebViewTest, ANewerLoadCancelsTheRunningOneWhichReportsTheShownPage)
{
    server.SetReply("/first", testsupport::HttpReply::Status(200, "<title>first</title>"));
    testsupport::HttpReply slow = testsupport::HttpReply::Status(200, "<title>slow</title>");
    // A held reply is never released in this test, so only cancellation can end that load.
    slow.held = true;
    server.SetReply("/slow", slow);
    server.SetReply("/next", testsupport::HttpReply::Status(200, "<title>next</title>"));
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
    RecordingObserver observer;
    view->setObserver(&observer);
    view->loadUrl(LangString(server.Url("/first")));
    ASSERT_TRUE(RunUntil([&] { return observer.loads.size() == 1; }));
    view->loadUrl(LangString(server.Url("/slow")));
    // Both requests have reached the server, so the `/next` load cancels `/slow` mid-transfer.
    ASSERT_TRUE(server.WaitForRequests(2));
    view->loadUrl(LangString(server.Url("/next")));
    // The three reports are `/first`, the cancelled `/slow` and `/next`, in that order.
    ASSERT_TRUE(RunUntil([&] { return observer.loads.size() == 3; }));
    // The cancelled load reports success with the title of the page still shown.
    EXPECT_TRUE(observer.loads[1].success);
    EXPECT_EQ(observer.loads[1].title, "first");
    EXPECT_TRUE(observer.loads[2].success);
    EXPECT_EQ(observer.loads[2].title, "next");
    // The view's address is the newest load's, not the cancelled one's.
    EXPECT_EQ(Controller(*view).pageAddress(), server.Url("/next"));
}

} // namespace
