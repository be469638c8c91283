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
