// Fuzzes the HTTP client's reading of replies: the tests' own server on
// 127.0.0.1 answers one GET with the input's bytes from the third on, sent
// as they are (status line, header lines, framing and body all the
// fuzzer's). The first byte sets the body limit (a small one, or the
// default), the second whether one redirect may be followed. Whatever the
// bytes, the request ends with exactly one listener call and never
// asserts; a completed request has status 200 or 304, a body within its
// limit and a header text within MaxHeaderSize, and the validators read
// from it are judged like the sharing service judges them.

#include <support/LoopbackHttpServer.h>

#include <Sharing/HttpOperation.h>
#include <Sharing/HttpUtils.h>
#include <Sharing/SharingReplies.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct Listener : HttpOperationListener
{
    int calls = 0;
    bool completed = false;
    long code = 0;
    size_t headerBytes = 0;
    size_t bodyBytes = 0;
    lang::String headers;

    void HttpOperationComplete(long status, const lang::String& text, const lang::Array<unsigned char>& body) override
    {
        ++calls;
        completed = true;
        code = status;
        headers = text;
        headerBytes = static_cast<size_t>(text.size());
        bodyBytes = static_cast<size_t>(body.size());
    }

    void HttpOperationFailed(long status) override
    {
        ++calls;
        code = status;
    }
};

testsupport::LoopbackHttpServer& Server()
{
    static testsupport::LoopbackHttpServer* server = new testsupport::LoopbackHttpServer();
    return *server;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 1 << 17)
        return 0;
    const size_t limit = data[0] & 1 ? static_cast<size_t>(HttpOperation::MaxBodySize) : 16u + data[0] * 4u;
    testsupport::LoopbackHttpServer& server = Server();
    server.ClearRequests();
    testsupport::HttpReply reply;
    reply.raw.assign(reinterpret_cast<const char*>(data + 2), size - 2);
    server.SetReply("/r", reply);

    Listener listener;
    lang::Array<unsigned char> body;
    HttpOperation http;
    http.SetListener(&listener);
    http.SetUrl(server.Url("/r").c_str());
    http.SetTimeout(20);
    http.SetMaxBodySize(limit);
    http.SetMaxRedirects(data[1] & 1);
    http.SetResponseBuffer(&body);
    http.Start(false);

    Check(listener.calls == 1);
    if (listener.completed)
    {
        Check(listener.code == 200 || listener.code == 304);
        Check(listener.bodyBytes <= limit && static_cast<size_t>(body.size()) <= limit);
        Check(listener.headerBytes <= HttpOperation::MaxHeaderSize);
        for (const char* name : {"ETag", "Last-Modified"})
        {
            const lang::String value = HttpUtils::ParseHeaderField(listener.headers, name);
            if (SharingReplies::IsSafeValidator(value))
                Check(value.indexOf('\n') < 0 && value.indexOf('\r') < 0);
        }
    }
    return 0;
}
