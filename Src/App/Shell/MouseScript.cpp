/*
 * Turns script text into a time-ordered list of input steps and hands them out as the frame clock
 * reaches their times. parse() keeps a running clock that waits, clicks and drags push forward,
 * and stamps every step with it, so the steps come out sorted by time without a sort. load() reads
 * a file whole and passes it to parse(). due() advances a cursor, m_next, through the steps, and
 * finished() compares that cursor and the latest time asked for with the length parse() recorded.
 */
#include <App/Shell/MouseScript.h>

#include <App/Shell/CommandLine.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace shell
{

namespace
{

const double kMaxSeconds = 3600.0;
const long kMaxCoordinate = 100000;
// kClickHold separates a click's press from its release and a drag's last move from its release;
// kDragStepsPerSecond sets how many moves a drag is split into.
const double kClickHold = 0.05;
const double kDragStepsPerSecond = 30.0;

bool ReadNumber(const std::string& word, double* value)
{
    // strtod would read an empty word as 0 with end already on the terminator, so an empty word is
    // refused first.
    if (word.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    // Trailing text such as "2s" leaves end on a letter and is refused; "inf" and "nan" parse but
    // are refused because they are not finite.
    if (*end != '\0' || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool ReadSeconds(const std::string& word, double* seconds)
{
    // ReadNumber stores the value before the range check, so *seconds may hold a rejected number
    // when this returns false.
    return ReadNumber(word, seconds) && *seconds >= 0.0 && *seconds <= kMaxSeconds;
}

bool ReadCoordinate(const std::string& word, int* value)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // Base 10 only, so "0x10" stops at the x and fails; the range check keeps the narrowing to int
    // exact.
    if (*end != '\0' || v < -kMaxCoordinate || v > kMaxCoordinate)
        return false;
    *value = static_cast<int>(v);
    return true;
}

} // namespace

bool MouseScript::parse(const std::string& text, MouseScript* script, std::string* error)
{
    // Steps collect in a local script that is copied out only after the whole text parses, so a
    // failure leaves *script as it was.
    MouseScript result;
    std::istringstream lines(text);
    std::string line;
    double now = 0.0;
    int number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        // Everything from the first # is cut before splitting, so a line holding only a comment or
        // blanks yields no words and is skipped, though it still counts for the line number.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        if (words.empty())
            continue;
        const std::string& command = words[0];
        const size_t args = words.size() - 1;
        // Builds "line N: reason" when the caller asked for an error, and makes parse return
        // false.
        auto fail = [&](const std::string& reason) {
            if (error)
                *error = "line " + std::to_string(number) + ": " + reason;
            return false;
        };
        int x = 0, y = 0, x2 = 0, y2 = 0;
        double seconds = 0.0;
        if (command == "wait")
        {
            if (args != 1 || !ReadSeconds(words[1], &seconds))
                return fail("wait takes seconds from 0 to 3600");
            now += seconds;
        }
        else if (command == "down" || command == "move" || command == "up" || command == "click")
        {
            if (args != 2 || !ReadCoordinate(words[1], &x) || !ReadCoordinate(words[2], &y))
                return fail(command + " takes two whole window coordinates");
            if (command == "click")
            {
                // A click is a press at now and a release kClickHold later; the clock moves past
                // the release so the next command starts after it.
                result.m_steps.push_back(Step{now, DOWN, x, y, 0, std::string()});
                result.m_steps.push_back(Step{now + kClickHold, UP, x, y, 0, std::string()});
                now += kClickHold;
            }
            else
                result.m_steps.push_back(
                    Step{now, command == "down" ? DOWN : command == "move" ? MOVE : UP, x, y, 0, std::string()});
        }
        else if (command == "drag")
        {
            if (args != 5 || !ReadCoordinate(words[1], &x) || !ReadCoordinate(words[2], &y) ||
                !ReadCoordinate(words[3], &x2) || !ReadCoordinate(words[4], &y2) || !ReadSeconds(words[5], &seconds))
                return fail("drag takes four whole window coordinates and seconds from 0 to 3600");
            result.m_steps.push_back(Step{now, DOWN, x, y, 0, std::string()});
            // One move per thirtieth of a second, at least one: a 0.5 s drag gives ceil(15) = 15
            // moves at now + 0.5·i/15, and a 0 s drag gives a single move to the end point at now.
            const int moves = std::max(1, static_cast<int>(std::ceil(seconds * kDragStepsPerSecond)));
            for (int i = 1; i <= moves; ++i)
            {
                const double f = static_cast<double>(i) / moves;
                // Points are interpolated from start to end and rounded to the nearest pixel, so
                // the last move (f = 1) lands exactly on x2, y2.
                result.m_steps.push_back(Step{now + seconds * f, MOVE, static_cast<int>(std::lround(x + (x2 - x) * f)),
                                              static_cast<int>(std::lround(y + (y2 - y) * f)), 0, std::string()});
            }
            // The release comes kClickHold after the last move, and the clock stays there for the
            // next command.
            now += seconds + kClickHold;
            result.m_steps.push_back(Step{now, UP, x2, y2, 0, std::string()});
        }
        else if (command == "key")
        {
            if (args != 1 || (words[1] != "escape" && words[1] != "back"))
                return fail("key takes escape or back");
            result.m_steps.push_back(
                Step{now, KEY, 0, 0, words[1] == "escape" ? SDLK_ESCAPE : SDLK_AC_BACK, std::string()});
        }
        else if (command == "shot")
        {
            if (args != 1)
                return fail("shot takes one file name");
            // The file name is a single word because lines are split on whitespace.
            result.m_steps.push_back(Step{now, SHOT, 0, 0, 0, words[1]});
        }
        else
            return fail("unknown command \"" + printable(command) + "\"");
    }
    // The length is the clock after the last command, so trailing waits extend it past the last
    // step.
    result.m_length = now;
    *script = result;
    return true;
}

bool MouseScript::load(const std::string& path, MouseScript* script, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        if (error)
            *error = "cannot read the mouse script " + printable(path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // On a parse failure error already holds "line N: reason", and the path is put in front of it.
    if (parse(text.str(), script, error))
        return true;
    if (error)
        *error = printable(path) + ": " + *error;
    return false;
}

std::vector<MouseScript::Step> MouseScript::due(double elapsed)
{
    // m_elapsed only grows, so a call with an earlier time cannot undo finished().
    m_elapsed = std::max(m_elapsed, elapsed);
    std::vector<Step> now;
    // Returns each step timed at or before elapsed, in order, from the cursor on; no step is
    // returned twice.
    while (m_next < m_steps.size() && m_steps[m_next].at <= elapsed)
    {
        now.push_back(m_steps[m_next++]);
        // Stopping after a shot leaves the later steps, even ones already due, for the next call.
        if (now.back().kind == SHOT)
            break;
    }
    return now;
}

} // namespace shell
