#include <WDLocalization.h>

#include <lang/assert.h>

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
    if (_instance == this)
        _instance = nullptr;
}

void Localization::ReleaseTexts()
{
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
    InitWithTextGroupSet(new game::TextGroupSet(path));
}

void Localization::InitFromStream(const lang::String& name, io::InputStream* stream)
{
    InitWithTextGroupSet(new game::TextGroupSet(name, stream));
}

void Localization::InitWithTextGroupSet(game::TextGroupSet* textGroupSet)
{
    lang::Ptr<game::TextGroupSet> set = textGroupSet;
    ReleaseTexts();
    _textGroupSet = set;
    ZO_ASSERT(_textGroupSet != NULL);

    // A text set without languages cannot hold "en_EN": activating it below
    // throws the set's load exception, so bad data never stops the program.
    _textGroupSet->loadLocaleCodes();

    // The language comes from the "locale" setting and the device's
    // preferred languages once the platform layer offers them; until then
    // the fallback language is always the one chosen.
    SetActiveLanguage("en_EN");
}

void Localization::SetActiveLanguage(const lang::String& language)
{
    ZO_ASSERT(_textGroupSet != NULL);
    _textGroupSet->releaseTextGroup("ALL");
    // The released group must not stay reachable if the load below fails.
    _textGroup = nullptr;
    _textGroupSet->loadTextGroup(language);
    _textGroup = _textGroupSet->getTextGroup(language);
    _activeLanguage = language;
}

const lang::String& Localization::GetLocalizedString(const lang::String& key)
{
    ZO_ASSERT(_textGroup != NULL);
    return _textGroup->get(key);
}

} // namespace UI
