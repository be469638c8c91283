#ifndef GW_USERDEFAULTS_H
#define GW_USERDEFAULTS_H

#include <lang/String.h>

#include <map>
#include <mutex>
#include <string>

namespace gw
{

/**
 * The player's user-defaults store as the game service writes it: texts
 * under keys. Reads and writes may come from any thread.
 */
class UserDefaults
{
public:
    virtual ~UserDefaults() = default;

    /** The text under key; false when none is stored. */
    virtual bool GetString(const lang::String& key, lang::String& value) const = 0;
    /** Stores value under key; false when it could not be kept. */
    virtual bool SetString(const lang::String& key, const lang::String& value) = 0;

    /** Stores "true" or "false". */
    bool SetBool(const lang::String& key, bool value);
};

/** A store held in memory only (tests, and runs without a defaults file). */
class MemoryUserDefaults : public UserDefaults
{
public:
    bool GetString(const lang::String& key, lang::String& value) const override;
    bool SetString(const lang::String& key, const lang::String& value) override;

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_values;
};

/** The game's own store in the saved data's folder (a FileUserDefaults). */
constexpr const char* UserDefaultsFileName = "UserDefaults.txt";

/**
 * A file of "key=value" lines, read again for every query. Keys and values
 * are trimmed; the last line of a key wins.
 *
 * Read-only, it is the desktop's settings file, set from outside the
 * program: nothing is ever written to it or beside it, and SetString is
 * refused.
 *
 * Writable, it is the game's own store in its saved data: a write
 * rewrites the file with the key's line replaced (or appended) and every
 * other line kept as it was. It goes to a temporary file beside it
 * ("<path>.tmp"), synced, then renamed over it; the file's own folder is
 * made when missing. Making the store removes a temporary file that a kill
 * left behind, so it is made once, before any write. Keys and values
 * holding a line break or a NUL are refused. A file that exists but cannot
 * be used (it holds a NUL, or is larger than 1 MiB) reads as empty; the
 * next write moves it aside to "<path>.bad" (replacing an older one) and
 * starts a new file. Anything else in its place (a folder) is not a store:
 * writes fail.
 */
class FileUserDefaults : public UserDefaults
{
public:
    enum Access
    {
        READ_ONLY,
        WRITABLE
    };

    explicit FileUserDefaults(const std::string& path, Access access = WRITABLE);

    bool GetString(const lang::String& key, lang::String& value) const override;
    bool SetString(const lang::String& key, const lang::String& value) override;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    Access m_access;
    mutable std::mutex m_lock;
};

/**
 * What the player set, over what the game keeps: a key reads from the
 * settings first, then from the store; writes go to the store alone, so
 * the settings are only ever read. Neither is owned; both must outlive it.
 */
class LayeredUserDefaults : public UserDefaults
{
public:
    LayeredUserDefaults(const UserDefaults& settings, UserDefaults& store) : m_settings(settings), m_store(store) {}

    bool GetString(const lang::String& key, lang::String& value) const override
    {
        return m_settings.GetString(key, value) || m_store.GetString(key, value);
    }
    bool SetString(const lang::String& key, const lang::String& value) override
    {
        return m_store.SetString(key, value);
    }

private:
    const UserDefaults& m_settings;
    UserDefaults& m_store;
};

} // namespace gw

#endif
