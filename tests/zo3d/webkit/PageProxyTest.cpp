// The web page's proxy on its own, spoken to as the engine's network
// session speaks to it: plain requests passed on one to a connection, a
// document cut at its cap, and an https page's tunnel, which the proxy
// cannot look into, counted towards the load's whole and cut there.

#include <PageProxy.h>

#include <support/LoopbackHttpServer.h>
#include <support/WaitUntil.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

namespace
{

const uint64_t kDocumentCap = 1u << 20;
const uint64_t kResourceCap = 4u << 20;

/** A connection to the proxy; a read on it that waits past the suite's deadline fails. */
int ConnectToProxy(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const timeval deadline = {static_cast<time_t>(testsupport::kWaitDeadline.count() / 1000), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &deadline, sizeof(deadline));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

void Send(int fd, const std::string& bytes)
{
    ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

/** What came until the proxy closed the connection; reset: it ended with a reset, not a close. */
struct Received
{
    std::string bytes;
    bool reset = false;
};

Received ReadToEnd(int fd)
{
    Received received;
    char chunk[65536];
    for (;;)
    {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            received.reset = n < 0 && errno == ECONNRESET;
            return received;
        }
        received.bytes.append(chunk, static_cast<size_t>(n));
    }
}

/** Reads up to the end of a reply's head. */
std::string ReadHead(int fd)
{
    std::string head;
    char c;
    while (head.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1)
        head += c;
    return head;
}

/** Reads until `bytes` holds `size` bytes; false when the connection ended before. */
bool ReadUpTo(int fd, std::string& bytes, size_t size)
{
    char chunk[65536];
    while (bytes.size() < size)
    {
        const ssize_t n = ::recv(fd, chunk, std::min(sizeof(chunk), size - bytes.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

class PageProxyTest : public ::testing::Test
{
protected:
    testsupport::LoopbackHttpServer server;
    std::atomic<int> told{0};
    zowebkit::PageProxy proxy{kDocumentCap, kResourceCap};

    void SetUp() override
    {
        ASSERT_GT(proxy.port(), 0);
        proxy.setHandler([this](zowebkit::PageProxy::Exceeded, uint64_t, unsigned) { ++told; });
    }

    std::string Authority() const { return "127.0.0.1:" + std::to_string(server.port()); }
};

TEST_F(PageProxyTest, PlainRequestsReachTheirServerOneToAConnectionAndADocumentIsCutAtItsCap)
{
    server.SetReply("/page", testsupport::HttpReply::Status(200, "<title>page</title>"));
    server.SetReply("/document", testsupport::HttpReply::Big(3u << 20));
    proxy.beginLoad(server.Url("/document") + "#top");

    // A request as a network session sends it to a proxy: an absolute
    // address, and headers for the proxy's hop only.
    int fd = ConnectToProxy(proxy.port());
    ASSERT_GE(fd, 0);
    Send(fd, "GET " + server.Url("/page?x=1") + " HTTP/1.1\r\nHost: " + Authority() +
                 "\r\nProxy-Connection: keep-alive\r\nConnection: keep-alive\r\nAccept: text/html\r\n\r\n");
    Received page = ReadToEnd(fd);
    ::close(fd);
    EXPECT_EQ(page.bytes.compare(0, 15, "HTTP/1.1 200 OK"), 0) << page.bytes;
    EXPECT_NE(page.bytes.find("\r\nConnection: close\r\n"), std::string::npos);
    EXPECT_EQ(page.bytes.substr(page.bytes.size() - 19), "<title>page</title>");
    EXPECT_FALSE(page.reset);
    ASSERT_EQ(server.RequestCount(), 1u);
    const testsupport::HttpRequest request = server.Requests()[0];
    EXPECT_EQ(request.target, "/page?x=1");
    EXPECT_EQ(request.Header("Connection"), "close");
    EXPECT_EQ(request.Header("Accept"), "text/html");
    EXPECT_FALSE(request.Has("Proxy-Connection"));

    // A second request behind the first never reaches a server.
    fd = ConnectToProxy(proxy.port());
    ASSERT_GE(fd, 0);
    const std::string get = "GET " + server.Url("/page") + " HTTP/1.1\r\nHost: " + Authority() + "\r\n\r\n";
    Send(fd, get + get);
    EXPECT_EQ(ReadToEnd(fd).bytes.compare(0, 12, "HTTP/1.1 400"), 0);
    ::close(fd);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(told, 0);

    // The load's document (its fragment is no part of the request) is cut
    // at its cap: less of its body comes than the cap allows, and the
    // connection ends with a reset, so no short document looks whole.
    fd = ConnectToProxy(proxy.port());
    ASSERT_GE(fd, 0);
    Send(fd, "GET " + server.Url("/document") + " HTTP/1.1\r\nHost: " + Authority() + "\r\n\r\n");
    const Received document = ReadToEnd(fd);
    ::close(fd);
    const size_t headEnd = document.bytes.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    EXPECT_LE(document.bytes.size() - headEnd - 4, kDocumentCap);
    EXPECT_TRUE(document.reset);
    uint64_t counted = 0;
    EXPECT_EQ(proxy.exceeded(&counted), zowebkit::PageProxy::DOCUMENT_CAP);
    EXPECT_GT(counted, kDocumentCap);
    EXPECT_EQ(told, 1);
}

TEST_F(PageProxyTest, AnHttpsTunnelCountsTowardsTheLoadsWholeAndIsCutThereUntilTheNextLoad)
{
    std::string body(64u << 10, 'x');
    testsupport::HttpReply endless = testsupport::HttpReply::Status(200, body);
    endless.chunkBytes = body.size();
    endless.endless = true;
    server.SetReply("/endless", endless);
    server.SetReply("/page", testsupport::HttpReply::Status(200, "<title>page</title>"));
    proxy.beginLoad("https://news.example/");

    // The tunnel opens to the server's port; what goes through it is the
    // proxy's to count, not to read (here it is plain HTTP).
    int fd = ConnectToProxy(proxy.port());
    ASSERT_GE(fd, 0);
    Send(fd, "CONNECT " + Authority() + " HTTP/1.1\r\nHost: " + Authority() + "\r\n\r\n");
    EXPECT_EQ(ReadHead(fd).compare(0, 12, "HTTP/1.1 200"), 0);
    Send(fd, "GET /endless HTTP/1.1\r\nHost: " + Authority() + "\r\n\r\n");
    const Received tunnel = ReadToEnd(fd);
    ::close(fd);
    EXPECT_TRUE(tunnel.reset);
    EXPECT_LE(tunnel.bytes.size(), kDocumentCap + kResourceCap);
    uint64_t counted = 0;
    EXPECT_EQ(proxy.exceeded(&counted), zowebkit::PageProxy::RESOURCE_CAP);
    EXPECT_GT(counted, kDocumentCap + kResourceCap);
    EXPECT_EQ(told, 1);
    // The server's connection was closed, soon after the cap: its send
    // buffer, the proxy's receive buffer and one read of the proxy's.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return server.ClosedChunkedReplies("/endless") == 1; }));
    EXPECT_LE(server.SentChunkedBytes("/endless"), kDocumentCap + kResourceCap + (1u << 20));

    // Until the next load no server is reached; then the page's requests go again.
    const std::string get = "GET " + server.Url("/page") + " HTTP/1.1\r\nHost: " + Authority() + "\r\n\r\n";
    fd = ConnectToProxy(proxy.port());
    ASSERT_GE(fd, 0);
    Send(fd, get);
    EXPECT_EQ(ReadToEnd(fd).bytes.compare(0, 12, "HTTP/1.1 502"), 0);
    ::close(fd);
    EXPECT_EQ(server.RequestCount(), 1u);
    proxy.beginLoad(server.Url("/page"));
    EXPECT_EQ(proxy.exceeded(), zowebkit::PageProxy::WITHIN_CAPS);
    fd = ConnectToProxy(proxy.port());
    ASSERT_GE(fd, 0);
    Send(fd, get);
    const Received page = ReadToEnd(fd);
    ::close(fd);
    EXPECT_EQ(page.bytes.compare(0, 15, "HTTP/1.1 200 OK"), 0);
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(told, 1);
}

} // namespace

namespace
{

TEST_F(PageProxyTest, NoByteThatComesPastACapIsForwarded)
{
    // The server sends exactly what a cap allows and holds the rest back
    // until the engine's side has read all of it; then 4 KiB more come. The
    // proxy has handed on everything up to the cap by then, so what the
    // engine reads after that is what the proxy forwarded past the cap:
    // nothing, and the connection ends with a reset. Whatever the threads'
    // timing, the engine's side has room for all of the rest.
    const size_t past = 4u << 10;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kDocumentCap + past) + "\r\n\r\n";
    testsupport::HttpReply document;
    document.raw = head + std::string(kDocumentCap + past, 'd');
    document.heldAfterBytes = head.size() + kDocumentCap;
    // Through a tunnel every byte counts towards the load's whole, head included.
    testsupport::HttpReply resource;
    resource.raw = std::string(kDocumentCap + kResourceCap + past, 'r');
    resource.heldAfterBytes = kDocumentCap + kResourceCap;

    const struct
    {
        const testsupport::HttpReply* reply;
        bool tunnel;
        zowebkit::PageProxy::Exceeded cap;
        uint64_t allowed; // the bytes the engine's side reads before the cap, a plain reply's head aside
    } rows[] = {
        {&document, false, zowebkit::PageProxy::DOCUMENT_CAP, kDocumentCap},
        {&resource, true, zowebkit::PageProxy::RESOURCE_CAP, kDocumentCap + kResourceCap},
    };
    int load = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.tunnel ? "tunnel" : "document");
        // A server of the row's own: the held rest goes once only.
        testsupport::LoopbackHttpServer origin;
        origin.SetReply("/held", *row.reply);
        const std::string authority = "127.0.0.1:" + std::to_string(origin.port());
        proxy.beginLoad(row.tunnel ? std::string("https://news.example/") : origin.Url("/held"));
        const int fd = ConnectToProxy(proxy.port());
        ASSERT_GE(fd, 0);
        std::string bytes;
        if (row.tunnel)
        {
            Send(fd, "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n");
            ASSERT_EQ(ReadHead(fd).compare(0, 12, "HTTP/1.1 200"), 0);
            Send(fd, "GET /held HTTP/1.1\r\nHost: " + authority + "\r\n\r\n");
        }
        else
        {
            Send(fd, "GET " + origin.Url("/held") + " HTTP/1.1\r\nHost: " + authority + "\r\n\r\n");
            bytes = ReadHead(fd);
            ASSERT_EQ(bytes.compare(0, 15, "HTTP/1.1 200 OK"), 0) << bytes;
        }
        const size_t headSize = bytes.size();
        ASSERT_TRUE(ReadUpTo(fd, bytes, headSize + row.allowed));
        EXPECT_EQ(proxy.exceeded(), zowebkit::PageProxy::WITHIN_CAPS);
        origin.ReleaseHeldReplies();
        const Received after = ReadToEnd(fd);
        ::close(fd);
        EXPECT_EQ(after.bytes.size(), 0u);
        EXPECT_TRUE(after.reset);
        EXPECT_EQ(proxy.exceeded(), row.cap);
        EXPECT_EQ(told, ++load);
    }
}

} // namespace
