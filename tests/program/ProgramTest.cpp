// The built program as a user runs it: its command line, a headless run's
// screenshot, the README's walkthrough played by the program itself, and a
// level link served by a loopback server. Each run starts in a fresh
// folder, exits by itself (or on Ctrl-C) and must exit with status 0 under
// the leak checker.

#include "program/ProgramRun.h"
#include "support/LoopbackHttpServer.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using program::Outcome;
using program::Picture;
using program::Printed;
using program::Probe;
using program::Shows;

/** Options of every game run: headless, with the test's own saved data and settings file. */
std::vector<std::string> Headless(const std::string& folder, std::vector<std::string> more)
{
    std::vector<std::string> args{"--headless", "--appdata-dir", folder + "/appdata", "--defaults",
                                  folder + "/defaults"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

/**
 * The main menu on the 1024 x 768 window (content/layouts/MainMenuScene.json
 * and the colours of the sprite sheets it names): the blue background, the
 * logo centred at y 200 to 400, the play button 150 above the bottom, the
 * link and settings sliders at the top corners.
 */
const std::vector<Probe> kMainMenu = {
    {"background above the logo", 512, 150, 0x9cc8e8},
    {"background below the play button", 512, 700, 0x9cc8e8},
    {"background between logo and play button", 512, 460, 0x9cc8e8},
    {"logo, left of its title", 255, 360, 0xf0a030},
    {"logo, top right", 760, 225, 0xf0a030},
    {"play button, left of its label", 400, 530, 0x60b040},
    {"play button, bottom right", 620, 600, 0x60b040},
    {"links slider, left of its sign", 40, 75, 0xe07040},
    {"settings slider, left of its sign", 905, 75, 0xa0a0a0},
};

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
    EXPECT_TRUE(Shows(menu, kMainMenu));
    // The run made its saved-data folder where it was told to.
    EXPECT_TRUE(fs::is_directory(folder + "/appdata"));
}

class Walkthrough : public program::ProgramTest
{
};

TEST_F(Walkthrough, ThePlayedScriptSavesEachFrameShowingItsScreen)
{
    const Outcome o = Run(::Headless(folder, {"--fixed-dt", "1/60", "--mouse-script",
                                              ZO_SOURCE_DIR "/scripts/walkthrough.mouse"}),
                          1200);
    ASSERT_EQ(o.status, 0) << Printed(o);

    // Colours taken from the frames of a correct run. The level screen: sky,
    // ground, the pause button at the top left and the right sidebar around
    // the level's pieces.
    const std::vector<Probe> level0 = {
        {"sky", 300, 300, 0x9cc7e7},
        {"ground", 300, 700, 0x6b9a42},
        {"pause button", 40, 40, 0xf7a231},
        {"right sidebar", 950, 300, 0xfffff7},
        {"the ball at the top", 510, 67, 0xe7f363},
        {"the box on the ground", 510, 555, 0xbd9a73},
    };
    // The results over the level: the hero, three filled stars, the best
    // badge, the menu, again and forward buttons and the solutions panel.
    const std::vector<Probe> results = {
        {"results hero", 360, 260, 0xff9242},
        {"first star", 392, 470, 0xffdb42},
        {"second star", 512, 470, 0xffdb42},
        {"third star", 632, 470, 0xffdb42},
        {"best badge", 450, 370, 0xe74142},
        {"menu button", 370, 655, 0x4292d6},
        {"again button", 512, 655, 0xf7a231},
        {"forward button", 600, 650, 0x63b242},
        {"solutions panel", 900, 400, 0xffffff},
    };
    // The second level with the shelf dragged from the tray onto its place
    // below the ramp (still selected, under its halo), before play.
    const std::vector<Probe> level1 = {
        {"sky", 300, 300, 0x9cc7e7},
        {"ground", 300, 700, 0x6b9a42},
        {"the ball on the ramp", 75, 277, 0xdeef42},
        {"the ramp", 130, 345, 0x7365ad},
        {"the placed shelf", 250, 432, 0x847dbd},
        {"the placed shelf's top", 250, 410, 0xadcfce},
        {"the box on the lower shelf", 465, 460, 0x8c9aad},
        {"play button", 860, 600, 0x63b242},
    };
    std::vector<Probe> level1Results = results;
    level1Results.insert(level1Results.end(), {{"the placed shelf, unselected", 250, 432, 0x7365ad},
                                               {"the ramp", 130, 345, 0x7365ad},
                                               {"sky where the ball was", 75, 277, 0x9cc7e7}});
    const struct
    {
        const char* file;
        std::vector<Probe> probes;
    } frames[] = {
        {"walkthrough-1-menu.png", kMainMenu},
        {"walkthrough-2-level0.png", level0},
        {"walkthrough-3-level0-results.png", results},
        {"walkthrough-4-level1-shelf.png", level1},
        {"walkthrough-5-level1-results.png", level1Results},
    };
    std::string printed;
    for (const auto& f : frames)
        printed += std::string(f.file) + "\n";
    EXPECT_EQ(o.out, printed);
    for (const auto& f : frames)
    {
        SCOPED_TRACE(f.file);
        const Picture frame = Picture::Read(folder + "/" + f.file);
        ASSERT_EQ(frame.width, 1024);
        ASSERT_EQ(frame.height, 768);
        EXPECT_TRUE(Shows(frame, f.probes));
    }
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
