/*
 * Reads and checks the text sources of the content compiler: whole files, lines, recipe lines
 * split into words, and whole or decimal numbers held to a range. Each fault found in a source is
 * thrown as a SourceError that names the file and, when the line is above 0, the line. ReadRecipe
 * builds on ReadSource and SplitLines, and ParseInt, ParseNumber and ParseSetting work on the
 * words it yields. The file also lists a folder's files in sorted order, reads the attributes of
 * an XML tag, swaps a freshly built folder into place and writes output files under a root.
 */
#include "Source.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace contentc
{

namespace
{

std::string Where(const std::string& file, int line)
{
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

} // namespace

SourceError::SourceError(const std::string& file, int line, const std::string& reason)
    : std::runtime_error(Where(file, line) + ": " + reason), m_reason(reason)
{
}

std::string ReadSource(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SourceError(path.string(), 0, "cannot open the file");
    // Binary mode keeps any '\r' bytes, and SplitLines removes the ones that end a line.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw SourceError(path.string(), 0, "cannot read the file");
    return text;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    // A final '\n' adds no empty last line, because the loop stops when pos reaches the size;
    // "a\n\nb" still gives "a", "" and "b".
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        pos = end + 1;
    }
    return lines;
}

Setting ParseSetting(const fs::path& file, int line, const std::string& word)
{
    const size_t eq = word.find('=');
    if (eq == std::string::npos)
        throw SourceError(file.string(), line, "expected name=value, not \"" + word + "\"");
    // The split is at the first '=', so "a=b=c" gives the name "a" and the value "b=c".
    return Setting{word.substr(0, eq), word.substr(eq + 1)};
}

std::vector<SourceLine> ReadRecipe(const fs::path& path)
{
    std::vector<SourceLine> lines;
    // Blank and comment lines are counted too, so a SourceLine number and each error point at the
    // real line of the file.
    int number = 0;
    for (const std::string& line : SplitLines(ReadSource(path)))
    {
        ++number;
        SourceLine parsed;
        parsed.number = number;
        size_t i = 0;
        while (i < line.size())
        {
            const char c = line[i];
            if (c == ' ' || c == '\t' || c == '\r')
            {
                ++i;
                continue;
            }
            // A comment: '#' first on the line, or a word "#" (colours are words that begin with '#').
            const bool lineStart = parsed.words.empty() && line.find_first_not_of(" \t") == i;
            // "#ff0000" in the middle of a line is read as a word, but "# note", a lone "#" at the
            // end, or any '#' first on the line ends the line.
            if (c == '#' && (lineStart || i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t'))
                break;
            // A word runs to the next blank outside quotes; quotes may start anywhere in it.
            std::string word;
            bool quoted = false;
            while (i < line.size())
            {
                const char d = line[i];
                if (quoted && d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
                {
                    word += line[i + 1];
                    i += 2;
                    continue;
                }
                if (d == '"')
                {
                    // The quote marks themselves are dropped, so a="1 2" becomes the single word
                    // a=1 2, and "" on its own gives an empty word.
                    quoted = !quoted;
                    ++i;
                    continue;
                }
                if (!quoted && (d == ' ' || d == '\t' || d == '\r'))
                    break;
                word += d;
                ++i;
            }
            if (quoted)
                throw SourceError(path.string(), number, "unclosed quote");
            parsed.words.push_back(word);
        }
        // Lines with no words are left out, but the numbers of later lines still count them.
        if (!parsed.words.empty())
            lines.push_back(std::move(parsed));
    }
    return lines;
}

std::vector<fs::path> SortedFiles(const fs::path& folder, const std::string& extension)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // A missing folder gives an empty list and no error.
    if (!fs::is_directory(folder, ec))
        return files;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    }
    // Sorting by path makes the order independent of the order the directory listing returns.
    std::sort(files.begin(), files.end());
    return files;
}

int ParseInt(const fs::path& file, int line, const std::string& word, int min, int max, const char* what)
{
    char* end = nullptr;
    // errno is cleared first so that an ERANGE from strtol can be told apart; "12x" is rejected
    // because end stops at the 'x'.
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != 0 || errno != 0 || value < min || value > max)
    {
        std::ostringstream reason;
        reason << what << " must be a whole number from " << min << " to " << max << ", not \"" << word << "\"";
        throw SourceError(file.string(), line, reason.str());
    }
    return static_cast<int>(value);
}

double ParseNumber(const fs::path& file, int line, const std::string& word, double min, double max, const char* what)
{
    // The process keeps the "C" numeric locale.
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // strtod accepts "inf" and "nan", and a NaN would pass both range tests, so isfinite has to
    // reject them.
    if (word.empty() || *end != 0 || !std::isfinite(value) || value < min || value > max)
    {
        std::ostringstream reason;
        reason << what << " must be a number from " << min << " to " << max << ", not \"" << word << "\"";
        throw SourceError(file.string(), line, reason.str());
    }
    return value;
}

std::vector<XmlAttribute> ParseXmlAttributes(const fs::path& file, int line, const std::string& tag)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::vector<XmlAttribute> out;
    size_t i = 0;
    for (;;)
    {
        while (i < tag.size() && blank(tag[i]))
            ++i;
        // A '/' ends the attributes, as in a self-closing tag such as a='1' /.
        if (i >= tag.size() || tag[i] == '/')
            break;
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !blank(tag[i]))
            ++i;
        XmlAttribute a;
        a.name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && blank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            throw SourceError(file.string(), line, "an attribute without a value: " + a.name);
        ++i;
        while (i < tag.size() && blank(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            throw SourceError(file.string(), line, "an attribute without quotes: " + a.name);
        const char quote = tag[i++];
        // Single or double quotes are accepted, with no escapes; the value ends at the next quote
        // of the same kind.
        const size_t end = tag.find(quote, i);
        if (end == std::string::npos)
            throw SourceError(file.string(), line, "an unclosed attribute: " + a.name);
        a.value = tag.substr(i, end - i);
        i = end + 1;
        out.push_back(a);
    }
    return out;
}

void ReplaceFolder(const fs::path& built, const fs::path& target)
{
    // The old folder is set aside under a name carrying the process id, and it is deleted only
    // after the new folder is in place.
    const fs::path old = target.string() + ".old-" + std::to_string(getpid());
    std::error_code ec;
    const bool hadOld = fs::exists(target);
    if (hadOld)
        fs::rename(target, old);
    try
    {
        fs::rename(built, target);
    }
    catch (const fs::filesystem_error&)
    {
        // The previous folder goes back in its place.
        if (hadOld)
            fs::rename(old, target, ec);
        throw;
    }
    // Removing the old folder with an error code means a leftover cannot turn a finished swap into
    // a failure.
    fs::remove_all(old, ec);
}

void Output::write(const std::string& relativePath, const void* data, size_t size) const
{
    const fs::path path = m_root / relativePath;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Closing flushes the stream, so a failed open, write or flush all show here as one error.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace contentc
