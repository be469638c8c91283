#ifndef ZO_WEBKIT_PAGEPROXY_H
#define ZO_WEBKIT_PAGEPROXY_H

// A page's own HTTP proxy on the loopback interface. Everything the page
// fetches from the network (its document, pictures, style sheets, scripts;
// plain http, and https through a tunnel) comes through it and is counted
// as it arrives, so a cap ends a transfer where it is passed, whatever the
// page's process is busy with: the proxy closes the server's connection
// itself and resets the engine's, so the engine sees a failed transfer,
// never a short one that looks whole.
//
// A load has two caps. Each document of the load (an address the page was
// let navigate to since the load began: the page, its redirects, its
// frames) may bring at most the document cap of body bytes; and everything
// the load brings together, documents included, at most the document cap
// plus the resource cap. Past either, every connection of the page closes,
// and until the next load begins every byte that still comes ends its
// connection at once. Over https the proxy sees only a tunnel's bytes: they
// count towards the load's whole, not as a document's.
//
// Plain http requests go to their server one to a connection, with
// "Connection: close" both ways, so no request of the page ever travels on
// a connection opened for another host.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace zowebkit
{

struct ProxyState;

class PageProxy
{
public:
    enum Exceeded
    {
        WITHIN_CAPS = 0,
        DOCUMENT_CAP = 1,
        RESOURCE_CAP = 2
    };
    /**
     * Told on a proxy thread, once per load, when a cap is passed: which,
     * the bytes counted against it, and the load's number (see load()).
     */
    typedef std::function<void(Exceeded, uint64_t bytes, unsigned load)> ExceededHandler;

    PageProxy(uint64_t documentCap, uint64_t resourceCap);
    /** Closes every connection; a connection's thread still resolving a name ends on its own. */
    ~PageProxy();

    PageProxy(const PageProxy&) = delete;
    PageProxy& operator=(const PageProxy&) = delete;

    /** Who is told of a passed cap (none at first). */
    void setHandler(ExceededHandler handler);

    /** The port on 127.0.0.1; 0 when the proxy could not start. */
    int port() const { return m_port; }

    /** A new load of the address: its counts begin at zero. Returns the load's number. */
    unsigned beginLoad(const std::string& address);
    /** One more document of the current load (a redirect's target, a frame's page). */
    void addDocument(const std::string& address);
    /** The current load's number. */
    unsigned load() const;
    /** Which cap the current load passed, if any, and the bytes counted against it. */
    Exceeded exceeded(uint64_t* bytes = nullptr) const;

private:
    std::shared_ptr<ProxyState> m_state;
    std::thread m_acceptor;
    int m_listener = -1;
    int m_port = 0;
};

} // namespace zowebkit

#endif
