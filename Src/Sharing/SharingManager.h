#ifndef SHARINGMANAGER_H
#define SHARINGMANAGER_H

#include <Sharing/DowloadLevelInfo.h>
#include <Sharing/DownloadOperation.h>
#include <Sharing/ImageData.h>
#include <Sharing/NetworkOperation.h>
#include <Sharing/SharingManagerDelegate.h>
#include <Sharing/SharingStorage.h>
#include <Sharing/UploadOperation.h>

#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <atomic>
#include <functional>
#include <memory>

/**
 * The process-wide sharing service: it owns the upload and download
 * operations, stores what downloads bring, keeps the list of cached solution
 * files and tells the registered screens (SharingManagerDelegate) of every
 * event.
 *
 * Threads and locks. Calls come from the main thread and, from within
 * delegate calls, from network threads. Every lock is recursive and held
 * through RAII, so an exception never leaves one held. The order is: storage
 * lock, then download-delegates lock, never both at once (the begin and
 * refusal notices of level and solution-list downloads come after the
 * storage lock was released, so a delegate may start downloads from within
 * its callbacks);
 * upload-delegates lock, then uploads lock; download-delegates lock, then
 * downloads lock. The delegate lists are walked over a copy under their
 * lock: a delegate that leaves during a walk is skipped, and every other is
 * still called. The operation counter and the pack-busy flag are atomic.
 *
 * Operation lifetimes. An operation registered here is owned by the manager.
 * When it has reported its last result it is finished: it moves to the
 * finished operations and a task on the main thread's queue destroys it once
 * its request thread has returned, trying again in the next frame otherwise.
 * No frame waits for the network and registering destroys nothing. At exit
 * the manager cancels and joins the running operations before it and
 * libcurl go.
 */
class SharingManager : public UploadOperationDelegate, public DownloadOperationDelegate
{
public:
    enum DelegateType
    {
        UploadDelegates = 0,
        /** Any value but 0 selects the download delegates. */
        DownloadDelegates = 1
    };

    /** The single instance, made on the first call (on the main thread) and destroyed at process exit. */
    static SharingManager* Instance();

    /** A manager of its own; the game uses Instance(), tests make their own. */
    SharingManager();
    ~SharingManager() override;

    /**
     * Cancels every running upload and download and returns once none of
     * their threads runs on: nothing reaches storage or a delegate after it.
     * The game calls it before it lets go of its data folder.
     */
    void StopAll();

    SharingManager(const SharingManager&) = delete;
    SharingManager& operator=(const SharingManager&) = delete;

    /** Appends the delegate to the list unless it is there. */
    void AddDelegate(SharingManagerDelegate* delegate, DelegateType type);

    /** Removes the delegate's last occurrence from the list; absent ones are ignored. */
    void RemoveDelegate(SharingManagerDelegate* delegate, DelegateType type);

    /**
     * Calls fn for every delegate of the list, in order of registration,
     * under the list's lock, skipping delegates that left during the walk.
     */
    void ForEachDelegate(DelegateType type, const std::function<void(SharingManagerDelegate&)>& fn);

    /**
     * Uploads an own level: tells every upload delegate LevelUploadBegins(),
     * then sends the name check, whose accepted names a second operation
     * uploads. The outcome reaches the upload delegates.
     */
    void UploadLevel(const gw::ImageData& thumbnail, const gw::LevelLayout& level, const lang::String& title,
                     const lang::String& playerId, const lang::String& author, bool isPublic);

    /** Uploads a solution: SolutionUploadBegins(), then the upload at once. */
    void UploadSolution(const gw::ImageData& thumbnail, const gw::LevelLayout& solution,
                        const lang::String& locationSlug, const lang::String& levelSlug, int score,
                        const lang::String& playerId);

    /**
     * Downloads a shared level by its link: the new operation's number, or
     * -1 when the link was refused (see CheckLevelDownload).
     */
    int DownloadLevel(const lang::String& url);

    /**
     * Downloads the solutions of a level by the player's friends (or, with
     * ownOnly, the player's own); returns the operation's number.
     */
    int DownloadSolutionList(const lang::String& locationSlug, const lang::String& levelSlug, int offset, int count,
                             bool ownOnly);

    /**
     * Downloads the featured pack unless its hash is the stored one; the
     * operation's number, or -1 while a pack download is under way. The
     * featured chapter is marked not visited in the profile active now.
     */
    int DownloadFeaturedLevelsPack();

    // UploadOperationDelegate
    void NameFilteringCompleted(const UploadOperation* operation) override;
    void UploadOperationCompleted(const UploadOperation* operation, long status) override;
    void UploadOperationFailed(const UploadOperation* operation, long status) override;

    // DownloadOperationDelegate
    void DownloadOperationCompleted(const DownloadOperation* operation, long status) override;
    void DownloadOperationFailed(const DownloadOperation* operation, long status) override;

    /**
     * The refusal check of a level download, reading the list under the
     * storage lock and telling the delegates after it was released. The
     * reason is ErrorInvalidLink for a link that is no http(s) address of a
     * "<level name>.plist" file, ErrorTooManyLevels when "Downloaded" holds
     * more than 95 levels, ErrorLevelAlreadyStored when it holds the link's
     * level (ignoring case). A refusal tells every download delegate
     * LevelDownloadError(reason) and returns the reason; an accepted link
     * tells them LevelDownloadBegins() and returns 0.
     */
    int CheckLevelDownload(const lang::String& url);

    /**
     * Stores a downloaded level ("Downloaded") or, with packMember, a pack
     * member ("Featured"), under the storage lock (see SharingStorage).
     */
    SharingStorage::StoreResult StoreLevel(const DowloadLevelInfo& info, bool packMember);

    /** Stores a downloaded solution and its cache entries, under the storage lock. */
    SharingStorage::StoreResult StoreSolution(const DowloadLevelInfo& info);

    /** Takes a new featured pack, under the storage lock (see SharingStorage::ReplacePack). */
    bool ReplaceFeaturedPack(const lang::Array<lang::String>& members, const lang::String& hash, int profile);

    /**
     * Runs fn under the storage lock. Screens that load, change and save the
     * downloaded or featured lists (or the progress beside them) do it here,
     * so a download stored meanwhile is neither lost nor written through the
     * same temporary file. fn must not call the manager's storing functions
     * (the lock is not recursive) nor its delegate
     * walks nor take a view's lock (lock order: storage, delegates, view).
     */
    void WithStorageLock(const std::function<void()>& fn);

    /**
     * Threads that wait for the storage lock at this moment. Tests show by it
     * that a step which must wait for the lock's holder has reached the lock.
     */
    int StorageLockWaiters() const { return m_storageWaiters.load(); }

    /** The hash of the pack stored last: the featured list's name, under the storage lock. */
    lang::String GetStoredPackHash();

    /**
     * Deletes the solution files the stored cache list names, and the list
     * (on worker threads), and empties the list in memory. Called once at
     * boot.
     */
    void InvalidateCachedSolutions();

    /** The cached solution files entered in this run. */
    SharingStorage::SolutionCacheList GetSolutionCacheList();

    /** The next download number: 1 for the first of the run. */
    int NextOperationID();

    /** Sets the pack-busy flag; false when it was already set. */
    bool TryBeginPackDownload();

    /** Clears the pack-busy flag. */
    void EndPackDownload();

    /** Takes ownership of a new operation as an upload (type 0) or a download. */
    void RegisterOperation(NetworkOperation* operation, DelegateType type);

    /**
     * The operation reported its last result: it leaves the running list
     * (searched from the end; one not found is left alone) and is destroyed
     * on the main queue once its thread has ended.
     */
    void FinishOperation(const NetworkOperation* operation, DelegateType type);

    /** Running operations of the list. */
    int RunningOperationCount(DelegateType type);

    /** Finished operations not yet destroyed. */
    int FinishedOperationCount();

private:
    struct Disposal;

    static void DisposeFinished(const std::weak_ptr<Disposal>& disposal);
    static void ScheduleDisposal(const std::shared_ptr<Disposal>& disposal);

    lang::Array<SharingManagerDelegate*>& Delegates(DelegateType type);
    lang::Mutex& DelegatesLock(DelegateType type);
    lang::Array<lang::Ptr<NetworkOperation> >& Operations(DelegateType type);
    lang::Mutex& OperationsLock(DelegateType type);

    std::atomic<int> m_operationCounter;
    lang::Array<lang::Ptr<NetworkOperation> > m_uploads;
    lang::Array<lang::Ptr<NetworkOperation> > m_downloads;
    std::shared_ptr<Disposal> m_disposal;
    lang::Array<SharingManagerDelegate*> m_uploadDelegates;
    lang::Array<SharingManagerDelegate*> m_downloadDelegates;
    lang::Mutex m_uploadsLock;
    lang::Mutex m_downloadsLock;
    lang::Mutex m_uploadDelegatesLock;
    lang::Mutex m_downloadDelegatesLock;
    lang::Mutex m_storageLock;
    /** Holds m_storageLock for its lifetime, counted in m_storageWaiters while it waits. */
    class StorageLock;
    std::atomic<int> m_storageWaiters{0};
    SharingStorage::SolutionCacheList m_solutionCacheList;
    std::atomic<bool> m_packBusy;
    std::atomic<int> m_packProfile;
};

#endif
