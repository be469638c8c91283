/*
 * Builds one upload request from a level layout, sends it over an HttpOperation and turns the
 * server's reply into one delegate call. A Create method fills m_record with the device hash,
 * version, level text and JPEG thumbnail. FilterLevelName or UploadLevel then prepares the request
 * through Begin, sets m_kind and starts it through Run. The HttpOperation calls back
 * HttpOperationComplete or HttpOperationFailed, which read the body, update m_record and report
 * through Report. Once Cancel sets m_cancelled, Report makes no further delegate call.
 */
#include <Sharing/UploadOperation.h>

#include <Sharing/SharingPause.h>
#include <Sharing/SharingReplies.h>

#include <DataDictionary/DataDictionary.h>
#include <DataDictionary/DictionaryObject.h>
#include <Simulation/GameParams.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Version.h>

#include <crypto/SHA1.h>
#include <gr/SurfaceFormat.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/AESUtil.h>
#include <lang/Exception.h>
#include <pf/DeviceID.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

using SharingReplies::TimeoutSeconds;
using SharingReplies::UserAgent;

// Overwrites key only when it already holds a string and adds it when absent; a value of any other
// type is left untouched.
void SetOrAdd(Containers::DataDictionary& dictionary, const char* key, const lang::String& value)
{
    if (dictionary.ContainsKey(key) && dictionary.GetValueType(key) == Containers::OBJECT_TYPE_STRING)
        dictionary.SetValueString(key, value);
    else if (!dictionary.ContainsKey(key))
        dictionary.AddValueString(key, value);
}

} // namespace

const char* const UploadOperation::UnknownPlayer = "___unknown___";

UploadOperation::UploadOperation() : m_kind(NothingSent), m_delegate(nullptr), m_cancelled(false)
{
    m_http.SetListener(this);
    m_http.SetResponseBuffer(&m_response);
}

UploadOperation::~UploadOperation()
{
    // Cancels before destruction, so a reply after this point reports nothing to the delegate.
    Cancel();
}

bool UploadOperation::HasThreadEnded() const
{
    return !m_http.IsThreadRunning();
}

void UploadOperation::Cancel()
{
    // Set before the HTTP request is cancelled; Report reads it with acquire order and drops the
    // delegate call.
    m_cancelled.store(true, std::memory_order_release);
    m_http.Cancel();
}

void UploadOperation::TransferLevelInfo(UploadOperation& other)
{
    // Swaps rather than copies, so other ends up holding this operation's former record.
    m_record.Swap(other.m_record);
}

// Shared by both Create methods: the device hash, version and level text go into m_record, and the
// JPEG goes into the array passed in.
void UploadOperation::Fill(const gw::ImageData& thumbnail, const gw::LevelLayout& level,
                           lang::Array<unsigned char>& jpeg)
{
    m_record.deviceId = pf::DeviceID().getDeviceIDHash();
    m_record.version = gw::Version::Get();
    const std::unique_ptr<Containers::DataDictionary> dictionary(gw::LevelLayoutUtils::GetDictionary(level));
    dictionary->ToString(m_record.levelText);
    // Cleared first; when there are no pixels or a side is not positive, the array stays empty and
    // an empty picture is sent.
    jpeg.clear();
    if (thumbnail.pixels && thumbnail.width > 0 && thumbnail.height > 0)
    {
        io::ByteArrayOutputStream out(&jpeg);
        img::ImageWriter::writeJPG(&out, thumbnail.pixels, thumbnail.width, thumbnail.height,
                                   gr::SurfaceFormat::SURFACE_A8R8G8B8, 100);
    }
}

void UploadOperation::CreateLevelOperation(const gw::ImageData& thumbnail, const gw::LevelLayout& level,
                                           const lang::String& title, const lang::String& playerId,
                                           const lang::String& author, bool isPublic)
{
    // The record is reset first so that slugs, score or a title from an earlier request do not
    // carry over.
    m_record = UploadLevelInfo();
    // An empty player id becomes UnknownPlayer for levels only; CreateSolutionOperation passes its
    // id through unchanged.
    m_record.playerId = playerId.empty() ? lang::String(UnknownPlayer) : playerId;
    Fill(thumbnail, level, m_record.levelThumbnail);
    m_record.solution = false;
    m_record.author = author;
    m_record.isPublic = isPublic;
    m_record.title = title;
}

void UploadOperation::CreateSolutionOperation(const gw::ImageData& thumbnail, const gw::LevelLayout& solution,
                                              const lang::String& locationSlug, const lang::String& levelSlug,
                                              int score, const lang::String& playerId)
{
    m_record = UploadLevelInfo();
    m_record.playerId = playerId;
    Fill(thumbnail, solution, m_record.solutionThumbnail);
    m_record.solution = true;
    m_record.locationSlug = locationSlug;
    m_record.levelSlug = levelSlug;
    m_record.score = score;
}

lang::String UploadOperation::RequestHash(const lang::String& playerId, const lang::String& version,
                                          const lang::String& titleOrSlug)
{
    // Plain concatenation with no separator: player "p1", version "2.0" and title "Bridge" give
    // "p12.0Bridge" before the key.
    lang::String text = playerId + version + titleOrSlug;
    const lang::Array<char>& key = gw::GameParams::UploadKey;
    bool set = false;
    // The key is appended only when at least one of its bytes is nonzero; otherwise the hash
    // covers the three fields alone.
    for (int i = 0; i < key.size(); ++i)
        set = set || key[i] != 0;
    if (set)
        text.append(key.data(), key.size());
    const lang::String hash = crypto::SHA1().getHashAsHex(text);
    // The key is wiped from the hashed text before it is released.
    if (text.size() > 0)
        std::memset(const_cast<char*>(text.data()), 0, static_cast<size_t>(text.size()));
    return hash;
}

void UploadOperation::Begin(const char* path)
{
    // Each request starts from Reset and an emptied response buffer, which is registered again
    // after the reset.
    m_http.Reset();
    m_http.SetUrl(gw::AppConfig::Server() + path);
    m_http.SetUserAgent(UserAgent);
    m_http.SetTimeout(TimeoutSeconds);
    m_http.SetMaxBodySize(HttpOperation::MaxJsonBodySize);
    m_response.clear();
    m_http.SetResponseBuffer(&m_response);
}

void UploadOperation::FilterLevelName()
{
    Begin("/goodname.php");
    m_http.AddAttribute("title", m_record.title);
    m_http.AddAttribute("player_id", m_record.playerId);
    m_http.AddAttribute("version", m_record.version);
    m_http.AddAttribute("author", m_record.author);
    m_http.AddAttribute("hash", RequestHash(m_record.playerId, m_record.version, m_record.title));
    m_kind = NameCheck;
    Run();
}

void UploadOperation::UploadLevel()
{
    Begin("/upload.php");
    // For a solution the title attribute is sent empty, and the hash takes the location slug in
    // the title's place.
    const bool solution = m_record.solution;
    m_http.AddAttribute("title", solution ? lang::String() : m_record.title);
    m_http.AddAttribute("player_id", m_record.playerId);
    m_http.AddAttribute("version", m_record.version);
    m_http.AddAttribute("device_id", m_record.deviceId);
    m_http.AddAttribute("hash", RequestHash(m_record.playerId, m_record.version,
                                            solution ? m_record.locationSlug : m_record.title));
    lang::Array<unsigned char> plain;
    // The level text is copied byte for byte into an array for the 256-bit AES encryption; the
    // cipher is sent as the plist file part.
    plain.resize(m_record.levelText.size());
    if (plain.size() > 0)
        std::memcpy(plain.data(), m_record.levelText.data(), static_cast<size_t>(plain.size()));
    lang::Array<unsigned char> cipher;
    lang::AESUtil(lang::AESUtil::KEYLENGTH_256BIT).encrypt(gw::GameParams::CryptingKey, plain, cipher);
    m_http.AddFile("plist", "level.plist", cipher, "application/octet-stream");
    if (!solution)
    {
        m_http.AddFile("jpg", "file.jpg", m_record.levelThumbnail, "image/jpeg");
        m_http.AddAttribute("author", m_record.author);
        if (m_record.isPublic)
            m_http.AddAttribute("public", "1");
    }
    else
    {
        m_http.AddFile("jpg", "file.jpg", m_record.solutionThumbnail, "image/jpeg");
        m_http.AddAttribute("solution", "1");
        m_http.AddAttribute("location_slug", m_record.locationSlug);
        m_http.AddAttribute("level_slug", m_record.levelSlug);
        // Sixteen bytes hold any int in decimal with its sign; a score of 1234 is sent as "1234".
        char score[16];
        std::snprintf(score, sizeof(score), "%d", m_record.score);
        m_http.AddAttribute("score", score);
    }
    // Set before Run, since Report and HttpOperationComplete branch on it.
    m_kind = solution ? SolutionUpload : LevelUpload;
    Run();
}

void UploadOperation::Run()
{
    try
    {
        // If the thread cannot start, the operation is reset and a failure with status 0 is
        // reported on the caller's thread.
        m_http.Start(true);
    }
    catch (const lang::Exception&)
    {
        m_http.Reset();
        Report(false, 0);
    }
}

void UploadOperation::Report(bool success, long status)
{
    // Nothing is reported after Cancel or when no delegate is set; otherwise exactly one of the
    // three delegate calls is made.
    if (m_cancelled.load(std::memory_order_acquire) || !m_delegate)
        return;
    if (!success)
        m_delegate->UploadOperationFailed(this, status);
    else if (m_kind == NameCheck)
        m_delegate->NameFilteringCompleted(this);
    else
        m_delegate->UploadOperationCompleted(this, status);
}

void UploadOperation::HttpOperationComplete(long code, const lang::String&, const lang::Array<unsigned char>& body)
{
    // A name-check reply carries the accepted title and author. They replace the record's names
    // and are written into the parsed level text, so a later UploadLevel sends them.
    if (m_kind == NameCheck)
    {
        lang::String title;
        lang::String author;
        Containers::DataDictionary level;
        if (!SharingReplies::ReadNameCheck(body, title, author) || !level.FromString(m_record.levelText))
        {
            // An unreadable reply, or level text that does not parse, is reported as a failure
            // with status 500.
            HttpOperationFailed(500);
            return;
        }
        m_record.title = title;
        m_record.author = author;
        SetOrAdd(level, "title", title);
        SetOrAdd(level, "authorName", author);
        m_record.levelText = "";
        level.ToString(m_record.levelText);
    }
    else
    {
        lang::String url;
        if (!SharingReplies::ReadUploadUrl(body, url))
        {
            HttpOperationFailed(500);
            return;
        }
        // An upload reply must yield the link; it is kept in m_record.url for the delegate to
        // read.
        m_record.url = url;
    }
    // The pause runs on the request's thread before the delegate call, on success and failure
    // alike.
    SharingPause::Sleep();
    Report(true, code);
}

void UploadOperation::HttpOperationFailed(long code)
{
    SharingPause::Sleep();
    Report(false, code);
}
