#include <Sharing/SharingManager.h>

#include <Sharing/HttpUtils.h>
#include <Sharing/SharingNames.h>

#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Storage/AppConfig.h>

#include <framework/TaskQueue.h>

#include <mutex>

// Finished operations waiting for their threads; shared with the queued
// main-thread task, which finds it gone when the manager went first.
struct SharingManager::Disposal
{
    std::mutex mutex;
    lang::Array<lang::Ptr<NetworkOperation> > finished;
    bool posted = false;
};

SharingManager* SharingManager::Instance()
{
    static SharingManager instance;
    return &instance;
}

SharingManager::SharingManager() : m_operationCounter(0), m_disposal(new Disposal), m_packBusy(false)
{
    // libcurl's global state is set up before, and released after, the manager.
    HttpUtils::GlobalInit();
}

SharingManager::~SharingManager()
{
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
        lang::Array<lang::Ptr<NetworkOperation> > owned;
        {
            lang::MutexLock lock(OperationsLock(type));
            owned = Operations(type);
            Operations(type).clear();
        }
    }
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
    const lang::Array<SharingManagerDelegate*> walk = Delegates(type);
    for (int i = 0; i < walk.size(); ++i)
    {
        if (Delegates(type).indexOf(walk[i]) >= 0)
            fn(*walk[i]);
    }
}

int SharingManager::CheckLevelDownload(const lang::String& url)
{
    lang::MutexLock storage(m_storageLock);
    int reason = 0;
    lang::String name;
    if (!SharingNames::ParseLevelLink(url, &name))
    {
        reason = ErrorInvalidLink;
    }
    else
    {
        std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
        gw::LocationInfoUtils::LoadFromDocs(*list, gw::AppConfig::DownloadedDir);
        if (list->count > SharingStorage::MaxStoredLevels)
            reason = ErrorTooManyLevels;
        else if (gw::LocationInfoUtils::GetLevelIndex(*list, name.c_str()) >= 0)
            reason = ErrorLevelAlreadyStored;
    }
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
    lang::MutexLock storage(m_storageLock);
    return SharingStorage::StoreLevel(info, packMember ? gw::AppConfig::FeaturedDir : gw::AppConfig::DownloadedDir);
}

SharingStorage::StoreResult SharingManager::StoreSolution(const DowloadLevelInfo& info)
{
    lang::MutexLock storage(m_storageLock);
    return SharingStorage::StoreSolution(info, m_solutionCacheList);
}

bool SharingManager::ReplaceFeaturedPack(const lang::Array<lang::String>& members, const lang::String& hash,
                                         int profile)
{
    lang::MutexLock storage(m_storageLock);
    return SharingStorage::ReplacePack(members, hash, profile);
}

lang::String SharingManager::GetStoredPackHash()
{
    lang::MutexLock storage(m_storageLock);
    std::unique_ptr<gw::LocationInfo> list(new gw::LocationInfo);
    gw::LocationInfoUtils::LoadFromDocs(*list, gw::AppConfig::FeaturedDir);
    return lang::String(list->name);
}

void SharingManager::InvalidateCachedSolutions()
{
    lang::MutexLock storage(m_storageLock);
    SharingStorage::InvalidateCachedSolutions(m_solutionCacheList);
}

SharingStorage::SolutionCacheList SharingManager::GetSolutionCacheList()
{
    lang::MutexLock storage(m_storageLock);
    return m_solutionCacheList;
}

int SharingManager::NextOperationID()
{
    return m_operationCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
}

bool SharingManager::TryBeginPackDownload()
{
    bool expected = false;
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
        if (disposal->posted || disposal->finished.empty())
            return;
        disposal->posted = true;
    }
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
        disposal->posted = false;
        lang::Array<lang::Ptr<NetworkOperation> >& finished = disposal->finished;
        for (int i = finished.size() - 1; i >= 0; --i)
        {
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
