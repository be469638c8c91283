#ifndef PF_LOCALE_H
#define PF_LOCALE_H

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace pf
{

/**
 * The platform's list of the player's preferred languages, most preferred
 * first, as the platform writes them ("fr", "en-GB", "zh-Hans"). Each
 * platform supplies one; tests install their own.
 */
class LocaleImpl : public lang::Object
{
public:
    virtual lang::Array<lang::String> getPlatformLanguages() const = 0;
};

/**
 * The player's preferred languages in the form of the game's text sets:
 * a two-letter code xx becomes xx_XX (the code, "_", the code in upper
 * case), a longer code has every "-" replaced by "_", and "zh_Hans" and
 * "zh_Hant" become "zh_CN" and "zh_TW".
 */
class Locale : public lang::Object
{
public:
    using Factory = LocaleImpl* (*)();

    /** The factory's implementation; the default lists no language. */
    Locale();
    explicit Locale(LocaleImpl* impl);

    lang::Array<lang::String> getPreferedLanguages() const;

    /** The text-set form of one platform language code. */
    static lang::String toTextSetCode(const lang::String& code);

    /** The platform layer installs its factory; null restores the empty list. */
    static void setFactory(Factory factory);

private:
    lang::Ptr<LocaleImpl> m_impl;
};

} // namespace pf

#endif
