// The web view with its browser engine (WebKitGTK) on a virtual display of
// the test's own: pages from a loopback server laid out and painted by the
// engine, the script bridge injected after each load and answered through
// the engine's navigation decision, link clicks given by the mouse, the
// bundle's own files, and pages that must not load or that hang. One
// engine for the whole suite; every page is a new view.

#include <pf/WebView.h>
#include <pf/linux/LinuxWebViewController.h>

#include <framework/TaskQueue.h>

#include <support/LauncherLog.h>
#include <support/LoopbackHttpServer.h>
#include <support/TempAppData.h>
#include <support/VirtualDisplay.h>
#include <support/WaitUntil.h>
#include <support/WebViewRecorder.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

using RecordingObserver = test::RecordingWebViewObserver;
using test::LangString;
using test::StdString;

/** A page 200 x 100 with a block of the colour at x 50..149 (full height) and a link over x 0..49. */
std::string BlockPage(const std::string& title, const std::string& colour, const std::string& link = "/next")
{
    return "<html><head><title>" + title +
           "</title><style>body{margin:0;background:#fff}</style></head><body>"
           "<a id='l' href='" + link + "' style='position:absolute;left:0;top:0;width:50px;height:100px;display:block;"
           "background:#00f'></a><div style='position:absolute;left:50px;top:0;width:100px;height:100px;background:" +
           colour + "'></div></body></html>";
}

/**
 * The load (and script) time-out of the suite: long, so that no good page on
 * a busy machine is given up on. Only the rows that test the time-out itself
 * meet a short one (ShortLoadTimeout).
 */
constexpr float kLongLoadTimeout = static_cast<float>(testsupport::kWaitDeadline.count()) / 1000.0f;

/** A short load time-out for the loads begun in its scope; the suite's long one again afterwards. */
class ShortLoadTimeout
{
public:
    ShortLoadTimeout() { pf::WebViewController::setLoadTimeout(1.0f); }
    ~ShortLoadTimeout() { pf::WebViewController::setLoadTimeout(kLongLoadTimeout); }
    ShortLoadTimeout(const ShortLoadTimeout&) = delete;
    ShortLoadTimeout& operator=(const ShortLoadTimeout&) = delete;
};

class WebViewEngineTest : public ::testing::Test
{
protected:
    static std::string* bundle;

    static void SetUpTestSuite()
    {
        ASSERT_TRUE(testsupport::StartVirtualDisplay());
        char pattern[] = "/tmp/zo_webbundle_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        bundle = new std::string(pattern);
        // The bundle, and a file beside it that no page may read.
        mkdir((*bundle + "/root").c_str(), 0755);
        mkdir((*bundle + "/root/news").c_str(), 0755);
        std::ofstream(*bundle + "/root/news/local.html")
            << "<html><head><title>From the bundle</title><link rel='stylesheet' href='style.css'></head>"
               "<body><div id='b' style='width:10px;height:10px'></div></body></html>";
        std::ofstream(*bundle + "/root/news/style.css") << "#b{background:rgb(0, 128, 0)}";
        std::ofstream(*bundle + "/root/news/latin1.html") << "<title>caf\xE9</title>";
        std::ofstream(*bundle + "/secret.html") << "<title>secret</title>";
        pf::WebViewController::setBundleRoot(*bundle + "/root");
        pf::WebViewController::setEngineWanted(true);
        pf::WebViewController::setLoadTimeout(kLongLoadTimeout);
    }

    static void TearDownTestSuite()
    {
        pf::WebViewController::setLoadTimeout(0.0f);
        pf::WebViewController::setBundleRoot("");
        if (bundle)
            std::system(("rm -rf '" + *bundle + "'").c_str());
        delete bundle;
        bundle = nullptr;
    }

    test::TempAppData docs;
    testsupport::LoopbackHttpServer server;
    test::LauncherLog launched{docs.path("")};

    void SetUp() override
    {
        framework::TaskQueue::main().discard();
        gCurrentOrientation = gr::Context::ORIENTATION_PORTRAIT;
    }
    void TearDown() override { framework::TaskQueue::main().discard(); }

    /** Runs the engine and the main thread's queue until done() holds; false after the deadline. */
    static bool RunUntil(const std::function<bool()>& done)
    {
        return testsupport::WaitUntil(
            [&] {
                framework::TaskQueue::main().drain();
                pf::WebViewController::pumpAll();
                return done();
            },
            {}, testsupport::kWaitDeadline, std::chrono::milliseconds(5));
    }

    static pf::WebViewController& C(pf::WebView& view) { return view.impl().controller(); }

    /** Loads the address and runs until the observer hears of it. */
    static void Load(pf::WebView& view, RecordingObserver& observer, const std::string& address)
    {
        const size_t before = observer.loads.size();
        view.loadUrl(LangString(address));
        ASSERT_TRUE(RunUntil([&] { return observer.loads.size() > before; })) << address;
    }

    /** Runs until a picture of the page newer than the given one has come. */
    static const pf::WebEngineImage& Picture(pf::WebView& view, unsigned newerThan = 0)
    {
        C(view).show();
        EXPECT_TRUE(RunUntil([&] { return C(view).image()->serial > newerThan; }));
        return *C(view).image();
    }

    static uint32_t Pixel(const pf::WebEngineImage& image, int x, int y)
    {
        return image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFFu;
    }
};

std::string* WebViewEngineTest::bundle = nullptr;

TEST_F(WebViewEngineTest, TheEnginePaintsThePageAndReportsItsTitleWithItsProcessSandboxed)
{
    server.SetReply("/page", testsupport::HttpReply::Status(200, BlockPage("Block &amp; more", "rgb(255, 0, 0)")));
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 100, 200);
    ASSERT_TRUE(C(*view).usesEngine());
    EXPECT_TRUE(pf::WebViewController::engineSandboxed());
    RecordingObserver observer;
    view->setObserver(&observer);
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/page")));
    ASSERT_EQ(observer.loads.size(), 1u);
    EXPECT_TRUE(observer.loads[0].success);
    EXPECT_EQ(observer.loads[0].title, "Block & more");
    EXPECT_EQ(observer.loads[0].view, view.ptr());
    EXPECT_EQ(C(*view).pageAddress(), server.Url("/page"));
    const pf::WebEngineImage& image = Picture(*view);
    ASSERT_EQ(image.width, 200);
    ASSERT_EQ(image.height, 100);
    EXPECT_EQ(Pixel(image, 100, 50), 0xFF0000u);
    EXPECT_EQ(Pixel(image, 25, 50), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 175, 50), 0xFFFFFFu);
    // The bridge was injected: its namespace, version and functions are there.
    EXPECT_EQ(StdString(view->executeJavaScript("typeof callLuaFunction + ' ' + typeof callWebViewFunction + ' ' + "
                                        "Zunda.Platform.WebView.version + ' ' + typeof Zunda.Platform.WebView.hide")),
              "function function 1 function");
    // A reload asks the server again and reports the page again.
    const size_t requests = server.RequestCount();
    view->reload();
    ASSERT_TRUE(RunUntil([&] { return observer.loads.size() == 2; }));
    EXPECT_EQ(server.RequestCount(), requests + 1);
    EXPECT_EQ(observer.loads[1].title, "Block & more");
}

TEST_F(WebViewEngineTest, BridgeCallsReachTheViewAndTheObserverAndNeverLoad)
{
    server.SetReply("/page", testsupport::HttpReply::Status(200, BlockPage("bridge", "#0f0")));
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 100, 200);
    RecordingObserver observer;
    view->setObserver(&observer);
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/page")));
    const size_t requests = server.RequestCount();

    view->executeJavaScript("Zunda.Platform.WebView.show()");
    ASSERT_TRUE(RunUntil([&] { return C(*view).isFading(); }));
    pf::WebView::advanceAll(0.5f);
    EXPECT_EQ(C(*view).alpha(), 1.0f);
    view->executeJavaScript("Zunda.Platform.WebView.hide()");
    ASSERT_TRUE(RunUntil([&] { return C(*view).alpha() == 0.0f; }));

    view->executeJavaScript("callLuaFunction('x'); callLuaFunction('say%20hello')");
    ASSERT_TRUE(RunUntil([&] { return observer.calls.size() == 2; }));
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"x", "say hello"}));

    // An unknown name, a percent-escaped one, and a script call of 1 MB: ignored, the page stays.
    view->executeJavaScript("callWebViewFunction('Zunda.Platform.WebView.explode'); "
                            "callWebViewFunction('Zunda.Platform.WebView.%73how'); "
                            "callLuaFunction('m'.repeat(1 << 20)); callLuaFunction('after')");
    ASSERT_TRUE(RunUntil([&] { return observer.calls.size() == 3; }));
    EXPECT_EQ(observer.calls.back(), "after");
    EXPECT_EQ(C(*view).alpha(), 0.0f);
    EXPECT_FALSE(C(*view).isFading());
    // None of it reached the network, no page was reported, the page is the same.
    EXPECT_EQ(server.RequestCount(), requests);
    EXPECT_EQ(observer.loads.size(), 1u);
    EXPECT_EQ(StdString(view->executeJavaScript("document.title")), "bridge");
}

TEST_F(WebViewEngineTest, AClickedLinkIsNotFollowedFollowedOrOpenedOutsideAsTheObserverAnswers)
{
    server.SetReply("/page", testsupport::HttpReply::Status(200, BlockPage("start", "#f00")));
    server.SetReply("/next", testsupport::HttpReply::Status(200, BlockPage("next", "#0f0")));
    struct Row
    {
        int answer;
        std::string title;   // the page shown afterwards
        bool launched;
    };
    for (const Row& row : {Row{0, "start", false}, Row{1, "next", false}, Row{2, "start", true}})
    {
        SCOPED_TRACE(row.answer);
        launched.Clear();
        lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 100, 200);
        RecordingObserver observer;
        observer.linkAnswer = row.answer;
        view->setObserver(&observer);
        ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/page")));
        // The mouse clicks the link as the shell passes it on.
        C(*view).pointerEvent(2, 25, 50, 0);
        C(*view).pointerEvent(0, 25, 50, 1);
        C(*view).pointerEvent(1, 25, 50, 1);
        ASSERT_TRUE(RunUntil([&] { return !observer.links.empty(); }));
        EXPECT_EQ(observer.links, std::vector<std::string>{server.Url("/next")});
        if (row.answer == 1)
        {
            ASSERT_TRUE(RunUntil([&] { return observer.loads.size() == 2; }));
        }
        // A round trip through the page: any navigation it would have begun has begun.
        EXPECT_EQ(StdString(view->executeJavaScript("document.title")), row.title);
        framework::TaskQueue::main().drain();
        EXPECT_EQ(launched.Lines(),
                  row.launched ? std::vector<std::string>{server.Url("/next")} : std::vector<std::string>{});
        EXPECT_EQ(C(*view).pageAddress(), server.Url(row.title == "next" ? "/next" : "/page"));
    }
}

TEST_F(WebViewEngineTest, BadPagesEndAsFailedLoadsAndTheNextPageStillLoads)
{
    // Held until the server stops: the page never comes, so only the time-out
    // can end its load, however slow the machine.
    testsupport::HttpReply never = testsupport::HttpReply::Status(200, "<title>never</title>");
    never.held = true;
    server.SetReply("/never", never);
    server.SetReply("/missing", testsupport::HttpReply::Status(404, "<title>Not here</title>"));
    server.SetReply("/big", testsupport::HttpReply::Big(50u << 20));
    testsupport::HttpReply toFile = testsupport::HttpReply::Status(302);
    toFile.headers.push_back({"Location", "file:///etc/hostname"});
    server.SetReply("/to-file", toFile);
    for (int i = 0; i < 4; ++i)
    {
        testsupport::HttpReply hop = testsupport::HttpReply::Status(302);
        hop.headers.push_back({"Location", "/hop" + std::to_string(i + 1)});
        server.SetReply("/hop" + std::to_string(i), hop);
    }
    server.SetReply("/hop4", testsupport::HttpReply::Status(200, "<title>end</title>"));
    server.SetReply("/loop", testsupport::HttpReply::Status(200, "<title>loop</title><script>for(;;){}</script>"));
    testsupport::HttpReply badTitle =
        testsupport::HttpReply::Status(200, "<meta charset='utf-8'><title>caf\xC3\xA9 \xFF\xC3 end</title>");
    badTitle.headers.push_back({"Content-Type", "text/html; charset=utf-8"});
    server.SetReply("/title", badTitle);
    server.SetReply("/good", testsupport::HttpReply::Status(200, "<title>good</title>"));
    // A page of 50 MB without a stated length: 4 MiB of it come, then the
    // server waits; only the size cap can end that load (its time-out is
    // long for this row), and it closes the connection.
    std::string endlessBody = "<html><head><title>endless</title></head><body>";
    while (endlessBody.size() < (50u << 20))
        endlessBody += "<p>More news, and more news, and more news after that.</p>\n";
    testsupport::HttpReply endless = testsupport::HttpReply::Status(200, endlessBody);
    endless.headers.push_back({"Content-Type", "text/html; charset=utf-8"});
    endless.chunkBytes = 64u << 10;
    endless.stallAfterBytes = 4u << 20;
    server.SetReply("/endless", endless);
    // 3 MiB without a stated length, all at once: counted once more when it has all come.
    testsupport::HttpReply fast = testsupport::HttpReply::Status(200, endlessBody.substr(0, 3u << 20));
    fast.headers.push_back({"Content-Type", "text/html; charset=utf-8"});
    fast.chunkBytes = 3u << 20;
    server.SetReply("/fast", fast);
    struct Row
    {
        std::string path;
        bool success;
        std::string title;
        bool timesOut; // it ends by the load time-out, met short here
    };
    const std::vector<Row> rows = {
        {"/hop1", true, "end", false}, // three redirects are followed
        {"/hop0", false, "", false},   // a fourth is not
        {"/never", false, "", true},
        {"/missing", false, "", false},
        {"/big", false, "", false},
        {"/endless", false, "", false}, // only the size cap can end it
        {"/fast", false, "", false},
        {"/to-file", false, "", false},
        {"/loop", false, "", true}, // its script never ends
        {"/title", true, "caf\xC3\xA9 \xEF\xBF\xBD\xEF\xBF\xBD end", false},
    };
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 100, 200);
    RecordingObserver observer;
    view->setObserver(&observer);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        observer.loads.clear();
        {
            std::unique_ptr<ShortLoadTimeout> shortTimeout(row.timesOut ? new ShortLoadTimeout : nullptr);
            ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url(row.path)));
            ASSERT_TRUE(RunUntil([&] { return !C(*view).isLoading(); }));
        }
        ASSERT_EQ(observer.loads.size(), 1u);
        EXPECT_EQ(observer.loads[0].success, row.success);
        EXPECT_EQ(observer.loads[0].title, row.title);
        // The same view loads a good page afterwards.
        observer.loads.clear();
        ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/good")));
        EXPECT_TRUE(observer.loads.back().success);
        EXPECT_EQ(observer.loads.back().title, "good");
    }
    // A page that has not come yet is not held to the bytes of the page before
    // it, however long it takes: the fast page's 3 MiB are still the frame's
    // document while the next one waits for its reply.
    observer.loads.clear();
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/fast")));
    ASSERT_TRUE(RunUntil([&] { return !C(*view).isLoading(); }));
    testsupport::HttpReply late = testsupport::HttpReply::Status(200, "<title>late</title>");
    late.held = true;
    server.SetReply("/late", late);
    const size_t requestsBefore = server.RequestCount();
    observer.loads.clear();
    view->loadUrl(LangString(server.Url("/late")));
    ASSERT_TRUE(RunUntil([&] { return server.RequestCount() > requestsBefore; }));
    // The engine runs a good many times its byte counts' interval while the reply is held.
    for (int i = 0; i < 50; ++i)
    {
        framework::TaskQueue::main().drain();
        pf::WebViewController::pumpAll();
        usleep(5000);
    }
    server.ReleaseHeldReplies();
    ASSERT_TRUE(RunUntil([&] { return !observer.loads.empty() && !C(*view).isLoading(); }));
    ASSERT_EQ(observer.loads.size(), 1u);
    EXPECT_TRUE(observer.loads[0].success);
    EXPECT_EQ(observer.loads[0].title, "late");
    // The endless page's connection was closed by the stop. (How the fast
    // page's ends depends on when its bytes were counted: before they had
    // all gone, its stop closes it too.)
    EXPECT_TRUE(testsupport::WaitUntil([&] { return server.ClosedChunkedReplies("/endless") == 1; }));
    // Addresses that are no web pages never reach the engine.
    for (const char* address : {"file:///etc/hostname", "ftp://127.0.0.1/x", "bundle:///news/local.html"})
    {
        SCOPED_TRACE(address);
        observer.loads.clear();
        ASSERT_NO_FATAL_FAILURE(Load(*view, observer, address));
        EXPECT_FALSE(observer.loads[0].success);
    }
}

/** A picture of 10 x 10 (SVG) of about the given size: a comment pads it. */
std::string SvgPicture(size_t bytes)
{
    const std::string head = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><!--";
    const std::string tail = "--><rect width='10' height='10' fill='#0a0'/></svg>";
    return head + std::string(bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 0, 'p') + tail;
}

TEST_F(WebViewEngineTest, ACapCutsTheTransferWhereItIsPassedAndClosesItsConnections)
{
    const uint64_t pageCap = pf::WebViewController::MaxPageSize;
    const uint64_t loadCap = pf::WebViewController::MaxPageSize + pf::WebViewController::MaxPageResources;
    // What a server can hand to the network past a cap before the close
    // reaches it, for each of its connections: its own send buffer (kept
    // small), the proxy's receive buffer and the read the proxy was making.
    const uint64_t perConnection = 1u << 20;

    // Endless replies, sent as fast as the client reads, until it closes the connection.
    std::string text;
    while (text.size() < (256u << 10))
        text += "<p>More news, and more news, and more news after that.</p>\n";
    testsupport::HttpReply endlessPage = testsupport::HttpReply::Status(200, "<title>endless</title>" + text);
    endlessPage.headers.push_back({"Content-Type", "text/html; charset=utf-8"});
    endlessPage.chunkBytes = 64u << 10;
    endlessPage.endless = true;
    server.SetReply("/endless-page", endlessPage);
    testsupport::HttpReply endlessPicture = testsupport::HttpReply::Status(200, SvgPicture(256u << 10));
    endlessPicture.body.resize(endlessPicture.body.find("-->")); // the comment never ends
    endlessPicture.headers.push_back({"Content-Type", "image/svg+xml"});
    endlessPicture.chunkBytes = 64u << 10;
    endlessPicture.endless = true;
    server.SetReply("/endless-picture", endlessPicture);
    // Pictures of 3 MiB each, with their length stated: two of them pass the load's cap.
    testsupport::HttpReply bigPicture = testsupport::HttpReply::Status(200, SvgPicture(3u << 20));
    bigPicture.headers.push_back({"Content-Type", "image/svg+xml"});
    server.SetReply("/big-picture", bigPicture);
    testsupport::HttpReply smallPicture = testsupport::HttpReply::Status(200, SvgPicture(64u << 10));
    smallPicture.headers.push_back({"Content-Type", "image/svg+xml"});
    server.SetReply("/small-picture", smallPicture);
    const auto pictures = [](const std::string& path, int count) {
        std::string page = "<title>pictures</title><body>";
        for (int i = 0; i < count; ++i)
            page += "<img src='" + path + "?" + std::to_string(i) + "'>";
        return page + "</body>";
    };
    server.SetReply("/endless-pictures", testsupport::HttpReply::Status(200, pictures("/endless-picture", 3)));
    server.SetReply("/big-pictures", testsupport::HttpReply::Status(200, pictures("/big-picture", 4)));
    server.SetReply("/small-pictures", testsupport::HttpReply::Status(200, pictures("/small-picture", 8)));
    server.SetReply("/good", testsupport::HttpReply::Status(200, "<title>good</title>"));

    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 100, 200);
    RecordingObserver observer;
    view->setObserver(&observer);
    const auto requestsFor = [&](const std::string& path) {
        size_t n = 0;
        for (const testsupport::HttpRequest& request : server.Requests())
            n += request.path == path ? 1 : 0;
        return n;
    };

    // A document without end: the load fails, and the server stops sending
    // soon after the page's cap, its connection closed.
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/endless-page")));
    EXPECT_FALSE(observer.loads.back().success);
    ASSERT_TRUE(RunUntil([&] { return server.ClosedChunkedReplies("/endless-page") == 1; }));
    const size_t pageSent = server.SentChunkedBytes("/endless-page");
    RecordProperty("endless_document_bytes_sent", std::to_string(pageSent));
    EXPECT_GT(pageSent, pageCap);
    EXPECT_LE(pageSent, pageCap + perConnection);

    // Pictures without end: the page's whole is cut the same way; every
    // picture's connection that reached the server is closed.
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/endless-pictures")));
    EXPECT_FALSE(observer.loads.back().success);
    ASSERT_TRUE(RunUntil([&] {
        const size_t asked = requestsFor("/endless-picture");
        return asked > 0 && server.ClosedChunkedReplies("/endless-picture") == asked;
    }));
    const size_t picturesSent = server.SentChunkedBytes("/endless-picture");
    const size_t picturesAsked = requestsFor("/endless-picture");
    RecordProperty("endless_pictures_bytes_sent", std::to_string(picturesSent));
    RecordProperty("endless_pictures_connections", std::to_string(picturesAsked));
    EXPECT_LE(picturesSent, loadCap + perConnection * picturesAsked);

    // Pictures of a stated length that pass the cap together: the load fails.
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/big-pictures")));
    EXPECT_FALSE(observer.loads.back().success);

    // The load's whole is 5 MiB, bound from both sides: four pictures
    // that bring it just under (with their heads and the page) load; four
    // a little larger that bring it just over do not.
    const uint64_t wholeLoad = 5u << 20;
    ASSERT_EQ(wholeLoad, loadCap);
    const struct
    {
        const char* path;
        size_t pictureBytes;
        bool loads;
    } nearTheCap[] = {
        {"/under-picture", static_cast<size_t>(wholeLoad - (128u << 10)) / 4, true},
        {"/over-picture", static_cast<size_t>(wholeLoad + (32u << 10)) / 4, false},
    };
    for (const auto& row : nearTheCap)
    {
        SCOPED_TRACE(row.path);
        testsupport::HttpReply picture = testsupport::HttpReply::Status(200, SvgPicture(row.pictureBytes));
        picture.headers.push_back({"Content-Type", "image/svg+xml"});
        server.SetReply(row.path, picture);
        const std::string page = std::string(row.path) + "s";
        server.SetReply(page, testsupport::HttpReply::Status(200, pictures(row.path, 4)));
        ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url(page)));
        EXPECT_EQ(observer.loads.back().success, row.loads);
        if (row.loads)
        {
            EXPECT_EQ(requestsFor(row.path), 4u);
        }
    }

    // Small pictures load, and the same view loads a page after a cut one.
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/small-pictures")));
    EXPECT_TRUE(observer.loads.back().success);
    EXPECT_EQ(observer.loads.back().title, "pictures");
    EXPECT_EQ(StdString(view->executeJavaScript(
                  "Array.prototype.filter.call(document.images, function(i){return i.naturalWidth == 10;}).length")),
              "8");
    EXPECT_EQ(requestsFor("/small-picture"), 8u);
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/good")));
    EXPECT_TRUE(observer.loads.back().success);
    EXPECT_EQ(observer.loads.back().title, "good");
}

TEST_F(WebViewEngineTest, KeysAreTypedWithTheirModifiersAndTheWebProcessesSayNothingOnTheTerminal)
{
    // What the page's processes print goes where the test's own standard
    // error goes: to a file here, until the end of the test (or an early return).
    char errors[] = "/tmp/zo_web_stderr_XXXXXX";
    const int file = mkstemp(errors);
    ASSERT_GE(file, 0);
    struct Redirect
    {
        int saved;
        explicit Redirect(int to) : saved(dup(2))
        {
            std::fflush(stderr);
            dup2(to, 2);
            close(to);
        }
        void end()
        {
            if (saved < 0)
                return;
            std::fflush(stderr);
            dup2(saved, 2);
            close(saved);
            saved = -1;
        }
        ~Redirect() { end(); }
    } redirect(file);
    server.SetReply("/form", testsupport::HttpReply::Status(
                                 200, "<title>form</title><body style='margin:0'><input id='i' "
                                      "style='position:absolute;left:0;top:0;width:200px;height:40px'></body>"));
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 100, 200);
    RecordingObserver observer;
    view->setObserver(&observer);
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/form")));
    C(*view).pointerEvent(0, 20, 20, 1);
    C(*view).pointerEvent(1, 20, 20, 1);
    ASSERT_TRUE(RunUntil([&] { return StdString(view->executeJavaScript("document.activeElement.id")) == "i"; }));
    const unsigned shift = pf::WebEnginePage::MODIFIER_SHIFT;
    const struct
    {
        unsigned keysym;
        unsigned modifiers;
    } keys[] = {{'a', shift}, {'b', 0}, {'1', shift}, {'1', 0}, {'c', pf::WebEnginePage::MODIFIER_CAPS_LOCK}};
    for (const auto& k : keys)
    {
        C(*view).keyEvent(true, k.keysym, k.modifiers);
        C(*view).keyEvent(false, k.keysym, k.modifiers);
    }
    // The virtual display's keyboard is a US one: Shift and 1 make "!".
    EXPECT_TRUE(RunUntil([&] { return StdString(view->executeJavaScript("document.getElementById('i').value")) == "Ab!1C"; }))
        << StdString(view->executeJavaScript("document.getElementById('i').value"));
    redirect.end();
    std::ifstream in(errors);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(errors);
    EXPECT_EQ(printed.find("a11y"), std::string::npos) << printed;
}

TEST_F(WebViewEngineTest, BundleFilesLoadLocallyAndNoPageReadsAnyOtherFile)
{
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 100, 200);
    RecordingObserver observer;
    view->setObserver(&observer);
    for (const char* path : {"../secret.html", "news/../../secret.html", "/etc/hostname", "news/missing.html",
                             "news/.hidden", "news", "news/latin1.html", ""})
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(view->loadLocalUrl(path));
    }
    ASSERT_TRUE(view->loadLocalUrl("news/local.html"));
    ASSERT_TRUE(RunUntil([&] { return observer.loads.size() == 1; }));
    EXPECT_TRUE(observer.loads[0].success);
    EXPECT_EQ(observer.loads[0].title, "From the bundle");
    // Its style sheet came from the bundle too.
    EXPECT_EQ(StdString(view->executeJavaScript("getComputedStyle(document.getElementById('b')).backgroundColor")),
              "rgb(0, 128, 0)");
    const std::string readFile = "(function(u){try{var x=new XMLHttpRequest();x.open('GET',u,false);x.send();"
                                 "return 'read ' + x.status;}catch(e){return 'refused';}})";
    EXPECT_EQ(StdString(view->executeJavaScript(LangString(readFile + "('file:///etc/hostname')"))), "refused");
    EXPECT_EQ(StdString(view->executeJavaScript(LangString(readFile + "('bundle:///secret.html')"))), "refused");

    // A web page reads neither local files nor the bundle.
    server.SetReply("/page", testsupport::HttpReply::Status(200, "<title>web</title>"));
    ASSERT_NO_FATAL_FAILURE(Load(*view, observer, server.Url("/page")));
    EXPECT_EQ(StdString(view->executeJavaScript(LangString(readFile + "('file:///etc/hostname')"))), "refused");
    EXPECT_EQ(StdString(view->executeJavaScript(LangString(readFile + "('bundle:///news/local.html')"))), "refused");
}

} // namespace
