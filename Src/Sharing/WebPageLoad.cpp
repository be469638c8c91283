/*
 * Adapts the network core's HttpOperation to the web views' page-loader interface. Install
 * registers a factory that makes a new HttpWebPageLoader on each call. start sets the operation's
 * address and limits and starts it. The operation's listener callbacks pass the outcome to the
 * stored Done as (arrived, body).
 */
#include <Sharing/WebPageLoad.h>

namespace
{

std::unique_ptr<pf::WebPageLoader> makeLoader()
{
    return std::unique_ptr<pf::WebPageLoader>(new HttpWebPageLoader);
}

} // namespace

HttpWebPageLoader::HttpWebPageLoader() : m_http(new HttpOperation)
{
    // The operation calls back into this loader, so the destructor cancels it before the loader
    // goes away.
    m_http->SetListener(this);
}

HttpWebPageLoader::~HttpWebPageLoader()
{
    // Aborts a running transfer and joins its thread: no listener runs after.
    m_http->Cancel();
    m_http.reset();
}

void HttpWebPageLoader::start(const std::string& address, Done done)
{
    // Stored before Start, so a callback from the transfer thread finds it set.
    m_done = std::move(done);
    m_http->SetUrl(lang::String(address.data(), static_cast<unsigned>(address.size())));
    m_http->SetTimeout(TimeoutSeconds);
    m_http->SetMaxBodySize(MaxPageSize);
    m_http->SetMaxRedirects(MaxRedirects);
    try
    {
        // If starting throws, done is called at once on this thread with false.
        m_http->Start(true);
    }
    catch (...)
    {
        // No thread: the page cannot arrive.
        m_done(false, std::string());
    }
}

void HttpWebPageLoader::HttpOperationComplete(long, const lang::String&, const lang::Array<unsigned char>& body)
{
    // Code and headers are not looked at here; the body's bytes are copied into the string
    // unchanged.
    m_done(true, std::string(reinterpret_cast<const char*>(body.data()), static_cast<size_t>(body.size())));
}

void HttpWebPageLoader::HttpOperationFailed(long)
{
    m_done(false, std::string());
}

void HttpWebPageLoader::Install()
{
    pf::WebView::setPageLoaderFactory(makeLoader);
}
