#include <AppServices/AnalyticsUtils.h>

#include <pf/DeviceInfo.h>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class AnalyticsTest : public ::testing::Test
{
protected:
    std::vector<std::string> lines;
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
    for (const Row& r : {Row{1400, "1"}, Row{1500, "2"}, Row{499, "0"}, Row{61499, "61"}})
    {
        lines.clear();
        clock = 1000000;
        gw::AnalyticsUtils::StartTimerEvent("Loading Time - Boot to Splash");
        clock += r.ms;
        gw::AnalyticsUtils::LogTimerEvent("Loading Time - Boot to Splash");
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
    gw::AnalyticsUtils::StartSession();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(gw::AnalyticsUtils::TabletKey), std::string::npos);
}

TEST_F(AnalyticsTest, EveryLineIsValidJsonWhateverTheTexts)
{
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
    EXPECT_EQ(cJSON_GetArraySize(params), 0);
    EXPECT_STREQ(cJSON_GetObjectItemCaseSensitive(empty, "event")->valuestring, "Open URL");
    cJSON_Delete(empty);
}

TEST(AnalyticsDeathTest, TimerMisuseStopsTheProgram)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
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
