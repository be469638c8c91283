/*
 * Tests GameCenter's login against a ScriptedGameService and a MemoryUserDefaults store. Backend
 * callbacks reach GameCenter through the main TaskQueue, so each step is followed by drain()
 * before states, stored defaults and observer calls are checked. Availability rules, the
 * LinuxGameCenterBackend's modes read from defaults, and FileUserDefaults and LayeredUserDefaults
 * on disk are tested as well.
 */
#include <Sharing/GameCenter.h>
#include <Sharing/GameCenterBackend.h>
#include <Sharing/LinuxGameCenterBackend.h>
#include <Sharing/SharingActivationServices.h>
#include <Sharing/UserDefaults.h>
#include <Simulation/Storage/Settings.h>
#include <framework/TaskQueue.h>
#include <support/ScriptedGameService.h>
#include <support/TestGameApp.h>
#include <support/TestTexts.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

using gw::GameCenter;
using gw::GameCenterPlayer;
using testsupport::ScriptedGameService;

/** Records what it hears and on which thread. */
class RecordingObserver : public gw::GameCenterObserver
{
public:
    // Each line is prefixed with the observer's name, so the order across observers shows in one
    // shared log.
    explicit RecordingObserver(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    void GameCenterLoginSuccessful() override { record("ok"); }
    void GameCenterLoginFailed(const char* message) override { record(std::string("failed:") + message); }

    // The thread of the last callback, compared with the test thread to show delivery on the main
    // thread.
    std::thread::id lastThread;

private:
    void record(const std::string& what)
    {
        lastThread = std::this_thread::get_id();
        m_log->push_back(m_name + " " + what);
    }
    std::vector<std::string>* m_log;
    std::string m_name;
};

class GameCenterLoginTest : public ::testing::Test
{
protected:
    // Leftover main-queue tasks are discarded and the singleton is reset before the scripted
    // backend is wired, so no earlier test leaks state; the destructor undoes it in reverse.
    GameCenterLoginTest() : observer(&log, "A")
    {
        framework::TaskQueue::main().discard();
        gc->Reset();
        gc->SetBackend(&service, &defaults);
        gc->AddObserver(&observer);
    }
    ~GameCenterLoginTest() override
    {
        gc->RemoveObserver(&observer);
        gc->SetBackend(nullptr, nullptr);
        gc->Reset();
        framework::TaskQueue::main().discard();
    }

    void drain() { framework::TaskQueue::main().drain(); }

    /** LogIn and a successful authentication, handed to the main thread. */
    void authenticate()
    {
        gc->LogIn();
        service.completeAuth(false, 0);
        drain();
    }

    lang::String defaultsValue(const char* key)
    {
        lang::String value;
        return defaults.GetString(key, value) ? value : lang::String("<none>");
    }

    // GameCenter is a process-wide singleton that every test here shares.
    GameCenter* gc = GameCenter::Instance();
    ScriptedGameService service;
    gw::MemoryUserDefaults defaults;
    std::vector<std::string> log;
    RecordingObserver observer;
};

TEST_F(GameCenterLoginTest, AuthenticationErrorsByCode)
{
    // Code 15 leaves UsedGameCenter alone and code 2 sets it false, both unavailable with the
    // cancelled message; 7 goes idle silently; 3 fails with the authentication message.
    const std::string cancelled = std::string("A failed:") + GameCenter::CancelledMessage;
    const struct
    {
        int code;
        int state;
        const char* usedGameCenter;
        std::string heard;
    } cases[] = {
        {15, GameCenter::StateUnavailable, "untouched", cancelled},
        {2, GameCenter::StateUnavailable, "false", cancelled},
        {7, GameCenter::StateIdle, "false", ""},
        {3, GameCenter::StateFailed, "false", std::string("A failed:") + GameCenter::AuthenticationFailedMessage},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        gc->Reset();
        log.clear();
        defaults.SetString("UsedGameCenter", "untouched");

        gc->LogIn();
        EXPECT_EQ(GameCenter::StateLoggingIn, gc->GetState());
        // A true first argument reports an error with that code; the state holds until drain runs
        // the queued handler.
        service.completeAuth(true, c.code);
        EXPECT_EQ(GameCenter::StateLoggingIn, gc->GetState()) << "changed before the main thread ran";
        drain();

        EXPECT_EQ(c.state, gc->GetState());
        EXPECT_STREQ(c.usedGameCenter, defaultsValue("UsedGameCenter").c_str());
        EXPECT_EQ(c.heard.empty() ? std::vector<std::string>() : std::vector<std::string>{c.heard}, log);
        // Only StateUnavailable makes IsAvailable false.
        EXPECT_EQ(c.state != GameCenter::StateUnavailable, gc->IsAvailable());
        EXPECT_TRUE(gc->GetPlayerId().empty());
    }
}

TEST_F(GameCenterLoginTest, FriendsAndPlayersFillTheListsOnTheMainThread)
{
    test::initTestLocalization();
    test::KeysScope keys;
    test::TestGameApp app;
    // An 80-character alias, longer than the profile name field.
    const std::string longAlias(80, 'x');
    service.player = GameCenterPlayer{"G:me", longAlias.c_str()};

    authenticate();
    // Authenticated, friends loading: idle, yet the identifier is there.
    EXPECT_EQ(GameCenter::StateIdle, gc->GetState());
    EXPECT_EQ(lang::String("G:me"), gc->GetPlayerId());
    EXPECT_EQ(lang::String("true"), defaultsValue("UsedGameCenter"));
    ASSERT_TRUE(service.friendsRequested());

    // Friends come back as G:b, G:a, and the players lookup is asked in that same order.
    service.completeFriends({"G:b", "G:a"});
    drain();
    ASSERT_TRUE(service.playersRequested());
    ASSERT_EQ(2, service.askedIds.size());
    EXPECT_EQ(lang::String("G:b"), service.askedIds[0]);
    EXPECT_TRUE(log.empty());

    // The players come back in the service's order, one without an alias.
    service.completePlayers({{"G:a", "Ay"}, {"G:b", ""}});
    EXPECT_TRUE(log.empty());
    drain();

    EXPECT_EQ(GameCenter::StateLoggedIn, gc->GetState());
    EXPECT_EQ(std::vector<std::string>{"A ok"}, log);
    EXPECT_EQ(std::this_thread::get_id(), observer.lastThread);
    // The ids follow the players reply, with the fixed pseudo-friend added last: three in all.
    const lang::Array<lang::String> ids = gc->GetFriendIds();
    ASSERT_EQ(3, ids.size());
    EXPECT_EQ(lang::String("G:a"), ids[0]);
    EXPECT_EQ(lang::String("G:b"), ids[1]);
    EXPECT_EQ(lang::String("PluckyWelo"), ids[2]);

    lang::String alias;
    EXPECT_TRUE(gc->GetFriendAlias("G:a", alias));
    EXPECT_EQ(lang::String("Ay"), alias);
    EXPECT_TRUE(gc->GetFriendAlias("G:b", alias));
    EXPECT_TRUE(alias.empty());
    EXPECT_TRUE(gc->GetFriendAlias("PluckyWelo", alias));
    EXPECT_EQ(lang::String("Welo"), alias);
    // The player's own id also resolves, with its full uncut alias.
    EXPECT_TRUE(gc->GetFriendAlias("G:me", alias));
    EXPECT_EQ(lang::String(longAlias.c_str()), alias);
    EXPECT_FALSE(gc->GetFriendAlias("G:nobody", alias));

    // The profile takes the alias, cut to the name field.
    EXPECT_EQ(std::string(63, 'x'), gw::SettingsUtils::GetPlayerName(app.state().settings));

    // Authenticated already: a new LogIn asks nothing.
    gc->LogIn();
    // Only the first authentication reached the service.
    EXPECT_EQ(1, service.authenticateCalls);
    EXPECT_EQ(GameCenter::StateLoggedIn, gc->GetState());
}

TEST_F(GameCenterLoginTest, NoFriendsLeavesOnlyThePseudoFriendAndTheName)
{
    test::initTestLocalization();
    test::KeysScope keys;
    test::TestGameApp app;
    const std::string name = gw::SettingsUtils::GetPlayerName(app.state().settings);

    authenticate();
    service.completeFriends({});
    drain();

    // With no friends the players lookup is skipped and the login completes at once.
    EXPECT_FALSE(service.playersRequested());
    EXPECT_EQ(GameCenter::StateLoggedIn, gc->GetState());
    const lang::Array<lang::String> ids = gc->GetFriendIds();
    ASSERT_EQ(1, ids.size());
    EXPECT_EQ(lang::String("PluckyWelo"), ids[0]);
    EXPECT_EQ(std::vector<std::string>{"A ok"}, log);
    // The profile name stays as it was.
    EXPECT_EQ(name, gw::SettingsUtils::GetPlayerName(app.state().settings));
}

TEST_F(GameCenterLoginTest, FriendsOrPlayersErrorIdlesWithTheMessage)
{
    const std::string failed = std::string("A failed:") + GameCenter::FriendsFailedMessage;
    for (bool playersStage : {false, true})
    {
        SCOPED_TRACE(playersStage);
        gc->Reset();
        // Marks the scripted service unauthenticated so authenticate() goes through a fresh
        // authentication.
        service.authenticated = false;
        log.clear();
        authenticate();
        if (playersStage)
        {
            service.completeFriends({"G:a"});
            drain();
            service.completePlayers({}, true);
        }
        else
            service.completeFriends({}, true);
        drain();

        // Both failure points end idle with the friends message, keep the player id and leave no
        // friend ids.
        EXPECT_EQ(GameCenter::StateIdle, gc->GetState());
        EXPECT_EQ(std::vector<std::string>{failed}, log);
        EXPECT_EQ(lang::String("G:me"), gc->GetPlayerId());
        EXPECT_TRUE(gc->GetFriendIds().empty());
    }
}

TEST_F(GameCenterLoginTest, ObserversHearOnceEachInRegistrationOrder)
{
    RecordingObserver second(&log, "B");
    // Observer is added again and second twice, yet each hears only once, A first because it
    // registered first.
    gc->AddObserver(&second);
    gc->AddObserver(&observer);
    gc->AddObserver(&second);

    gc->LogIn();
    service.completeAuth(true, 2);
    drain();
    gc->RemoveObserver(&second);

    const std::string cancelled = std::string(" failed:") + GameCenter::CancelledMessage;
    EXPECT_EQ((std::vector<std::string>{"A" + cancelled, "B" + cancelled}), log);
}

TEST_F(GameCenterLoginTest, Availability)
{
    const struct
    {
        bool hasService;
        const char* version;
        const char* model;
        bool available;
    } cases[] = {
        {true, "4.0.2", "x86_64", false}, {true, "4.1", "x86_64", true},      {true, "4.10", "x86_64", true},
        {true, "4.1.0", "x86_64", true},  {true, "6.1.0-13-amd64", "x86_64", true}, {true, "", "x86_64", false},
        {true, "5.0", "iPhone1,2", false}, {false, "5.0", "x86_64", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        service.hasService = c.hasService;
        service.version = c.version;
        service.model = c.model;
        EXPECT_EQ(c.available, gc->IsAvailable());
    }
    // No backend at all means unavailable.
    gc->SetBackend(nullptr, nullptr);
    EXPECT_FALSE(gc->IsAvailable());
}

TEST_F(GameCenterLoginTest, ChangedNoticeLogsInAgainUnlessUnavailable)
{
    // The scripted service holds the change callback GameCenter gave it.
    ASSERT_TRUE(static_cast<bool>(service.changed));
    // Fired from another thread, the re-login is queued and runs only at drain.
    std::thread([this] { service.changed(); }).join();
    EXPECT_EQ(0, service.authenticateCalls) << "handled off the main thread";
    drain();
    EXPECT_EQ(1, service.authenticateCalls);
    EXPECT_EQ(GameCenter::StateLoggingIn, gc->GetState());

    // Code 15 makes it unavailable, after which a change notice asks for nothing.
    service.completeAuth(true, 15);
    drain();
    service.authenticated = false;
    gc->GameCenterAuthenticationChanged();
    EXPECT_EQ(1, service.authenticateCalls);
    EXPECT_EQ(GameCenter::StateUnavailable, gc->GetState());
}

TEST_F(GameCenterLoginTest, ActivationLogsInOnlyWhenAvailable)
{
    service.model = "iPhone1,2";
    SharingActivationServices::Instance()->logInToGameCenter();
    EXPECT_EQ(0, service.authenticateCalls);
    service.model = "x86_64";
    SharingActivationServices::Instance()->logInToGameCenter();
    EXPECT_EQ(1, service.authenticateCalls);
}

TEST_F(GameCenterLoginTest, DesktopStandInModes)
{
    gw::MemoryUserDefaults store;
    // The LinuxGameCenterBackend reads its mode and identity from the given store.
    gw::LinuxGameCenterBackend standIn(store);
    gc->SetBackend(&standIn, &store);

    // Default: local, a generated identity kept for the next login.
    EXPECT_TRUE(gc->IsAvailable());
    gc->LogIn();
    drain();
    drain();
    EXPECT_EQ(GameCenter::StateLoggedIn, gc->GetState());
    const lang::String id = gc->GetPlayerId();
    // 38 characters: "L:" plus 36 more, and kept under gc_player_id for the next login.
    EXPECT_EQ(38, id.length());
    EXPECT_TRUE(id.startsWith("L:"));
    lang::String kept;
    ASSERT_TRUE(store.GetString("gc_player_id", kept));
    EXPECT_EQ(id, kept);
    lang::String alias;
    EXPECT_TRUE(gc->GetFriendAlias(id, alias));
    EXPECT_EQ(lang::String("Player"), alias);

    // Configured identity and friends, malformed entries skipped.
    store.SetString("gc_player_id", "L:fixed");
    store.SetString("gc_alias", "Tester");
    // Entries are comma-separated id:alias; "broken" lacks a colon, ":anon" lacks an id and empty
    // entries are skipped, while the alias keeps all after the first colon, so f2 gets "Two:Too".
    // With the pseudo-friend that makes three ids.
    store.SetString("gc_friends", "f1:One, broken, :anon,f2:Two:Too,,");
    // Detaches the first backend's change handler so it no longer reaches GameCenter.
    standIn.SetChangedHandler(nullptr);
    gc->Reset();
    gw::LinuxGameCenterBackend fresh(store);
    gc->SetBackend(&fresh, &store);
    gc->LogIn();
    for (int i = 0; i < 3; ++i)
        drain();
    EXPECT_EQ(GameCenter::StateLoggedIn, gc->GetState());
    EXPECT_EQ(lang::String("L:fixed"), gc->GetPlayerId());
    const lang::Array<lang::String> ids = gc->GetFriendIds();
    ASSERT_EQ(3, ids.size());
    EXPECT_EQ(lang::String("f1"), ids[0]);
    EXPECT_EQ(lang::String("f2"), ids[1]);
    EXPECT_TRUE(gc->GetFriendAlias("f2", alias));
    EXPECT_EQ(lang::String("Two:Too"), alias);
    // Each of the two logins told the observer once.
    EXPECT_EQ((std::vector<std::string>{"A ok", "A ok"}), log);

    // Failure modes, a code that does not parse acting as another code.
    const struct
    {
        const char* mode;
        int state;
    } failures[] = {{"fail:2", GameCenter::StateUnavailable}, {"fail:x", GameCenter::StateFailed},
                    {"fail:", GameCenter::StateFailed}, {"fail:15", GameCenter::StateUnavailable}};
    for (const auto& c : failures)
    {
        SCOPED_TRACE(c.mode);
        gw::LinuxGameCenterBackend failing(store);
        store.SetString("gamecenter", c.mode);
        gc->Reset();
        gc->SetBackend(&failing, &store);
        gc->LogIn();
        drain();
        EXPECT_EQ(c.state, gc->GetState());
        EXPECT_TRUE(gc->GetPlayerId().empty());
        gc->SetBackend(nullptr, nullptr);
    }

    store.SetString("gamecenter", "unavailable");
    gc->Reset();
    gw::LinuxGameCenterBackend none(store);
    gc->SetBackend(&none, &store);
    // The "unavailable" mode is seen without any login.
    EXPECT_FALSE(gc->IsAvailable());
    gc->SetBackend(nullptr, nullptr);
}

TEST(FileUserDefaultsTest, WritesKeepOtherLinesAndRefuseLineBreaks)
{
    char pattern[] = "/tmp/zo_defaults_XXXXXX";
    const int fd = ::mkstemp(pattern);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string path = pattern;
    {
        std::ofstream out(path);
        // A comment line, a spaced key and a blank line, all expected to survive the writes below.
        out << "# the player's settings\nlocale=de_DE\nUsedGameCenter = true\n\nnotifications=false\n";
        // A write of an earlier run that a kill cut short.
        std::ofstream(path + ".tmp") << "torn";
    }
    gw::FileUserDefaults store(path);
    struct stat st;
    // Opening the store removes the leftover .tmp file.
    EXPECT_NE(0, ::stat((path + ".tmp").c_str(), &st));
    lang::String value;
    ASSERT_TRUE(store.GetString("UsedGameCenter", value));
    EXPECT_EQ(lang::String("true"), value);
    EXPECT_FALSE(store.GetString("gc_alias", value));

    // SetBool stores the text "false", rewriting the spaced line in place as key=value.
    EXPECT_TRUE(store.SetBool("UsedGameCenter", false));
    EXPECT_TRUE(store.SetString("gc_player_id", "L:abc"));
    // Values with a line break and keys containing "=" are refused and leave the file as it was.
    EXPECT_FALSE(store.SetString("gc_alias", "two\nlines"));
    EXPECT_FALSE(store.SetString("bad=key", "x"));

    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Other lines keep their text and order, and the new key is appended at the end.
    EXPECT_EQ("# the player's settings\nlocale=de_DE\nUsedGameCenter=false\n\nnotifications=false\ngc_player_id=L:abc\n",
              text.str());
    std::remove(path.c_str());

    // The first write makes the store's folder.
    char folderPattern[] = "/tmp/zo_defaults_dir_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(folderPattern));
    const std::string nested = std::string(folderPattern) + "/widgetron/defaults";
    gw::FileUserDefaults fresh(nested);
    // The folder and its parent are created by this write.
    EXPECT_TRUE(fresh.SetString("gc_player_id", "L:abc"));
    EXPECT_TRUE(fresh.GetString("gc_player_id", value));
    std::remove(nested.c_str());
    ::rmdir((std::string(folderPattern) + "/widgetron").c_str());
    ::rmdir(folderPattern);

    // A folder in place of the file is not a store.
    gw::FileUserDefaults folder("/tmp");
    // A directory path can be neither written nor read as a store.
    EXPECT_FALSE(folder.SetString("k", "v"));
    EXPECT_FALSE(folder.GetString("k", value));
}

TEST(FileUserDefaultsTest, ADamagedStoreIsSetAsideAtTheNextWriteAndANewOneKept)
{
    char pattern[] = "/tmp/zo_defaults_bad_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string path = std::string(pattern) + "/UserDefaults.txt";
    const struct
    {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"a NUL", std::string("gc_player_id=L:a\0b\nUsedGameCenter=true\n", 39)},
        {"more than 1 MiB", "gc_player_id=L:big\n# " + std::string(1 << 20, 'x') + "\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.bytes;
        gw::FileUserDefaults store(path);
        lang::String value;
        EXPECT_FALSE(store.GetString("gc_player_id", value));
        EXPECT_FALSE(store.GetString("UsedGameCenter", value));
        ASSERT_TRUE(store.SetString("gc_player_id", "L:new"));
        EXPECT_TRUE(store.SetBool("UsedGameCenter", true));
        ASSERT_TRUE(store.GetString("gc_player_id", value));
        EXPECT_EQ(lang::String("L:new"), value);
        std::ifstream bad(path + ".bad", std::ios::binary);
        std::stringstream kept, now;
        kept << bad.rdbuf();
        EXPECT_EQ(kept.str(), row.bytes);
        now << std::ifstream(path).rdbuf();
        // The fresh file holds only the two keys written since.
        EXPECT_EQ(now.str(), "gc_player_id=L:new\nUsedGameCenter=true\n");
    }
    std::remove(path.c_str());
    std::remove((path + ".bad").c_str());
    ::rmdir(pattern);
}

TEST(FileUserDefaultsTest, TheSettingsAreReadFirstAndNeverWrittenWhileTheStoreKeepsTheWrites)
{
    char pattern[] = "/tmp/zo_defaults_layers_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    const std::string folder = pattern;
    const std::string text = "gc_alias = Mia\nUsedGameCenter=false\n";
    std::ofstream(folder + "/settings") << text;
    std::ofstream(folder + "/settings.tmp") << "not ours";
    // The player's settings are opened read-only; the kept store underneath takes the writes.
    gw::FileUserDefaults settings(folder + "/settings", gw::FileUserDefaults::READ_ONLY);
    gw::FileUserDefaults kept(folder + "/data/UserDefaults.txt");
    // Reads consult settings first, then kept; writes go to kept only.
    gw::LayeredUserDefaults defaults(settings, kept);

    EXPECT_FALSE(settings.SetString("gc_alias", "Other"));
    EXPECT_TRUE(defaults.SetString("gc_player_id", "L:abc"));
    EXPECT_TRUE(defaults.SetBool("UsedGameCenter", true));
    lang::String value;
    ASSERT_TRUE(defaults.GetString("gc_player_id", value));
    EXPECT_EQ(lang::String("L:abc"), value);
    // What the player set wins over what the game kept.
    ASSERT_TRUE(defaults.GetString("UsedGameCenter", value));
    // Settings say false, which hides the true that kept now holds.
    EXPECT_EQ(lang::String("false"), value);
    ASSERT_TRUE(defaults.GetString("gc_alias", value));
    EXPECT_EQ(lang::String("Mia"), value);

    std::stringstream settingsNow, tmpNow, keptNow;
    settingsNow << std::ifstream(folder + "/settings").rdbuf();
    tmpNow << std::ifstream(folder + "/settings.tmp").rdbuf();
    keptNow << std::ifstream(folder + "/data/UserDefaults.txt").rdbuf();
    EXPECT_EQ(settingsNow.str(), text);
    // The read-only store leaves its .tmp file alone, unlike a writable store.
    EXPECT_EQ(tmpNow.str(), "not ours");
    EXPECT_EQ(keptNow.str(), "gc_player_id=L:abc\nUsedGameCenter=true\n");
    std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace
