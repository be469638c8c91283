#ifndef CONTENTC_TEXTS_H
#define CONTENTC_TEXTS_H

// The text set "TEXTS_BASIC.dat" from content/texts/.
//
// "languages" lists the locale codes in file order; the first is the
// reference language. Each language has "<locale>.txt" with one text per
// line, "IDENTIFIER = text"; the text is taken as written, so "\n" stays a
// backslash and an n (labels break there) and "{0}" stays a placeholder.
// Lines starting with '#' and blank lines are skipped. Identifiers follow
// the reference file's order.

#include "Source.h"

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace contentc
{

struct TextSet
{
    std::vector<std::string> locales;
    std::vector<std::string> ids;
    /** texts[language][identifier]. */
    std::vector<std::vector<std::string>> texts;
};

/**
 * Reads the texts. An identifier the reference language lacks, an
 * identifier given twice, a malformed line or text that is not UTF-8 within
 * the Basic Multilingual Plane is a SourceError; an identifier another
 * language lacks takes the reference text, with a warning on warnings.
 */
TextSet ReadTexts(const fs::path& folder, std::ostream& warnings);

/** The container file: "TEXT" version 1 with "LDAT", "LIDS" and one "TXGP" per language. */
std::vector<uint8_t> EncodeTexts(const TextSet& set);

/** Every UTF-16 unit the texts use. */
std::set<uint16_t> TextCharacters(const TextSet& set);

/**
 * The code points of UTF-8 text; false when it is not UTF-8 or holds a
 * character outside the Basic Multilingual Plane.
 */
bool DecodeUtf8(const std::string& text, std::vector<uint16_t>& units);

} // namespace contentc

#endif
