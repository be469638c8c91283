#ifndef PF_PLATFORMIMPLS_H
#define PF_PLATFORMIMPLS_H

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/String.h>

namespace pf
{

/**
 * The per-application settings store behind pf::AppSettings: read-only, and
 * each query sees the store as it is at that moment.
 */
class AppSettingsImpl : public lang::Object
{
public:
    /** True when a string (not a boolean or an integer) is stored under the key. */
    virtual bool isString(const lang::String& key) const = 0;
    /** The string stored under the key; the empty text when none is. */
    virtual lang::String getString(const lang::String& key) const = 0;
    /** True when any value is stored under the key. */
    virtual bool isBoolean(const lang::String& key) const = 0;
    /** The value read as a boolean; false when none is stored. */
    virtual bool getBoolean(const lang::String& key) const = 0;
};

/** The player's preferred languages behind pf::Locale. */
class LocaleImpl : public lang::Object
{
public:
    /** Codes of the form language, underscore, region, in the player's order. */
    virtual lang::Array<lang::String> getPreferedLanguages() const = 0;
};

/** Hardware and system names behind pf::DeviceInfo. */
class DeviceInfoImpl : public lang::Object
{
public:
    /** The hardware model; the empty text when unknown. */
    virtual lang::String getModel() const = 0;
    /** The system version, digits separated by points; the empty text when unknown. */
    virtual lang::String getOSVersion() const = 0;
};

/**
 * Maps one preferred-language entry to the form the text sets use: a
 * two-byte code is doubled with an upper-case region ("de" -> "de_DE"),
 * otherwise '-' becomes '_', and "zh_Hans" / "zh_Hant" become "zh_CN" /
 * "zh_TW".
 */
lang::String toLanguageCode(const lang::String& entry);

} // namespace pf

#endif
