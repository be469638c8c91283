/*
 * Parses the text frame tables of sprite pages. LoadFile reads a whole file in binary and hands
 * the text to Parse. Parse cuts the text into lines and each line into blank-separated fields,
 * checks the six fields, and appends one Frame per line through MakeFrame. The first bad line
 * stops it with a message carrying that line's number counted from 1; frames then keep what was
 * appended before that line.
 */
#include "Simulation/FrameTable.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <string_view>

namespace gw
{

namespace FrameTableUtils
{

namespace
{

bool IsSpace(char c)
{
    // '\n' is not listed because Parse has already cut lines there; '\r' is, so CRLF line ends
    // become trailing blanks.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into at most 7 fields separated by blanks; returns the count
// (7 meaning "too many").
int SplitFields(std::string_view line, std::string_view (&fields)[7])
{
    int count = 0;
    size_t pos = 0;
    while (pos < line.size())
    {
        while (pos < line.size() && IsSpace(line[pos]))
            ++pos;
        if (pos == line.size())
            break;
        size_t end = pos;
        while (end < line.size() && !IsSpace(line[end]))
            ++end;
        // Only a seventh non-blank field returns 7: "0 a 1 2 3 4 x" gives 7, while six fields
        // followed by trailing blanks give 6.
        if (count == 7)
            return 7;
        fields[count++] = line.substr(pos, end - pos);
        pos = end;
    }
    return count;
}

bool ParseInt(std::string_view text, int& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a leading '-' but not '+' or blanks, and end == last refuses trailing text,
    // so "12px" fails.
    auto [end, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && end == last;
}

std::string LineError(int lineNumber, const char* what)
{
    return "frame table line " + std::to_string(lineNumber) + ": " + what;
}

} // namespace

Frame MakeFrame(int x, int y, int width, int height)
{
    Frame frame;
    frame.reserved = 0;
    // Rows count from the top, so bottom is y and top is y + height: x 10, y 20, width 30, height
    // 40 give left 10, right 40, bottom 20, top 60.
    frame.rect.left = static_cast<float>(x);
    frame.rect.right = static_cast<float>(x + width);
    frame.rect.bottom = static_cast<float>(y);
    frame.rect.top = static_cast<float>(y + height);
    return frame;
}

bool Parse(const char* text, size_t length, CountedArray<Frame>& frames, std::string& error)
{
    return Parse(text, length, frames, nullptr, error);
}

bool Parse(const char* text, size_t length, CountedArray<Frame>& frames, std::vector<std::string>* names,
           std::string& error)
{
    // Cleared first, so a failed parse leaves only the frames of the lines before the bad one.
    frames.clear();
    if (names)
        names->clear();
    const std::string_view all(text, length);
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < all.size())
    {
        size_t end = all.find('\n', pos);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(pos, end - pos);
        // For a last line without '\n', pos becomes size + 1 and the loop ends; a trailing '\n'
        // adds no empty line.
        pos = end + 1;
        // Skipped lines are counted too, so messages match the file's own line numbers.
        ++lineNumber;

        std::string_view fields[7];
        const int count = SplitFields(line, fields);
        // A nonzero count means fields[0] has at least one character, so this read stays inside
        // the field; '#' only marks a comment at the start of the first field.
        if (count == 0 || fields[0][0] == '#')
            continue;
        // Both too few and 7 ("seven or more") land here.
        if (count != 6)
        {
            error = LineError(lineNumber, "expected index, name, x, y, width and height");
            return false;
        }
        int index = 0;
        int values[4] = {};
        if (!ParseInt(fields[0], index) || !ParseInt(fields[2], values[0]) ||
            !ParseInt(fields[3], values[1]) || !ParseInt(fields[4], values[2]) ||
            !ParseInt(fields[5], values[3]))
        {
            error = LineError(lineNumber, "index and pixel values must be whole numbers");
            return false;
        }
        // The index must equal the number of frames so far: after frames 0 and 1 the next line
        // must say 2, so duplicates and gaps both fail.
        if (index != frames.count)
        {
            error = LineError(lineNumber, "frame indexes must count up from 0 without gaps");
            return false;
        }
        for (int value : values)
        {
            // Zero passes, so frames of width or height 0 are accepted.
            if (value < 0 || value > MaxPixels)
            {
                error = LineError(lineNumber, "pixel value out of range");
                return false;
            }
        }
        // Checked before add, whose only guard is an assert.
        if (frames.isFull())
        {
            error = LineError(lineNumber, "too many frames");
            return false;
        }
        frames.add(MakeFrame(values[0], values[1], values[2], values[3]));
        // Kept in step with frames, so names[i] is frame i's name.
        if (names)
            names->emplace_back(fields[1]);
    }
    error.clear();
    return true;
}

bool LoadFile(const std::string& path, CountedArray<Frame>& frames, std::string& error)
{
    frames.clear();
    // Binary mode passes '\r' through unchanged; the parser treats it as a blank.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = "cannot open frame table " + path;
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
    {
        error = "cannot read frame table " + path;
        return false;
    }
    // An empty file gives empty text and parses to zero frames.
    return Parse(text.data(), text.size(), frames, error);
}

} // namespace FrameTableUtils

} // namespace gw
