// Activation of the application object: the launch record on a set clock
// with the analytics events it sends, and which online services each boot
// state starts.

#include <App/GameApp.h>
#include <App/GameStarnag.h>
#include <App/LaunchRecord.h>
#include <AppServices/AnalyticsUtils.h>
#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>
#include <Simulation/Storage/SerializationUtils.h>
#include <pf/OrientationObserver.h>

#include <support/TempAppData.h>
#include <support/RecordingActivationServices.h>
#include <support/TestContext.h>
#include <support/TestGameApp.h>
#include <support/TestTexts.h>

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utime.h>
#include <vector>

namespace
{

// Local noon of a day, so that the record's local date is that day.
std::time_t LocalNoon(int year, int month, int day)
{
    // mktime normalises the fields, and tm_isdst = -1 lets the library choose daylight saving.
    // Noon stays on the same date even if that choice moves the time by an hour.
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

class ActivationTest : public ::testing::Test
{
public:
    test::TempAppData docs;
    std::vector<std::string> events;
    // 7 March 2026, so a record written on this clock stores "20260307".
    std::time_t now = LocalNoon(2026, 3, 7);
    test::RecordingActivationServices services;
    std::unique_ptr<test::TestGameApp> app;

    // The clock and the analytics sink are installed before the app is made, so anything it
    // records at construction uses them. Events are cleared last, to drop whatever construction
    // sent.
    void SetUp() override
    {
        test::initTestLocalization();
        gw::AnalyticsUtils::Reset();
        // Each analytics line is parsed as JSON, and only a string "event" field is kept, so rows
        // compare event names in the order they were sent.
        gw::AnalyticsUtils::SetSink([this](const std::string& line) {
            cJSON* root = cJSON_Parse(line.c_str());
            cJSON* name = cJSON_GetObjectItemCaseSensitive(root, "event");
            if (cJSON_IsString(name))
                events.push_back(name->valuestring);
            cJSON_Delete(root);
        });
        gw::LaunchRecord::SetClock([this] { return now; });
        GameStarnag::reset();
        app.reset(new test::TestGameApp);
        app->app().setActivationServices(&services);
        events.clear();
    }
    // The app is destroyed while the test clock and sink are still installed; the global hooks are
    // then reset so later tests do not inherit them.
    void TearDown() override
    {
        app.reset();
        gw::LaunchRecord::SetClock(nullptr);
        gw::AnalyticsUtils::SetSink(nullptr);
        gw::AnalyticsUtils::Reset();
        GameStarnag::reset();
    }

    // Gives distinct marker texts for an unreadable record and a non-text date, so a failed
    // comparison shows which case happened.
    std::string StoredDate()
    {
        auto record = gw::SerializationUtils::LoadDictionary(gw::LaunchRecord::FileName, false);
        if (!record)
            return "<unreadable>";
        if (record->GetValueType(gw::LaunchRecord::LastLaunchDateKey) != Containers::OBJECT_TYPE_STRING)
            return "<not text>";
        return record->GetValueString(gw::LaunchRecord::LastLaunchDateKey).c_str();
    }

    void StoreRecord(Containers::DataDictionary& record)
    {
        // An ASSERT in a void helper returns only from the helper, so the calling row still goes
        // on to activate.
        ASSERT_TRUE(gw::SerializationUtils::SaveDictionary(record, gw::LaunchRecord::FileName));
    }

    void WriteRaw(const std::string& bytes)
    {
        // Truncating and writing in binary makes the file hold exactly the given bytes; an empty
        // string leaves an empty file.
        std::ofstream out(docs.path(gw::LaunchRecord::FileName), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
};

TEST_F(ActivationTest, LaunchRecordCountsNewUsersAndNewDays)
{
    struct Row
    {
        const char* what;
        // Prepares the record before the activation.
        std::function<void(ActivationTest&)> before;
        std::vector<std::string> events;
        std::string date;
        bool setAside;
    };
    // Makes a row's set-up step that stores a record holding only the given date as text.
    auto storedDate = [](const char* date) {
        return [date](ActivationTest& t) {
            Containers::DataDictionary record;
            record.AddValueString(gw::LaunchRecord::LastLaunchDateKey, date);
            t.StoreRecord(record);
        };
    };
    // Dates compare as text: "2026030" and "20260306" come before "20260307" and count a new day.
    // "20270101" comes after, so nothing is sent and the later date is kept. Unparsable files
    // count as a new user, and their bytes are set aside.
    const std::vector<Row> rows = {
        {"first activation ever", [](ActivationTest&) {}, {"New User", "Daily Active"}, "20260307", false},
        {"same day", storedDate("20260307"), {}, "20260307", false},
        {"the day before", storedDate("20260306"), {"Daily Active"}, "20260307", false},
        {"a shorter date that is a prefix", storedDate("2026030"), {"Daily Active"}, "20260307", false},
        {"a date after today (clock set back)", storedDate("20270101"), {}, "20270101", false},
        {"the date not text",
         [](ActivationTest& t) {
             Containers::DataDictionary record;
             record.AddValueInteger(gw::LaunchRecord::LastLaunchDateKey, 20260306);
             t.StoreRecord(record);
         },
         {"Daily Active"},
         "20260307",
         false},
        {"the date missing",
         [](ActivationTest& t) {
             Containers::DataDictionary record;
             record.AddValueString("other", "x");
             t.StoreRecord(record);
         },
         {"Daily Active"},
         "20260307",
         false},
        {"a damaged record", [](ActivationTest& t) { t.WriteRaw("not a property list"); },
         {"New User", "Daily Active"}, "20260307", true},
        {"an empty file", [](ActivationTest& t) { t.WriteRaw(""); }, {"New User", "Daily Active"}, "20260307", true},
    };
    for (const Row& row : rows)
    {
        // Both files are removed first, so each row starts from only what its own set-up wrote.
        std::remove(docs.path(gw::LaunchRecord::FileName).c_str());
        std::remove(docs.path(std::string(gw::LaunchRecord::FileName) + ".bad").c_str());
        row.before(*this);
        std::string before;
        {
            std::ifstream in(docs.path(gw::LaunchRecord::FileName), std::ios::binary);
            before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        events.clear();
        app->app().activate(true);
        EXPECT_EQ(events, row.events) << row.what;
        EXPECT_EQ(StoredDate(), row.date) << row.what;
        struct stat st;
        // stat succeeding is how the test learns that the ".bad" copy exists.
        const bool setAside = ::stat(docs.path(std::string(gw::LaunchRecord::FileName) + ".bad").c_str(), &st) == 0;
        EXPECT_EQ(setAside, row.setAside) << row.what;
        if (row.setAside)
        {
            std::ifstream in(docs.path(std::string(gw::LaunchRecord::FileName) + ".bad"), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), before)
                << row.what;
        }
    }
}

TEST_F(ActivationTest, SameDayStillRewritesTheRecord)
{
    app->app().activate(true);
    const std::string path = docs.path(gw::LaunchRecord::FileName);
    // Sets both access and modification times to 1000 seconds after the epoch, far before any
    // write the activation can make.
    struct utimbuf old = {1000, 1000};
    ASSERT_EQ(0, utime(path.c_str(), &old));
    events.clear();
    app->app().activate(true);
    EXPECT_TRUE(events.empty());
    struct stat st;
    ASSERT_EQ(0, ::stat(path.c_str(), &st));
    // A modification time past 1000 shows the record was written again, though no event was sent.
    EXPECT_GT(st.st_mtime, 1000);
}

TEST_F(ActivationTest, ServicesWaitForTheirBootStates)
{
    struct Row
    {
        int bootState;
        bool linkPending;
        int refreshes;
        int logins;
    };
    // Each row gives a boot state, whether a link is pending, and the refresh and login counts
    // expected. No service starts in the resolution state, only the login starts in the splash
    // state, and the refresh also starts from splash showing on, but not while a link waits.
    const Row rows[] = {
        {GameApp::BOOT_RESOLUTION, false, 0, 0},   {GameApp::BOOT_SPLASH, false, 0, 1},
        {GameApp::BOOT_SPLASH_SHOWING, false, 1, 1}, {GameApp::BOOT_SPLASH_SHOWING, true, 0, 1},
        {GameApp::BOOT_RUNNING, false, 1, 1},      {GameApp::BOOT_RUNNING, true, 0, 1},
    };
    for (const Row& row : rows)
    {
        // The old app is destroyed and the counters and GameStarnag cleared, so each row counts
        // from zero.
        app.reset();
        app.reset(new test::TestGameApp);
        app->app().setActivationServices(&services);
        services.refreshes = services.logins = 0;
        GameStarnag::reset();
        app->app().setBootState(row.bootState);
        if (row.linkPending)
            app->app().loadFromUrl("pwelo://h/l/a.plist");
        ASSERT_EQ(app->app().isLinkPending(), row.linkPending);
        app->app().activate(true);
        const std::string at = "state " + std::to_string(row.bootState) + (row.linkPending ? " with a link" : "");
        EXPECT_EQ(services.refreshes, row.refreshes) << at;
        EXPECT_EQ(services.logins, row.logins) << at;
        // GameStarnag's active count follows the logins row by row, one for each login.
        EXPECT_EQ(GameStarnag::becameActiveCount(), row.logins) << at;

        // Becoming inactive starts nothing.
        app->app().activate(false);
        EXPECT_EQ(services.refreshes, row.refreshes) << at;
        EXPECT_EQ(services.logins, row.logins) << at;
    }
}

// Saves that a kill cut short leave their temporary files; the next start
// removes them and keeps the files they were to replace.
TEST_F(ActivationTest, AStartRemovesTheTemporariesOfSavesAKillCutShort)
{
    // The app is destroyed so that the files below are in place before the next start.
    app.reset();
    ASSERT_TRUE(io::AppData::CreateDirectory("State/Profile0"));
    // Each file holds its own name as content, so the kept file can be told apart from its
    // temporary.
    for (const char* name : {"Settings.plist", "Settings.plist.tmp", "State/Profile0/Progress.plist.tmp"})
        std::ofstream(docs.path(name), std::ios::binary) << name;
    app.reset(new test::TestGameApp);
    struct stat st;
    EXPECT_NE(0, ::stat(docs.path("Settings.plist.tmp").c_str(), &st));
    EXPECT_NE(0, ::stat(docs.path("State/Profile0/Progress.plist.tmp").c_str(), &st));
    std::ifstream kept(docs.path("Settings.plist"), std::ios::binary);
    std::string bytes;
    // The stream extraction reads one whitespace-delimited word, enough since the names hold no
    // spaces.
    kept >> bytes;
    EXPECT_EQ("Settings.plist", bytes);
}

TEST_F(ActivationTest, DeactivationClearsKeysAndTouchesAlsoWhileSuspended)
{
    GameApp& game = app->app();
    game.suspendUpdates(true);
    game.setKeyDown(framework::App::KEY_POINTER, true);
    framework::TouchEvent touch;
    touch.id = 3;
    touch.x = 10;
    touch.y = 20;
    // The qualified call runs the base class's touchBegan directly, without virtual dispatch to
    // any GameApp override.
    game.framework::App::touchBegan(touch);
    ASSERT_EQ(1, game.touches().size());
    // Deactivating clears the touch list and the pointer key but leaves the suspension as it was.
    game.activate(false);
    EXPECT_EQ(0, game.touches().size());
    EXPECT_FALSE(game.isKeyDown(framework::App::KEY_POINTER));
    EXPECT_TRUE(game.updatesSuspended());
    game.suspendUpdates(false);
    EXPECT_FALSE(game.updatesSuspended());
}

TEST_F(ActivationTest, AudioWithoutOutputReportsFalse)
{
    // The test app has no audio output, so turning audio on and off both report false.
    EXPECT_FALSE(app->app().activateAudio(true));
    EXPECT_FALSE(app->app().activateAudio(false));
}

} // namespace

namespace
{

class OrientationRecorder : public pf::OrientationObserver
{
public:
    std::vector<std::string> seen;
    // Records the new orientation and both global orientation values at the moment the observer is
    // told, as three numbers in one string.
    void onOrientationChanged(gr::Context::OrientationType o) override
    {
        // What the two orientation records hold when the web views hear it.
        seen.push_back(std::to_string(o) + " " + std::to_string(gCurrentOrientation) + " " +
                       std::to_string(gw::GameParams::Orientation));
    }
};

TEST(Orientation, TheRecordsFollowTheContextAndTheClipIsSetAgain)
{
    test::TempAppData docs;
    test::initTestLocalization();
    test::TestOSInterface os;
    test::TestContext context(768, 1024, gr::Context::ORIENTATION_LANDSCAPE);
    // GameParams::Orientation is global and changed by the app, so it is saved here and put back
    // at the end.
    const int before = gw::GameParams::Orientation;
    {
        GameApp app(&context, &os);
        OrientationRecorder recorder;
        gOrientationObserver = &recorder;
        // A clip set before the change must come back unchanged after it, which shows the clip is
        // applied again.
        context.getRenderState2D().clip = gr::Rect(1, 2, 30, 40);
        context.setOrientation(gr::Context::ORIENTATION_LANDSCAPE_FLIPPED);
        app.orientationChanged();
        gOrientationObserver = nullptr;
        const std::string flipped = std::to_string(gr::Context::ORIENTATION_LANDSCAPE_FLIPPED);
        const std::string landscape = std::to_string(gr::Context::ORIENTATION_LANDSCAPE);
        // When told, gCurrentOrientation already holds the flipped value but
        // GameParams::Orientation still holds landscape; after the call both are flipped.
        EXPECT_EQ(recorder.seen, std::vector<std::string>{flipped + " " + flipped + " " + landscape});
        EXPECT_EQ(gCurrentOrientation, gr::Context::ORIENTATION_LANDSCAPE_FLIPPED);
        EXPECT_EQ(gw::GameParams::Orientation, gr::Context::ORIENTATION_LANDSCAPE_FLIPPED);
        EXPECT_TRUE(context.clipRect() == gr::Rect(1, 2, 30, 40));
    }
    gw::GameParams::Orientation = before;
    gw::AnalyticsUtils::Reset();
}

} // namespace
