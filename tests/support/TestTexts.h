#ifndef TESTS_SUPPORT_TESTTEXTS_H
#define TESTS_SUPPORT_TESTTEXTS_H

// Text sets for tests: container bytes built from lists of languages,
// identifiers and texts, and the tiny set with which tests initialise the
// localisation (the game model's default level title needs it).
//
//   test::initTestLocalization();   // "en_EN" with the texts below
//   UI::Localization::Instance()->GetLocalizedString("LEVEL_SHARE_WIDGETRON_DEFAULT")
//       == test::DEFAULT_LEVEL_TITLE

#include <support/Zo3dWriter.h>

#include <WDLocalization.h>
#include <game/TextGroupSet.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test
{

/** The English text of "LEVEL_SHARE_WIDGETRON_DEFAULT" in the tiny set. */
inline const char* const DEFAULT_LEVEL_TITLE = "My Widgetron";

/**
 * Sub-chunks "LDAT" (the locales), "LIDS" (the ids) and one "TXGP" per entry
 * of texts (texts[i][j] is text j of language i), appended inside an open
 * "TEXT" chunk of the writer.
 */
inline void writeTextSubChunks(Zo3dWriter& w, const std::vector<std::string>& locales,
                               const std::vector<std::string>& ids,
                               const std::vector<std::vector<std::string>>& texts)
{
    w.beginChunk("LDAT").i16(static_cast<int>(locales.size()));
    for (const auto& locale : locales)
        w.utf(locale);
    w.endChunk();
    w.beginChunk("LIDS").i16(static_cast<int>(ids.size()));
    for (const auto& id : ids)
        w.utf(id);
    w.endChunk();
    for (const auto& language : texts)
    {
        w.beginChunk("TXGP");
        for (const auto& text : language)
            w.utf(text);
        w.endChunk();
    }
}

/** A whole container with one "TEXT" chunk of version 1, as writeTextSubChunks. */
inline std::vector<uint8_t> textContainer(const std::vector<std::string>& locales,
                                          const std::vector<std::string>& ids,
                                          const std::vector<std::vector<std::string>>& texts)
{
    Zo3dWriter w;
    w.beginContainer();
    w.beginChunk("TEXT").i16(1);
    writeTextSubChunks(w, locales, ids, texts);
    return w.end();
}

/** The tiny text set: "en_EN" only, with the default level title and "OK". */
inline std::vector<uint8_t> tinyTextSet()
{
    return textContainer({"en_EN"}, {"LEVEL_SHARE_WIDGETRON_DEFAULT", "OK"}, {{DEFAULT_LEVEL_TITLE, "OK"}});
}

/** A text set over bytes, named "TEXTS_BASIC.dat" in messages. */
inline game::TextGroupSet* newTextGroupSet(const std::vector<uint8_t>& bytes)
{
    return new game::TextGroupSet("TEXTS_BASIC.dat", bytes.data(), static_cast<int>(bytes.size()));
}

/** Initialises the localisation with bytes (the tiny set by default); "en_EN" becomes active. */
inline void initTestLocalization(const std::vector<uint8_t>& bytes = tinyTextSet())
{
    UI::Localization::Instance()->InitWithTextGroupSet(newTextGroupSet(bytes));
}

} // namespace test

#endif
