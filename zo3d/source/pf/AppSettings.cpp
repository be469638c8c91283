/*
 * Forwards settings queries from AppSettings to a platform store, which a process-wide factory
 * makes and which by default holds nothing. Each query synchronises the store first, so changes
 * made outside the program are seen. setImplementation also synchronises once when a store is
 * installed.
 */
#include <pf/AppSettings.h>

#include <lang/assert.h>

namespace pf
{

namespace
{

/** A store that holds nothing: every key is missing. */
class EmptyAppSettings : public AppSettingsImpl
{
public:
    bool isString(const lang::String&) const override { return false; }
    lang::String getString(const lang::String&) const override { return lang::String(); }
    bool isBoolean(const lang::String&) const override { return false; }
    bool getBoolean(const lang::String&) const override { return false; }
};

AppSettingsImpl* MakeEmptyAppSettings()
{
    return new EmptyAppSettings;
}

// Process-wide and read at each default construction, so a factory installed later is used only by
// settings objects made afterwards.
AppSettings::Factory g_appSettingsFactory = &MakeEmptyAppSettings;

} // namespace

AppSettings::AppSettings() : AppSettings(g_appSettingsFactory()) {}

AppSettings::AppSettings(AppSettingsImpl* impl)
{
    setImplementation(impl);
}

void AppSettings::setImplementation(AppSettingsImpl* impl)
{
    // Every query dereferences m_impl, so a null store is refused when it is installed.
    ZO_ASSERT(impl != nullptr);
    m_impl = impl;
    m_impl->synchronize();
}

void AppSettings::setFactory(Factory factory)
{
    // Null falls back to the empty store, so the default constructor always has a function to
    // call.
    g_appSettingsFactory = factory ? factory : &MakeEmptyAppSettings;
}

bool AppSettings::isString(const lang::String& key) const
{
    m_impl->synchronize();
    return m_impl->isString(key);
}

lang::String AppSettings::getString(const lang::String& key) const
{
    m_impl->synchronize();
    return m_impl->getString(key);
}

bool AppSettings::isBoolean(const lang::String& key) const
{
    m_impl->synchronize();
    return m_impl->isBoolean(key);
}

bool AppSettings::getBoolean(const lang::String& key) const
{
    m_impl->synchronize();
    return m_impl->getBoolean(key);
}

} // namespace pf
