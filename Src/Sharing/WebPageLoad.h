#ifndef WEBPAGELOAD_H
#define WEBPAGELOAD_H

#include <pf/WebView.h>

#include <Sharing/HttpOperation.h>

#include <memory>
#include <string>

/**
 * The web views' page fetch over the network core's HttpOperation, on a
 * thread of its own: a plain GET without extra headers, http and https
 * only, at most MaxRedirects redirects (to http and https), a body of at
 * most MaxPageSize bytes and a whole-transfer time-out of TimeoutSeconds.
 * Only status 200 (or 304) counts as an arrived page. Destroying the loader
 * cancels the transfer and waits for its thread.
 */
class HttpWebPageLoader : public pf::WebPageLoader, private HttpOperationListener
{
public:
    enum : size_t
    {
        MaxPageSize = 1u << 20
    };
    static constexpr long MaxRedirects = 3;
    static constexpr unsigned TimeoutSeconds = 20;

    HttpWebPageLoader();
    ~HttpWebPageLoader() override;

    void start(const std::string& address, Done done) override;

    /** Makes the web views fetch through this loader. */
    static void Install();

private:
    void HttpOperationComplete(long code, const lang::String& headers, const lang::Array<unsigned char>& body) override;
    void HttpOperationFailed(long code) override;

    lang::Ptr<HttpOperation> m_http;
    Done m_done;
};

#endif
