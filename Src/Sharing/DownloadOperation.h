#ifndef DOWNLOADOPERATION_H
#define DOWNLOADOPERATION_H

#include <Sharing/DowloadLevelInfo.h>
#include <Sharing/HttpOperation.h>
#include <Sharing/NetworkOperation.h>
#include <Sharing/SharingReplies.h>
#include <Sharing/SolutionInfo.h>

#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/String.h>

#include <atomic>
#include <vector>

class DownloadOperation;

/** Receives the results of downloads; the sharing manager. */
class DownloadOperationDelegate
{
public:
    virtual ~DownloadOperationDelegate() {}
    virtual void DownloadOperationCompleted(const DownloadOperation* operation, long status) = 0;
    virtual void DownloadOperationFailed(const DownloadOperation* operation, long status) = 0;
};

/**
 * One numbered download: a shared level with its thumbnail, a solution list
 * followed by each listed solution with its thumbnail, or the featured pack
 * followed by its members with their thumbnails. The first request runs on
 * a thread of its own; every follow-up request runs on that thread, one
 * after the other, and so do all delegate calls. The delegate reads the
 * results during its calls on that thread.
 *
 * Every started download ends in one final delegate call made while nothing
 * is pending; a first request whose thread cannot start reports its failure
 * (status 0) on the caller's thread. Cancel stops a running request and
 * every follow-up at once; a cancelled download reports nothing more.
 *
 * A file whose thumbnail answers anything but a 200 with a picture (a 304,
 * a 404) is complete with the default picture; a thumbnail that fails
 * otherwise (a transfer error, another status) fails the file.
 */
class DownloadOperation : public NetworkOperation, public HttpOperationListener
{
public:
    enum Kind
    {
        KindLevel = 0,
        KindSolution = 1,
        KindSolutionList = 2,
        KindPackMember = 3,
        KindPack = 4
    };

    enum Step
    {
        StepNone = 0,
        StepFile = 1,
        StepThumbnail = 2,
        StepSolutionList = 3,
        StepPack = 4,
        StepDone = 5
    };

    explicit DownloadOperation(int number);
    ~DownloadOperation() override;

    int GetOperationID() const { return m_number; }
    void SetDelegate(DownloadOperationDelegate* delegate) { m_delegate = delegate; }
    /** True when no further fetch of this operation follows the current one. */
    bool IsQueueEmpty() const { return !m_pending; }
    int GetKind() const { return m_kind; }
    int GetStep() const { return m_step; }
    const DowloadLevelInfo& GetDowloadLevelInfo() const { return m_record; }
    const lang::Array<gw::SolutionInfo>& GetSolutions() const { return m_solutions; }
    const lang::Array<lang::String>& GetFeaturedLevels() const { return m_featuredLevels; }
    const lang::String& GetFeaturedLevelsHash() const { return m_packHash; }

    /** Fetches a shared level and its thumbnail. */
    void DownloadLevel(const lang::String& url);
    /** Fetches a list of solutions, then each solution with its thumbnail. */
    void DownloadSolutionList(const lang::String& locationSlug, const lang::String& levelSlug, int offset, int count,
                              bool ownOnly);
    /** Fetches the featured pack unless its hash is hash, then its members. */
    void DownloadFeaturedLevelsPack(const lang::String& hash);

    /** The address of a solution list request. */
    static lang::String SolutionListAddress(const lang::String& locationSlug, const lang::String& levelSlug,
                                            int offset, int count, bool ownOnly);

    /** The thumbnail address of a level or solution address. */
    static lang::String ThumbnailAddress(const lang::String& url);

    // HttpOperationListener
    void HttpOperationComplete(long code, const lang::String& headers,
                               const lang::Array<unsigned char>& body) override;
    void HttpOperationFailed(long code) override;

    // NetworkOperation
    bool HasThreadEnded() const override;
    void Cancel() override;

private:
    void RunDownloadOperation(HttpOperation& http, bool async, const lang::String& url, const lang::String& owner);
    void StartFirst();
    bool RunNested(HttpOperation& http);
    void FileArrived(long code, const lang::String& headers, const lang::Array<unsigned char>& body);
    void ListArrived(long code, const lang::Array<unsigned char>& body);
    void PackArrived(long code, const lang::Array<unsigned char>& body);
    void Completed(long status);
    void Failed(long status);
    bool IsCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

    int m_number;
    int m_step;
    int m_kind;
    HttpOperation m_http;
    DownloadOperationDelegate* m_delegate;
    lang::Array<unsigned char> m_body;
    bool m_pending;
    DowloadLevelInfo m_record;
    lang::Array<gw::SolutionInfo> m_solutions;
    lang::Array<lang::String> m_featuredLevels;
    lang::String m_packHash;
    bool m_memberFailed;

    // The follow-up request running on the operation's thread, for Cancel.
    lang::Mutex m_nestedLock;
    HttpOperation* m_nested;
    std::atomic<bool> m_cancelled;
};

#endif
