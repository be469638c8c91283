/*
 * Runs the sharing service's bookkeeping. Delegates register per list and are called over a
 * snapshot of it. New upload and download operations are registered before they start. Their
 * callbacks, arriving on network threads, store results under the storage lock, notify the
 * delegates and finish the operation. Finished operations move to a shared disposal record, whose
 * main-thread task destroys each one once its thread has ended.
 */
#include <Sharing/SharingManager.h>

#include <Sharing/HttpUtils.h>
#include <Sharing/SharingNames.h>

#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Storage/AppConfig.h>

#include <AppServices/AppServices.h>
#include <Simulation/GameState.h>


#include <framework/TaskQueue.h>

#include <mutex>

// Finished operations waiting for their threads; shared with the queued
// main-thread task, which finds it gone when the manager went first.
struct SharingManager::Disposal
{
    // Guards finished and posted. It is a std::mutex, which cannot be taken twice by one thread,
    // so no path may nest it.
    std::mutex mutex;
    lang::Array<lang::Ptr<NetworkOperation> > finished;
    // True while a disposal task is queued, so at most one is pending at a time.
    bool posted = false;
};

// Wait runs as the member initializer, so the waiter count rises before m_lock blocks and falls
// only once the lock is held. A thread counted in m_storageWaiters is therefore waiting or about
// to wait.
class SharingManager::StorageLock
{
public:
    explicit StorageLock(SharingManager& manager) : m_lock(Wait(manager)) { --manager.m_storageWaiters; }

    StorageLock(const StorageLock&) = delete;
    StorageLock& operator=(const StorageLock&) = delete;

private:
    static lang::Mutex& Wait(SharingManager& manager)
    {
        ++manager.m_storageWaiters;
        return manager.m_storageLock;
    }

    lang::MutexLock m_lock;
};

SharingManager* SharingManager::Instance()
{
    // Function-local static: it is built on the first call and destroyed at exit, when the
    // destructor stops every operation.
    static SharingManager instance;
    return &instance;
}

SharingManager::SharingManager() : m_operationCounter(0), m_disposal(new Disposal), m_packBusy(false), m_packProfile(0)
{
    // libcurl's global state is set up before, and released after, the manager.
    HttpUtils::GlobalInit();
}

SharingManager::~SharingManager()
{
    StopAll();
}

void SharingManager::StopAll()
{
    // Both lists are collected first, so every operation is cancelled, and each cancel waits for
    // its thread, before any of them is destroyed.
    lang::Array<lang::Ptr<NetworkOperation> > running;
    for (DelegateType type : {UploadDelegates, DownloadDelegates})
    {
        lang::MutexLock lock(OperationsLock(type));
        for (int i = 0; i < Operations(type).size(); ++i)
            running.add(Operations(type)[i]);
    }
    // Without a lock: a running thread may still be on its way through the manager.
    for (int i = 0; i < running.size(); ++i)
        running[i]->Cancel();
    running.clear();
    for (DelegateType type : {UploadDelegates, DownloadDelegates})
    {
        // Each list is moved out under its lock, and its operations go when owned leaves this
        // block, after the lock was released.
        lang::Array<lang::Ptr<NetworkOperation> > owned;
        {
            lang::MutexLock lock(OperationsLock(type));
            owned = Operations(type);
            Operations(type).clear();
        }
    }
    // Finished operations still waiting for a main-thread task are taken too, so a task queued
    // earlier finds an empty list and posts nothing more.
    lang::Array<lang::Ptr<NetworkOperation> > finished;
    {
        std::lock_guard<std::mutex> lock(m_disposal->mutex);
        finished = m_disposal->finished;
        m_disposal->finished.clear();
    }
    // Destroying a finished operation waits for the last steps of its thread.
}

lang::Array<SharingManagerDelegate*>& SharingManager::Delegates(DelegateType type)
{
    return type == UploadDelegates ? m_uploadDelegates : m_downloadDelegates;
}

lang::Mutex& SharingManager::DelegatesLock(DelegateType type)
{
    return type == UploadDelegates ? m_uploadDelegatesLock : m_downloadDelegatesLock;
}

lang::Array<lang::Ptr<NetworkOperation> >& SharingManager::Operations(DelegateType type)
{
    return type == UploadDelegates ? m_uploads : m_downloads;
}

lang::Mutex& SharingManager::OperationsLock(DelegateType type)
{
    return type == UploadDelegates ? m_uploadsLock : m_downloadsLock;
}

void SharingManager::AddDelegate(SharingManagerDelegate* delegate, DelegateType type)
{
    lang::MutexLock lock(DelegatesLock(type));
    if (Delegates(type).indexOf(delegate) < 0)
        Delegates(type).add(delegate);
}

void SharingManager::RemoveDelegate(SharingManagerDelegate* delegate, DelegateType type)
{
    lang::MutexLock lock(DelegatesLock(type));
    lang::Array<SharingManagerDelegate*>& delegates = Delegates(type);
    for (int i = delegates.size() - 1; i >= 0; --i)
    {
        if (delegates[i] == delegate)
        {
            delegates.remove(i);
            return;
        }
    }
}

void SharingManager::ForEachDelegate(DelegateType type, const std::function<void(SharingManagerDelegate&)>& fn)
{
    lang::MutexLock lock(DelegatesLock(type));
    // The walk runs over a copy while membership is checked against the live list. A delegate
    // removed from within fn (the lock is recursive) is skipped, and one added during the walk is
    // first called on the next walk.
    const lang::Array<SharingManagerDelegate*> walk = Delegates(type);
    for (int i = 0; i < walk.size(); ++i)
    {
        if (Delegates(type).indexOf(walk[i]) >= 0)
            fn(*walk[i]);
    }
}

int SharingManager::CheckLevelDownload(const lang::String& url)
{
    int reason = 0;
    lang::String name;
    if (!SharingNames::ParseLevelLink(url, &name))
    {
        reason = ErrorInvalidLink;
    }
    else
    {
        // The list is read fresh from disk under the storage lock, so a download being stored at
        // this moment is either fully counted or not counted at all.
        StorageLock storage(*this);
        std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*list, gw::AppConfig::DownloadedDir);
        // The count check comes first, so a full list refuses even a level already stored, with
        // ErrorTooManyLevels.
        if (list->count > SharingStorage::MaxStoredLevels)
            reason = ErrorTooManyLevels;
        else if (gw::LocationInfoUtils::GetLevelIndex(*list, name.c_str()) >= 0)
            reason = ErrorLevelAlreadyStored;
    }
    // The delegates hear of it after the storage lock was released: a
    // delegate may start a download from within a completion, which holds
    // the download-delegates lock, so the two are never taken the other way.
    if (reason != 0)
    {
        ForEachDelegate(DownloadDelegates,
                        [reason](SharingManagerDelegate& d) { d.LevelDownloadError(static_cast<ErrorType>(reason)); });
        return reason;
    }
    ForEachDelegate(DownloadDelegates, [](SharingManagerDelegate& d) { d.LevelDownloadBegins(); });
    return 0;
}

SharingStorage::StoreResult SharingManager::StoreLevel(const DowloadLevelInfo& info, bool packMember)
{
    StorageLock storage(*this);
    return SharingStorage::StoreLevel(info, packMember ? gw::AppConfig::FeaturedDir : gw::AppConfig::DownloadedDir);
}

void SharingManager::WithStorageLock(const std::function<void()>& fn)
{
    StorageLock storage(*this);
    fn();
}

SharingStorage::StoreResult SharingManager::StoreSolution(const DowloadLevelInfo& info)
{
    StorageLock storage(*this);
    // The cache list in memory changes only under the same lock that GetSolutionCacheList copies
    // it under.
    return SharingStorage::StoreSolution(info, m_solutionCacheList);
}

bool SharingManager::ReplaceFeaturedPack(const lang::Array<lang::String>& members, const lang::String& hash,
                                         int profile)
{
    StorageLock storage(*this);
    return SharingStorage::ReplacePack(members, hash, profile);
}

lang::String SharingManager::GetStoredPackHash()
{
    StorageLock storage(*this);
    std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
    gw::LocationInfoUtils::LoadFromDocs(*list, gw::AppConfig::FeaturedDir);
    return lang::String(list->name);
}

void SharingManager::InvalidateCachedSolutions()
{
    StorageLock storage(*this);
    SharingStorage::InvalidateCachedSolutions(m_solutionCacheList);
}

SharingStorage::SolutionCacheList SharingManager::GetSolutionCacheList()
{
    StorageLock storage(*this);
    // Returned by value, so the caller's copy stays the same when a later download adds entries.
    return m_solutionCacheList;
}

int SharingManager::NextOperationID()
{
    // fetch_add returns the value before adding, so with the counter at 0 the first call returns
    // 1, and concurrent calls never share a number.
    return m_operationCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
}

bool SharingManager::TryBeginPackDownload()
{
    bool expected = false;
    // Only the caller that finds the flag false sets it and gets true. A second pack request
    // meanwhile gets false until EndPackDownload.
    return m_packBusy.compare_exchange_strong(expected, true, std::memory_order_acq_rel);
}

void SharingManager::EndPackDownload()
{
    m_packBusy.store(false, std::memory_order_release);
}

void SharingManager::RegisterOperation(NetworkOperation* operation, DelegateType type)
{
    lang::MutexLock lock(OperationsLock(type));
    Operations(type).add(lang::Ptr<NetworkOperation>(operation));
}

void SharingManager::FinishOperation(const NetworkOperation* operation, DelegateType type)
{
    lang::MutexLock lock(OperationsLock(type));
    lang::Array<lang::Ptr<NetworkOperation> >& running = Operations(type);
    for (int i = running.size() - 1; i >= 0; --i)
    {
        // Matched by address, taking the last match. An operation absent from the list, already
        // finished or cleared by StopAll, is left alone.
        if (running[i].ptr() == operation)
        {
            {
                std::lock_guard<std::mutex> disposalLock(m_disposal->mutex);
                m_disposal->finished.add(running[i]);
            }
            running.remove(i);
            ScheduleDisposal(m_disposal);
            return;
        }
    }
}

int SharingManager::RunningOperationCount(DelegateType type)
{
    lang::MutexLock lock(OperationsLock(type));
    return Operations(type).size();
}

int SharingManager::FinishedOperationCount()
{
    std::lock_guard<std::mutex> lock(m_disposal->mutex);
    return m_disposal->finished.size();
}

void SharingManager::ScheduleDisposal(const std::shared_ptr<Disposal>& disposal)
{
    {
        std::lock_guard<std::mutex> lock(disposal->mutex);
        // No task is posted for an empty list or while one is pending. The posted flag is cleared
        // by that task itself.
        if (disposal->posted || disposal->finished.empty())
            return;
        disposal->posted = true;
    }
    // The task holds only a weak reference, so a task run after the manager was destroyed locks
    // nothing and returns.
    std::weak_ptr<Disposal> weak(disposal);
    framework::TaskQueue::main().post([weak] { DisposeFinished(weak); });
}

void SharingManager::DisposeFinished(const std::weak_ptr<Disposal>& weak)
{
    const std::shared_ptr<Disposal> disposal = weak.lock();
    if (!disposal)
        return;
    lang::Array<lang::Ptr<NetworkOperation> > ended;
    {
        std::lock_guard<std::mutex> lock(disposal->mutex);
        // Cleared first, so the reschedule at the end can post the next attempt.
        disposal->posted = false;
        lang::Array<lang::Ptr<NetworkOperation> >& finished = disposal->finished;
        for (int i = finished.size() - 1; i >= 0; --i)
        {
            // Only operations whose threads have returned are taken, so the main thread never
            // waits here for a request thread.
            if (finished[i]->HasThreadEnded())
            {
                ended.add(finished[i]);
                finished.remove(i);
            }
        }
    }
    // Destroyed here, on the main thread, outside every lock.
    ended.clear();
    // Operations whose threads are still returning wait for the next frame.
    ScheduleDisposal(disposal);
}

namespace
{

// The profile whose progress a new pack marks: the game's active one.
int ActiveProfile()
{
    const gw::AppServices* app = gw::AppServices::current();
    const gw::GameState* state = app ? app->getGameState() : nullptr;
    // Falls back to profile 0 when no application services or game state exist.
    return state ? state->settings.activeProfile : 0;
}

// One delegate call for a download of kind that completed (a level not
// stored for reason instead) or failed.
void TellDownload(SharingManagerDelegate& d, int kind, const DownloadOperation* op, bool completed, int reason)
{
    // A level download that completed with a nonzero store reason calls LevelDownloadError(reason)
    // instead of LevelDownloadCompleted. A pack member's reason is ignored.
    switch (kind)
    {
    case DownloadOperation::KindLevel:
        if (!completed)
            d.LevelDownloadFailed(op);
        else if (reason != 0)
            d.LevelDownloadError(static_cast<ErrorType>(reason));
        else
            d.LevelDownloadCompleted(op);
        break;
    case DownloadOperation::KindSolution:
        completed ? d.SolutionDownloadCompleted(op) : d.SolutionDownloadFailed(op);
        break;
    case DownloadOperation::KindSolutionList:
        completed ? d.SolutionListDownloadCompleted(op) : d.SolutionListDownloadFailed(op);
        break;
    case DownloadOperation::KindPackMember:
        // A member not stored is still reported as arrived.
        completed ? d.FeaturedLevelDownloadCompleted(op) : d.FeaturedLevelDownloadFailed(op);
        break;
    default:
        completed ? d.FeaturedLevelsPackDownloadCompleted(op) : d.FeaturedLevelsPackDownloadFailed(op);
        break;
    }
}

} // namespace

void SharingManager::UploadLevel(const gw::ImageData& thumbnail, const gw::LevelLayout& level,
                                 const lang::String& title, const lang::String& playerId, const lang::String& author,
                                 bool isPublic)
{
    // Delegates hear the begin notice before the operation is registered or its request started.
    ForEachDelegate(UploadDelegates, [](SharingManagerDelegate& d) { d.LevelUploadBegins(); });
    UploadOperation* operation = new UploadOperation;
    operation->SetDelegate(this);
    // Registered before its request starts, so any callback from its thread finds it in the
    // uploads list to finish.
    RegisterOperation(operation, UploadDelegates);
    operation->CreateLevelOperation(thumbnail, level, title, playerId, author, isPublic);
    // Only the name check starts here. NameFilteringCompleted continues with the upload itself in
    // a new operation.
    operation->FilterLevelName();
}

void SharingManager::UploadSolution(const gw::ImageData& thumbnail, const gw::LevelLayout& solution,
                                    const lang::String& locationSlug, const lang::String& levelSlug, int score,
                                    const lang::String& playerId)
{
    ForEachDelegate(UploadDelegates, [](SharingManagerDelegate& d) { d.SolutionUploadBegins(); });
    UploadOperation* operation = new UploadOperation;
    operation->SetDelegate(this);
    RegisterOperation(operation, UploadDelegates);
    operation->CreateSolutionOperation(thumbnail, solution, locationSlug, levelSlug, score, playerId);
    operation->UploadLevel();
}

void SharingManager::NameFilteringCompleted(const UploadOperation* operation)
{
    UploadOperation* upload = new UploadOperation;
    upload->SetDelegate(this);
    // The new operation is owned before the old one is finished, and it takes over the record
    // before FinishOperation hands the old one to disposal.
    RegisterOperation(upload, UploadDelegates);
    // The name check is ours and idle on its own thread: its record moves on.
    upload->TransferLevelInfo(*const_cast<UploadOperation*>(operation));
    FinishOperation(operation, UploadDelegates);
    upload->UploadLevel();
}

void SharingManager::UploadOperationCompleted(const UploadOperation* operation, long)
{
    // Held across the walk and FinishOperation, keeping the order upload-delegates lock, then
    // uploads lock. The walk takes the same lock again, which the recursive lock allows.
    lang::MutexLock lock(m_uploadDelegatesLock);
    // Completion reads the solution flag from the upload record, while the failure path below
    // reads the request kind.
    const bool solution = operation->GetUploadLevelInfo().solution;
    ForEachDelegate(UploadDelegates, [operation, solution](SharingManagerDelegate& d) {
        if (solution)
            d.SolutionUploadCompleted(operation);
        else
            d.LevelUploadCompleted(operation);
    });
    FinishOperation(operation, UploadDelegates);
}

void SharingManager::UploadOperationFailed(const UploadOperation* operation, long)
{
    lang::MutexLock lock(m_uploadDelegatesLock);
    const bool solution = operation->GetRequestKind() == UploadOperation::SolutionUpload;
    ForEachDelegate(UploadDelegates, [operation, solution](SharingManagerDelegate& d) {
        if (solution)
            d.SolutionUploadFailed(operation);
        else
            d.LevelUploadFailed(operation);
    });
    FinishOperation(operation, UploadDelegates);
}

int SharingManager::DownloadLevel(const lang::String& url)
{
    // A refused link was already told to the delegates by CheckLevelDownload, and it uses up no
    // operation number.
    if (CheckLevelDownload(url) != 0)
        return -1;
    const int number = NextOperationID();
    DownloadOperation* operation = new DownloadOperation(number);
    operation->SetDelegate(this);
    RegisterOperation(operation, DownloadDelegates);
    operation->DownloadLevel(url);
    return number;
}

int SharingManager::DownloadSolutionList(const lang::String& locationSlug, const lang::String& levelSlug, int offset,
                                         int count, bool ownOnly)
{
    // No storage lock here: see CheckLevelDownload.
    ForEachDelegate(DownloadDelegates, [](SharingManagerDelegate& d) { d.LevelDownloadBegins(); });
    // Numbers come from one counter shared by all download kinds, so they never repeat across
    // levels, solution lists and packs.
    const int number = NextOperationID();
    DownloadOperation* operation = new DownloadOperation(number);
    operation->SetDelegate(this);
    RegisterOperation(operation, DownloadDelegates);
    operation->DownloadSolutionList(locationSlug, levelSlug, offset, count, ownOnly);
    return number;
}

int SharingManager::DownloadFeaturedLevelsPack()
{
    if (!TryBeginPackDownload())
        return -1;
    // The profile is captured now and used when the pack arrives, so switching profiles during the
    // download does not change which one is marked.
    m_packProfile.store(ActiveProfile(), std::memory_order_release);
    ForEachDelegate(DownloadDelegates, [](SharingManagerDelegate& d) { d.FeaturedLevelsPackDownloadBegins(); });
    const int number = NextOperationID();
    DownloadOperation* operation = new DownloadOperation(number);
    operation->SetDelegate(this);
    RegisterOperation(operation, DownloadDelegates);
    // The stored hash is read under the storage lock before the request starts.
    operation->DownloadFeaturedLevelsPack(GetStoredPackHash());
    return number;
}

void SharingManager::DownloadOperationCompleted(const DownloadOperation* operation, long status)
{
    const int kind = operation->GetKind();
    SharingStorage::StoreResult result = SharingStorage::Stored;
    if (status == 200)
    {
        // Each store takes the storage lock and releases it before the download-delegates lock is
        // taken below, so the two are never held together.
        switch (kind)
        {
        case DownloadOperation::KindLevel:
        case DownloadOperation::KindPackMember:
            result = StoreLevel(operation->GetDowloadLevelInfo(), kind == DownloadOperation::KindPackMember);
            break;
        case DownloadOperation::KindSolution:
            result = StoreSolution(operation->GetDowloadLevelInfo());
            break;
        case DownloadOperation::KindPack:
            if (!ReplaceFeaturedPack(operation->GetFeaturedLevels(), operation->GetFeaturedLevelsHash(),
                                     m_packProfile.load(std::memory_order_acquire)))
                result = SharingStorage::Failed;
            break;
        default:
            break;
        }
    }
    // A failed store goes through the failure path instead, which also clears the pack flag and
    // finishes the operation. Returning here avoids a second notice.
    if (result == SharingStorage::Failed)
    {
        // Nothing of it was kept: the screens hear of a failure.
        DownloadOperationFailed(operation, status);
        return;
    }
    // The flag is cleared before the delegates hear, so a delegate may request the next pack from
    // its callback.
    if (kind == DownloadOperation::KindPack)
        EndPackDownload();
    lang::MutexLock lock(m_downloadDelegatesLock);
    // Stored maps to 0, and any other non-failed result is passed on as its numeric value. For a
    // level, TellDownload reports that value as a LevelDownloadError.
    const int reason = result == SharingStorage::Stored ? 0 : static_cast<int>(result);
    ForEachDelegate(DownloadDelegates, [operation, kind, reason](SharingManagerDelegate& d) {
        TellDownload(d, kind, operation, true, reason);
    });
    // An operation with requests still queued stays running and reports again for the next one.
    // Only its last report finishes it.
    if (operation->IsQueueEmpty())
        FinishOperation(operation, DownloadDelegates);
}

void SharingManager::DownloadOperationFailed(const DownloadOperation* operation, long)
{
    const int kind = operation->GetKind();
    // Cleared on any failed pack download, so a later request can start a new one.
    if (kind == DownloadOperation::KindPack)
        EndPackDownload();
    lang::MutexLock lock(m_downloadDelegatesLock);
    ForEachDelegate(DownloadDelegates, [operation, kind](SharingManagerDelegate& d) {
        TellDownload(d, kind, operation, false, 0);
    });
    if (operation->IsQueueEmpty())
        FinishOperation(operation, DownloadDelegates);
}
