/*
 * Implements the single localisation object. Instance creates it on first use. Init,
 * InitFromStream and InitWithTextGroupSet all end in InitWithTextGroupSet, which replaces the text
 * set, reads its locale codes and activates the language that ChooseLanguage picks from
 * LanguageCandidates. SetActiveLanguage keeps one text group loaded and caches a raw pointer to
 * it, which GetLocalizedString reads. GetLocalizedImageString caches one heap string per image
 * name so callers can keep the pointer. ReleaseTexts empties both caches and drops the set, so
 * pointers handed out earlier lose their target at the next Init.
 */
#include <WDLocalization.h>

#include <AppServices/AppServices.h>

#include <lang/assert.h>

#include <algorithm>
#include <pf/AppSettings.h>
#include <pf/Locale.h>

namespace UI
{

Localization* Localization::_instance = nullptr;

Localization* Localization::Instance()
{
    if (!_instance)
        _instance = new Localization;
    return _instance;
}

Localization::Localization() : _activeLanguage("en_EN"), _textGroup(nullptr) {}

Localization::~Localization()
{
    ReleaseTexts();
    // The static pointer is cleared only when it names this object, so a later Instance() builds a
    // fresh one.
    if (_instance == this)
        _instance = nullptr;
}

void Localization::ReleaseTexts()
{
    _localizedImageNames.clear();
    _textGroup = nullptr;
    if (_textGroupSet)
    {
        _textGroupSet->releaseTextGroup("ALL");
        _textGroupSet.reset();
    }
}

void Localization::Init(const lang::String& path)
{
    ReleaseTexts();
    // The old set is released before the new file is read, so two sets are never held at once.
    InitWithTextGroupSet(new game::TextGroupSet(path));
}

void Localization::InitFromStream(const lang::String& name, io::InputStream* stream)
{
    InitWithTextGroupSet(new game::TextGroupSet(name, stream));
}

void Localization::InitWithTextGroupSet(game::TextGroupSet* textGroupSet)
{
    // Taking the counted reference first means a set the caller made with new is owned from here
    // on.
    lang::Ptr<game::TextGroupSet> set = textGroupSet;
    ReleaseTexts();
    _textGroupSet = set;
    ZO_ASSERT(_textGroupSet != NULL);

    // A text set without languages cannot hold "en_EN": activating it below
    // throws the set's load exception, so bad data never stops the program.
    _textGroupSet->loadLocaleCodes();
    const lang::Array<lang::String>& gameLocales = _textGroupSet->getLocales();

    SetActiveLanguage(ChooseLanguage(LanguageCandidates(), gameLocales));
}

lang::Array<lang::String> Localization::LanguageCandidates()
{
    // A "locale" setting other than "auto" is the only candidate, so a
    // language the texts lack falls back to English, not to the device's.
    gw::AppServices* app = gw::AppServices::current();
    pf::AppSettings* settings = app ? app->getAppSettings() : nullptr;
    if (settings && settings->isString("locale"))
    {
        const lang::String locale = settings->getString("locale");
        if (locale != "auto")
        {
            lang::Array<lang::String> only;
            only.add(locale);
            return only;
        }
    }
    return pf::Locale().getPreferedLanguages();
}

lang::String Localization::ChooseLanguage(const lang::Array<lang::String>& candidates,
                                          const lang::Array<lang::String>& gameLocales)
{
    // Candidates are tried in their own order, and strings must match exactly. With candidates
    // {"de_DE", "fr_FR"} and game locales {"fr_FR", "de_DE"}, the result is "de_DE".
    for (int i = 0; i < candidates.size(); ++i)
    {
        for (int j = 0; j < gameLocales.size(); ++j)
        {
            if (candidates[i] == gameLocales[j])
                return candidates[i];
        }
    }
    return "en_EN";
}

const lang::String* Localization::GetLocalizedImageString(const lang::String& imageName)
{
    ZO_ASSERT(_activeLanguage.size() > 0);
    auto found = _localizedImageNames.find(imageName);
    if (found != _localizedImageNames.end())
        return found->second.get();
    // std::min keeps the start inside the code, so a code of two characters or fewer adds nothing
    // to the name.
    auto name = std::make_unique<lang::String>(imageName + _activeLanguage.substring(std::min(2, _activeLanguage.size())));
    // The pointer is taken before the move; the unique_ptr keeps the string at one address however
    // the map changes.
    const lang::String* result = name.get();
    _localizedImageNames.emplace(imageName, std::move(name));
    return result;
}

void Localization::SetActiveLanguage(const lang::String& language)
{
    ZO_ASSERT(_textGroupSet != NULL);
    // Releasing every group first keeps only one language in memory.
    _textGroupSet->releaseTextGroup("ALL");
    // The released group must not stay reachable if the load below fails.
    _textGroup = nullptr;
    _textGroupSet->loadTextGroup(language);
    _textGroup = _textGroupSet->getTextGroup(language);
    // The code changes only after a successful load, so a failed load leaves the previous code
    // here while _textGroup stays null.
    _activeLanguage = language;
}

const lang::String& Localization::GetLocalizedString(const lang::String& key)
{
    ZO_ASSERT(_textGroup != NULL);
    return _textGroup->get(key);
}

} // namespace UI
