/*
 * Backs the platform services on Linux desktops: settings from a key=value text file, preferred
 * languages from the locale environment variables, and device facts from uname() and os-release.
 * readSettingsFile is the shared reader for both the settings file and os-release; it bounds the
 * size and rejects NUL bytes. validUtf8 screens settings values, language codes and the OS
 * version. The settings path lives in a mutex-guarded global that makeLinuxAppSettings reads each
 * time it makes a settings object. DeviceInfo picks its implementation the same way, from an
 * override given to setImplementation. installLinuxServices registers the settings and locale
 * factories.
 */
#include <pf/linux/LinuxPlatform.h>

#include <pf/DeviceInfo.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace pf
{

namespace
{

// This 1 MiB cap holds both the size stat reports and the bytes actually read.
const long MAX_SETTINGS_BYTES = 1024 * 1024;

std::string trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    // getline has already removed the '\n'. '\r' is trimmed so that files with CRLF line ends read
    // the same.
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// Accepts only shortest-form sequences of at most four bytes for code points up to 0x10FFFF
// outside the surrogates. For example, C0 80 decodes to 0, below its minimum 0x80, and is refused;
// ED A0 80 gives 0xD800 and is refused.
bool validUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size())
    {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra;
        unsigned min;
        unsigned cp;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        else if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            min = 0x80;
            cp = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            min = 0x800;
            cp = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            min = 0x10000;
            cp = c & 0x07;
        }
        else
            return false;
        // The lead byte and its continuation bytes must all lie inside the string. A two-byte lead
        // at index 4 of a 5-byte string gives 4 + 1 >= 5 and fails.
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isInteger(const std::string& s)
{
    // One leading sign is allowed but must be followed by at least one digit: "+" and "" are not
    // integers, "-12" is. There is no length limit, because the value stays text.
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
    {
        if (s[i] < '0' || s[i] > '9')
            return false;
    }
    return true;
}

// The whole file when it is a readable regular file within the size cap
// without NUL bytes; otherwise false.
bool readSettingsFile(const std::string& path, std::string* text)
{
    struct stat st;
    // The size is checked before reading, so an oversized file is never loaded. Non-regular files
    // such as FIFOs are refused here.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > MAX_SETTINGS_BYTES)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buf;
    buf << in.rdbuf();
    *text = buf.str();
    // The size is checked again on the bytes read, because the file can grow between stat and
    // read.
    return text->size() <= static_cast<size_t>(MAX_SETTINGS_BYTES) && text->find('\0') == std::string::npos;
}

} // namespace

LinuxAppSettingsImpl::LinuxAppSettingsImpl(const std::string& path) : m_path(path)
{
}

namespace
{
std::mutex g_settingsPathMutex;
std::string g_settingsPath;
} // namespace

// The path is set and read only under g_settingsPathMutex. An empty value falls back to
// defaultPath(), so setting "" restores the default.
void LinuxAppSettingsImpl::setProcessPath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_settingsPathMutex);
    g_settingsPath = path;
}

std::string LinuxAppSettingsImpl::processPath()
{
    std::lock_guard<std::mutex> lock(g_settingsPathMutex);
    return g_settingsPath.empty() ? defaultPath() : g_settingsPath;
}

std::string userFolder(const char* variable, const char* underHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    std::string home;
    const char* fromEnvironment = std::getenv("HOME");
    if (fromEnvironment && fromEnvironment[0] == '/')
        home = fromEnvironment;
    else
    {
        // sysconf may report no limit (-1); 16384 bytes is then used for the password entry's
        // strings.
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
        struct passwd entry;
        struct passwd* found = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir && found->pw_dir[0] == '/')
            home = found->pw_dir;
    }
    // A root home is dropped, so the join below gives "/.config" instead of "//.config".
    if (home.empty() || home == "/")
        home.clear();
    return home + "/" + underHome;
}

std::string LinuxAppSettingsImpl::defaultPath()
{
    return userFolder("XDG_CONFIG_HOME", ".config") + "/widgetron/defaults";
}

// Reads the whole file again on every call, so edits show at the next query. The kind of the last
// matching line wins: "a=1" then "a=yes" gives STRING "yes". Only the first '=' splits a line, so
// "url=a=b" has the value "a=b".
LinuxAppSettingsImpl::Kind LinuxAppSettingsImpl::lookup(const lang::String& key, std::string* value) const
{
    std::string text;
    if (!readSettingsFile(m_path, &text))
        return ABSENT;
    const std::string wanted(key.c_str());
    std::istringstream lines(text);
    std::string line;
    Kind kind = ABSENT;
    // The last line of a key wins, as a later edit appended to the file would expect.
    while (std::getline(lines, line))
    {
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos || trim(t.substr(0, eq)) != wanted)
            continue;
        const std::string v = trim(t.substr(eq + 1));
        if (!validUtf8(v))
        {
            kind = ABSENT;
            continue;
        }
        *value = v;
        if (v == "true" || v == "false")
            kind = BOOLEAN;
        else if (isInteger(v))
            kind = INTEGER;
        else
            kind = STRING;
    }
    return kind;
}

bool LinuxAppSettingsImpl::isString(const lang::String& key) const
{
    std::string v;
    return lookup(key, &v) == STRING;
}

lang::String LinuxAppSettingsImpl::getString(const lang::String& key) const
{
    std::string v;
    return lookup(key, &v) == STRING ? lang::String(v.c_str()) : lang::String();
}

bool LinuxAppSettingsImpl::isBoolean(const lang::String& key) const
{
    std::string v;
    return lookup(key, &v) != ABSENT;
}

// An integer is true when it has any digit other than 0: "-0" and "000" are false, "+05" is true.
// Strings and absent keys are false.
bool LinuxAppSettingsImpl::getBoolean(const lang::String& key) const
{
    std::string v;
    switch (lookup(key, &v))
    {
    case BOOLEAN:
        return v == "true";
    case INTEGER:
        return v.find_first_not_of("+-0") != std::string::npos;
    default:
        return false;
    }
}

LinuxLocaleImpl::LinuxLocaleImpl(Environment env) : m_env(std::move(env))
{
    if (!m_env)
        m_env = [](const char* name) -> const char* { return std::getenv(name); };
}

lang::Array<lang::String> LinuxLocaleImpl::getPlatformLanguages() const
{
    std::vector<std::string> entries;
    // LANGUAGE is split whole. Its empty entries, as from "de::fr" or a trailing colon, are kept
    // until the filter below drops them.
    if (const char* language = m_env("LANGUAGE"))
    {
        std::string list(language);
        size_t start = 0;
        while (start <= list.size())
        {
            size_t colon = list.find(':', start);
            if (colon == std::string::npos)
                colon = list.size();
            entries.push_back(list.substr(start, colon - start));
            start = colon + 1;
        }
    }
    // Only the first of these that is set and non-empty counts; the rest are not read.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = m_env(name);
        if (value && value[0])
        {
            entries.push_back(value);
            break;
        }
    }
    lang::Array<lang::String> result;
    std::vector<std::string> seen;
    for (std::string e : entries)
    {
        // For example, "de_DE.UTF-8@euro" becomes "de_DE".
        const size_t cut = e.find_first_of(".@");
        if (cut != std::string::npos)
            e.erase(cut);
        // A colon separates LANGUAGE's entries; in the name of one locale
        // (LC_ALL, LC_MESSAGES, LANG) it makes no language code.
        if (e.empty() || e == "C" || e == "POSIX" || e.find(':') != std::string::npos || !validUtf8(e))
            continue;
        const std::string& code = e;
        bool repeated = false;
        for (const std::string& s : seen)
            repeated = repeated || s == code;
        if (repeated)
            continue;
        seen.push_back(code);
        result.add(code.c_str());
    }
    return result;
}

LinuxDeviceInfoImpl::LinuxDeviceInfoImpl(const std::string& osRelease) : m_osRelease(osRelease)
{
}

// The hardware name uname() reports, such as "x86_64"; the empty string when the call fails.
lang::String LinuxDeviceInfoImpl::getModel() const
{
    struct utsname u;
    if (::uname(&u) != 0)
        return lang::String();
    return u.machine;
}

lang::String LinuxDeviceInfoImpl::getOSVersion() const
{
    std::vector<std::string> files;
    if (!m_osRelease.empty())
        files.push_back(m_osRelease);
    else
    {
        files.push_back("/etc/os-release");
        files.push_back("/usr/lib/os-release");
    }
    // The first readable file decides. When it has no VERSION_ID line the result is empty, and
    // later files are not tried.
    for (const std::string& file : files)
    {
        std::string text;
        if (!readSettingsFile(file, &text))
            continue;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line))
        {
            if (line.compare(0, 11, "VERSION_ID=") != 0)
                continue;
            std::string v = trim(line.substr(11));
            // Matching quotes are stripped: VERSION_ID="22.04" gives 22.04, while a lone quote is
            // left in place.
            if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
                v = v.substr(1, v.size() - 2);
            return validUtf8(v) ? lang::String(v.c_str()) : lang::String();
        }
        return lang::String();
    }
    return lang::String();
}

namespace
{
AppSettingsImpl* makeLinuxAppSettings()
{
    // The path is read when each settings object is made, so setProcessPath changes only objects
    // made afterwards.
    return new LinuxAppSettingsImpl(LinuxAppSettingsImpl::processPath());
}

LocaleImpl* makeLinuxLocale()
{
    return new LinuxLocaleImpl();
}
} // namespace

void installLinuxServices()
{
    AppSettings::setFactory(&makeLinuxAppSettings);
    Locale::setFactory(&makeLinuxLocale);
}

namespace
{
std::mutex g_deviceInfoMutex;
lang::Ptr<DeviceInfoImpl> g_deviceInfoOverride;
} // namespace

// A set override is shared by every DeviceInfo made after it. Objects made earlier keep the
// implementation they took.
DeviceInfo::DeviceInfo()
{
    std::lock_guard<std::mutex> lock(g_deviceInfoMutex);
    if (g_deviceInfoOverride)
        m_impl = g_deviceInfoOverride;
    else
        m_impl = new LinuxDeviceInfoImpl();
}

lang::String DeviceInfo::getModel() const
{
    return m_impl->getModel();
}

lang::String DeviceInfo::getOSVersion() const
{
    return m_impl->getOSVersion();
}

void DeviceInfo::setImplementation(DeviceInfoImpl* impl)
{
    std::lock_guard<std::mutex> lock(g_deviceInfoMutex);
    g_deviceInfoOverride = impl;
}

} // namespace pf
