#ifndef UI_WDLOCALIZATION_H
#define UI_WDLOCALIZATION_H

#include <game/TextGroup.h>
#include <game/TextGroupSet.h>

#include <io/InputStream.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <map>
#include <memory>

namespace UI
{

/**
 * The process-wide holder of the game's texts: it owns the text set (one
 * text group per language), keeps the active language's group loaded and
 * answers the text of a text key in that language. Main thread only.
 *
 * The single instance is made by the first Instance() call, with the active
 * language "en_EN" and no text set; texts can be asked for only after Init.
 * Init chooses the language: the "locale" setting of the application's
 * settings when it holds text other than "auto", else the device's preferred
 * languages in order; the first one the text set lists, else "en_EN", which
 * every text set must list.
 *
 * Asking for a text before a language is active, or activating a language
 * before a text set exists, is a programming error (assertion). Bad text
 * data is not: the text set's exceptions leave Init and SetActiveLanguage,
 * and afterwards no language is active.
 */
class Localization
{
public:
    /** The single instance, created on first use. */
    static Localization* Instance();

    /**
     * Releases the texts. The application deletes the instance once at
     * exit; a later Instance() call would make a fresh one.
     */
    ~Localization();

    Localization(const Localization&) = delete;
    Localization& operator=(const Localization&) = delete;

    /**
     * Loads the text set from the file at path, reads its languages, empties
     * the localized image names and activates the chosen language (see the
     * class). Throws the text set's exceptions.
     */
    void Init(const lang::String& path);

    /**
     * As Init, with a text set the caller made (for example over bytes in
     * memory or a stream, see InitFromStream); the localisation takes a
     * reference to it.
     */
    void InitWithTextGroupSet(game::TextGroupSet* textGroupSet);

    /**
     * As Init, with a text set read from everything left in stream; name
     * stands for the file name in messages.
     */
    void InitFromStream(const lang::String& name, io::InputStream* stream);

    /**
     * Releases every loaded text group, loads the language's group and makes
     * it the active one. Asserts that a text set exists; throws the text
     * set's exceptions when the language cannot be loaded, after which no
     * language is active.
     */
    void SetActiveLanguage(const lang::String& language);

    /** Code of the active language, "en_EN" from construction on. */
    const lang::String& GetActiveLanguage() const { return _activeLanguage; }

    /**
     * The text of key in the active language; a key the language lacks is
     * its own text. Asserts that a language is active. The reference stays
     * valid until the texts are loaded again.
     */
    const lang::String& GetLocalizedString(const lang::String& key);

    /**
     * The image name followed by the active language code from its third
     * character on ("BUTTON" becomes "BUTTON_EN" with "en_EN"). The same
     * name gives the same string object until the texts are loaded again.
     */
    const lang::String* GetLocalizedImageString(const lang::String& imageName);

    /** The first candidate the game's languages list, else "en_EN". */
    static lang::String ChooseLanguage(const lang::Array<lang::String>& candidates,
                                       const lang::Array<lang::String>& gameLocales);

private:
    static Localization* _instance;

    /** The "locale" setting unless absent or "auto", else the device's languages. */
    static lang::Array<lang::String> LanguageCandidates();

    std::map<lang::String, std::unique_ptr<lang::String>> _localizedImageNames;

    lang::String _activeLanguage;
    lang::Ptr<game::TextGroupSet> _textGroupSet;
    game::TextGroup* _textGroup;

    Localization();

    /** Drops the current text set and its groups. */
    void ReleaseTexts();
};

} // namespace UI

#endif
