// The desktop launcher: which addresses it hands on (recorded through
// ZO_LAUNCHER_LOG) and the mail drop, read back as a mail program would.

#include <pf/Launcher.h>
#include <pf/linux/LinuxLauncher.h>

#include <framework/TaskQueue.h>
#include <pf/AppSettings.h>

#include <support/MailMessages.h>
#include <support/StandInBrowser.h>
#include <support/TempAppData.h>
#include <support/TestGameApp.h>
#include <support/TestTexts.h>
#include <support/WaitUntil.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using test::Base64Decode;
using test::DecodeWords;
using test::Message;
using test::Parse;

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/** The threads of this process. */
size_t ThreadCount()
{
    // Counts the entries of /proc/self/task, one per thread of the process; if the folder cannot
    // be read it returns 0, which the caller asserts against.
    std::error_code ec;
    const std::filesystem::directory_iterator tasks("/proc/self/task", ec);
    return ec ? 0 : static_cast<size_t>(std::distance(tasks, std::filesystem::directory_iterator()));
}

// Keeps each result the launcher reports, in arrival order, so a test can check both the value and
// that only one result came.
class RecordingDelegate : public pf::LauncherDelegate
{
public:
    std::vector<int> results;
    void LauncherCompleted(ResultValue result) override { results.push_back(result); }
};

class LauncherTest : public ::testing::Test
{
protected:
    test::TempAppData docs;
    std::string log;

    // Each test gets its own log file in temporary app data, named through ZO_LAUNCHER_LOG
    // (overwriting any earlier value). The test also starts with an empty main task queue, so no
    // task left by an earlier test is drained here.
    void SetUp() override
    {
        log = docs.path("launched.txt");
        setenv("ZO_LAUNCHER_LOG", log.c_str(), 1);
        framework::TaskQueue::main().discard();
    }
    // Removing the variable and discarding queued tasks keeps later tests from writing to this log
    // or hearing this test's outcomes.
    void TearDown() override
    {
        unsetenv("ZO_LAUNCHER_LOG");
        framework::TaskQueue::main().discard();
    }

    // Lists the Outbox folder; when the folder does not exist, the error code ends the loop at
    // once and the list is empty.
    std::vector<std::string> OutboxFiles() const
    {
        std::vector<std::string> files;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(docs.path("Outbox"), ec))
            files.push_back(entry.path().string());
        return files;
    }
};

TEST_F(LauncherTest, OnlyAbsoluteWebAddressesAreHandedOn)
{
    struct Row
    {
        const char* address;
        bool opened;
    };
    // Only the first three rows count as opened: absolute http or https addresses with a host,
    // with the scheme in any case. Other schemes, missing or malformed hosts, spaces, line breaks
    // and option-like text are refused.
    const Row rows[] = {
        {"http://example.org/", true},
        {"https://example.org/path?q=1#top", true},
        {"HTTPS://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"example.org/page", false},
        {"/relative/path", false},
        {"http:/example.org", false},
        {"http://", false},
        {"http://exa mple.org/", false},
        {"http://example.org/\nx", false},
        {"ftp://example.org/", false},
        {"-help", false},
    };
    std::string expected;
    for (const Row& row : rows)
    {
        // A fresh launcher for each row, so one row's outcome cannot carry into the next.
        pf::Launcher launcher;
        EXPECT_EQ(launcher.openURL(row.address), row.opened) << row.address;
        if (row.opened)
            expected += std::string(row.address) + "\n";
    }
    // The log must hold the opened addresses in row order, one per line, and none of the refused
    // ones.
    EXPECT_EQ(ReadAll(log), expected);
}

TEST_F(LauncherTest, ABrowserThatFailsAfterTakingTheAddressIsToldOnTheMainThread)
{
    // xdg-open hands the address on (0), finds no browser (3) or the
    // browser fails (4): the address was taken in each case, and only a
    // failure comes through the main thread's queue. The launcher's own
    // thread waits for xdg-open and tells what it tells before it ends, so
    // once it has ended the queue holds all there is to hear.
    const struct
    {
        int status;
        int told;
    } rows[] = {{0, 0}, {3, 1}, {4, 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.status);
        test::StandInBrowser browser(docs.path("browser" + std::to_string(row.status)), row.status);
        int refused = 0;
        pf::Launcher launcher;
        // The thread count before the call; the launcher's own thread has ended once the count is
        // back at or below this number.
        const size_t threads = ThreadCount();
        ASSERT_GT(threads, 0u);
        EXPECT_TRUE(launcher.openURL("https://example.org/eula", [&refused] { ++refused; }));
        EXPECT_TRUE(testsupport::WaitUntil([threads] { return ThreadCount() <= threads; }));
        // Draining runs any refusal the launcher queued, which the callback then counts.
        framework::TaskQueue::main().drain();
        EXPECT_EQ(refused, row.told);
        EXPECT_EQ(browser.Addresses(), std::vector<std::string>{"https://example.org/eula"});
    }
    // Without xdg-open on PATH nothing takes it.
    unsetenv("ZO_LAUNCHER_LOG");
    // PATH is saved and restored so later tests still find their tools; an unset PATH is saved and
    // restored as an empty one.
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", docs.path("empty").c_str(), 1);
    // With PATH pointing at an empty folder, openURL returns false and the callback must never
    // run, which ADD_FAILURE would report.
    EXPECT_FALSE(pf::Launcher().openURL("https://example.org/eula", [] { ADD_FAILURE() << "told twice"; }));
    setenv("PATH", saved.c_str(), 1);
}

TEST_F(LauncherTest, TheDroppedMailReadsBackAndItsOutcomeArrivesWhileUpdatesAreSuspended)
{
    // Localization and a test app are set up before mail is composed; updates are suspended, and
    // the outcome must still arrive through the main queue.
    test::initTestLocalization();
    test::TestGameApp app;
    app.app().suspendUpdates(true);

    RecordingDelegate delegate;
    pf::Launcher launcher;
    launcher.setDelegate(&delegate);
    EXPECT_TRUE(launcher.canOpenEmail());
    const std::string subject = "Caf\xC3\xA9 level\r\nBcc: someone@example.org and a long tail of words that needs "
                                "more than one encoded word \xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    // The body holds a CR LF, a run of 200 characters and a lone dot line, all of which the base64
    // body must carry unchanged.
    std::string body = "<html><body><p>Try <a href=\"pwelo://h/l/abc.plist\">this level</a>!</p>\r\n";
    body += std::string(200, 'x') + "\n.\nFrom me</body></html>";
    launcher.openEmail("", subject.c_str(), body.c_str());
    EXPECT_TRUE(delegate.results.empty()) << "the outcome comes through the task queue";

    const std::vector<std::string> files = OutboxFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = std::filesystem::path(files[0]).filename().string();
    // The name is 57 characters long and ends in ".eml".
    EXPECT_EQ(name.size(), 16u + 1u + 36u + 4u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".eml");

    const std::string text = ReadAll(files[0]);
    const Message m = Parse(text);
    EXPECT_EQ(m.headers.count("To"), 0u) << "an empty recipient is left out";
    EXPECT_EQ(m.headers.count("Bcc"), 0u) << "the subject's line break added a header";
    EXPECT_EQ(m.headers.count("Date"), 1u);
    EXPECT_EQ(m.headers.count("From"), 1u);
    EXPECT_EQ(m.headers.at("Content-Type"), "text/html; charset=UTF-8");
    EXPECT_EQ(m.headers.at("Content-Transfer-Encoding"), "base64");
    // The decoded subject must equal the original with each CR and LF turned into a space, so the
    // line break cannot start a header of its own.
    std::string oneLine = subject;
    for (char& c : oneLine)
        if (c == '\r' || c == '\n')
            c = ' ';
    EXPECT_EQ(DecodeWords(m.headers.at("Subject")), oneLine);
    EXPECT_EQ(Base64Decode(m.body), body);
    // Every line within the limit of the format, ended by CRLF.
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        // Every line, headers and body alike, must stay within 76 characters, and a bare LF inside
        // a line also fails.
        EXPECT_LE(end - start, 76u);
        EXPECT_EQ(text.substr(start, end - start).find('\n'), std::string::npos);
        start = end + 2;
    }

    // Exactly one task was queued, and running it delivers RESULT_SENT even though app updates are
    // still suspended.
    EXPECT_EQ(framework::TaskQueue::main().drain(), 1);
    EXPECT_EQ(delegate.results, std::vector<int>{pf::LauncherDelegate::RESULT_SENT});
    EXPECT_TRUE(app.app().updatesSuspended());
}

TEST_F(LauncherTest, AMailThatCannotBeWrittenReportsAnErrorAndARemovedDelegateHearsNothing)
{
    // A file where the folder should be.
    std::ofstream(docs.path("Outbox")) << "in the way";
    RecordingDelegate delegate;
    pf::Launcher launcher;
    launcher.setDelegate(&delegate);
    // With a file named Outbox in the way, the mail cannot be written, and the delegate gets
    // RESULT_ERROR once the queue is drained.
    launcher.openEmail("friend@example.org", "Hi", "<p>x</p>");
    framework::TaskQueue::main().drain();
    EXPECT_EQ(delegate.results, std::vector<int>{pf::LauncherDelegate::RESULT_ERROR});

    // With the file gone, the second mail is written, but clearing the delegate before the drain
    // means its queued result reaches no one.
    std::filesystem::remove(docs.path("Outbox"));
    launcher.openEmail("friend@example.org", "Hi", "<p>x</p>");
    launcher.setDelegate(nullptr);
    framework::TaskQueue::main().drain();
    EXPECT_EQ(delegate.results.size(), 1u);
    const std::vector<std::string> files = OutboxFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(Parse(ReadAll(files[0])).headers.at("To"), "friend@example.org");
}

class MailSwitch : public pf::AppSettingsImpl
{
public:
    static bool value;
    bool isString(const lang::String&) const override { return false; }
    lang::String getString(const lang::String&) const override { return lang::String(); }
    bool isBoolean(const lang::String& key) const override { return key == "canOpenEmail"; }
    bool getBoolean(const lang::String& key) const override { return key == "canOpenEmail" && value; }
};
bool MailSwitch::value = false;

TEST_F(LauncherTest, CanOpenEmailFollowsItsSetting)
{
    // The same launcher follows the static value as it changes, so the setting is read on each
    // call.
    pf::AppSettings::setFactory([]() -> pf::AppSettingsImpl* { return new MailSwitch; });
    pf::Launcher launcher;
    MailSwitch::value = false;
    EXPECT_FALSE(launcher.canOpenEmail());
    MailSwitch::value = true;
    EXPECT_TRUE(launcher.canOpenEmail());
    // Without a factory the answer falls back to true.
    pf::AppSettings::setFactory(nullptr);
    EXPECT_TRUE(launcher.canOpenEmail()) << "not set: true";
}

TEST_F(LauncherTest, RecipientLineBreaksCannotAddHeaders)
{
    // With 0 as the fourth argument, the Date header comes out as the start of the epoch.
    const std::string text = pf::composeEmail("a@example.org\r\nBcc: b@example.org", "s", "b", 0, "id");
    const Message m = Parse(text);
    EXPECT_EQ(m.headers.count("Bcc"), 0u);
    // The CR and the LF each become a space, so the To value keeps both spaces and the Bcc text
    // stays inside it.
    EXPECT_EQ(m.headers.at("To"), "a@example.org  Bcc: b@example.org");
    EXPECT_EQ(m.headers.at("Date"), "Thu, 01 Jan 1970 00:00:00 +0000");
}

} // namespace
