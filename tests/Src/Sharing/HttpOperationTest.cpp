/*
 * Tests HttpOperation against a loopback HTTP server, and checks the header parsing and status
 * checks in HttpUtils. A RecordingListener stores each completion or failure under a mutex and
 * wakes waiters through a condition variable. A synchronous run can therefore be read right after
 * Start(false), and an asynchronous run is awaited with WaitFor. The table test builds a fresh
 * operation and recorder for each case and lets the case's prepare function set up the server and
 * the operation. It then expects exactly one outcome with the given success flag, code and body,
 * and a response code reset to -1. Other tests check the bytes the server received, an Expect:
 * 100-continue upload into a response buffer, and cancelling or destroying a running operation.
 */
#include "support/LoopbackHttpServer.h"
#include "support/WaitUntil.h"
#include <support/StdString.h>

#include <Sharing/HttpOperation.h>
#include <Sharing/HttpUtils.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using test::LangString;
using testsupport::HttpReply;
using testsupport::LoopbackHttpServer;

// One listener callback: complete is true for HttpOperationComplete and false for
// HttpOperationFailed, which leaves headers and body empty.
struct Outcome
{
    bool complete;
    long code;
    std::string headers;
    std::string body;
};

class RecordingListener : public HttpOperationListener
{
public:
    void HttpOperationComplete(long code, const lang::String& headers,
                               const lang::Array<unsigned char>& body) override
    {
        // Copies by explicit length, so zero bytes inside headers or body survive and bodies can
        // be compared byte for byte.
        Record({true, code, std::string(headers.c_str(), static_cast<size_t>(headers.length())),
                std::string(reinterpret_cast<const char*>(body.data()), static_cast<size_t>(body.size()))});
    }

    // A failure carries only a code; the table expects 0 where no status line was ever read, such
    // as a closed port, a time-out or a garbage reply.
    void HttpOperationFailed(long code) override { Record({false, code, std::string(), std::string()}); }

    std::vector<Outcome> Outcomes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy taken under the lock, so a worker thread may keep recording while the
        // caller inspects it.
        return m_outcomes;
    }

    /** Waits until count outcomes arrived; false after the wait's deadline. */
    bool WaitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate form rechecks after spurious wakeups and returns the predicate's last
        // value, so true means count was reached before kWaitDeadline.
        return m_changed.wait_for(lock, testsupport::kWaitDeadline,
                                  [&] { return m_outcomes.size() >= count; });
    }

private:
    void Record(const Outcome& outcome)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outcomes.push_back(outcome);
        // Every waiter is woken, and each rechecks its own count.
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Outcome> m_outcomes;
};

// The what text labels the trace; prepare sets the server reply and the operation before Start;
// the other fields are the one outcome the case expects.
struct RequestCase
{
    const char* what;
    std::function<void(LoopbackHttpServer&, HttpOperation&)> prepare;
    bool complete;
    long code;
    std::string body;
};

class HttpOperationTest : public ::testing::Test
{
protected:
    // A reply held until the test has ended: it never comes.
    void SetSlowReply(const std::string& path)
    {
        HttpReply slow = HttpReply::Status(200, "never");
        // The server keeps the connection open without answering, though the request still counts
        // as received.
        slow.held = true;
        server.SetReply(path, slow);
    }

    // Replies are set per path; Requests() returns what the server received, in order.
    LoopbackHttpServer server;
    RecordingListener listener;
};

TEST_F(HttpOperationTest, OutcomeOfEachReply)
{
    // The expected body for the "at the limit" case, built the same way as that reply.
    const std::string big = HttpReply::Big(HttpOperation::MaxBodySize).body;
    const RequestCase cases[] = {
        {"200 with body",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             s.SetReply("/a", HttpReply::Status(200, "hello"));
             op.SetUrl(LangString(s.Url("/a")));
         },
         true, 200, "hello"},
        {"304 on a matching validator",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             HttpReply reply = HttpReply::Status(200, "level");
             reply.etag = "\"v1\"";
             s.SetReply("/v", reply);
             op.SetUrl(LangString(s.Url("/v")));
             // The validator matches the etag, so the server answers 304; IsValidResponseCode
             // accepts 304, so it completes with an empty body.
             op.SetHeaderField("If-None-Match: \"v1\"");
         },
         true, 304, ""},
        {"404",
         [](LoopbackHttpServer& s, HttpOperation& op) { op.SetUrl(LangString(s.Url("/missing"))); },
         false, 404, ""},
        {"500",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             s.SetReply("/e", HttpReply::Status(500, "oops"));
             op.SetUrl(LangString(s.Url("/e")));
         },
         false, 500, ""},
        {"closed port",
         [](LoopbackHttpServer&, HttpOperation& op) {
             op.SetUrl(LangString("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/x"));
         },
         false, 0, ""},
        {"file address",
         [](LoopbackHttpServer&, HttpOperation& op) { op.SetUrl("file:///etc/hostname"); },
         false, 0, ""},
        {"redirect to a file address is not followed",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             HttpReply reply = HttpReply::Status(302);
             reply.headers.push_back({"Location", "file:///etc/hostname"});
             s.SetReply("/r", reply);
             // The 302 is reported as a failure with its own code, and the Location is never
             // fetched.
             op.SetUrl(LangString(s.Url("/r")));
         },
         false, 302, ""},
        {"body at the limit",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             s.SetReply("/big", HttpReply::Big(HttpOperation::MaxBodySize));
             op.SetUrl(LangString(s.Url("/big")));
         },
         true, 200, big},
        {"body past the limit",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             s.SetReply("/huge", HttpReply::Big(HttpOperation::MaxBodySize + 1));
             // The failure keeps status 200: the status was read before the body went past the
             // limit.
             op.SetUrl(LangString(s.Url("/huge")));
         },
         false, 200, ""},
        {"body past a JSON caller's limit",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             s.SetReply("/json", HttpReply::Big(HttpOperation::MaxJsonBodySize + 1));
             op.SetUrl(LangString(s.Url("/json")));
             // SetMaxBodySize lowers the limit for this operation only.
             op.SetMaxBodySize(HttpOperation::MaxJsonBodySize);
         },
         false, 200, ""},
        {"header text past its limit",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             HttpReply reply = HttpReply::Status(200, "x");
             // 70 headers of about 1000 bytes each make about 70 KB of header text, which this
             // case expects to be rejected.
             for (int i = 0; i < 70; ++i)
                 reply.headers.push_back({"X-Filler-" + std::to_string(i), std::string(1000, 'h')});
             s.SetReply("/headers", reply);
             op.SetUrl(LangString(s.Url("/headers")));
         },
         false, 200, ""},
        {"1 s time-out against a reply that never comes",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             HttpReply reply = HttpReply::Status(200, "late");
             reply.held = true;
             s.SetReply("/slow", reply);
             op.SetUrl(LangString(s.Url("/slow")));
             op.SetTimeout(1);
         },
         false, 0, ""},
        {"garbage reply",
         [](LoopbackHttpServer& s, HttpOperation& op) {
             HttpReply reply;
             // raw is sent as is instead of a formatted reply; with no status line the code stays
             // 0.
             reply.raw = "this is not http\r\n\r\n";
             s.SetReply("/g", reply);
             op.SetUrl(LangString(s.Url("/g")));
         },
         false, 0, ""},
    };
    for (const RequestCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each case keeps outcome counts apart.
        RecordingListener recorder;
        HttpOperation op;
        op.SetListener(&recorder);
        c.prepare(server, op);
        // Start(false) runs the transfer on the calling thread, so the outcome is already recorded
        // when it returns.
        op.Start(false);
        const std::vector<Outcome> outcomes = recorder.Outcomes();
        ASSERT_EQ(1u, outcomes.size());
        EXPECT_EQ(c.complete, outcomes[0].complete);
        EXPECT_EQ(c.code, outcomes[0].code);
        // Compares with == and prints only the size on a mismatch, because the limit cases carry
        // large bodies.
        EXPECT_TRUE(outcomes[0].body == c.body) << outcomes[0].body.size() << " bytes";
        // Every run ends reset.
        EXPECT_EQ(-1, op.GetResponseCode());
    }
}

TEST_F(HttpOperationTest, ReplyCutInsideItsHeadersFails)
{
    // libcurl itself takes the closed connection as the end of an empty reply.
    for (const char* raw : {"HTTP/1.1 200 OK\r\n", "HTTP/1.1 304 Not Modified\r\nETag: \"x\"\r\n"})
    {
        HttpReply reply;
        // The reply ends before the blank line that closes the headers, and the connection then
        // closes.
        reply.raw = raw;
        server.SetReply("/bare", reply);
        RecordingListener recorder;
        HttpOperation op;
        op.SetListener(&recorder);
        op.SetUrl(LangString(server.Url("/bare")));
        op.Start(false);
        const std::vector<Outcome> outcomes = recorder.Outcomes();
        ASSERT_EQ(1u, outcomes.size()) << raw;
        // Both cut replies must fail, whatever libcurl makes of them.
        EXPECT_FALSE(outcomes[0].complete) << raw;
    }
}

TEST_F(HttpOperationTest, GetAndMultipartPostAsSent)
{
    server.SetReply("/get", HttpReply::Status(200, "g"));
    server.SetReply("/post", HttpReply::Status(200, "p"));
    HttpOperation op;
    op.SetListener(&listener);

    // The first run is a plain GET, sent before any user agent or extra header is set.
    op.SetUrl(LangString(server.Url("/get?x=1")));
    op.Start(false);

    op.SetUrl(LangString(server.Url("/post")));
    // Settings made after a run apply to the next one; the checks on the GET show that none of
    // them reached it.
    op.SetUserAgent("Plucky Welo");
    op.SetHeaderField("X-Extra: 7");
    op.AddAttribute("first", "one");
    lang::Array<unsigned char> file;
    // Zero and high bytes check that binary data passes unchanged; sizeof minus one drops the
    // literal's terminator.
    const char bytes[] = "\xff\xd8 jpeg \0 bytes";
    file.resize(static_cast<int>(sizeof(bytes) - 1));
    std::memcpy(file.data(), bytes, sizeof(bytes) - 1);
    op.AddFile("thumb", "t.jpg", file, "image/jpeg");
    // AddFile takes the array's contents and leaves the caller's array empty.
    EXPECT_EQ(0, file.size());
    // The three-byte length keeps the zero inside the attribute value.
    op.AddAttribute("last", lang::String("a\0b", 3u));
    op.Start(false);

    const std::vector<testsupport::HttpRequest> requests = server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("GET", requests[0].method);
    EXPECT_EQ("/get?x=1", requests[0].target);
    EXPECT_FALSE(requests[0].Has("User-Agent"));
    EXPECT_TRUE(requests[0].body.empty());

    EXPECT_EQ("POST", requests[1].method);
    EXPECT_EQ("Plucky Welo", requests[1].Header("User-Agent"));
    EXPECT_EQ("7", requests[1].Header("X-Extra"));
    // The parts arrive in the order they were added, with attributes and the file interleaved.
    EXPECT_EQ((std::vector<std::string>{"first", "thumb", "last"}), requests[1].PartNames());
    EXPECT_NE(std::string::npos, requests[1].body.find(std::string(bytes, sizeof(bytes) - 1)));
    EXPECT_NE(std::string::npos, requests[1].body.find("filename=\"t.jpg\""));
    EXPECT_NE(std::string::npos, requests[1].body.find("Content-Type: image/jpeg"));
    EXPECT_NE(std::string::npos, requests[1].body.find(std::string("a\0b", 3)));

    const std::vector<Outcome> outcomes = listener.Outcomes();
    ASSERT_EQ(2u, outcomes.size());
    EXPECT_EQ("g", outcomes[0].body);
    EXPECT_EQ("p", outcomes[1].body);
}

TEST_F(HttpOperationTest, ExpectContinueAndExternalBody)
{
    server.SetReply("/up", HttpReply::Status(200, "stored"));
    HttpOperation op;
    op.SetListener(&listener);
    op.SetUrl(LangString(server.Url("/up")));
    // The server must see the Expect header and still receive the whole 200000-byte body.
    op.SetHeaderField("Expect: 100-continue");
    lang::Array<unsigned char> data;
    data.resize(200000, 'z');
    op.AddFile("level", "l.plist", data, "application/octet-stream");
    lang::Array<unsigned char> reply;
    // The body also goes into the caller's array: 6 bytes, the length of "stored".
    op.SetResponseBuffer(&reply);
    op.Start(false);

    const std::vector<testsupport::HttpRequest> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("100-continue", requests[0].Header("Expect"));
    EXPECT_NE(std::string::npos, requests[0].body.find(std::string(200000, 'z')));
    ASSERT_EQ(1u, listener.Outcomes().size());
    EXPECT_EQ("stored", listener.Outcomes()[0].body);
    EXPECT_EQ(6, reply.size());
    EXPECT_EQ(200, listener.Outcomes()[0].code);
    // The headers passed to the listener keep their raw CRLF line ends.
    EXPECT_NE(std::string::npos, listener.Outcomes()[0].headers.find("Content-Length: 6\r\n"));
}

TEST_F(HttpOperationTest, AsynchronousRunAndCancel)
{
    server.SetReply("/quick", HttpReply::Status(200, "q"));
    SetSlowReply("/slow");

    HttpOperation op;
    op.SetListener(&listener);
    op.SetUrl(LangString(server.Url("/quick")));
    op.Start(true);
    // Start(true) runs on a thread, so the test waits for the callback instead of reading at once.
    ASSERT_TRUE(listener.WaitFor(1));
    op.Cancel(); // waits for the finished thread's end, if still winding down
    EXPECT_FALSE(op.IsThreadRunning());

    op.SetUrl(LangString(server.Url("/slow")));
    op.Start(true);
    // Still running, because the held reply never comes.
    EXPECT_TRUE(op.IsThreadRunning());
    // Two requests, the quick and the slow one, show that the slow transfer is in flight before
    // Cancel.
    ASSERT_TRUE(server.WaitForRequests(2));
    op.Cancel();
    // Cancelled while the server still holds the reply: the transfer was aborted, not waited for.
    EXPECT_EQ(0u, server.ReleasedDelayedReplyCount());
    EXPECT_FALSE(op.IsThreadRunning());
    // The aborted run adds no outcome; the one recorded came from the quick run.
    EXPECT_EQ(1u, listener.Outcomes().size());
    EXPECT_EQ(-1, op.GetResponseCode());

    op.Cancel(); // idle: nothing
    EXPECT_EQ(1u, listener.Outcomes().size());
}

TEST_F(HttpOperationTest, DestroyingARunningOperationAbortsIt)
{
    SetSlowReply("/slow");
    {
        HttpOperation op;
        op.SetListener(&listener);
        op.SetUrl(LangString(server.Url("/slow")));
        op.Start(true);
        // Makes sure the transfer is in flight when op leaves scope.
        ASSERT_TRUE(server.WaitForRequests(1));
    }
    // The destructor aborted the run without any callback.
    EXPECT_TRUE(listener.Outcomes().empty());
}

TEST(HttpUtilsTest, ParseHeaderField)
{
    // The X-ETag and lowercase etag lines let the cases show that the first line matching exactly
    // wins.
    const lang::String headers("HTTP/1.1 200 OK\r\nETag: \"abc\"\r\nX-ETag: 5\r\netag: 6\r\nLast-Modified: Mon \r\n\r\n");
    struct Case
    {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"ETag", "\"abc\""},
        {"Last-Modified", "Mon "}, // nothing is trimmed
        {"Missing", ""},
        {"etag", "6"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.expected, HttpUtils::ParseHeaderField(headers, c.name).c_str()) << c.name;
    // The key may stand anywhere in a line, and the search is case-sensitive.
    EXPECT_STREQ("5", HttpUtils::ParseHeaderField("HTTP/1.1 200 OK\r\nX-ETag: 5\r\n", "ETag").c_str());
    // Lowercase etag does not match the key ETag, and neither does an empty header text.
    EXPECT_STREQ("", HttpUtils::ParseHeaderField("HTTP/1.1 200 OK\r\netag: 5\r\n", "ETag").c_str());
    EXPECT_STREQ("", HttpUtils::ParseHeaderField("", "ETag").c_str());
}

TEST(HttpUtilsTest, OnlyTwoStatusesSucceed)
{
    // Every other code fails, including other 2xx codes and redirects.
    for (int code : {-1, 0, 100, 201, 204, 301, 302, 303, 400, 404, 500})
        EXPECT_FALSE(HttpUtils::IsValidResponseCode(code)) << code;
    EXPECT_TRUE(HttpUtils::IsValidResponseCode(200));
    EXPECT_TRUE(HttpUtils::IsValidResponseCode(304));
}

} // namespace
