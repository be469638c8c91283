#ifndef CONTENTC_SOURCE_H
#define CONTENTC_SOURCE_H

// Reading the tool's sources under content/ and writing the bundle's files.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace contentc
{

namespace fs = std::filesystem;

/**
 * A fault of a source file: its path, the line (0 for the whole file) and
 * the reason. what() is "path:line: reason" (or "path: reason").
 */
class SourceError : public std::runtime_error
{
public:
    SourceError(const std::string& file, int line, const std::string& reason);

    /** The reason alone, without the file and the line. */
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};

/** One line of a recipe: its number and its words. */
struct SourceLine
{
    int number = 0;
    std::vector<std::string> words;
};

/** The whole file as bytes; a file that cannot be read is a SourceError. */
std::string ReadSource(const fs::path& path);

/** The lines of a text, without their line ends ("\n", "\r\n"); line i is number i + 1. */
std::vector<std::string> SplitLines(const std::string& text);

/** A "name=value" word of a recipe line, split at its first '='; another word is a SourceError. */
struct Setting
{
    std::string key;
    std::string value;
};
Setting ParseSetting(const fs::path& file, int line, const std::string& word);

/**
 * The lines of a recipe file that hold words. Words are separated by blanks;
 * text in double quotes, anywhere in a word, may hold blanks (\" and \\
 * inside it stand for " and \). A comment starts with '#' as the first
 * thing on a line or as a word of its own ("# ..."), so colours such as
 * #ff8000 are words. An unclosed quote is a SourceError.
 */
std::vector<SourceLine> ReadRecipe(const fs::path& path);

/** The files of a folder with the given extension, sorted by name; none when the folder is absent. */
std::vector<fs::path> SortedFiles(const fs::path& folder, const std::string& extension);

/** A whole number in [min, max], or a SourceError naming what it is. */
int ParseInt(const fs::path& file, int line, const std::string& word, int min, int max, const char* what);

/** A number (decimal text, C locale), or a SourceError naming what it is. */
double ParseNumber(const fs::path& file, int line, const std::string& word, double min, double max, const char* what);

/** An attribute of an XML start tag, its value as written (entities left in). */
struct XmlAttribute
{
    std::string name;
    std::string value;
};

/**
 * The attributes of an XML start tag, from the text after the element's name
 * up to (not including) its '>' or "/>". An attribute without a quoted value
 * is a SourceError at the line.
 */
std::vector<XmlAttribute> ParseXmlAttributes(const fs::path& file, int line, const std::string& tag);

/**
 * Puts a finished folder in the place of target (which may not exist yet).
 * The old folder is kept aside until the new one is in place, and comes back
 * when the move fails (the error is thrown on).
 */
void ReplaceFolder(const fs::path& built, const fs::path& target);

/**
 * Where the bundle's files go. Paths are relative to the root and use '/'.
 */
class Output
{
public:
    explicit Output(const fs::path& root) : m_root(root) {}

    /** Writes a file, creating its folders; failure throws std::runtime_error. */
    void write(const std::string& relativePath, const void* data, size_t size) const;
    void write(const std::string& relativePath, const std::vector<uint8_t>& bytes) const
    {
        write(relativePath, bytes.data(), bytes.size());
    }

    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
};

} // namespace contentc

#endif
