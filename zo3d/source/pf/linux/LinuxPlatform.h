#ifndef PF_LINUX_LINUXPLATFORM_H
#define PF_LINUX_LINUXPLATFORM_H

#include <pf/AppSettings.h>
#include <pf/Locale.h>
#include <pf/PlatformImpls.h>

#include <functional>
#include <string>

namespace pf
{

/**
 * A folder of the user's named by an XDG variable: its value when it is an
 * absolute path, else the home folder joined with underHome (for
 * XDG_DATA_HOME ".local/share", for XDG_CONFIG_HOME ".config"). The home
 * folder is HOME when that is an absolute path, else the one the password
 * database gives the user, else "/". The result is always absolute, so no
 * folder ever depends on the working folder the program started in.
 */
std::string userFolder(const char* variable, const char* underHome);

/**
 * Settings from a text file of "key=value" lines, read again for every
 * query and never written. "true" and "false" are booleans, optionally
 * signed decimal integers are integers (a boolean query reads them as
 * non-zero); every other value is a string. Blank lines and lines starting
 * with '#' are skipped; keys and values are trimmed. A file that is
 * missing, not a regular file, larger than 1 MiB or holds a NUL byte is an
 * empty store; a value that is not valid UTF-8 is treated as absent.
 */
class LinuxAppSettingsImpl : public AppSettingsImpl
{
public:
    explicit LinuxAppSettingsImpl(const std::string& path);

    /** "$XDG_CONFIG_HOME/widgetron/defaults", with ~/.config when the variable is unset or not absolute. */
    static std::string defaultPath();

    bool isString(const lang::String& key) const override;
    lang::String getString(const lang::String& key) const override;
    bool isBoolean(const lang::String& key) const override;
    bool getBoolean(const lang::String& key) const override;

    const std::string& path() const { return m_path; }

    /** The file the program's settings come from: set by the shell at launch, defaultPath() until then. */
    static void setProcessPath(const std::string& path);
    static std::string processPath();

private:
    std::string m_path;

    enum Kind
    {
        ABSENT,
        STRING,
        BOOLEAN,
        INTEGER
    };
    Kind lookup(const lang::String& key, std::string* value) const;
};

/**
 * The preferred languages from the environment: the entries of LANGUAGE
 * (colon-separated), then the first set of LC_ALL, LC_MESSAGES and LANG.
 * Codesets (".UTF-8") and modifiers ("@euro") are stripped, "C", "POSIX",
 * empty and invalid UTF-8 entries and a locale name holding a colon (no
 * locale is named so) skipped, repeats dropped; pf::Locale
 * turns them into the text sets' form. The process locale is never changed.
 */
class LinuxLocaleImpl : public LocaleImpl
{
public:
    typedef std::function<const char*(const char*)> Environment;
    /** The environment lookup defaults to getenv. */
    explicit LinuxLocaleImpl(Environment env = Environment());

    lang::Array<lang::String> getPlatformLanguages() const override;

private:
    Environment m_env;
};

/** Installs the desktop's settings and locale as the platform's (pf::AppSettings, pf::Locale). */
void installLinuxServices();

/** The machine name of uname() and VERSION_ID of os-release. */
class LinuxDeviceInfoImpl : public DeviceInfoImpl
{
public:
    /** osRelease is the file read for the version; empty tries /etc/os-release, then /usr/lib/os-release. */
    explicit LinuxDeviceInfoImpl(const std::string& osRelease = std::string());

    lang::String getModel() const override;
    lang::String getOSVersion() const override;

private:
    std::string m_osRelease;
};

} // namespace pf

#endif
