#ifndef HTTPOPERATION_H
#define HTTPOPERATION_H

#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lang/Thread.h>

#include <atomic>
#include <cstddef>
#include <deque>
#include <vector>

/** The caller's side of an HttpOperation. */
class HttpOperationListener
{
public:
    virtual ~HttpOperationListener() {}

    /**
     * The transfer ended with 200 or 304. headers and body (the external
     * body when one was set) are valid only during the call.
     */
    virtual void HttpOperationComplete(long code, const lang::String& headers,
                                       const lang::Array<unsigned char>& body) = 0;

    /** The transfer failed (code 0 when nothing answered) or answered another status. */
    virtual void HttpOperationFailed(long code) = 0;
};

/**
 * One HTTP request through libcurl: a GET, or a multipart form POST once a
 * form field or file part was added.
 *
 * The caller fills in the address and the rest, names a listener and starts
 * the request on a thread of its own (Start(true)) or on the calling thread
 * (Start(false)). The listener runs on the thread that ran the request,
 * without the lock; afterwards the operation resets itself (address, agent,
 * time-out, header lines, form, external body and limit are cleared; the
 * listener stays) and can be filled in and started again.
 *
 * Limits: only http and https, also on redirects (none are followed unless
 * SetMaxRedirects allows some); a body
 * past its limit (MaxBodySize unless SetMaxBodySize says otherwise) or a
 * header text past MaxHeaderSize fails the transfer.
 *
 * Cancel() aborts a running asynchronous request at once through libcurl's
 * progress callback and waits for its thread; the cancelled run calls no
 * listener. It must not be called from the request's own thread (a
 * listener); the destructor cancels, so the last reference to a running
 * operation must not be dropped there either.
 */
class HttpOperation : public lang::Object
{
public:
    enum : size_t
    {
        /** The default limit of a response body. */
        MaxBodySize = 4u << 20,
        /** The limit callers with JSON replies set. */
        MaxJsonBodySize = 256u << 10,
        /** The limit of the whole response header text. */
        MaxHeaderSize = 64u << 10
    };

    HttpOperation();
    ~HttpOperation() override;

    HttpOperation(const HttpOperation&) = delete;
    HttpOperation& operator=(const HttpOperation&) = delete;

    void SetUrl(const lang::String& url);
    /** Empty: no User-Agent line is sent. */
    void SetUserAgent(const lang::String& agent);
    /** Whole-transfer time-out in seconds; 0: none. */
    void SetTimeout(unsigned seconds);
    /** Limit of the response body in bytes for the next run. */
    void SetMaxBodySize(size_t bytes);
    /** Redirects followed in the next run (to http and https only); 0: none. */
    void SetMaxRedirects(long count);
    /** Appends one complete request header line ("Name: value"). */
    void SetHeaderField(const lang::String& line);
    /** Adds a form field; both texts are copied. */
    void AddAttribute(const lang::String& name, const lang::String& value);
    /** Adds a file part, taking over the bytes of data, which is left empty. */
    void AddFile(const lang::String& name, const lang::String& fileName, lang::Array<unsigned char>& data,
                 const lang::String& contentType);
    /** The array the body is appended to in place of the own one; not owned. */
    void SetResponseBuffer(lang::Array<unsigned char>* buffer);
    /** Not owned; kept over resets. */
    void SetListener(HttpOperationListener* listener);
    /**
     * A flag of the caller that, once set, cancels this operation's runs as
     * Cancel does (checked by the transfer at least once a second); not
     * owned, kept over resets. Lets an owner stop requests it runs on the
     * calling thread from another thread.
     */
    void SetCancelFlag(const std::atomic<bool>* flag);

    /**
     * Runs the request on a new thread (async) or on the calling thread.
     * Throws lang::Exception "Creating thread failed" when no thread starts.
     */
    void Start(bool async);

    /**
     * Aborts a running request; for an asynchronous one waits for its
     * thread, a run on the calling thread of another thread ends soon after
     * without waiting. Idle: nothing.
     */
    void Cancel();

    /** Clears the request settings and results for reuse. */
    void Reset();

    /** HTTP status of the last transfer; -1 before one and after a reset. */
    long GetResponseCode() const;

    /** Whether an asynchronous run was started and its thread has not yet returned. */
    bool IsThreadRunning() const { return m_runningThreads.load(std::memory_order_acquire) > 0; }

    /** Whether the running request was cancelled (read by the transfer's progress callback). */
    bool IsCancelled();

private:
    enum State
    {
        STATE_IDLE = 0,
        STATE_RUNNING = 1,
        STATE_CANCELLED = 2
    };

    struct Part
    {
        lang::String name;
        lang::String value;
        lang::String fileName;
        lang::String contentType;
        int fileIndex; // into m_files; -1 for a plain field
    };

    void RunOnThread();
    void ThreadFunc(bool reset);
    // The transfer of the easy handle; its libcurl result code.
    int Perform(void* easy);

    lang::String m_url;
    lang::String m_userAgent;
    unsigned m_timeout;
    long m_responseCode;
    lang::String m_headers;
    lang::Array<unsigned char> m_body;
    lang::Array<unsigned char>* m_externalBody;
    size_t m_maxBody;
    long m_maxRedirects;
    std::vector<Part> m_parts;
    std::vector<lang::String> m_headerLines;
    std::deque<lang::Array<unsigned char> > m_files; // the file parts' bytes, kept until the reset
    lang::Mutex m_lock;
    int m_state;
    void* m_multi; // the running transfer's multi handle, for Cancel's wake-up
    lang::Ptr<lang::Thread> m_thread;
    std::atomic<int> m_runningThreads;
    HttpOperationListener* m_listener;
    const std::atomic<bool>* m_cancelFlag;
};

#endif
