/*
 * Runs one numbered download as a chain of HTTP requests. StartFirst puts the first request on a
 * thread of its own. Each follow-up runs through RunNested on that thread and finishes before the
 * next one starts. HttpOperationComplete dispatches on m_step: a file reply starts a nested
 * thumbnail fetch, a list reply fetches each listed solution, and a pack reply fetches each
 * member. m_record, m_step, m_kind and m_pending carry the chain's state between these steps, and
 * the delegate reads them during its calls. Cancel sets an atomic flag that the nested requests
 * share; after that, callbacks return early and Completed and Failed report nothing.
 */
#include <Sharing/DownloadOperation.h>

#include <Sharing/GameCenter.h>
#include <Sharing/HttpUtils.h>
#include <Sharing/SharingNames.h>
#include <Sharing/SharingPause.h>
#include <Sharing/SharingStorage.h>

#include <Simulation/Storage/AppConfig.h>

#include <io/AppData.h>
#include <io/IOException.h>
#include <lang/Exception.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

using SharingReplies::TimeoutSeconds;
using SharingReplies::UserAgent;

lang::String LastSegment(const lang::String& url)
{
    const int slash = url.lastIndexOf('/');
    return slash < 0 ? url : url.substring(slash + 1);
}

// The validators stored with a solution: "<Last-Modified>\n<ETag>"; false
// when there is no such file or it does not split in two.
bool ReadValidators(const lang::String& levelFile, lang::String& lastModified, lang::String& etag)
{
    // A name becomes part of a path only after it is classified as a level file, so an unchecked
    // name from a server address never reaches the file system here.
    if (SharingNames::Classify(levelFile) != SharingNames::LevelFile)
        return false;
    const lang::String name = lang::String(gw::AppConfig::SolutionsDir) + "/" + levelFile + ".cache";
    lang::String path;
    try
    {
        path = io::AppData::getFullPath(name);
    }
    catch (const io::IOException&)
    {
        return false; // no data folder
    }
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return false;
    std::string text;
    char buffer[1024];
    // The gcount test keeps the final partial chunk, which arrives when read fails at end of file.
    // A cache file over 4096 bytes is dropped rather than parsed.
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0)
    {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        if (text.size() > 4096)
            return false;
    }
    return SharingReplies::ReadValidators(text, lastModified, etag);
}

} // namespace

DownloadOperation::DownloadOperation(int number)
    : m_number(number), m_step(StepNone), m_kind(KindLevel), m_delegate(nullptr), m_pending(false),
      m_memberFailed(false), m_nested(nullptr), m_cancelled(false)
{
    // Replies to the first request come back to this object's HttpOperationComplete and
    // HttpOperationFailed.
    m_http.SetListener(this);
}

DownloadOperation::~DownloadOperation()
{
    // Cancelling first stops the running request and any nested one, and keeps the delegate from
    // hearing anything further.
    Cancel();
}

bool DownloadOperation::HasThreadEnded() const
{
    // Only the first request has a thread, and every follow-up runs on it, so this covers the
    // whole chain.
    return !m_http.IsThreadRunning();
}

void DownloadOperation::Cancel()
{
    {
        // The flag is set and m_nested is read under the lock that RunNested uses. A nested
        // request is therefore either cancelled here, or RunNested sees the flag and never starts
        // it.
        lang::MutexLock lock(m_nestedLock);
        m_cancelled.store(true, std::memory_order_release);
        if (m_nested)
            m_nested->Cancel();
    }
    m_http.Cancel();
}

// Returns false when the operation was cancelled before the request could start or while it ran.
// Start(false) is the non-async start, so the request's callbacks run before this returns.
bool DownloadOperation::RunNested(HttpOperation& http)
{
    {
        lang::MutexLock lock(m_nestedLock);
        if (IsCancelled())
        {
            http.Reset();
            return false;
        }
        m_nested = &http;
    }
    http.Start(false);
    lang::MutexLock lock(m_nestedLock);
    // Clearing the pointer before the caller's local request goes out of scope means Cancel never
    // reaches a destroyed request.
    m_nested = nullptr;
    return !IsCancelled();
}

// If the thread cannot start, the operation ends at once with status 0 on the caller's thread, and
// the delegate hears of it unless the operation was cancelled.
void DownloadOperation::StartFirst()
{
    try
    {
        m_http.Start(true);
    }
    catch (const lang::Exception&)
    {
        m_http.Reset();
        m_pending = false;
        m_step = StepDone;
        if (!IsCancelled() && m_delegate)
            m_delegate->DownloadOperationFailed(this, 0);
    }
}

// Drops everything from the last '.' and appends "_<edge>.jpg". With an edge of 64, "h/a/b.plist"
// gives "h/a/b_64.jpg".
lang::String DownloadOperation::ThumbnailAddress(const lang::String& url)
{
    const int dot = url.lastIndexOf('.');
    const lang::String base = dot < 0 ? url : url.substring(0, dot);
    char edge[16];
    std::snprintf(edge, sizeof(edge), "_%d", SharingNames::ThumbnailEdge());
    return base + edge + ".jpg";
}

void DownloadOperation::RunDownloadOperation(HttpOperation& http, bool async, const lang::String& url,
                                             const lang::String& owner)
{
    // The record is reset for every fetch, so during a list or pack it holds only the latest
    // entry; the delegate must read it during its call.
    m_record.Reset();
    m_record.owner = owner;
    m_record.url = url;
    m_record.thumbnailUrl = ThumbnailAddress(url);
    m_record.levelFile = LastSegment(url);
    m_record.thumbnailFile = LastSegment(m_record.thumbnailUrl);
    m_step = StepFile;
    // Resetting the shared follow-up request first keeps one solution's conditional headers from
    // carrying over to the next.
    http.Reset();
    // Only solutions are asked conditionally; this is why FileArrived accepts a 304 only for
    // KindSolution.
    if (m_kind == KindSolution)
    {
        lang::String lastModified;
        lang::String etag;
        if (ReadValidators(m_record.levelFile, lastModified, etag))
        {
            // A value that could end the header line early is never sent.
            if (SharingReplies::IsSafeValidator(lastModified))
                http.SetHeaderField(lang::String("If-Modified-Since: ") + lastModified);
            if (SharingReplies::IsSafeValidator(etag))
                http.SetHeaderField(lang::String("If-None-Match: ") + etag);
        }
    }
    http.SetUrl(url);
    http.SetUserAgent(UserAgent);
    http.SetTimeout(TimeoutSeconds);
    http.SetResponseBuffer(&m_record.levelData);
    // The async path is taken only by DownloadLevel; lists and packs fetch their entries on the
    // operation's thread through RunNested.
    if (async)
        StartFirst();
    else
        RunNested(http);
}

void DownloadOperation::DownloadLevel(const lang::String& url)
{
    // The callbacks branch on the kind, so it is set before the request starts.
    m_kind = KindLevel;
    RunDownloadOperation(m_http, true, url, lang::String());
}

lang::String DownloadOperation::SolutionListAddress(const lang::String& locationSlug, const lang::String& levelSlug,
                                                    int offset, int count, bool ownOnly)
{
    char numbers[64];
    // For offset 20 and count 10 this appends "&offset=20&num=10&count".
    std::snprintf(numbers, sizeof(numbers), "&offset=%d&num=%d&count", offset, count);
    lang::String address = gw::AppConfig::Server() + "/friends.php?location_slug=" +
                           SharingReplies::PercentEncode(locationSlug) +
                           "&level_slug=" + SharingReplies::PercentEncode(levelSlug) + numbers;
    gw::GameCenter* gameCenter = gw::GameCenter::Instance();
    // With ownOnly, only the local player's identifier is sent. Otherwise one player_id[] is sent
    // per friend, including the pseudo-friend that GameCenter appends; with no friends loaded,
    // none is appended.
    if (ownOnly)
    {
        address += lang::String("&player_id[]=") + SharingReplies::PercentEncode(gameCenter->GetPlayerId());
    }
    else
    {
        const lang::Array<lang::String> friends = gameCenter->GetFriendIds();
        for (int i = 0; i < friends.size(); ++i)
            address += lang::String("&player_id[]=") + SharingReplies::PercentEncode(friends[i]);
    }
    return address;
}

void DownloadOperation::DownloadSolutionList(const lang::String& locationSlug, const lang::String& levelSlug,
                                             int offset, int count, bool ownOnly)
{
    m_record.Reset();
    m_kind = KindSolutionList;
    m_http.Reset();
    m_http.SetUrl(SolutionListAddress(locationSlug, levelSlug, offset, count, ownOnly));
    m_step = StepSolutionList;
    m_body.clear();
    m_http.SetTimeout(TimeoutSeconds);
    // List and pack replies are capped at MaxJsonBodySize and collected in m_body rather than the
    // record.
    m_http.SetMaxBodySize(HttpOperation::MaxJsonBodySize);
    m_http.SetResponseBuffer(&m_body);
    StartFirst();
}

void DownloadOperation::DownloadFeaturedLevelsPack(const lang::String& hash)
{
    // PackArrived compares the server's hash against this one to decide whether the pack is new.
    m_packHash = hash;
    m_record.Reset();
    m_kind = KindPack;
    m_http.Reset();
    m_http.SetUrl(gw::AppConfig::Server() + "/most-plucky.php");
    m_step = StepPack;
    m_body.clear();
    m_http.SetTimeout(TimeoutSeconds);
    m_http.SetMaxBodySize(HttpOperation::MaxJsonBodySize);
    m_http.SetResponseBuffer(&m_body);
    StartFirst();
}

void DownloadOperation::Completed(long status)
{
    // Completed and Failed are the only paths to the delegate, and both stay silent after Cancel.
    if (!IsCancelled() && m_delegate)
        m_delegate->DownloadOperationCompleted(this, status);
}

void DownloadOperation::Failed(long status)
{
    if (!IsCancelled() && m_delegate)
        m_delegate->DownloadOperationFailed(this, status);
}

void DownloadOperation::HttpOperationComplete(long code, const lang::String& headers,
                                              const lang::Array<unsigned char>& body)
{
    // A reply that lands after Cancel is dropped without touching any state.
    if (IsCancelled())
        return;
    switch (m_step)
    {
    case StepFile:
        FileArrived(code, headers, body);
        break;
    case StepThumbnail:
        // The step becomes StepDone before Completed, so the delegate sees the fetch as finished.
        m_step = StepDone;
        // Only a 200 carries a picture; on anything else (a 304 answers a
        // request we never make conditional) the file keeps the default one.
        if (code != 200)
            m_record.thumbnailData.clear();
        // The pause follows a lone level or the last pack member. Earlier members, and solutions,
        // go on without it here.
        if (!m_pending && (m_kind == KindLevel || m_kind == KindPackMember))
            SharingPause::Sleep();
        // The file arrived with a 200 (FileArrived goes on with nothing
        // else): that is the fetch's status, whatever the thumbnail's was.
        Completed(200);
        break;
    case StepSolutionList:
        ListArrived(code, body);
        break;
    case StepPack:
        PackArrived(code, body);
        break;
    default:
        break;
    }
}

void DownloadOperation::FileArrived(long code, const lang::String& headers, const lang::Array<unsigned char>& body)
{
    // A 304 means the cached solution is unchanged. It completes with status 304, empty levelData
    // and no thumbnail fetch.
    if (m_kind == KindSolution && code == 304)
    {
        m_step = StepDone;
        SharingPause::Sleep();
        Completed(304);
        return;
    }
    if (code != 200 || body.size() == 0)
    {
        // Only a 200 with a body is a file: a 304 to a level or member
        // (never asked conditionally) or an empty body is a failed fetch.
        HttpOperationFailed(code);
        return;
    }
    const lang::String lastModified = HttpUtils::ParseHeaderField(headers, "Last-Modified");
    const lang::String etag = HttpUtils::ParseHeaderField(headers, "ETag");
    // Only validators that pass IsSafeValidator are kept, so a stored value can later be sent as a
    // header as it stands.
    m_record.lastModified = SharingReplies::IsSafeValidator(lastModified) ? lastModified : lang::String();
    m_record.etag = SharingReplies::IsSafeValidator(etag) ? etag : lang::String();
    // The step changes before the nested request starts, so its reply dispatches to the thumbnail
    // case.
    m_step = StepThumbnail;
    HttpOperation thumbnail;
    thumbnail.SetListener(this);
    // The thumbnail request shares the cancel flag, so Cancel stops it as well. Its callbacks
    // re-enter this object on this thread before RunNested returns.
    thumbnail.SetCancelFlag(&m_cancelled);
    thumbnail.SetUrl(m_record.thumbnailUrl);
    thumbnail.SetUserAgent(UserAgent);
    thumbnail.SetTimeout(TimeoutSeconds);
    thumbnail.SetResponseBuffer(&m_record.thumbnailData);
    RunNested(thumbnail);
}

void DownloadOperation::ListArrived(long code, const lang::Array<unsigned char>& body)
{
    std::vector<gw::SolutionInfo> solutions;
    // A list that does not parse fails the whole operation with the reply's code, and no solutions
    // are fetched.
    if (!SharingReplies::ReadSolutionList(body, solutions))
    {
        m_pending = false;
        m_step = StepDone;
        Failed(code);
        return;
    }
    m_solutions.clear();
    gw::GameCenter* gameCenter = gw::GameCenter::Instance();
    for (gw::SolutionInfo& solution : solutions)
    {
        lang::String alias;
        if (gameCenter->GetFriendAlias(solution.playerId, alias))
            solution.alias = alias;
        m_solutions.add(solution);
    }
    // The list's own call reports pending only when solutions follow, so an empty list makes this
    // the final call.
    m_pending = m_solutions.size() > 0;
    Completed(code);
    // The kind switches only after the list is reported, so each entry gets the conditional
    // headers and 304 handling.
    m_kind = KindSolution;
    HttpOperation fetch;
    fetch.SetListener(this);
    fetch.SetCancelFlag(&m_cancelled);
    for (int i = 0; i < m_solutions.size() && !IsCancelled(); ++i)
    {
        // With three solutions, m_pending runs true, true, false, so only the last entry's call is
        // the final one.
        m_pending = i + 1 < m_solutions.size();
        const gw::SolutionInfo solution = m_solutions[i];
        // The list's address lacks the extension, and the entry's player identifier becomes the
        // record's owner.
        RunDownloadOperation(fetch, false, solution.url + ".plist", solution.playerId);
    }
}

void DownloadOperation::PackArrived(long code, const lang::Array<unsigned char>& body)
{
    lang::String hash;
    lang::String dataServer;
    std::vector<SharingReplies::PackMember> members;
    // The pack fails when it does not parse, when its cut hash equals the one already held
    // (nothing new), or when it has fewer than PackSize members.
    if (!SharingReplies::ReadPack(body, hash, dataServer, members) ||
        SharingStorage::CutPackHash(hash) == m_packHash ||
        static_cast<int>(members.size()) < SharingReplies::PackSize)
    {
        m_pending = false;
        m_step = StepDone;
        Failed(code);
        return;
    }
    m_packHash = hash;
    m_featuredLevels.clear();
    m_kind = KindPackMember;
    // HttpOperationFailed sets this for any failed member, which stops the loop and fails the
    // pack.
    m_memberFailed = false;
    HttpOperation fetch;
    fetch.SetListener(this);
    fetch.SetCancelFlag(&m_cancelled);
    const int n = static_cast<int>(members.size());
    for (int i = 0; i < n; ++i)
    {
        if (m_memberFailed || IsCancelled())
            break;
        m_pending = i + 1 < n;
        lang::String address;
        if (!SharingReplies::MemberAddress(dataServer, members[static_cast<size_t>(i)], address))
        {
            // A member the server names badly fails without a request.
            m_record.Reset();
            m_step = StepDone;
            // Reported like a failed fetch with status 0, which sets m_memberFailed, so the next
            // round breaks out of the loop.
            HttpOperationFailed(0);
            continue;
        }
        RunDownloadOperation(fetch, false, address, lang::String());
        if (!m_memberFailed)
            m_featuredLevels.add(members[static_cast<size_t>(i)].uuid);
    }
    // Restoring KindPack and clearing m_pending makes the pack's own call the final one.
    m_kind = KindPack;
    m_pending = false;
    m_step = StepDone;
    if (m_memberFailed)
        Failed(code);
    else
        Completed(code);
}

void DownloadOperation::HttpOperationFailed(long code)
{
    if (IsCancelled())
        return;
    // A 404 for the thumbnail takes the thumbnail case like any non-200 reply, so the file
    // completes with the default picture.
    if (m_step == StepThumbnail && code == 404)
    {
        // The file arrived and the server has no picture for it: the file
        // is kept with the default picture, as after any reply but a 200.
        HttpOperationComplete(code, lang::String(), lang::Array<unsigned char>());
        return;
    }
    SharingPause::Sleep();
    // Set on every failure, but only the pack loop reads it.
    m_memberFailed = true;
    m_step = StepDone;
    // A failed list clears m_pending so its failure is the final call. Otherwise m_pending stays
    // as the loop left it.
    if (m_kind == KindSolutionList)
        m_pending = false;
    Failed(code);
}
