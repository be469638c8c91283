/*
 * Runs a loopback HTTP proxy for one page. An accept thread hands each engine connection to a
 * detached thread, which parses one request head and then either opens a CONNECT tunnel or
 * forwards a single plain http request with "Connection: close", relaying the server's reply back.
 * Every byte from a server goes through count(), which takes the shared ProxyState mutex, adds the
 * byte to the load's total and, for addresses listed as the load's documents, to that document's
 * body bytes. count() calls cut() once a cap is passed, and cut() shuts down every socket
 * registered in the sockets map, so sockets must enter and leave that map under the same lock.
 * beginLoad() on the owner's thread resets the counts and the document list that connections
 * consult.
 */
#include "PageProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace zowebkit
{

// Shared through shared_ptr by the PageProxy, its accept thread and every connection thread, so it
// outlives the proxy while detached threads still run; every field is touched only with mutex
// held.
struct ProxyState
{
    std::mutex mutex;
    // Body bytes allowed per document; the load's whole may reach documentCap plus resourceCap.
    uint64_t documentCap = 0;
    uint64_t resourceCap = 0;
    PageProxy::ExceededHandler handler;
    // Set only by the destructor; after it no connection is accepted or opened, and count() ends
    // every transfer.
    bool stopping = false;
    // The current load's number, raised by each beginLoad(); passed to the handler so notices
    // about an older load can be told apart.
    unsigned load = 0;
    // Addresses, without fragment, whose replies count as documents; at most 64, the first being
    // the load's own address.
    std::vector<std::string> documents;
    // Every byte received from servers since the load began, reply heads and tunnel bytes
    // included.
    uint64_t total = 0;
    // Set by the first cut of a load and kept until beginLoad(); while set, no server connection
    // opens and every counted byte ends its connection.
    PageProxy::Exceeded exceeded = PageProxy::WITHIN_CAPS;
    uint64_t exceededBytes = 0;
    /** Every open socket of the proxy's connections: true for the engine's side. */
    std::map<int, bool> sockets;
    // Live Connection objects: raised on accept, lowered in the Connection destructor, bounded by
    // MaxConnections.
    int connections = 0;
};

namespace
{

// What one connection may hold before the proxy gives up on it.
const size_t MaxHead = 64 * 1024;
const size_t ReadSize = 64 * 1024;
// Engine connections held at once; one more is closed at accept without a reply.
const int MaxConnections = 64;
// The receive buffer of a server's connection: fixed, so that what a server
// can send past a cap before the close is small.
const int ServerReceiveBuffer = 128 * 1024;
// How long connectWithin() waits on one address of a server before the next is tried.
const int ConnectTimeoutMs = 30 * 1000;
// How long any single wait for bytes, in readHead(), forward() or relay(), may last before the
// connection ends.
const int IdleTimeoutMs = 120 * 1000;

/** Counts the payload of a chunked body as it passes (the chunks' framing is not the document's). */
class ChunkCounter
{
public:
    // Returns the payload bytes in p[0..n). State carries across calls, so a size line or chunk
    // split between reads is handled. Example: feeding "1a" CRLF, then 30 bytes, yields 0 and then
    // 26; the rest goes to the chunk's closing CRLF and the next size line.
    uint64_t feed(const char* p, size_t n)
    {
        uint64_t data = 0;
        for (size_t i = 0; i < n;)
        {
            switch (m_state)
            {
            // Hex digits build m_size; a CR is skipped and an LF ends the line. Any other byte,
            // such as an extension's ';', switches to EXTENSION, which skips to the LF.
            case SIZE:
            {
                const char c = p[i++];
                if (std::isxdigit(static_cast<unsigned char>(c)))
                {
                    const int v = std::isdigit(static_cast<unsigned char>(c))
                                      ? c - '0'
                                      : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
                    // Clamping at 2^48 keeps m_size * 16 from overflowing on a long run of hex
                    // digits; a larger size is taken as 2^48.
                    m_size = std::min<uint64_t>(m_size * 16 + static_cast<uint64_t>(v), uint64_t(1) << 48);
                }
                else if (c == '\n')
                    endOfSizeLine();
                else if (c != '\r')
                    m_state = EXTENSION;
                break;
            }
            case EXTENSION:
                if (p[i++] == '\n')
                    endOfSizeLine();
                break;
            case DATA:
            {
                // Takes as much of the remaining chunk as this call holds; the rest waits for the
                // next feed().
                const uint64_t take = std::min<uint64_t>(m_left, n - i);
                data += take;
                m_left -= take;
                i += static_cast<size_t>(take);
                if (m_left == 0)
                    m_state = DATA_END;
                break;
            }
            // Skips the CRLF after a chunk's data up to its LF, then reads the next size line from
            // zero.
            case DATA_END:
                if (p[i++] == '\n')
                {
                    m_state = SIZE;
                    m_size = 0;
                }
                break;
            // After the zero-size chunk, trailers and anything else are not counted.
            case DONE:
                i = n;
                break;
            }
        }
        return data;
    }

private:
    // A zero size marks the last chunk; any other size starts that many data bytes.
    void endOfSizeLine()
    {
        if (m_size == 0)
            m_state = DONE;
        else
        {
            m_left = m_size;
            m_state = DATA;
        }
    }

    enum State
    {
        SIZE,
        EXTENSION,
        DATA,
        DATA_END,
        DONE
    } m_state = SIZE;
    uint64_t m_size = 0;
    uint64_t m_left = 0;
};

// Sends every byte or fails. It retries on EINTR and after partial sends, and a return of zero
// counts as failure. MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE.
bool sendAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool sendAll(int fd, const std::string& text)
{
    return sendAll(fd, text.data(), text.size());
}

// ASCII case-insensitive equality with a literal, the way header names compare.
bool sameName(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

/** An address as the proxy compares it: without its fragment. */
std::string withoutFragment(const std::string& address)
{
    // With no '#', find returns npos and substr keeps the whole address.
    return address.substr(0, address.find('#'));
}

struct Header
{
    std::string name;
    std::string value;
};

/** Splits a head (without its closing empty line) into its first line and its headers. */
bool parseHead(const std::string& head, std::string& first, std::vector<Header>& headers)
{
    // Example: a head "GET / HTTP/1.1", CRLF, "Host:  a" gives that first line and one header,
    // Host with value "a". Leading spaces and tabs of a value are dropped, trailing ones kept, and
    // empty lines are skipped.
    size_t end = head.find("\r\n");
    first = head.substr(0, end);
    while (end != std::string::npos)
    {
        const size_t start = end + 2;
        end = head.find("\r\n", start);
        const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.empty())
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || line[0] == ' ' || line[0] == '\t')
            return false; // no folded lines, no lines without a name
        size_t value = colon + 1;
        while (value < line.size() && (line[value] == ' ' || line[value] == '\t'))
            ++value;
        headers.push_back({line.substr(0, colon), line.substr(value)});
    }
    return true;
}

/** Headers that belong to one hop, never passed on. */
bool hopByHop(const std::string& name)
{
    return sameName(name, "Connection") || sameName(name, "Keep-Alive") || sameName(name, "Proxy-Connection") ||
           sameName(name, "Proxy-Authorization") || sameName(name, "Proxy-Authenticate") || sameName(name, "TE") ||
           sameName(name, "Trailer") || sameName(name, "Upgrade");
}

/** Splits "host:port" or "[v6]:port"; the port is the default when absent. */
bool splitAuthority(const std::string& authority, std::string& host, std::string& port, const char* defaultPort)
{
    // Userinfo is refused outright. Examples: [::1]:8080 gives host ::1 and port 8080; example.com
    // with default 80 gives port 80. With a null default, as for CONNECT, a written port is
    // required.
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    size_t portAt = std::string::npos;
    if (authority[0] == '[')
    {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size())
        {
            if (authority[close + 1] != ':')
                return false;
            portAt = close + 2;
        }
    }
    else
    {
        // rfind takes the last colon, so an unbracketed address with several colons splits at its
        // last one, and its tail must still pass as a port.
        const size_t colon = authority.rfind(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portAt = colon + 1;
    }
    port = portAt == std::string::npos ? std::string(defaultPort ? defaultPort : "") : authority.substr(portAt);
    // The port must be one to five digits with a value from 1 to 65535; 0 and 99999 are both
    // refused.
    if (host.empty() || port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    const long number = std::strtol(port.c_str(), nullptr, 10);
    return number > 0 && number < 65536;
}

class Connection
{
public:
    // The accept loop has already counted this connection and registered client in the sockets
    // map; the destructor undoes both.
    Connection(std::shared_ptr<ProxyState> state, int client) : m_state(std::move(state)), m_client(client) {}

    // The sockets leave the map under the lock before they are closed, so a concurrent cut() never
    // acts on a descriptor number the system may already have reused.
    ~Connection()
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            m_state->sockets.erase(m_client);
            if (m_server >= 0)
                m_state->sockets.erase(m_server);
            --m_state->connections;
        }
        if (m_server >= 0)
            ::close(m_server);
        ::close(m_client);
    }

    // Handles exactly one request per engine connection, then the connection closes, so no second
    // request reaches a server on it.
    void serve()
    {
        std::string buffer;
        size_t headEnd = 0;
        if (!readHead(m_client, buffer, headEnd))
            return;
        std::string first;
        std::vector<Header> headers;
        if (!parseHead(buffer.substr(0, headEnd), first, headers))
        {
            refuse("400 Bad Request");
            return;
        }
        // The request line needs at least two spaces; the text after the second, the version, is
        // not checked.
        const size_t space1 = first.find(' ');
        const size_t space2 = space1 == std::string::npos ? std::string::npos : first.find(' ', space1 + 1);
        if (space2 == std::string::npos)
        {
            refuse("400 Bad Request");
            return;
        }
        const std::string method = first.substr(0, space1);
        const std::string target = first.substr(space1 + 1, space2 - space1 - 1);
        // Bytes the engine sent past the head: early tunnel bytes, or the start of a request body.
        std::string rest = buffer.substr(headEnd + 4);
        if (method == "CONNECT")
        {
            tunnel(target, rest);
            return;
        }
        forward(method, target, headers, rest);
    }

private:
    /** Reads until the end of a head; false when the peer goes, takes too long or sends too much. */
    bool readHead(int fd, std::string& buffer, size_t& headEnd)
    {
        // buffer is checked against MaxHead before each read, so a head may grow to MaxHead plus
        // one read before the connection ends.
        char chunk[16384];
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
        {
            if (buffer.size() > MaxHead || !waitReadable(fd))
                return false;
            const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        return true;
    }

    static bool waitReadable(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        int r;
        do
            r = ::poll(&p, 1, IdleTimeoutMs);
        while (r < 0 && errno == EINTR);
        // A timeout (0) and a poll error both count as failure.
        return r > 0;
    }

    void refuse(const char* status)
    {
        // A failed send is ignored, since the connection ends either way.
        sendAll(m_client, std::string("HTTP/1.1 ") + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    }

    /** Opens the server's connection; false (and a refusal sent) when it cannot. */
    bool connectServer(const std::string& host, const std::string& port)
    {
        addrinfo hints = {};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        // Each address getaddrinfo returns is tried in order; every failure path ends in a 502 to
        // the engine.
        if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        {
            refuse("502 Bad Gateway");
            return false;
        }
        for (addrinfo* a = found; a; a = a->ai_next)
        {
            const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                continue;
            ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ServerReceiveBuffer, sizeof(ServerReceiveBuffer));
            {
                std::lock_guard<std::mutex> lock(m_state->mutex);
                // After a cap no connection opens until the next load.
                if (m_state->stopping || m_state->exceeded != PageProxy::WITHIN_CAPS)
                {
                    ::close(fd);
                    // Leaves the loop for the 502 below; the socket was never registered.
                    break;
                }
                // Registered before connecting, under the same lock that checked the caps, so any
                // cut from now on shuts this socket down too.
                m_state->sockets[fd] = false;
                // m_server also tells the destructor to unregister and close this socket.
                m_server = fd;
            }
            if (connectWithin(fd, a->ai_addr, a->ai_addrlen))
            {
                ::freeaddrinfo(found);
                return true;
            }
            {
                // A failed address is unregistered before its close, for the same reason as in the
                // destructor.
                std::lock_guard<std::mutex> lock(m_state->mutex);
                m_state->sockets.erase(fd);
                m_server = -1;
            }
            ::close(fd);
        }
        ::freeaddrinfo(found);
        refuse("502 Bad Gateway");
        return false;
    }

    static bool connectWithin(int fd, const sockaddr* address, socklen_t size)
    {
        // The connect is bounded by ConnectTimeoutMs. On EINPROGRESS, poll waits for writability
        // and SO_ERROR tells whether it succeeded; a timeout, a poll error or any other connect
        // error gives false. The flags are restored either way, so later sends and reads block.
        const int flags = ::fcntl(fd, F_GETFL, 0);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int r = ::connect(fd, address, size);
        if (r != 0 && errno == EINPROGRESS)
        {
            pollfd p{fd, POLLOUT, 0};
            do
                r = ::poll(&p, 1, ConnectTimeoutMs);
            while (r < 0 && errno == EINTR);
            int error = 0;
            socklen_t length = sizeof(error);
            r = r > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0 ? 0 : -1;
        }
        ::fcntl(fd, F_SETFL, flags);
        return r == 0;
    }

    void tunnel(const std::string& target, const std::string& early)
    {
        std::string host, port;
        // Bytes the engine sent after a CONNECT head, before the 200 reply, are refused rather
        // than relayed.
        if (!early.empty() || !splitAuthority(target, host, port, nullptr))
        {
            refuse("400 Bad Request");
            return;
        }
        // connectServer() has already sent the refusal when it fails.
        if (!connectServer(host, port))
            return;
        if (!sendAll(m_client, "HTTP/1.1 200 Connection established\r\n\r\n"))
            return;
        // A tunnel's bytes count only towards the load's whole, because m_document stays false
        // here.
        relay(true);
    }

    void forward(const std::string& method, const std::string& target, const std::vector<Header>& headers,
                 std::string& body)
    {
        // Only absolute http addresses: "http://authority/path?query".
        if (lower(target.substr(0, 7)) != "http://")
        {
            refuse("400 Bad Request");
            return;
        }
        const size_t pathAt = target.find_first_of("/?", 7);
        const std::string authority = target.substr(7, pathAt == std::string::npos ? std::string::npos : pathAt - 7);
        std::string path = pathAt == std::string::npos ? "/" : target.substr(pathAt);
        if (path[0] == '?')
            path = "/" + path;
        std::string host, port;
        if (!splitAuthority(authority, host, port, "80"))
        {
            refuse("400 Bad Request");
            return;
        }
        uint64_t bodyLength = 0;
        // The request is rebuilt in origin form, path only, since the server is reached directly.
        std::string out = method + " " + path + " HTTP/1.1\r\n";
        for (const Header& h : headers)
        {
            if (sameName(h.name, "Transfer-Encoding"))
            {
                refuse("411 Length Required"); // a body the proxy cannot see the end of
                return;
            }
            // With several Content-Length headers the last one counts; a value that does not parse
            // gives 0.
            if (sameName(h.name, "Content-Length"))
                bodyLength = std::strtoull(h.value.c_str(), nullptr, 10);
            if (!hopByHop(h.name))
                out += h.name + ": " + h.value + "\r\n";
        }
        // Every forwarded request asks the server to close after its reply, matching one request
        // per connection.
        out += "Connection: close\r\n\r\n";
        // Bytes already read past the head must belong to this body; more means the engine sent
        // another request behind it.
        if (body.size() > bodyLength)
        {
            refuse("400 Bad Request"); // a second request behind the first
            return;
        }
        {
            // Whether this reply counts as a document is decided once, from the list as it stands
            // when the request arrives.
            std::lock_guard<std::mutex> lock(m_state->mutex);
            const std::string address = withoutFragment(target);
            m_document = std::find(m_state->documents.begin(), m_state->documents.end(), address) !=
                         m_state->documents.end();
        }
        if (!connectServer(host, port) || !sendAll(m_server, out) || !sendAll(m_server, body))
            return;
        // Streams the rest of the body, at most the declared length and one buffer at a time,
        // before any reply is read.
        uint64_t left = bodyLength - body.size();
        char chunk[16384];
        while (left > 0)
        {
            if (!waitReadable(m_client))
                return;
            const ssize_t n = ::recv(m_client, chunk, static_cast<size_t>(std::min<uint64_t>(left, sizeof(chunk))), 0);
            if (n <= 0 || !sendAll(m_server, chunk, static_cast<size_t>(n)))
                return;
            left -= static_cast<uint64_t>(n);
        }
        relay(false);
    }

    /**
     * Passes the server's bytes to the engine, counting them, until either
     * side ends. In a tunnel the engine's bytes pass too; after a request,
     * anything more from the engine ends the connection.
     */
    void relay(bool tunnel)
    {
        std::vector<char> chunk(ReadSize);
        std::string head; // the server's reply head, until it is whole
        bool inBody = tunnel;
        bool chunked = false;
        ChunkCounter chunks;
        uint64_t documentBytes = 0;
        for (;;)
        {
            // Both sides are watched at once; a quiet spell of IdleTimeoutMs or a poll error ends
            // the connection.
            pollfd p[2] = {{m_server, POLLIN, 0}, {m_client, POLLIN, 0}};
            int r;
            do
                r = ::poll(p, 2, IdleTimeoutMs);
            while (r < 0 && errno == EINTR);
            if (r <= 0)
                return;
            // In a tunnel the engine's bytes go on to the server. Outside one, any data from the
            // engine ends the connection, and a close from the engine ends it in both cases.
            if (p[1].revents)
            {
                const ssize_t n = ::recv(m_client, chunk.data(), chunk.size(), 0);
                if (n <= 0 || !tunnel || !sendAll(m_server, chunk.data(), static_cast<size_t>(n)))
                    return;
            }
            if (!p[0].revents)
                continue;
            const ssize_t n = ::recv(m_server, chunk.data(), chunk.size(), 0);
            if (n <= 0)
                return;
            // Counted before it is passed on, so the read that crosses a cap is never sent to the
            // engine.
            if (!count(static_cast<uint64_t>(n), 0))
                return;
            if (inBody)
            {
                if (m_document)
                {
                    // Only body bytes count as the document's, and for a chunked body only its
                    // payload, through chunks.
                    documentBytes += chunked ? chunks.feed(chunk.data(), static_cast<size_t>(n)) : static_cast<uint64_t>(n);
                    if (!count(0, documentBytes))
                        return;
                }
                if (!sendAll(m_client, chunk.data(), static_cast<size_t>(n)))
                    return;
                continue;
            }
            // Reply head bytes were added to the total above but never count as the document's.
            head.append(chunk.data(), static_cast<size_t>(n));
            // Interim replies (1xx) pass as they are; the final one leaves with "Connection: close".
            for (;;)
            {
                const size_t end = head.find("\r\n\r\n");
                if (end == std::string::npos)
                {
                    if (head.size() > MaxHead)
                        return;
                    break;
                }
                std::string first;
                std::vector<Header> headers;
                if (!parseHead(head.substr(0, end), first, headers) || first.compare(0, 5, "HTTP/") != 0)
                    return;
                const size_t space = first.find(' ');
                // A status starting with 1 marks an interim reply. It is forwarded with all its
                // headers and no Connection: close.
                const bool interim = space != std::string::npos && first.compare(space + 1, 1, "1") == 0;
                std::string out = first + "\r\n";
                for (const Header& h : headers)
                {
                    // Transfer-Encoding passes on unchanged; chunked only switches the document
                    // count to payload bytes.
                    if (sameName(h.name, "Transfer-Encoding") && lower(h.value).find("chunked") != std::string::npos)
                        chunked = true;
                    if (!hopByHop(h.name) || interim)
                        out += h.name + ": " + h.value + "\r\n";
                }
                if (!interim)
                    out += "Connection: close\r\n";
                out += "\r\n";
                // Bytes behind the head are either the next reply head, after an interim one, or
                // the start of the body.
                const std::string after = head.substr(end + 4);
                head.clear();
                if (!sendAll(m_client, out))
                    return;
                if (interim)
                {
                    // The next head is parsed afresh, so a chunked flag seen on an interim reply
                    // does not carry over.
                    chunked = false;
                    head = after;
                    continue;
                }
                inBody = true;
                if (m_document && !after.empty())
                {
                    documentBytes += chunked ? chunks.feed(after.data(), after.size()) : after.size();
                    if (!count(0, documentBytes))
                        return;
                }
                if (!after.empty() && !sendAll(m_client, after))
                    return;
                break;
            }
        }
    }

    /** Adds bytes to the load's whole and checks the caps; false when the connection must end. */
    bool count(uint64_t received, uint64_t documentBytes)
    {
        // Called once per server read with its size, and again with a document's running body
        // count. Other connections add to the same total, so both checks happen under the lock.
        std::lock_guard<std::mutex> lock(m_state->mutex);
        ProxyState& s = *m_state;
        if (s.stopping)
            return false;
        // Bytes are added even after a cut, so the total keeps growing until the next load.
        s.total += received;
        if (s.exceeded != PageProxy::WITHIN_CAPS)
            return false; // the load is over its cap: whatever still comes ends here
        // Example: with documentCap 1000 and resourceCap 500, a document at 1001 body bytes cuts
        // with DOCUMENT_CAP; otherwise a load total of 1501 cuts with RESOURCE_CAP. The document
        // check comes first.
        if (documentBytes > s.documentCap)
            cut(s, PageProxy::DOCUMENT_CAP, documentBytes);
        else if (s.total > s.documentCap + s.resourceCap)
            cut(s, PageProxy::RESOURCE_CAP, s.total);
        return s.exceeded == PageProxy::WITHIN_CAPS;
    }

public:
    /**
     * Ends every connection (the state's lock held): the servers' at once;
     * the engine's are reset when their threads close them, so that no
     * transfer looks finished.
     */
    static void cut(ProxyState& s, PageProxy::Exceeded why, uint64_t bytes)
    {
        // WITHIN_CAPS, as the destructor passes it, shuts the sockets down without recording a cut
        // or calling the handler.
        if (why != PageProxy::WITHIN_CAPS)
        {
            s.exceeded = why;
            s.exceededBytes = bytes;
            // The handler runs on a connection thread with the state's lock held, so calling back
            // into the proxy's methods, which take the same lock, would deadlock.
            if (s.handler)
                s.handler(why, bytes, s.load);
        }
        // Sockets are shut down, not closed: each owning thread still closes its own, so every
        // descriptor in the map stays valid. A server's socket is shut both ways at once.
        for (const auto& socket : s.sockets)
        {
            if (socket.second)
            {
                // Linger on with zero time makes the later close send a reset instead of an
                // orderly end, so the engine sees a failed transfer; SHUT_RD wakes the thread
                // waiting on it now.
                const linger reset = {1, 0};
                ::setsockopt(socket.first, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
                ::shutdown(socket.first, SHUT_RD);
            }
            else
                ::shutdown(socket.first, SHUT_RDWR);
        }
    }

private:
    // Keeps the shared state alive for as long as this detached thread runs.
    std::shared_ptr<ProxyState> m_state;
    int m_client;
    int m_server = -1;
    // Whether the current reply's body counts against the document cap; only forward() sets it.
    bool m_document = false;
};

// Runs on the acceptor thread until stopping is seen, or until accept fails with an error other
// than EINTR or ECONNABORTED, as the destructor's shutdown of the listener causes.
void acceptLoop(std::shared_ptr<ProxyState> state, int listener)
{
    for (;;)
    {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 && (errno == EINTR || errno == ECONNABORTED))
            continue;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (fd < 0 || state->stopping)
            {
                if (fd >= 0)
                    ::close(fd);
                return;
            }
            // Past the limit the connection is closed unserved, so the engine sees it fail.
            if (state->connections >= MaxConnections)
            {
                ::close(fd);
                continue;
            }
            ++state->connections;
            // Counted and registered under the lock before the thread starts, so any cut from then
            // on reaches this socket.
            state->sockets[fd] = true;
        }
        // Detached: a thread that waits for a name's address cannot be
        // stopped; it holds the state and ends on its own.
        std::thread([state, fd] { Connection(state, fd).serve(); }).detach();
    }
}

} // namespace

PageProxy::PageProxy(uint64_t documentCap, uint64_t resourceCap) : m_state(std::make_shared<ProxyState>())
{
    m_state->documentCap = documentCap;
    m_state->resourceCap = resourceCap;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    {
        if (listener >= 0)
            ::close(listener);
        return;
    }
    m_port = ntohs(address.sin_port);
    m_listener = listener;
    m_acceptor = std::thread(acceptLoop, m_state, listener);
}

// Marks the state stopping and clears the handler under the lock, so no notice follows; the cut
// with WITHIN_CAPS shuts every live socket down. Connection threads may outlive the proxy, still
// holding the shared state.
PageProxy::~PageProxy()
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
        m_state->handler = nullptr;
        Connection::cut(*m_state, WITHIN_CAPS, 0);
    }
    // Shutting the listener down makes the blocked accept fail, which ends acceptLoop so that join
    // returns.
    if (m_listener >= 0)
    {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        ::close(m_listener);
    }
}

void PageProxy::setHandler(ExceededHandler handler)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->handler = std::move(handler);
}

// Resets the total and any cut and makes the address the only document. Connections of an earlier
// load still running now count towards this one.
unsigned PageProxy::beginLoad(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    ++m_state->load;
    m_state->total = 0;
    m_state->exceeded = WITHIN_CAPS;
    m_state->exceededBytes = 0;
    m_state->documents.assign(1, withoutFragment(address));
    return m_state->load;
}

// An address already listed, compared without fragment, is not added twice.
void PageProxy::addDocument(const std::string& address)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    const std::string document = withoutFragment(address);
    // Past that many, a page's further frames count only towards the load's whole.
    if (m_state->documents.size() < 64 &&
        std::find(m_state->documents.begin(), m_state->documents.end(), document) == m_state->documents.end())
        m_state->documents.push_back(document);
}

unsigned PageProxy::load() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->load;
}

// bytes may be null; the value is the one recorded at the cut and stays until the next
// beginLoad().
PageProxy::Exceeded PageProxy::exceeded(uint64_t* bytes) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (bytes)
        *bytes = m_state->exceededBytes;
    return m_state->exceeded;
}

} // namespace zowebkit
