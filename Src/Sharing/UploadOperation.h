#ifndef UPLOADOPERATION_H
#define UPLOADOPERATION_H

#include <Sharing/HttpOperation.h>
#include <Sharing/ImageData.h>
#include <Sharing/NetworkOperation.h>
#include <Sharing/UploadLevelInfo.h>

#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/String.h>

#include <atomic>

namespace gw
{
struct LevelLayout;
}

class UploadOperation;

/** Receives the results of uploads; the sharing manager. */
class UploadOperationDelegate
{
public:
    virtual ~UploadOperationDelegate() {}
    /** The name check succeeded; the record holds the accepted names. */
    virtual void NameFilteringCompleted(const UploadOperation* operation) = 0;
    /** The upload succeeded; the record holds the link. */
    virtual void UploadOperationCompleted(const UploadOperation* operation, long status) = 0;
    /** The name check or the upload failed. */
    virtual void UploadOperationFailed(const UploadOperation* operation, long status) = 0;
};

/**
 * One request of an upload to the sharing server: the name check of a level
 * ("/goodname.php") or the upload of a level or solution ("/upload.php"),
 * each on a thread of its own. Every started request ends in exactly one
 * delegate call, made on the request's thread after the pause; a request
 * whose thread cannot start reports its failure (status 0) on the caller's
 * thread. A cancelled request reports nothing.
 */
class UploadOperation : public NetworkOperation, public HttpOperationListener
{
public:
    enum RequestKind
    {
        LevelUpload = 0,
        SolutionUpload = 1,
        NameCheck = 2,
        NothingSent = 3
    };

    /** Text sent as the player id of a level upload without one. */
    static const char* const UnknownPlayer;

    UploadOperation();
    ~UploadOperation() override;

    void SetDelegate(UploadOperationDelegate* delegate) { m_delegate = delegate; }
    const UploadLevelInfo& GetUploadLevelInfo() const { return m_record; }
    int GetRequestKind() const { return m_kind; }

    /** Exchanges the two operations' records. */
    void TransferLevelInfo(UploadOperation& other);

    void CreateLevelOperation(const gw::ImageData& thumbnail, const gw::LevelLayout& level, const lang::String& title,
                              const lang::String& playerId, const lang::String& author, bool isPublic);
    void CreateSolutionOperation(const gw::ImageData& thumbnail, const gw::LevelLayout& solution,
                                 const lang::String& locationSlug, const lang::String& levelSlug, int score,
                                 const lang::String& playerId);

    /** Sends the name check. */
    void FilterLevelName();
    /** Sends the upload. */
    void UploadLevel();

    /**
     * The request hash: SHA-1 hex of player id, version, title (or location
     * slug) and the upload key when it is set.
     */
    static lang::String RequestHash(const lang::String& playerId, const lang::String& version,
                                    const lang::String& titleOrSlug);

    // HttpOperationListener
    void HttpOperationComplete(long code, const lang::String& headers,
                               const lang::Array<unsigned char>& body) override;
    void HttpOperationFailed(long code) override;

    // NetworkOperation
    bool HasThreadEnded() const override;
    void Cancel() override;

private:
    void Fill(const gw::ImageData& thumbnail, const gw::LevelLayout& level, lang::Array<unsigned char>& jpeg);
    void Begin(const char* path);
    void Run();
    void Report(bool success, long status);

    int m_kind;
    HttpOperation m_http;
    UploadOperationDelegate* m_delegate;
    UploadLevelInfo m_record;
    lang::Array<unsigned char> m_response;
    std::atomic<bool> m_cancelled;
};

#endif
