// The desktop shell's mouse scripts: the steps and times a script makes,
// how they come due, and the malformed lines refused with their number.

#include <App/Shell/MouseScript.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using shell::MouseScript;

// Time advances only by a wait, by a click's 0.05 between press and release, and by a drag's
// duration plus 0.05 before its release. Shot, key, down, move and up take no time, so the last
// five steps all fall at 1.7.
TEST(MouseScript, CommandsBecomeTimedStepsThatComeDueInOrder)
{
    MouseScript script;
    std::string error;
    // Whole comment lines and the text after a '#' are dropped before a line is read as a command.
    ASSERT_TRUE(MouseScript::parse("# a comment line\n"
                                   "wait 1.5\n"
                                   "click 10 20   # press and release\n"
                                   "shot a.png\n"
                                   "drag 0 0 30 60 0.1\n"
                                   "key escape\n"
                                   "down 5 6\nmove 7 8\nup 9 10\n",
                                   &script, &error))
        << error;
    struct Expected
    {
        double at;
        MouseScript::Kind kind;
        int x, y;
    };
    // Worked times: the wait puts the click's press at 1.5 and its release at 1.55. The drag
    // presses at 1.55, moves in thirds of 0.1 to (10,20), (20,40) and (30,60), and releases 0.05
    // later at 1.7.
    const std::vector<Expected> expected = {
        {1.5, MouseScript::DOWN, 10, 20}, {1.55, MouseScript::UP, 10, 20},   {1.55, MouseScript::SHOT, 0, 0},
        {1.55, MouseScript::DOWN, 0, 0},  {1.55 + 0.1 / 3, MouseScript::MOVE, 10, 20},
        {1.55 + 0.2 / 3, MouseScript::MOVE, 20, 40}, {1.65, MouseScript::MOVE, 30, 60},
        {1.7, MouseScript::UP, 30, 60},   {1.7, MouseScript::KEY, 0, 0},     {1.7, MouseScript::DOWN, 5, 6},
        {1.7, MouseScript::MOVE, 7, 8},   {1.7, MouseScript::UP, 9, 10},
    };
    ASSERT_EQ(script.steps().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(script.steps()[i].at, expected[i].at, 1e-9) << i;
        EXPECT_EQ(script.steps()[i].kind, expected[i].kind) << i;
        EXPECT_EQ(script.steps()[i].x, expected[i].x) << i;
        EXPECT_EQ(script.steps()[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(script.steps()[2].file, "a.png");
    EXPECT_EQ(script.steps()[8].key, SDLK_ESCAPE);
    EXPECT_NEAR(script.length(), 1.7, 1e-9);

    // Nothing before its time; a screenshot ends what is handed out at once.
    EXPECT_TRUE(script.due(1.4).empty());
    EXPECT_EQ(script.due(1.5).size(), 1u);
    // At 2.0 the release and the screenshot come out, and the screenshot stops the hand-out;
    // asking the same time again gives the nine steps left, 1 + 2 + 9 = 12.
    EXPECT_EQ(script.due(2.0).size(), 2u);  // the release, then the screenshot
    EXPECT_FALSE(script.finished());
    EXPECT_EQ(script.due(2.0).size(), 9u);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(script.due(10.0).empty());
}

TEST(MouseScript, WaitsAfterTheLastStepLetTheGameRunBeforeTheScriptEnds)
{
    MouseScript script;
    std::string error;
    ASSERT_TRUE(MouseScript::parse("click 1 2\nwait 3600\n", &script, &error)) << error;
    // The length is the click's 0.05 plus the trailing wait, 3600.05; finished stays false until
    // due is asked at that time, even with every step handed out.
    EXPECT_NEAR(script.length(), 3600.05, 1e-9);
    EXPECT_EQ(script.due(1.0).size(), 2u);
    EXPECT_FALSE(script.finished());
    EXPECT_TRUE(script.due(3600.0).empty());
    EXPECT_FALSE(script.finished());
    EXPECT_TRUE(script.due(3600.05).empty());
    EXPECT_TRUE(script.finished());
    // A script of waits alone lasts as long.
    ASSERT_TRUE(MouseScript::parse("wait 2\nwait 1\n", &script, &error)) << error;
    EXPECT_TRUE(script.due(2.9).empty());
    EXPECT_FALSE(script.finished());
    script.due(3.0);
    EXPECT_TRUE(script.finished());
    // A script of nothing ends at its first frame, not before the game has run one.
    ASSERT_TRUE(MouseScript::parse("# nothing to do\n", &script, &error)) << error;
    EXPECT_EQ(script.length(), 0.0);
    // An empty script has length 0 yet is not finished until due has been asked once.
    EXPECT_FALSE(script.finished());
    EXPECT_TRUE(script.due(0.0).empty());
    EXPECT_TRUE(script.finished());
}

TEST(MouseScript, MalformedLinesAreRefusedWithTheirNumber)
{
    // Refused: an unknown command, missing or extra arguments, fractional or non-numeric
    // coordinates, negative, non-finite or over-3600 waits, coordinates of magnitude 100001, a
    // drag without a finite duration, the key name space, and a shot without exactly one file.
    const std::vector<std::string> bad = {
        "jump 1 2",      "wait",          "wait -1",         "wait nan",       "wait 3601",
        "wait 1s",       "click 1",       "click 1 2 3",     "click 1.5 2",    "click 100001 0",
        "down x y",      "drag 0 0 1 1",  "drag 0 0 1 1 inf", "key space",     "key",
        "shot",          "shot a b",      "move 1 -100001",
    };
    for (const std::string& line : bad)
    {
        MouseScript script;
        std::string error;
        EXPECT_FALSE(MouseScript::parse("wait 1\n\n" + line + "\n", &script, &error)) << line;
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << line << ": " << error;
        EXPECT_TRUE(script.steps().empty()) << line;
    }
    MouseScript script;
    std::string error;
    // An unknown command is quoted with its control characters escaped.
    EXPECT_FALSE(MouseScript::parse("\x1B[2Jhop 1\n", &script, &error));
    // The escape byte appears as the four characters \x1B in the message, so the raw control
    // sequence never reaches the output.
    EXPECT_EQ(error, "line 1: unknown command \"\\x1B[2Jhop\"");
    // A file that cannot be opened fails with its path in the message.
    EXPECT_FALSE(MouseScript::load("/nonexistent/walk.mouse", &script, &error));
    EXPECT_NE(error.find("/nonexistent/walk.mouse"), std::string::npos);
}

} // namespace
