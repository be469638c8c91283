/*
 * Runs one HTTP request through libcurl. The setters store the request under m_lock. ThreadFunc
 * copies those settings into locals, builds an easy handle whose header and body callbacks write
 * into Sink records, adds an optional MIME form, and drives the handle through a private multi
 * handle in Perform, so that Cancel can wake the wait. The result goes to the listener unless the
 * run was cancelled, then Reset clears the settings. m_state is shared by three calls: Start sets
 * it to running, Cancel to cancelled, and the end of ThreadFunc back to idle.
 */
#include <Sharing/HttpOperation.h>

#include <Sharing/HttpUtils.h>

#include <curl/curl.h>

#include <cstring>

namespace
{

// Where the transfer's body or header bytes go, with the limit of one run.
struct Sink
{
    // Exactly one of bytes and text is set: the body sink appends to a byte array, the header sink
    // to a string.
    lang::Array<unsigned char>* bytes;
    lang::String* text;
    // limit caps received, which is the total of all callbacks of one run.
    size_t limit;
    size_t received;
};

// Returning less than offered makes libcurl fail the transfer.
size_t writeToSink(char* data, size_t size, size_t count, void* target)
{
    Sink* sink = static_cast<Sink*>(target);
    const size_t n = size * count;
    // Subtracting instead of adding cannot overflow, and received never exceeds limit, so the
    // difference never wraps. Example: limit 10, received 8 and n 4 gives 4 > 2, so 0 is returned,
    // nothing is appended and the transfer fails.
    if (n > sink->limit - sink->received)
        return 0;
    sink->received += n;
    if (sink->bytes)
    {
        // Grows the array by n and copies after the old end; the n > 0 test skips memcpy for an
        // empty chunk.
        const int old = sink->bytes->size();
        sink->bytes->resize(old + static_cast<int>(n));
        if (n > 0)
            std::memcpy(sink->bytes->data() + old, data, n);
    }
    else
    {
        sink->text->append(data, static_cast<unsigned>(n));
    }
    return n;
}

// Whether the reply's header section was closed by its empty line: a reply
// cut off inside its headers (a bare status line) is no answer.
bool HeaderSectionEnded(const lang::String& headers)
{
    // Accepts both CRLF and bare LF line ends, and looks only at the end of the whole accumulated
    // header text.
    return headers.endsWith("\n\r\n") || headers.endsWith("\n\n");
}

// A nonzero return makes libcurl abort the transfer; the byte counts are ignored.
int progress(void* operation, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<HttpOperation*>(operation)->IsCancelled() ? 1 : 0;
}

} // namespace

// m_responseCode -1 means no transfer yet; GlobalInit sets up libcurl before any handle of this
// object exists.
HttpOperation::HttpOperation()
    : m_timeout(0), m_responseCode(-1), m_externalBody(nullptr), m_maxBody(MaxBodySize), m_maxRedirects(0),
      m_state(STATE_IDLE), m_multi(nullptr), m_runningThreads(0), m_listener(nullptr), m_cancelFlag(nullptr)
{
    HttpUtils::GlobalInit();
}

HttpOperation::~HttpOperation()
{
    // Cancel aborts and joins a running asynchronous run, but it returns early when idle, so a
    // finished run's thread can still sit in m_thread and is released below.
    Cancel();
    Reset();
    lang::Ptr<lang::Thread> thread;
    {
        lang::MutexLock lock(m_lock);
        thread = m_thread;
        m_thread.reset();
    }
    thread.reset(); // waits for a thread still winding down
}

void HttpOperation::SetUrl(const lang::String& url)
{
    lang::MutexLock lock(m_lock);
    m_url = url;
}

void HttpOperation::SetUserAgent(const lang::String& agent)
{
    lang::MutexLock lock(m_lock);
    m_userAgent = agent;
}

void HttpOperation::SetTimeout(unsigned seconds)
{
    lang::MutexLock lock(m_lock);
    m_timeout = seconds;
}

void HttpOperation::SetMaxBodySize(size_t bytes)
{
    lang::MutexLock lock(m_lock);
    m_maxBody = bytes;
}

void HttpOperation::SetMaxRedirects(long count)
{
    lang::MutexLock lock(m_lock);
    m_maxRedirects = count;
}

void HttpOperation::SetHeaderField(const lang::String& line)
{
    lang::MutexLock lock(m_lock);
    m_headerLines.push_back(line);
}

void HttpOperation::AddAttribute(const lang::String& name, const lang::String& value)
{
    lang::MutexLock lock(m_lock);
    Part part;
    part.name = name;
    part.value = value;
    // fileIndex -1 marks a plain field, which ThreadFunc sends from value.
    part.fileIndex = -1;
    m_parts.push_back(part);
}

void HttpOperation::AddFile(const lang::String& name, const lang::String& fileName, lang::Array<unsigned char>& data,
                            const lang::String& contentType)
{
    lang::MutexLock lock(m_lock);
    // Taken over, not copied: the caller's array is left empty.
    m_files.emplace_back();
    m_files.back().swap(data);
    Part part;
    part.name = name;
    part.fileName = fileName;
    part.contentType = contentType;
    // The index of the bytes just moved into m_files; ThreadFunc reads the file bytes through it.
    part.fileIndex = static_cast<int>(m_files.size()) - 1;
    m_parts.push_back(part);
}

void HttpOperation::SetResponseBuffer(lang::Array<unsigned char>* buffer)
{
    lang::MutexLock lock(m_lock);
    m_externalBody = buffer;
}

void HttpOperation::SetListener(HttpOperationListener* listener)
{
    lang::MutexLock lock(m_lock);
    m_listener = listener;
}

long HttpOperation::GetResponseCode() const
{
    // The lock is taken through a const_cast because this method is const.
    lang::MutexLock lock(const_cast<lang::Mutex&>(m_lock));
    return m_responseCode;
}

bool HttpOperation::IsCancelled()
{
    lang::MutexLock lock(m_lock);
    // The caller's flag is read with acquire order, so a release store by its owner is seen here.
    return m_state == STATE_CANCELLED || (m_cancelFlag && m_cancelFlag->load(std::memory_order_acquire));
}

void HttpOperation::SetCancelFlag(const std::atomic<bool>* flag)
{
    lang::MutexLock lock(m_lock);
    m_cancelFlag = flag;
}

void HttpOperation::Start(bool async)
{
    if (!async)
    {
        {
            lang::MutexLock lock(m_lock);
            // The state is set under the lock, but ThreadFunc runs with the lock released, because
            // it takes the lock itself in short sections and calls the listener.
            m_state = STATE_RUNNING;
        }
        ThreadFunc(true);
        return;
    }
    // previous is declared before lock, so it is destroyed after the lock is released; dropping
    // the last reference to an earlier thread may wait for it, and that thread needs m_lock to
    // finish ThreadFunc.
    lang::Ptr<lang::Thread> previous;
    lang::MutexLock lock(m_lock);
    m_state = STATE_RUNNING;
    // Counted before the thread exists, so IsThreadRunning is already true when Start returns;
    // RunOnThread subtracts it again.
    m_runningThreads.fetch_add(1, std::memory_order_acq_rel);
    previous = m_thread;
    try
    {
        // The new thread first takes m_lock in ThreadFunc, so it cannot read the settings before
        // Start releases the lock.
        m_thread = new lang::Thread(lang::Functor(this, &HttpOperation::RunOnThread), true);
    }
    catch (...)
    {
        // Nothing runs: the operation stays usable.
        m_thread = previous;
        m_runningThreads.fetch_sub(1, std::memory_order_acq_rel);
        m_state = STATE_IDLE;
        throw;
    }
}

void HttpOperation::RunOnThread()
{
    ThreadFunc(true);
    // Decremented only after ThreadFunc has returned, including its listener call and Reset.
    m_runningThreads.fetch_sub(1, std::memory_order_acq_rel);
}

void HttpOperation::Cancel()
{
    lang::Ptr<lang::Thread> thread;
    {
        lang::MutexLock lock(m_lock);
        // When idle, a finished run's thread stays in m_thread; the destructor or the next Start
        // releases it.
        if (m_state == STATE_IDLE)
            return;
        m_state = STATE_CANCELLED;
        // curl_multi_wakeup ends Perform's curl_multi_poll at once; m_multi is set only while
        // Perform runs, under this same lock.
        if (m_multi)
            curl_multi_wakeup(static_cast<CURLM*>(m_multi));
        // The thread is taken out under the lock but joined outside it, because the run's
        // ThreadFunc needs m_lock before it returns.
        thread = m_thread;
        m_thread.reset();
    }
    thread.reset(); // waits for the aborted run to end
}

void HttpOperation::Reset()
{
    lang::MutexLock lock(m_lock);
    m_url = "";
    m_userAgent = "";
    m_headers = "";
    m_timeout = 0;
    m_responseCode = -1;
    // The own body is overwritten with zeros before the clear; an external buffer is only dropped,
    // never touched.
    if (m_body.size() > 0)
        std::memset(m_body.data(), 0, static_cast<size_t>(m_body.size()));
    m_body.clear();
    m_externalBody = nullptr;
    m_maxBody = MaxBodySize;
    m_maxRedirects = 0;
    m_parts.clear();
    m_headerLines.clear();
    m_files.clear();
}

int HttpOperation::Perform(void* handle)
{
    CURL* easy = static_cast<CURL*>(handle);
    // Uses a multi handle per run in place of a blocking easy perform, so that Cancel can
    // interrupt the wait.
    CURLM* multi = curl_multi_init();
    if (!multi)
        return CURLE_FAILED_INIT;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
    {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    {
        lang::MutexLock lock(m_lock);
        m_multi = multi;
    }
    // Stays CURLE_FAILED_INIT when a multi call fails or the transfer ends without a DONE message
    // for this handle.
    CURLcode result = CURLE_FAILED_INIT;
    for (;;)
    {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            break;
        // running 0 means the transfer ended; its result is taken from the DONE message.
        if (running == 0)
        {
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left))
            {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
                    result = message->data.result;
            }
            break;
        }
        // Cancel wakes the wait at once; the progress callback aborts too.
        if (IsCancelled())
        {
            // Checked after each perform step, so a caller's cancel flag, which sends no wake-up,
            // is still noticed within one poll time-out.
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Waits up to 1000 ms for socket activity or a wake-up; this time-out bounds how late a
        // set cancel flag is seen.
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
            break;
    }
    {
        lang::MutexLock lock(m_lock);
        // Cleared under the lock before cleanup, so Cancel never wakes a multi handle that has
        // been freed.
        m_multi = nullptr;
    }
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

void HttpOperation::ThreadFunc(bool reset)
{
    // Settings are copied under the lock, so a setter called during the run affects only the next
    // one; the file bytes are read in place from m_files.
    lang::String url;
    lang::String agent;
    unsigned timeout = 0;
    long redirects = 0;
    Sink body = {nullptr, nullptr, 0, 0};
    // The header sink writes straight into m_headers, capped at MaxHeaderSize.
    Sink headers = {nullptr, &m_headers, MaxHeaderSize, 0};
    std::vector<Part> parts;
    std::vector<lang::String> lines;
    HttpOperationListener* listener = nullptr;
    {
        lang::MutexLock lock(m_lock);
        url = m_url;
        agent = m_userAgent;
        timeout = m_timeout;
        redirects = m_maxRedirects;
        // An external buffer is used when set, otherwise the own m_body.
        body.bytes = m_externalBody ? m_externalBody : &m_body;
        body.limit = m_maxBody;
        parts = m_parts;
        lines = m_headerLines;
        listener = m_listener;
    }

    bool success = false;
    long code = -1;
    if (CURL* easy = curl_easy_init())
    {
        curl_slist* headerList = nullptr;
        curl_mime* form = nullptr;
        bool ready = true;
        ready = ready && curl_easy_setopt(easy, CURLOPT_URL, url.c_str()) == CURLE_OK;
        ready = ready && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ready = ready && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
        // With redirects at 0 or below, FOLLOWLOCATION stays off, so a 3xx reply comes back as its
        // own status and counts as a failure.
        if (redirects > 0)
        {
            ready = ready && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
            ready = ready && curl_easy_setopt(easy, CURLOPT_MAXREDIRS, redirects) == CURLE_OK;
        }
        if (!agent.empty())
            ready = ready && curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str()) == CURLE_OK;
        ready = ready && curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(timeout)) == CURLE_OK;
        // NOSIGNAL keeps libcurl from using signals on this worker thread.
        ready = ready && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        ready = ready && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, writeToSink) == CURLE_OK;
        ready = ready && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &headers) == CURLE_OK;
        ready = ready && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeToSink) == CURLE_OK;
        ready = ready && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body) == CURLE_OK;
        // Progress reporting must be switched on for the cancel callback to be called.
        ready = ready && curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
        ready = ready && curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, progress) == CURLE_OK;
        ready = ready && curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this) == CURLE_OK;
        for (const lang::String& line : lines)
        {
            // When an append fails, the list built so far is kept so it is still freed, and ready
            // turns false.
            curl_slist* grown = curl_slist_append(headerList, line.c_str());
            ready = ready && grown;
            if (grown)
                headerList = grown;
        }
        if (headerList)
            ready = ready && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList) == CURLE_OK;
        if (!parts.empty())
        {
            form = curl_mime_init(easy);
            ready = ready && form;
            for (size_t i = 0; ready && i < parts.size(); ++i)
            {
                const Part& part = parts[i];
                curl_mimepart* field = curl_mime_addpart(form);
                // ready is recomputed for each part, and the loop stops at the first step that
                // fails.
                ready = field && curl_mime_name(field, part.name.c_str()) == CURLE_OK;
                if (ready && part.fileIndex < 0)
                {
                    ready = curl_mime_data(field, part.value.data(), static_cast<size_t>(part.value.size())) ==
                            CURLE_OK;
                }
                else if (ready)
                {
                    const lang::Array<unsigned char>& bytes = m_files[static_cast<size_t>(part.fileIndex)];
                    ready = curl_mime_data(field, reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<size_t>(bytes.size())) == CURLE_OK &&
                            curl_mime_filename(field, part.fileName.c_str()) == CURLE_OK &&
                            (part.contentType.empty() || curl_mime_type(field, part.contentType.c_str()) == CURLE_OK);
                }
            }
            ready = ready && curl_easy_setopt(easy, CURLOPT_MIMEPOST, form) == CURLE_OK;
        }

        // Nothing is sent when any option failed; the run then fails with CURLE_FAILED_INIT.
        const int result = ready ? Perform(easy) : CURLE_FAILED_INIT;
        long status = 0;
        if (curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK)
            status = 0;
        code = status;
        // The easy handle is cleaned up before the form and the header list it refers to are
        // freed.
        curl_easy_cleanup(easy);
        curl_mime_free(form);
        curl_slist_free_all(headerList);
        // Success needs all three conditions. Example: a 404 with complete headers has result
        // CURLE_OK but fails on its status; a 200 cut off inside its headers fails on the header
        // test.
        success = result == CURLE_OK && HeaderSectionEnded(m_headers) &&
                  HttpUtils::IsValidResponseCode(static_cast<int>(code));
        lang::MutexLock lock(m_lock);
        m_responseCode = code;
    }

    // The listener pointer copied at the start is called without the lock, and not at all once the
    // run is cancelled; m_headers and the body stay valid until the Reset below.
    if (listener && !IsCancelled())
    {
        if (success)
            listener->HttpOperationComplete(code, m_headers, *body.bytes);
        else
            listener->HttpOperationFailed(code);
    }
    // Both callers in this file pass true.
    if (reset)
        Reset();
    // The state returns to idle only after Reset, so Cancel treats the run as idle only once its
    // results are cleared.
    lang::MutexLock lock(m_lock);
    m_state = STATE_IDLE;
}
