/*
 * Checks the analytics utilities through a sink that collects each event line and a clock the test
 * sets by hand. Timed events round to whole seconds, a session is logged once per run, and every
 * line parses as single-line JSON whatever the texts. The events' file mends a torn last line,
 * nothing is written without a data folder, and misused timers abort. The fixture installs sink
 * and clock after a Reset, and it removes them and the device implementation before resetting
 * again.
 */
#include <AppServices/AnalyticsUtils.h>

#include <support/TempAppData.h>

#include <pf/DeviceInfo.h>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class AnalyticsTest : public ::testing::Test
{
protected:
    std::vector<std::string> lines;
    // Milliseconds: a timer 1400 of them long logs as 1 second.
    int64_t clock = 0;

    void SetUp() override
    {
        gw::AnalyticsUtils::Reset();
        gw::AnalyticsUtils::SetSink([this](const std::string& l) { lines.push_back(l); });
        gw::AnalyticsUtils::SetClock([this] { return clock; });
    }
    void TearDown() override
    {
        gw::AnalyticsUtils::SetSink(nullptr);
        gw::AnalyticsUtils::SetClock(nullptr);
        gw::AnalyticsUtils::Reset();
        pf::DeviceInfo::setImplementation(nullptr);
    }

    // The one parameter's value of a parsed line, or "(invalid)".
    static std::string parameter(const std::string& line, const char* key)
    {
        // Gives "(invalid)" when the line is not JSON, and "(missing)" when the key is absent from
        // "parameters" or its value is not a string.
        cJSON* root = cJSON_Parse(line.c_str());
        if (!root)
            return "(invalid)";
        cJSON* v = cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(root, "parameters"), key);
        std::string out = cJSON_IsString(v) ? v->valuestring : "(missing)";
        cJSON_Delete(root);
        return out;
    }
};

TEST_F(AnalyticsTest, TimedEventsRoundToTheNearestSecond)
{
    struct Row
    {
        int64_t ms;
        const char* seconds;
    };
    // Rounding is half up: 1400 ms gives 1, 1500 gives 2, 499 gives 0 and 61499 gives 61.
    for (const Row& r : {Row{1400, "1"}, Row{1500, "2"}, Row{499, "0"}, Row{61499, "61"}})
    {
        lines.clear();
        clock = 1000000;
        gw::AnalyticsUtils::StartTimerEvent("Loading Time - Boot to Splash");
        clock += r.ms;
        gw::AnalyticsUtils::LogTimerEvent("Loading Time - Boot to Splash");
        // Logging the timer emits exactly one line, whose seconds parameter is a string.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(parameter(lines[0], "seconds"), r.seconds) << r.ms;
    }
}

TEST_F(AnalyticsTest, OneSessionPerRunWithTheDeviceKey)
{
    class Tablet : public pf::DeviceInfoImpl
    {
    public:
        lang::String getModel() const override { return "iPad2,5"; }
        lang::String getOSVersion() const override { return ""; }
    };
    pf::DeviceInfo::setImplementation(new Tablet);
    gw::AnalyticsUtils::StartSession();
    // The second StartSession in the same run writes nothing, so one line is expected; it carries
    // the tablet key for this device's model.
    gw::AnalyticsUtils::StartSession();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(gw::AnalyticsUtils::TabletKey), std::string::npos);
}

TEST_F(AnalyticsTest, EveryLineIsValidJsonWhateverTheTexts)
{
    // Quotes, a backslash, newline, tab, control bytes, valid two-byte UTF-8 and a lone lead byte
    // before '('. Only the lone byte changes, coming back as U+FFFD, the bytes EF BF BD.
    const std::string awkward = std::string("say \"hi\"\\\n\t\x01\x7f caf\xC3\xA9 bad\xC3(");
    gw::AnalyticsUtils::LogEvent(awkward.c_str(), "k\"ey", awkward.c_str());
    gw::AnalyticsUtils::LogEvent("Open URL");
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& l : lines)
        EXPECT_EQ(l.find('\n'), std::string::npos);
    EXPECT_EQ(parameter(lines[0], "k\"ey"), "say \"hi\"\\\n\t\x01\x7f caf\xC3\xA9 bad\xEF\xBF\xBD(");
    cJSON* empty = cJSON_Parse(lines[1].c_str());
    ASSERT_NE(empty, nullptr);
    cJSON* params = cJSON_GetObjectItemCaseSensitive(empty, "parameters");
    EXPECT_TRUE(cJSON_IsObject(params));
    // An event without parameters still carries an empty parameters object.
    EXPECT_EQ(cJSON_GetArraySize(params), 0);
    EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(empty, "event")->valuestring, "Open URL");
    cJSON_Delete(empty);
}

// The events' file: a line torn by a kill in an earlier run is closed with
// a newline before the next event, so every later line is whole JSON.
TEST(AnalyticsFile, EachEventIsAWholeLineAfterWhateverAKillLeft)
{
    const struct
    {
        const char* name;
        const char* before; // nullptr: no file yet
        // A torn last line gets a newline appended; whole lines and an empty or absent file gain
        // nothing.
        const char* kept;   // the old bytes as they must stand before the new line
    } rows[] = {
        {"no file", nullptr, ""},
        {"an empty file", "", ""},
        {"whole lines", "{\"event\":\"A\"}\n", "{\"event\":\"A\"}\n"},
        {"a torn line", "{\"event\":\"A\"}\n{\"event\":\"Dai", "{\"event\":\"A\"}\n{\"event\":\"Dai\n"},
        {"a torn newline-less first line", "{", "{\n"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        test::TempAppData docs;
        const std::string file = docs.path(gw::AnalyticsUtils::FileName);
        if (r.before)
            std::ofstream(file, std::ios::binary) << r.before;
        // Reset comes after the file is written, so each row logs as a fresh run meeting that
        // file.
        gw::AnalyticsUtils::Reset();
        gw::AnalyticsUtils::LogEvent("Open URL");
        // The second event shows the mend happens once: the two new lines follow each other with
        // nothing between.
        gw::AnalyticsUtils::LogEvent("Open URL");
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string line = "{\"event\":\"Open URL\",\"parameters\":{}}\n";
        EXPECT_EQ(std::string(r.kept) + line + line, bytes.str());
    }
    gw::AnalyticsUtils::Reset();
}

// Without a data folder the events are dropped, never written to the
// working folder.
TEST(AnalyticsFile, NoDataFolderWritesNothing)
{
    namespace fs = std::filesystem;
    test::TempAppData work;
    const fs::path old = fs::current_path();
    // Empty root paths stand for no data folder; the working folder is moved into an empty
    // temporary one so that a stray write would show there.
    io::AppDataInputStream::setRootPath("");
    io::AppDataOutputStream::setRootPath("");
    fs::current_path(work.dir());
    gw::AnalyticsUtils::Reset();
    gw::AnalyticsUtils::LogEvent("Open URL");
    fs::current_path(old);
    io::AppDataInputStream::setRootPath(work.dir().c_str());
    io::AppDataOutputStream::setRootPath(work.dir().c_str());
    EXPECT_TRUE(fs::is_empty(work.dir()));
    gw::AnalyticsUtils::Reset();
}

TEST(AnalyticsDeathTest, TimerMisuseStopsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Starting a second timer while one runs aborts on the first assertion's text; logging a timer
    // under another name aborts on the second's.
    EXPECT_DEATH(
        {
            gw::AnalyticsUtils::StartTimerEvent("a");
            gw::AnalyticsUtils::StartTimerEvent("b");
        },
        "timerEventName == \"\"");
    EXPECT_DEATH(
        {
            gw::AnalyticsUtils::StartTimerEvent("a");
            gw::AnalyticsUtils::LogTimerEvent("b");
        },
        "timerEventName == eventName");
}

} // namespace
