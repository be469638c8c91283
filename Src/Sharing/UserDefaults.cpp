/*
 * Keeps string settings either in a mutex-guarded map or in a text file of "key=value" lines;
 * SetBool stores "true" or "false" through SetString. FileUserDefaults rereads the whole file on
 * every get and rewrites it on every set, through a temporary file, fsync and rename, all under
 * its mutex. ReadLines sorts the file into good, damaged (too large, unopenable or holding a NUL)
 * or not a regular file. A set moves a damaged file to ".bad" first and refuses to write where
 * something other than a regular file stands.
 */
#include <Sharing/UserDefaults.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gw
{

namespace
{

// 1 << 20 is 1048576 bytes; a larger file is treated as damaged.
const std::size_t MaxFileSize = 1 << 20;

std::string Trim(const std::string& text)
{
    // Newline is not in the set because getline has already removed it; for example, "  a = b\r"
    // trims to "a = b".
    const char* space = " \t\r";
    const std::size_t begin = text.find_first_not_of(space);
    if (begin == std::string::npos)
        return std::string();
    const std::size_t end = text.find_last_not_of(space);
    return text.substr(begin, end - begin + 1);
}

bool Storable(const std::string& text)
{
    // The set is built with an explicit length of 3 so that the NUL byte is part of it.
    return text.find_first_of(std::string("\n\r\0", 3)) == std::string::npos;
}

enum class FileState
{
    GOOD,     // read (or absent: no lines)
    DAMAGED,  // a file that cannot be used: set aside before a write
    NO_FILE   // something else in its place (a folder): no store
};

/** The file's lines. */
FileState ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    struct stat info;
    // A failed stat counts as an absent file: GOOD with no lines, so a first set starts an empty
    // store.
    if (::stat(path.c_str(), &info) != 0)
        return FileState::GOOD;
    if (!S_ISREG(info.st_mode))
        return FileState::NO_FILE;
    if (static_cast<std::size_t>(info.st_size) > MaxFileSize)
        return FileState::DAMAGED;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return FileState::DAMAGED;
    std::string line;
    while (std::getline(in, line))
    {
        // A NUL anywhere marks the whole file as damaged, and the lines already read are dropped.
        if (line.find('\0') != std::string::npos)
        {
            lines.clear();
            return FileState::DAMAGED;
        }
        lines.push_back(line);
    }
    return FileState::GOOD;
}

/** The key of a "key=value" line; empty for blank lines and comments. */
std::string LineKey(const std::string& line, std::string* value)
{
    const std::string trimmed = Trim(line);
    // For example, "  color = red " gives key "color" and value "red"; "# x=1" and a line with no
    // "=" give no key.
    if (trimmed.empty() || trimmed[0] == '#')
        return std::string();
    const std::size_t equals = trimmed.find('=');
    if (equals == std::string::npos)
        return std::string();
    if (value)
        *value = Trim(trimmed.substr(equals + 1));
    return Trim(trimmed.substr(0, equals));
}

bool WriteAtomically(const std::string& path, const std::string& text)
{
    // The store's own folder may not exist before the first write.
    const std::size_t slash = path.rfind('/');
    // Only the last folder level is created, with mode 0700; mkdir's result is ignored, and any
    // failure shows up when open fails.
    if (slash != std::string::npos && slash > 0)
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < text.size())
    {
        // Loops over partial writes; a return of zero or less ends with failure.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else
            ok = false;
    }
    // fsync comes before rename so the file that replaces the store already holds its full text;
    // close runs even when an earlier step has failed.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    // On failure the temporary file is removed and the store file is left as it was.
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

} // namespace

bool UserDefaults::SetBool(const lang::String& key, bool value)
{
    return SetString(key, value ? "true" : "false");
}

bool MemoryUserDefaults::GetString(const lang::String& key, lang::String& value) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_values.find(key.c_str());
    if (found == m_values.end())
        return false;
    value = found->second.c_str();
    return true;
}

bool MemoryUserDefaults::SetString(const lang::String& key, const lang::String& value)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_values[key.c_str()] = value.c_str();
    return true;
}

FileUserDefaults::FileUserDefaults(const std::string& path, Access access) : m_path(path), m_access(access)
{
    if (access == READ_ONLY)
        return;
    // A write that a kill cut short left its temporary file; the store is
    // made at start, before any write.
    const std::string temporary = path + ".tmp";
    struct stat st;
    // lstat does not follow a symbolic link with the temporary name, so only a regular file there
    // is unlinked.
    if (::lstat(temporary.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(temporary.c_str());
}

bool FileUserDefaults::GetString(const lang::String& key, lang::String& value) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> lines;
    if (ReadLines(m_path, lines) != FileState::GOOD)
        return false;
    bool found = false;
    std::string text;
    for (const std::string& line : lines)
    {
        std::string lineValue;
        // The first call fetches the value and the second compares the key; lines with an empty
        // key never match.
        if (!LineKey(line, &lineValue).empty() && LineKey(line, nullptr) == key.c_str())
        {
            // The last line of a key wins, as a later setting overrides an earlier one.
            text = lineValue;
            found = true;
        }
    }
    if (found)
        value = text.c_str();
    return found;
}

bool FileUserDefaults::SetString(const lang::String& key, const lang::String& value)
{
    const std::string keyText = Trim(key.c_str());
    const std::string valueText = Trim(value.c_str());
    // Refused before the lock is taken: read-only stores, empty keys, keys holding "=" or starting
    // with "#", which would not read back as keys, and any newline, CR or NUL. Values are trimmed,
    // so " a " is stored as "a".
    if (m_access == READ_ONLY || keyText.empty() || keyText.find('=') != std::string::npos || keyText[0] == '#' ||
        !Storable(keyText) || !Storable(valueText))
        return false;

    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> lines;
    const FileState state = ReadLines(m_path, lines);
    if (state == FileState::NO_FILE)
        return false;
    // A damaged store is kept aside for a person to look at, never overwritten.
    if (state == FileState::DAMAGED && std::rename(m_path.c_str(), (m_path + ".bad").c_str()) != 0)
        return false;
    // After a damaged file is moved aside, lines is empty, so the new store holds only this entry.
    const std::string entry = keyText + "=" + valueText;
    bool replaced = false;
    std::ostringstream out;
    for (const std::string& line : lines)
    {
        // The first line of the key is replaced in place and later ones are dropped; lines "a=1",
        // "#c", "a=2" with a set to 3 become "a=3", "#c".
        if (LineKey(line, nullptr) == keyText)
        {
            if (!replaced)
                out << entry << '\n';
            replaced = true;
            continue;
        }
        out << line << '\n';
    }
    if (!replaced)
        out << entry << '\n';
    return WriteAtomically(m_path, out.str());
}

} // namespace gw
