/*
 * Wires each transfer test to a loopback HTTP server through the settings store and runs uploads
 * and downloads through a fresh SharingManager. TransferTest::SetUp points the SharingServer
 * setting at the server, installs the store, sets the pause to zero and registers one
 * EventDelegate for both delegate kinds. TearDown destroys the manager before stopping the server
 * and restoring the pause and the settings factory. Delegate callbacks become Event copies
 * appended under a mutex, and WaitFor blocks on a condition variable until enough events of a
 * given name have arrived.
 */
#ifndef TESTS_SHARING_TRANSFERTESTSUPPORT_H
#define TESTS_SHARING_TRANSFERTESTSUPPORT_H

// Fixture of the upload and download tests: a fresh application-data root,
// a loopback server named by the "SharingServer" setting, the program's
// keys, a short pause, a manager of the test's own and a delegate that
// records every event with copies of what the operation held then.

#include "Src/Sharing/SharingTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/WaitUntil.h"

#include <Sharing/DownloadOperation.h>
#include <Sharing/GameCenter.h>
#include <Sharing/SharingManager.h>
#include <Sharing/SharingPause.h>
#include <Sharing/UploadOperation.h>
#include <Simulation/GameParams.h>
#include <Simulation/Storage/GameKeys.h>

#include <lang/AESUtil.h>
#include <pf/AppSettings.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sharingtest
{

inline std::string& ServerSetting()
{
    // One process-wide text, written by the fixture and read by every ServerSettingStore on each
    // lookup.
    static std::string server;
    return server;
}

class ServerSettingStore : public pf::AppSettingsImpl
{
public:
    bool isString(const lang::String& key) const override { return key == "SharingServer"; }
    lang::String getString(const lang::String& key) const override
    {
        // Returns the current text on each lookup, not a copy taken when the store was made.
        return key == "SharingServer" ? S(ServerSetting()) : lang::String();
    }
    bool isBoolean(const lang::String&) const override { return false; }
    bool getBoolean(const lang::String&) const override { return false; }
};

/** One delegate call with what the operation held at that moment. */
struct Event
{
    // Callback name; for LevelDownloadError, the reason's integer value is appended.
    std::string name;
    // Operation id for download events; it stays 0 for events made by Named or from an upload
    // operation.
    int id = 0;
    std::string url;
    std::string levelFile;
    std::string owner;
    std::vector<std::string> solutions; // "player_id|alias|stars|url"
    // Upload fields: the url from the upload reply, plus the title and author the operation holds.
    std::string uploadUrl;
    std::string title;
    std::string author;
};

class EventDelegate : public SharingManagerDelegate
{
public:
    void LevelUploadBegins() override { Add(Named("LevelUploadBegins")); }
    void SolutionUploadBegins() override { Add(Named("SolutionUploadBegins")); }
    void LevelDownloadBegins() override { Add(Named("LevelDownloadBegins")); }
    void FeaturedLevelsPackDownloadBegins() override { Add(Named("PackBegins")); }
    void SolutionListDownloadCompleted(const DownloadOperation* op) override { Add(Of("ListCompleted", op)); }
    void SolutionListDownloadFailed(const DownloadOperation* op) override { Add(Of("ListFailed", op)); }
    void FeaturedLevelsPackDownloadCompleted(const DownloadOperation* op) override { Add(Of("PackCompleted", op)); }
    void FeaturedLevelsPackDownloadFailed(const DownloadOperation* op) override { Add(Of("PackFailed", op)); }
    void LevelDownloadError(ErrorType reason) override
    {
        // Appending the reason lets a test wait for one reason by its own name, e.g.
        // LevelDownloadError2.
        Add(Named("LevelDownloadError" + std::to_string(static_cast<int>(reason))));
    }
    void LevelUploadCompleted(const UploadOperation* op) override { Add(Of("LevelUploadCompleted", op)); }
    void LevelUploadFailed(const UploadOperation* op) override { Add(Of("LevelUploadFailed", op)); }
    void SolutionUploadCompleted(const UploadOperation* op) override { Add(Of("SolutionUploadCompleted", op)); }
    void SolutionUploadFailed(const UploadOperation* op) override { Add(Of("SolutionUploadFailed", op)); }
    void LevelDownloadCompleted(const DownloadOperation* op) override { Add(Of("LevelCompleted", op)); }
    void LevelDownloadFailed(const DownloadOperation* op) override { Add(Of("LevelFailed", op)); }
    void FeaturedLevelDownloadCompleted(const DownloadOperation* op) override { Add(Of("MemberCompleted", op)); }
    void FeaturedLevelDownloadFailed(const DownloadOperation* op) override { Add(Of("MemberFailed", op)); }
    void SolutionDownloadCompleted(const DownloadOperation* op) override { Add(Of("SolutionCompleted", op)); }
    void SolutionDownloadFailed(const DownloadOperation* op) override { Add(Of("SolutionFailed", op)); }

    // Returns a copy taken under the lock, so callers may iterate while callbacks keep arriving.
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const Event& e : Events())
            names.push_back(e.name);
        return names;
    }

    /** Waits until an event of that name arrived count times; false after the wait's deadline. */
    bool WaitFor(const std::string& name, int count = 1)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // wait_for rechecks the predicate each time Add notifies, and at the deadline it returns
        // the predicate's result. Counts run over the whole test, so a test that has already seen
        // n of an event passes n + 1 to wait for the next one.
        return m_changed.wait_for(lock, testsupport::kWaitDeadline, [&] {
            int n = 0;
            for (const Event& e : m_events)
                n += e.name == name ? 1 : 0;
            return n >= count;
        });
    }

protected:
    virtual void Add(const Event& event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        // notify_all wakes every waiting WaitFor, so each one recounts against the new event.
        m_changed.notify_all();
    }

    static Event Named(const std::string& name)
    {
        Event e;
        e.name = name;
        return e;
    }

    // Copies the operation's fields into std::string at the moment of the call, so the Event keeps
    // them after the callback returns.
    static Event Of(const char* name, const DownloadOperation* op)
    {
        Event e;
        e.name = name;
        e.id = op->GetOperationID();
        const DowloadLevelInfo& info = op->GetDowloadLevelInfo();
        e.url = info.url.c_str();
        e.levelFile = info.levelFile.c_str();
        e.owner = info.owner.c_str();
        for (int i = 0; i < op->GetSolutions().size(); ++i)
        {
            const gw::SolutionInfo& s = op->GetSolutions()[i];
            e.solutions.push_back(std::string(s.playerId.c_str()) + "|" + s.alias.c_str() + "|" +
                                  std::to_string(s.stars) + "|" + s.url.c_str());
        }
        return e;
    }

    // Upload events hold only the upload info's url, title and author; id stays 0.
    static Event Of(const char* name, const UploadOperation* op)
    {
        Event e;
        e.name = name;
        e.uploadUrl = op->GetUploadLevelInfo().url.c_str();
        e.title = op->GetUploadLevelInfo().title.c_str();
        e.author = op->GetUploadLevelInfo().author.c_str();
        return e;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
};

/** The value of a form part in a multipart body; "<absent>" when not sent. */
inline std::string PartValue(const std::string& body, const std::string& name)
{
    // A part starts at its Content-Disposition line, and its value follows the first blank line
    // after it.
    const std::string key = "Content-Disposition: form-data; name=\"" + name + "\"";
    const size_t at = body.find(key);
    if (at == std::string::npos)
        return "<absent>";
    const size_t start = body.find("\r\n\r\n", at);
    // The value runs from just past the blank line to the next CRLF followed by boundary dashes,
    // e.g. name="score" then CRLF CRLF, then 3, then CRLF-- yields 3.
    const size_t end = body.find("\r\n--", start + 4);
    return body.substr(start + 4, end - start - 4);
}

/** The header lines of a form part (Content-Disposition and Content-Type). */
inline std::string PartHeaders(const std::string& body, const std::string& name)
{
    const std::string key = "Content-Disposition: form-data; name=\"" + name + "\"";
    const size_t at = body.find(key);
    if (at == std::string::npos)
        return "<absent>";
    // Returns the text from the Content-Disposition line up to, but not including, the blank line,
    // so a Content-Type line is included when the part has one.
    return body.substr(at, body.find("\r\n\r\n", at) - at);
}

/** Deciphers bytes with the file key. */
inline std::string Decipher(const std::string& cipher)
{
    lang::Array<unsigned char> out;
    // 256-bit AES with GameParams::CryptingKey; a failed decrypt returns a marker text instead of
    // partial output.
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    if (!aes.decrypt(gw::GameParams::CryptingKey, Bytes(cipher), out))
        return "<not deciphered>";
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.size()));
}

inline std::string JpegText(int w, int h)
{
    const lang::Array<unsigned char> jpeg = ColourJpeg(w, h);
    // The same bytes as ColourJpeg, as a std::string for comparison with request bodies.
    return std::string(reinterpret_cast<const char*>(jpeg.data()), static_cast<size_t>(jpeg.size()));
}

/** The requests the server read for that path, in order. */
inline std::vector<testsupport::HttpRequest> RequestsTo(const testsupport::LoopbackHttpServer& server,
                                                       const std::string& path)
{
    std::vector<testsupport::HttpRequest> found;
    // Keeps the server's order, so index 0 is the first request made to that path.
    for (const testsupport::HttpRequest& r : server.Requests())
    {
        if (r.path == path)
            found.push_back(r);
    }
    return found;
}

class TransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gw::GameKeys::Setup(nullptr, nullptr);
        // The setting is written before the factory is installed, so the first store lookup
        // already sees the server's base URL.
        ServerSetting() = server.Url("");
        pf::AppSettings::setFactory([]() -> pf::AppSettingsImpl* { return new ServerSettingStore; });
        // A pause of zero milliseconds for the test; TearDown puts DefaultMilliseconds back.
        SharingPause::SetMillisecondsForTests(0);
        // GameCenter is a process-wide instance; resetting it here keeps another test's identity
        // out of this one.
        gw::GameCenter::Instance()->Reset();
        manager.reset(new SharingManager);
        // The same delegate is registered for uploads and for downloads, so one log holds both
        // kinds of event.
        manager->AddDelegate(&events, SharingManager::UploadDelegates);
        manager->AddDelegate(&events, SharingManager::DownloadDelegates);
    }

    void TearDown() override
    {
        // The manager is destroyed before the server is stopped and before the settings factory
        // and pause are put back.
        manager.reset();
        server.Stop();
        pf::AppSettings::setFactory(nullptr);
        SharingPause::SetMillisecondsForTests(SharingPause::DefaultMilliseconds);
        gw::GameCenter::Instance()->Reset();
    }

    std::vector<testsupport::HttpRequest> RequestsTo(const std::string& path)
    {
        return sharingtest::RequestsTo(server, path);
    }

    // Members are destroyed in reverse order: manager before events, which it holds as a delegate,
    // and root last.
    SharingRoot root;
    testsupport::LoopbackHttpServer server;
    EventDelegate events;
    std::unique_ptr<SharingManager> manager;
};

} // namespace sharingtest

#endif
