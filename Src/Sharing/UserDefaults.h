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

/**
 * The desktop's defaults file of "key=value" lines, the one the settings
 * reader reads: read again for every query, and on a write rewritten with
 * the key's line replaced (or appended) and every other line kept as it
 * was. A write goes to a temporary file beside it ("<path>.tmp"), synced,
 * then renamed over it; the file's own folder is made when missing. Making
 * the store removes a temporary file that a kill left behind, so it is made
 * once, before any write. Keys and values are trimmed; keys and values holding a line
 * break or a NUL are refused; a file larger than 1 MiB reads as empty and
 * is not written.
 */
class FileUserDefaults : public UserDefaults
{
public:
    explicit FileUserDefaults(const std::string& path);

    bool GetString(const lang::String& key, lang::String& value) const override;
    bool SetString(const lang::String& key, const lang::String& value) override;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    mutable std::mutex m_lock;
};

} // namespace gw

#endif
