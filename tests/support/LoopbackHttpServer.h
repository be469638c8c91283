#ifndef TESTS_SUPPORT_LOOPBACKHTTPSERVER_H
#define TESTS_SUPPORT_LOOPBACKHTTPSERVER_H

// A small HTTP/1.1 server for the network tests, on 127.0.0.1 and a port the
// system picks. Each test fixture starts its own; no test names another
// address.
//
// It answers every path with the reply set for it (404 for others; a reply
// set for a whole target, query included, wins over its path's), one
// request per connection, and logs every request it has read whole. A reply
// can carry validators (a matching If-None-Match or If-Modified-Since gets
// 304 without a body), wait before answering (the wait ends early when the
// server stops), carry a large body, be sent as raw bytes (malformed
// replies), or send its first bytes and hold the rest back. A request with
// "Expect: 100-continue" gets the interim "100 Continue" before its body is
// read. A connection's thread is joined soon after it has answered, so that
// a server that lives long holds only the connections still open.

#include "WaitUntil.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport
{

struct HttpReply
{
    int status = 200;
    std::vector<std::pair<std::string, std::string> > headers;
    std::string body;
    /** Milliseconds to wait before answering. */
    int delayMs = 0;
    /**
     * Answered only once ReleaseHeldReplies() was called: the test decides
     * when the reply goes, whatever the machine's speed (a stop ends it unsent).
     */
    bool held = false;
    /** Sent as ETag; a request whose If-None-Match equals it gets 304. */
    std::string etag;
    /** Sent as Last-Modified; a request whose If-Modified-Since equals it gets 304. */
    std::string lastModified;
    /** When set, these bytes are sent in place of a formed reply. */
    std::string raw;
    /**
     * When above 0, only that many bytes of the reply (raw, or formed with
     * its head; not for chunked replies) go at once; the rest goes once
     * ReleaseHeldReplies() was called (a stop ends it unsent).
     */
    size_t heldAfterBytes = 0;
    /**
     * When above 0, the body goes without a stated length, in chunks of
     * this many bytes (chunked transfer); the sending stops when the client
     * goes. With stallAfterBytes above 0 the server then waits, once that
     * much has gone, until the client closes the connection (counted by
     * ClosedChunkedReplies for its path) or the server stops.
     */
    size_t chunkBytes = 0;
    size_t stallAfterBytes = 0;
    /**
     * With chunkBytes: the body is sent again and again, without end, until
     * the client closes the connection. The server's send buffer is kept
     * small for chunked replies, so that what SentChunkedBytes counts is
     * close to what the client has read.
     */
    bool endless = false;

    static HttpReply Status(int status, std::string body = std::string())
    {
        HttpReply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }

    /** A 200 reply of bytes repeating 0 to 250. */
    static HttpReply Big(size_t bytes)
    {
        HttpReply reply;
        reply.body.resize(bytes);
        for (size_t i = 0; i < bytes; ++i)
            reply.body[i] = static_cast<char>(i % 251);
        return reply;
    }
};

struct HttpRequest
{
    std::string method;
    /** The request target as sent, query included. */
    std::string target;
    /** The target before any "?". */
    std::string path;
    std::vector<std::pair<std::string, std::string> > headers;
    std::string body;

    /** Whether a header of that name (any case) was sent. */
    bool Has(const std::string& name) const { return Find(name) != nullptr; }

    /** The value of the first header of that name (any case); empty when absent. */
    std::string Header(const std::string& name) const
    {
        const std::string* value = Find(name);
        return value ? *value : std::string();
    }

    /** The names of the multipart form's parts, in the order sent. */
    std::vector<std::string> PartNames() const
    {
        std::vector<std::string> names;
        const std::string key = "Content-Disposition: form-data; name=\"";
        for (size_t at = body.find(key); at != std::string::npos; at = body.find(key, at + 1))
        {
            const size_t start = at + key.size();
            names.push_back(body.substr(start, body.find('"', start) - start));
        }
        return names;
    }

private:
    const std::string* Find(const std::string& name) const
    {
        for (const auto& header : headers)
        {
            if (header.first.size() == name.size() &&
                std::equal(name.begin(), name.end(), header.first.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                return &header.second;
        }
        return nullptr;
    }
};

class LoopbackHttpServer
{
public:
    LoopbackHttpServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t size = sizeof(address);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(m_listener, 64) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        {
            std::abort();
        }
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackHttpServer() { Stop(); }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return m_port; }

    /** "http://127.0.0.1:<port>" followed by path (which starts with "/"). */
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

    /** A port on 127.0.0.1 on which nothing listens (bound, never listening, closed). */
    static int ClosedPort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
        ::close(fd);
        return ntohs(address.sin_port);
    }

    void SetReply(const std::string& path, const HttpReply& reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_replies[path] = reply;
    }

    std::vector<HttpRequest> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    /** Forgets the requests logged so far. */
    void ClearRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
    }

    size_t RequestCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.size();
    }

    /** Waits until count requests were logged; false after the deadline of every bounded wait. */
    bool WaitForRequests(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kWaitDeadline,
                                  [&] { return m_requests.size() >= count; });
    }

    /** Lets every held reply go, those waiting now and those asked for later. */
    void ReleaseHeldReplies()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_heldReleased = true;
        }
        m_changed.notify_all();
    }

    /**
     * Chunked replies to requests for the path whose client closed the
     * connection before their end (whether it did so while the body was
     * still being sent, or while the reply stalled).
     */
    size_t ClosedChunkedReplies(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_closedChunked.find(path);
        return found == m_closedChunked.end() ? 0 : found->second;
    }

    /** Bytes of chunked replies' bodies handed to the network for requests of the path, framing included. */
    size_t SentChunkedBytes(const std::string& path) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_sentChunked.find(path);
        return found == m_sentChunked.end() ? 0 : found->second;
    }

    /** Delayed or held replies that went out (a stop ends the others unsent). */
    size_t ReleasedDelayedReplyCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_releasedDelayed;
    }

    /** Stops accepting, ends the waits and joins every connection. */
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
            m_stopping = true;
        }
        m_changed.notify_all();
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        ::close(m_listener);
        std::vector<Connection> connections;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            connections.swap(m_connections);
        }
        for (Connection& connection : connections)
            connection.thread.join();
    }

private:
    void AcceptLoop()
    {
        for (;;)
        {
            const int fd = ::accept(m_listener, nullptr, nullptr);
            std::lock_guard<std::mutex> lock(m_mutex);
            if (fd < 0 || m_stopping)
            {
                if (fd >= 0)
                    ::close(fd);
                if (m_stopping)
                    return;
                continue;
            }
            timeval timeout = {5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
            JoinFinishedConnections();
            auto finished = std::make_shared<std::atomic<bool> >(false);
            m_connections.push_back(Connection{std::thread([this, fd, finished] {
                                                   Serve(fd);
                                                   ::close(fd);
                                                   finished->store(true);
                                               }),
                                               finished});
        }
    }

    // Joins the connections whose threads have served and closed their
    // socket, so that a long-running server holds only those still open.
    // Called with m_mutex held; a finished thread no longer takes it.
    void JoinFinishedConnections()
    {
        auto stillOpen = std::partition(m_connections.begin(), m_connections.end(),
                                        [](const Connection& c) { return !c.finished->load(); });
        for (auto it = stillOpen; it != m_connections.end(); ++it)
            it->thread.join();
        m_connections.erase(stillOpen, m_connections.end());
    }

    static bool SendAll(int fd, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    /**
     * Sends what it can of the bytes on a socket with a send time-out;
     * returns how many went (fewer when the peer went or stopped() holds).
     */
    template <typename Stopped>
    static size_t SendCounted(int fd, const std::string& bytes, Stopped stopped)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && !stopped())
                continue;
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        return sent;
    }

    // Reads until buffer holds at least size bytes; false when the peer stops.
    static bool Fill(int fd, std::string& buffer, size_t size)
    {
        char chunk[16384];
        while (buffer.size() < size)
        {
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        return true;
    }

    static bool FillUntil(int fd, std::string& buffer, const std::string& mark, size_t from, size_t& at)
    {
        char chunk[16384];
        while ((at = buffer.find(mark, from)) == std::string::npos)
        {
            if (buffer.size() > (1u << 20))
                return false;
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        return true;
    }

    static bool ReadChunked(int fd, std::string& buffer, size_t from, std::string& body)
    {
        size_t position = from;
        for (;;)
        {
            size_t end = 0;
            if (!FillUntil(fd, buffer, "\r\n", position, end))
                return false;
            const size_t size = std::strtoul(buffer.substr(position, end - position).c_str(), nullptr, 16);
            position = end + 2;
            if (!Fill(fd, buffer, position + size + 2))
                return false;
            body.append(buffer, position, size);
            position += size + 2;
            if (size == 0)
                return true;
        }
    }

    void Serve(int fd)
    {
        std::string buffer;
        size_t end = 0;
        if (!FillUntil(fd, buffer, "\r\n\r\n", 0, end))
            return;
        HttpRequest request;
        const std::string head = buffer.substr(0, end);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space1 = requestLine.find(' ');
        const size_t space2 = requestLine.find(' ', space1 + 1);
        request.method = requestLine.substr(0, space1);
        request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
        request.path = request.target.substr(0, request.target.find('?'));
        while (lineEnd != std::string::npos && lineEnd < head.size())
        {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            size_t valueStart = colon + 1;
            while (valueStart < line.size() && line[valueStart] == ' ')
                ++valueStart;
            request.headers.emplace_back(line.substr(0, colon), line.substr(valueStart));
        }
        if (request.Header("Expect") == "100-continue" && !SendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n"))
            return;
        const size_t bodyStart = end + 4;
        if (request.Header("Transfer-Encoding") == "chunked")
        {
            if (!ReadChunked(fd, buffer, bodyStart, request.body))
                return;
        }
        else if (request.Has("Content-Length"))
        {
            const size_t length = std::strtoul(request.Header("Content-Length").c_str(), nullptr, 10);
            if (!Fill(fd, buffer, bodyStart + length))
                return;
            request.body = buffer.substr(bodyStart, length);
        }

        HttpReply reply = HttpReply::Status(404, "not found");
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // A reply set for the whole target (query included) wins over the path's.
            auto found = m_replies.find(request.target);
            if (found == m_replies.end())
                found = m_replies.find(request.path);
            if (found != m_replies.end())
                reply = found->second;
            m_requests.push_back(request);
            m_changed.notify_all();
            if (reply.held)
                m_changed.wait(lock, [this] { return m_stopping || m_heldReleased; });
            else if (reply.delayMs > 0)
                m_changed.wait_for(lock, std::chrono::milliseconds(reply.delayMs), [this] { return m_stopping; });
            if (m_stopping)
                return;
            if (reply.delayMs > 0 || reply.held)
                ++m_releasedDelayed;
        }
        if (!reply.raw.empty())
        {
            SendInTwo(fd, reply.raw, reply.heldAfterBytes);
            return;
        }
        const bool unchanged = (!reply.etag.empty() && request.Header("If-None-Match") == reply.etag) ||
                               (!reply.lastModified.empty() && request.Header("If-Modified-Since") == reply.lastModified);
        const int status = unchanged ? 304 : reply.status;
        std::string out = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\n";
        if (!reply.etag.empty())
            out += "ETag: " + reply.etag + "\r\n";
        if (!reply.lastModified.empty())
            out += "Last-Modified: " + reply.lastModified + "\r\n";
        for (const auto& header : reply.headers)
            out += header.first + ": " + header.second + "\r\n";
        if (status != 304 && reply.chunkBytes > 0)
        {
            out += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
            const int sendBuffer = 64 * 1024;
            ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof(sendBuffer));
            // A send that waits on a client that reads nothing still sees the server stop.
            timeval sendWait = {0, 100 * 1000};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendWait, sizeof(sendWait));
            if (!SendAll(fd, out))
                return;
            for (size_t at = 0; at < reply.body.size(); at += reply.chunkBytes)
            {
                const size_t n = std::min(reply.chunkBytes, reply.body.size() - at);
                char size[32];
                std::snprintf(size, sizeof(size), "%zx\r\n", n);
                const std::string chunk = size + reply.body.substr(at, n) + "\r\n";
                const size_t sent = SendCounted(fd, chunk, [this] {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    return m_stopping;
                });
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_sentChunked[request.path] += sent;
                    if (sent < chunk.size())
                    {
                        ++m_closedChunked[request.path];
                        return;
                    }
                    if (m_stopping)
                        return;
                }
                if (reply.stallAfterBytes > 0 && at + n >= reply.stallAfterBytes)
                {
                    // Nothing more comes: only the client can end this reply.
                    while (true)
                    {
                        pollfd p{fd, POLLIN, 0};
                        if (::poll(&p, 1, 20) > 0)
                        {
                            char byte;
                            if (::recv(fd, &byte, 1, 0) <= 0)
                            {
                                std::lock_guard<std::mutex> lock(m_mutex);
                                ++m_closedChunked[request.path];
                                return;
                            }
                        }
                        std::lock_guard<std::mutex> lock(m_mutex);
                        if (m_stopping)
                            return;
                    }
                }
                if (reply.endless && at + n >= reply.body.size())
                    at = static_cast<size_t>(0) - reply.chunkBytes; // the next round starts at 0
            }
            SendAll(fd, "0\r\n\r\n");
            return;
        }
        if (status != 304)
            out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (status != 304)
            out += reply.body;
        SendInTwo(fd, out, reply.heldAfterBytes);
    }

    // Sends the bytes, those after the first `heldAfter` (when above 0) only
    // once the held replies are let go.
    void SendInTwo(int fd, const std::string& bytes, size_t heldAfter)
    {
        if (heldAfter == 0 || heldAfter >= bytes.size())
        {
            SendAll(fd, bytes);
            return;
        }
        if (!SendAll(fd, bytes.substr(0, heldAfter)))
            return;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || m_heldReleased; });
            if (m_stopping)
                return;
        }
        SendAll(fd, bytes.substr(heldAfter));
    }

    static const char* Reason(int status)
    {
        switch (status)
        {
        case 200:
            return "OK";
        case 304:
            return "Not Modified";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stopping = false;
    bool m_heldReleased = false;
    size_t m_releasedDelayed = 0;
    std::map<std::string, size_t> m_closedChunked;
    std::map<std::string, size_t> m_sentChunked;
    std::map<std::string, HttpReply> m_replies;
    std::vector<HttpRequest> m_requests;
    struct Connection
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool> > finished;
    };
    std::vector<Connection> m_connections;
};

} // namespace testsupport

#endif
