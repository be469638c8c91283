/*
 * Tests how shell::parseCommandLine turns arguments into shell::Options. It covers every option's
 * value and the defaults with no arguments. It checks that one link may stand beside the options
 * and that malformed values are refused with a non-empty reason. User text quoted in errors and in
 * the usage line has its control bytes escaped.
 */
#include <App/Shell/CommandLine.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

bool parse(const std::vector<const char*>& args, shell::Options* options, std::string* error)
{
    // The vector holds options only, with no program name, so argc is its size; an empty vector
    // gives argc 0.
    return shell::parseCommandLine(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(CommandLine, ValuesOfEveryOption)
{
    shell::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--frames", "12", "--screenshot", "s.png", "--data-dir", "/d", "--appdata-dir",
                       "/a", "--defaults", "/c/defaults", "--size", "800x600", "--orientation", "3", "--fixed-dt",
                       "1/60", "--paced", "--mouse-script", "walk.mouse", "--fullscreen"},
                      &o, &error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 12);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.appDataDir, "/a");
    EXPECT_EQ(o.defaultsFile, "/c/defaults");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.orientation, 3);
    // The fixed step may be written as a fraction, here "1/60".
    EXPECT_FLOAT_EQ(o.fixedDt, 1.f / 60.f);
    EXPECT_EQ(o.mouseScript, "walk.mouse");
    EXPECT_TRUE(o.fullscreen);
    EXPECT_TRUE(o.paced);

    shell::Options defaults;
    ASSERT_TRUE(parse({}, &defaults, &error));
    EXPECT_FALSE(defaults.headless);
    EXPECT_FALSE(defaults.fullscreen);
    EXPECT_EQ(defaults.frames, -1);
    EXPECT_EQ(defaults.width, 1024);
    EXPECT_EQ(defaults.height, 768);
    EXPECT_EQ(defaults.orientation, 1);
    EXPECT_EQ(defaults.fixedDt, 0.f);
    EXPECT_FALSE(defaults.paced);
}

TEST(CommandLine, OneLinkMayBeGivenBesideTheOptions)
{
    shell::Options o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "pwelo://h/l/abc.plist", "--frames", "2"}, &o, &error)) << error;
    EXPECT_EQ(o.link, "pwelo://h/l/abc.plist");
    EXPECT_EQ(o.frames, 2);
    // A second link is refused, and the error says why.
    EXPECT_FALSE(parse({"pwelo://h/a.plist", "pwelo://h/b.plist"}, &o, &error));
    EXPECT_FALSE(error.empty());
}

TEST(CommandLine, BadInputIsRefusedWithAReason)
{
    // Refused here are an unknown option, missing values and a frame count of zero or less or not
    // a number. So are sizes that are not two positive numbers joined by one x or are too large,
    // orientations other than 1 and 3, a fixed step that is not finite, zero or less, 2 or
    // suffixed, and empty paths. A bare word with no dashes is refused too.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "-3"},
        {"--frames", "ten"},
        {"--size", "0x0"},
        {"--size", "1024"},
        {"--size", "1024x"},
        {"--size", "x768"},
        {"--size", "1024x768x2"},
        {"--size", "99999x768"},
        {"--orientation", "2"},
        {"--orientation", "0"},
        {"--orientation", "4"},
        {"--fixed-dt", "nan"},
        {"--fixed-dt", "inf"},
        {"--fixed-dt", "0"},
        {"--fixed-dt", "-0.1"},
        {"--fixed-dt", "1/0"},
        {"--fixed-dt", "2"},
        {"--fixed-dt", "0.016s"},
        {"--screenshot", ""},
        {"--mouse-script", ""},
        {"--mouse-script"},
        {"--data-dir"},
        {"headless"},
    };
    for (const auto& args : bad)
    {
        shell::Options o;
        std::string error;
        // The failure message names the first two arguments, or the one given.
        EXPECT_FALSE(parse(args, &o, &error)) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(error.empty()) << args[0];
    }
    EXPECT_NE(shell::usage("widgetron").find("--headless"), std::string::npos);
}

TEST(CommandLine, WhatTheUserGaveIsQuotedWithItsControlCharactersEscaped)
{
    const struct
    {
        std::vector<const char*> args;
        std::string error;
    } rows[] = {
        {{"--x\x1B]0;owned\x07\n\r"}, "unknown option --x\\x1B]0;owned\\x07\\x0A\\x0D"},
        {{"--size", "1\x9B" "2J"}, "bad value for --size: 1\\x9B2J"},
        // C1 controls in UTF-8, a lone high byte and a backslash; other letters stay.
        {{"--frames", "\xC2\x9B\xFF\\n caf\xC3\xA9"}, "bad value for --frames: \\xC2\\x9B\\xFF\\\\n caf\xC3\xA9"},
    };
    for (const auto& row : rows)
    {
        shell::Options o;
        std::string error;
        EXPECT_FALSE(parse(row.args, &o, &error));
        EXPECT_EQ(error, row.error);
    }
    // The program's own name, as the usage echoes it.
    EXPECT_EQ(shell::usage("./wid\x1B[2Jgetron\n").rfind("usage: ./wid\\x1B[2Jgetron\\x0A [options] [LINK]\n", 0), 0u);
}

} // namespace
