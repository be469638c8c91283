#ifndef PF_APPSETTINGS_H
#define PF_APPSETTINGS_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace pf
{

/**
 * The platform's per-application settings store, which the program reads
 * and never writes: the player (or the system) changes it outside the game.
 * Each platform supplies one; tests install their own.
 */
class AppSettingsImpl : public lang::Object
{
public:
    /** Re-reads the store so that changes made outside the program are seen. */
    virtual void synchronize() {}
    virtual bool isString(const lang::String& key) const = 0;
    /** The text under key in UTF-8; empty when none is stored. */
    virtual lang::String getString(const lang::String& key) const = 0;
    /** Whether any value is stored under key. */
    virtual bool isBoolean(const lang::String& key) const = 0;
    /** The value under key read as a boolean; false when none is stored. */
    virtual bool getBoolean(const lang::String& key) const = 0;
};

/**
 * The settings reader of the game ("locale": a language code forcing the
 * game's language, or "auto"; "notifications"). It forwards every query to
 * its implementation, synchronising the store before each, and keeps no
 * state of its own. Missing keys read as empty or false.
 */
class AppSettings : public lang::Object
{
public:
    /** Makes the implementation of the platform; the default store is empty. */
    using Factory = AppSettingsImpl* (*)();

    /** The factory's implementation, synchronised once. */
    AppSettings();
    /** An implementation of the caller's (taken by reference). */
    explicit AppSettings(AppSettingsImpl* impl);

    bool isString(const lang::String& key) const;
    lang::String getString(const lang::String& key) const;
    bool isBoolean(const lang::String& key) const;
    bool getBoolean(const lang::String& key) const;

    /** Replaces the implementation (the platform shell, tests). */
    void setImplementation(AppSettingsImpl* impl);

    /**
     * The platform layer installs its factory at start-up, before the
     * application object exists; null restores the empty store.
     */
    static void setFactory(Factory factory);

private:
    lang::Ptr<AppSettingsImpl> m_impl;
};

} // namespace pf

#endif
