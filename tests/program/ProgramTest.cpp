// The built program as a user runs it: its command line, a headless run's
// screenshot, quitting from the main menu, its one line about a missing
// sound device, the README's walkthrough played by the program itself (its
// frames, and its sound recorded through OpenAL's wave-file device), and a
// level link served by a loopback server. Each run starts in a fresh
// folder, exits by itself (or on Ctrl-C) and must exit with status 0 under
// the leak checker.

#include "program/ProgramRun.h"
#include "program/SoundCapture.h"
#include "support/LoopbackHttpServer.h"
#include "support/WalkthroughFrames.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using program::Outcome;
using program::Printed;
using testsupport::Picture;
using testsupport::Shows;

/** Options of every game run: headless, with the test's own saved data and settings file. */
std::vector<std::string> Headless(const std::string& folder, std::vector<std::string> more)
{
    std::vector<std::string> args{"--headless", "--appdata-dir", folder + "/appdata", "--defaults",
                                  folder + "/defaults"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

class Usage : public program::ProgramTest
{
};

TEST_F(Usage, ABadOptionOrValueExitsTwoWithTheUsageAndHelpExitsZero)
{
    const struct
    {
        std::vector<std::string> args;
        int status;
    } rows[] = {
        {{"--no-such-option"}, 2},
        {{"--frames"}, 2},
        {{"--frames", "0"}, 2},
        {{"--size", "1024by768"}, 2},
        {{"--orientation", "2"}, 2},
        {{"--fixed-dt", "1/0"}, 2},
        {{"--help"}, 0},
    };
    for (const auto& r : rows)
    {
        std::string line;
        for (const std::string& a : r.args)
            line += a + " ";
        SCOPED_TRACE(line);
        const Outcome o = Run(r.args, 120);
        EXPECT_EQ(o.status, r.status) << Printed(o);
        // The usage goes where the user looks: standard error after a
        // mistake, standard output when asked for.
        const std::string& usage = r.status == 0 ? o.out : o.err;
        const std::string& quiet = r.status == 0 ? o.err : o.out;
        // After a mistake: the reason on its own line, then the usage.
        const std::string start = r.status == 0 ? "usage: " : "widgetron: ";
        EXPECT_EQ(usage.rfind(start, 0), 0u) << Printed(o);
        EXPECT_EQ(usage.find("usage: "), r.status == 0 ? 0u : usage.find('\n') + 1) << Printed(o);
        EXPECT_NE(usage.find("--mouse-script FILE"), std::string::npos) << Printed(o);
        EXPECT_EQ(quiet, "");
        // Nothing was started: no saved data, no screenshot.
        EXPECT_FALSE(fs::exists(folder + "/data"));
        EXPECT_FALSE(fs::exists(folder + "/first-screen.png"));
    }
}

TEST_F(Usage, AnArgumentIsEchoedWithItsControlCharactersEscaped)
{
    // A terminal's clear-screen and title escapes, and a line break, in an unknown option.
    const Outcome o = Run({"--x\x1B[2J\x1B]0;owned\x07\nfake line"}, 120);
    EXPECT_EQ(o.status, 2) << Printed(o);
    EXPECT_EQ(o.err.substr(0, o.err.find('\n')), "widgetron: unknown option --x\\x1B[2J\\x1B]0;owned\\x07\\x0Afake line");
    EXPECT_EQ(o.err.find('\x1B'), std::string::npos);
}

TEST_F(Usage, AStartUpErrorEchoesItsFileNamesWithTheirControlCharactersEscaped)
{
    // A terminal's clear-screen and title escapes and a line break in each name.
    const std::string tricks = "\x1B[2J\x1B]0;owned\x07\nx";
    const std::string shown = "\\x1B[2J\\x1B]0;owned\\x07\\x0Ax";
    std::ofstream(folder + "/plain-file") << "not a folder";
    const struct
    {
        const char* what;
        std::vector<std::string> args;
        std::string start; // the first line of standard error starts so
        std::string shown; // and holds this
    } rows[] = {
        {"saved data under a file",
         {"--headless", "--appdata-dir", folder + "/plain-file/" + tricks, "--defaults", folder + "/defaults"},
         "widgetron: cannot create the application-data folder ", folder + "/plain-file/" + shown},
        {"a screenshot into no folder",
         ::Headless(folder, {"--fixed-dt", "1/60", "--frames", "2", "--screenshot", folder + "/none/" + tricks}),
         "widgetron: cannot write the screen to ", folder + "/none/" + shown},
        {"game data from no folder", ::Headless(folder, {"--frames", "2", "--data-dir", folder + "/none" + tricks}),
         "Exception from game: ", folder + "/none" + shown + "/"},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        const Outcome o = Run(r.args, 300);
        EXPECT_EQ(o.status, 1) << Printed(o);
        const std::string line = o.err.substr(0, o.err.find('\n'));
        EXPECT_EQ(line.rfind(r.start, 0), 0u) << Printed(o);
        EXPECT_NE(line.find(r.shown), std::string::npos) << Printed(o);
        EXPECT_EQ(o.err.find('\x1B'), std::string::npos) << Printed(o);
        EXPECT_EQ(o.err.find('\x07'), std::string::npos) << Printed(o);
    }
}

class Headless : public program::ProgramTest
{
};

TEST_F(Headless, AScreenshotAfterTheFramesShowsTheMainMenu)
{
    const Outcome o = Run(::Headless(folder, {"--fixed-dt", "1/60", "--frames", "600", "--screenshot", "menu.png"}));
    ASSERT_EQ(o.status, 0) << Printed(o);
    EXPECT_EQ(o.out, "menu.png\n");
    const Picture menu = Picture::Read(folder + "/menu.png");
    ASSERT_EQ(menu.width, 1024);
    ASSERT_EQ(menu.height, 768);
    EXPECT_TRUE(Shows(menu, testsupport::MainMenuProbes()));
    // The run made its saved-data folder where it was told to.
    EXPECT_TRUE(fs::is_directory(folder + "/appdata"));
}

class Quitting : public program::ProgramTest
{
};

TEST_F(Quitting, EscapeThenYesOnTheMainMenuEndsTheProgramWithStatusZero)
{
    // Escape opens "Leaving already?" over the main menu; Yes is the left of
    // its two buttons. A program that ran on would save the later frame.
    std::ofstream(folder + "/quit.mouse") << "wait 8\nkey escape\nwait 1\nclick 392 514\n"
                                             "wait 5\nshot still-running.png\n";
    const Outcome o = Run(::Headless(folder, {"--fixed-dt", "1/60", "--mouse-script", folder + "/quit.mouse"}));
    EXPECT_EQ(o.status, 0) << Printed(o);
    EXPECT_EQ(o.out, "Quiting app from message box\n") << Printed(o);
    EXPECT_FALSE(fs::exists(folder + "/still-running.png"));
}

class Sound : public program::ProgramTest
{
};

TEST_F(Sound, WithoutADeviceOneLineSaysThatSoundIsOffUnlessTheLibrariesAreAskedToSpeak)
{
    // OpenAL Soft through ALSA with an empty configuration finds no device
    // on any machine.
    std::ofstream(folder + "/alsa.conf").flush();
    const struct
    {
        std::vector<std::string> logLevel;
        bool librariesSpeak;
    } rows[] = {{{"ALSOFT_LOGLEVEL"}, false}, {{"ALSOFT_LOGLEVEL=1"}, true}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.logLevel[0]);
        std::vector<std::string> environment{"ALSOFT_DRIVERS=alsa", "ALSA_CONFIG_PATH=" + folder + "/alsa.conf"};
        environment.insert(environment.end(), r.logLevel.begin(), r.logLevel.end());
        // Enough frames for the boot to open the audio output.
        const Outcome o = Run(::Headless(folder, {"--fixed-dt", "1/60", "--frames", "300", "--screenshot", "x.png"}),
                              300, environment);
        EXPECT_EQ(o.status, 0) << Printed(o);
        std::vector<std::string> audioLines;
        std::istringstream err(o.err);
        for (std::string line; std::getline(err, line);)
        {
            if (line.find("ALSA") != std::string::npos || line.find("AL lib") != std::string::npos ||
                line.find("ALSOFT") != std::string::npos || line.find("(EE)") != std::string::npos ||
                line.find("audio") != std::string::npos || line.find("sound") != std::string::npos)
                audioLines.push_back(line);
        }
        const std::string said = "No audio device found; sound is off.";
        EXPECT_EQ(std::count(audioLines.begin(), audioLines.end(), said), 1) << Printed(o);
        if (r.librariesSpeak)
        {
            // The user's own log level stands: both libraries report as they do.
            EXPECT_NE(o.err.find("ALSA lib"), std::string::npos) << Printed(o);
            EXPECT_NE(o.err.find("(EE)"), std::string::npos) << Printed(o);
        }
        else
        {
            EXPECT_EQ(audioLines, std::vector<std::string>{said}) << Printed(o);
        }
    }
}

class Walkthrough : public program::ProgramTest
{
};

// The walkthrough's sounds as OpenAL played them: the sounds of the bundle
// that must be in the recording, and what plays them.
const struct
{
    const char* file;
    const char* event;
} kHeardSounds[] = {
    {"Music_high/Theme.mp3", "the main menu's music"},
    {"Music_high/Music.mp3", "the level's music"},
    {"Sounds_high/TennisBallImpact.mp3", "the tennis ball landing (both levels have one)"},
    {"Sounds_high/CrowdCheer.mp3", "a completed level"},
    {"Sounds_high/ResultScreenStar1.mp3", "the results' first star"},
};

// Music pieces are looked for by their opening seconds: the pieces start
// from their beginning on their screens.
constexpr size_t kMusicOpening = 4 * 44100;

// Likeness (normalised cross-correlation) above which a sound is in the
// recording. In correct runs the played effects reach 0.55 and more (the
// results' stars chime over one another and over the cheer), the music
// near 1; the impact of an item neither level has stays below 0.2.
constexpr double kHeard = 0.5;
constexpr double kNotHeard = 0.35;

TEST_F(Walkthrough, ThePlayedScriptSavesEachFrameShowingItsScreenAndRecordsItsMusicAndEventSounds)
{
    // The solution the results send goes to the test's own server, which
    // refuses it at once; nothing leaves the machine.
    testsupport::LoopbackHttpServer server;
    std::ofstream(folder + "/defaults") << "SharingServer=" << server.Url("") << "\n";
    // Paced: OpenAL's wave-file device records in real time, so the game
    // must not run ahead of its sound.
    const Outcome o = Run(::Headless(folder, {"--fixed-dt", "1/60", "--paced", "--mouse-script",
                                              ZO_SOURCE_DIR "/scripts/walkthrough.mouse"}),
                          1200, program::WaveFileAudio(folder));
    ASSERT_EQ(o.status, 0) << Printed(o);

    const std::vector<testsupport::Frame> frames = testsupport::WalkthroughFrames(true);
    std::string printed;
    for (const testsupport::Frame& f : frames)
        printed += f.file + "\n";
    EXPECT_EQ(o.out, printed);
    for (const testsupport::Frame& f : frames)
    {
        SCOPED_TRACE(f.file);
        const Picture frame = Picture::Read(folder + "/" + f.file);
        ASSERT_EQ(frame.width, 1024);
        ASSERT_EQ(frame.height, 768);
        EXPECT_TRUE(Shows(frame, f.probes));
    }

    // What OpenAL played, as a wave file: the menu's music, then the
    // level's, and the sounds of the levels' events.
    const std::vector<float> recording = program::ReadCapture(folder + "/capture.wav");
    ASSERT_GT(recording.size(), 20u * 44100u) << "the recording is shorter than the walkthrough's menu and first level";
    std::vector<std::vector<float>> sounds;
    for (const auto& heard : kHeardSounds)
    {
        sounds.push_back(program::DecodeSound(std::string(ZO_BUNDLE_DIR "/") + heard.file));
        if (std::string(heard.file).rfind("Music_high/", 0) == 0)
            sounds.back().resize(std::min(sounds.back().size(), kMusicOpening));
    }
    // And the impact of an item neither level has.
    sounds.push_back(program::DecodeSound(ZO_BUNDLE_DIR "/Sounds_high/BowlingBallImpact.mp3"));
    const std::vector<program::SoundMatch> found = program::SoundFinder(recording).find(sounds);
    for (size_t i = 0; i < std::size(kHeardSounds); ++i)
        EXPECT_GT(found[i].likeness, kHeard) << kHeardSounds[i].file << ", " << kHeardSounds[i].event << ", best at "
                                             << found[i].at / 44100.0 << " s";
    // The menu's music comes before the level's, and the level's events after its music starts.
    EXPECT_LT(found[0].at, found[1].at);
    for (size_t i = 2; i < std::size(kHeardSounds); ++i)
        EXPECT_GT(found[i].at, found[1].at) << kHeardSounds[i].file;
    const program::SoundMatch& bowling = found.back();
    EXPECT_LT(bowling.likeness, kNotHeard) << "at " << bowling.at / 44100.0 << " s";
}

class LevelLink : public program::ProgramTest
{
};

TEST_F(LevelLink, ALinkGivenAtStartStoresTheLevelInTheSavedData)
{
    // A built level and its thumbnail, offered by the test's own server,
    // which is also the sharing server the settings name.
    const std::string level = program::ReadFile(ZO_BUNDLE_DIR "/Levels/00_Classroom/Drop.plist");
    const std::string thumbnail = program::ReadFile(ZO_BUNDLE_DIR "/LevelThumbnails_175/Drop_175.jpg");
    ASSERT_FALSE(level.empty());
    ASSERT_FALSE(thumbnail.empty());
    testsupport::LoopbackHttpServer server;
    server.SetReply("/s/FromAFriend.plist", testsupport::HttpReply::Status(200, level));
    server.SetReply("/s/FromAFriend_175.jpg", testsupport::HttpReply::Status(200, thumbnail));
    std::ofstream(folder + "/defaults") << "SharingServer=" << server.Url("") << "\n";

    const std::string link = "pwelo://127.0.0.1:" + std::to_string(server.port()) + "/s/FromAFriend.plist";
    program::Child child(folder, ::Headless(folder, {"--frames", "100000", link}));
    ASSERT_TRUE(child.started());
    // The level list is saved last, once the level and its thumbnail are stored.
    const std::string downloaded = folder + "/appdata/Downloaded";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(180);
    while (!fs::exists(downloaded + "/0_Location.plist") && child.running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const bool stored = fs::exists(downloaded + "/0_Location.plist");
    // Ctrl-C ends the program with status 0.
    child.signal(SIGINT);
    const Outcome o = child.wait(120);
    ASSERT_TRUE(stored) << Printed(o);
    EXPECT_EQ(o.status, 0) << Printed(o);
    EXPECT_EQ(program::ReadFile(downloaded + "/FromAFriend.plist"), level);
    EXPECT_EQ(program::ReadFile(downloaded + "/FromAFriend_175.jpg"), thumbnail);
}

} // namespace

class SettingsFile : public program::ProgramTest
{
};

TEST_F(SettingsFile, IsOnlyReadWhileThePlayersIdentityIsKeptInTheSavedDataEvenPastADamagedStore)
{
    // The settings file is a link to the player's own file, readable by all;
    // it sets the game service up.
    const std::string settings = "# mine\ngamecenter=local\ngc_alias = Mia\r\nlocale=en_EN";
    std::ofstream(folder + "/my-settings") << settings;
    fs::permissions(folder + "/my-settings", fs::perms(0644));
    fs::create_symlink("my-settings", folder + "/defaults");
    const std::string store = folder + "/appdata/UserDefaults.txt";
    auto playerId = [&store] {
        const std::string text = program::ReadFile(store);
        const size_t at = text.find("gc_player_id=L:");
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    auto settingsKept = [&] {
        EXPECT_TRUE(fs::is_symlink(folder + "/defaults"));
        EXPECT_EQ(fs::read_symlink(folder + "/defaults"), "my-settings");
        EXPECT_EQ(fs::status(folder + "/my-settings").permissions() & fs::perms::all, fs::perms(0644));
        EXPECT_EQ(program::ReadFile(folder + "/my-settings"), settings);
        EXPECT_FALSE(fs::exists(folder + "/my-settings.tmp"));
        EXPECT_FALSE(fs::exists(folder + "/defaults.tmp"));
    };
    const std::vector<std::string> run = ::Headless(folder, {"--fixed-dt", "1/60", "--frames", "300"});

    Outcome o = Run(run);
    ASSERT_EQ(o.status, 0) << Printed(o);
    settingsKept();
    const std::string first = playerId();
    ASSERT_FALSE(first.empty()) << program::ReadFile(store);
    EXPECT_NE(program::ReadFile(store).find("UsedGameCenter=true\n"), std::string::npos);

    // A store damaged by a NUL is set aside; the game makes a good one and keeps it.
    const std::string damaged = first + std::string("\0\n", 2);
    std::ofstream(store, std::ios::binary | std::ios::trunc) << damaged;
    o = Run(run);
    ASSERT_EQ(o.status, 0) << Printed(o);
    EXPECT_EQ(program::ReadFile(store + ".bad"), damaged);
    const std::string second = playerId();
    ASSERT_FALSE(second.empty()) << program::ReadFile(store);
    o = Run(run);
    ASSERT_EQ(o.status, 0) << Printed(o);
    EXPECT_EQ(playerId(), second);
    settingsKept();
}
