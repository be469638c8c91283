#include <Ads/WeloAds.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// The built-in network that also records what it was asked: 'r' request, 's' show.
class RecordingAds : public Ads
{
public:
    explicit RecordingAds(std::string* log, bool fail = false) : m_log(log), m_fail(fail) {}
    void requestInterstitialAd() override
    {
        *m_log += 'r';
        if (m_fail)
            listener()->onRequestCompleted(false);
        else
            Ads::requestInterstitialAd();
    }
    void showInterstitialAd() override
    {
        *m_log += 's';
        Ads::showInterstitialAd();
    }

private:
    std::string* m_log;
    bool m_fail;
};

// Runs the start-up step (unless first run) and then level starts, one
// group of letters per level start separated by '|'.
std::string run(bool firstRun, bool failing, int levelStarts, int* counter = nullptr)
{
    std::string log;
    WeloAds ads(firstRun, new RecordingAds(&log, failing));
    EXPECT_TRUE(ads.isReady());
    if (!firstRun)
        ads.onStartApp();
    for (int i = 0; i < levelStarts; ++i)
    {
        log += '|';
        ads.onWidgetronStart();
    }
    if (counter)
        *counter = ads.counter();
    return log;
}

TEST(WeloAds, InterstitialSequences)
{
    struct Row
    {
        bool firstRun;
        bool failing;
        int starts;
        const char* log;
        int counter;
    };
    const Row rows[] = {
        // Later runs: the start-up interstitial, then every fourth level start after the first.
        {false, false, 9, "rs|r||||s|r|||s", 8},
        // First run: nothing at start-up; the first start requests, the fifth shows.
        {true, false, 9, "|r||||s|r|||s", 8},
        // A network whose requests fail asks every time; the counter stops at remainder 3.
        {false, true, 6, "r|r|r|r|r|r|r", 3},
    };
    for (const Row& r : rows)
    {
        int counter = -2;
        EXPECT_EQ(run(r.firstRun, r.failing, r.starts, &counter), r.log);
        EXPECT_EQ(counter, r.counter);
    }
}

TEST(WeloAds, PendingStaysSetAfterAnImmediateAnswer)
{
    std::string log;
    WeloAds later(false, new RecordingAds(&log));
    EXPECT_TRUE(later.pendingRequest());
    EXPECT_TRUE(later.loaded());
    WeloAds first(true, new RecordingAds(&log));
    EXPECT_FALSE(first.pendingRequest());
    EXPECT_FALSE(first.loaded());
}

} // namespace
