/*
 * Reads a folder's language list and each locale's text file into a TextSet, checks identifiers
 * and UTF-8, fills gaps from the reference language, and writes the set as a chunked container.
 * ReadTexts calls ReadLanguage once per locale, then lines every language up with the first file's
 * identifier order, so texts[l][k] is the text of ids[k] in locales[l]. EncodeTexts and
 * TextCharacters rely on that shape. DecodeUtf8 is shared: the reader uses it as a check, and
 * TextCharacters uses it to collect code units.
 */
#include "Texts.h"

#include <game/ContainerWriter.h>

#include <map>
#include <ostream>

namespace contentc
{

namespace
{

// Accepts only ASCII letters, digits, '_' and '.', and rejects the empty string; it checks both
// identifiers and locale codes.
bool IsIdentifier(const std::string& id)
{
    if (id.empty())
        return false;
    for (char c : id)
    {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
            return false;
    }
    return true;
}

// ids keeps file order, while texts and lines are keyed by identifier for lookup and for error
// messages.
struct LanguageFile
{
    std::vector<std::string> ids;
    std::map<std::string, std::string> texts;
    std::map<std::string, int> lines;
};

LanguageFile ReadLanguage(const fs::path& path)
{
    LanguageFile file;
    // Every line is counted, skipped ones included, so errors give the file's own line numbers.
    int number = 0;
    for (const std::string& line : SplitLines(ReadSource(path)))
    {
        ++number;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        // The separator is exactly " = " and the first one splits the line, so the text may
        // contain " = " itself. For example, "  OK = A = B" gives the id "OK" and the text "A =
        // B".
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos)
            throw SourceError(path.string(), number, "expected \"IDENTIFIER = text\"");
        const std::string id = line.substr(first, eq - first);
        const std::string value = line.substr(eq + 3);
        if (!IsIdentifier(id))
            throw SourceError(path.string(), number, "bad identifier \"" + id + "\"");
        if (file.texts.count(id))
            throw SourceError(path.string(), number, "identifier " + id + " given twice");
        std::vector<uint16_t> units;
        if (!DecodeUtf8(value, units))
            throw SourceError(path.string(), number, "text is not UTF-8 within the Basic Multilingual Plane");
        // The limit applies to the UTF-8 byte length, not to the character count.
        if (!game::ContainerWriter::fitsI16(static_cast<long long>(value.size())))
            throw SourceError(path.string(), number, "text longer than 32767 bytes");
        file.ids.push_back(id);
        file.texts[id] = value;
        file.lines[id] = number;
    }
    return file;
}

} // namespace

bool DecodeUtf8(const std::string& text, std::vector<uint16_t>& units)
{
    // Cleared first, so after a false return units holds only the characters decoded before the
    // bad byte.
    units.clear();
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned code = 0;
        int more = 0;
        // The lead byte sets the length: 0xxxxxxx is one byte, 110xxxxx two and 1110xxxx three. A
        // stray continuation byte or any other lead fails.
        if (c < 0x80)
            code = c;
        else if ((c & 0xE0) == 0xC0)
        {
            code = c & 0x1F;
            more = 1;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            code = c & 0x0F;
            more = 2;
        }
        else
            return false; // four-byte sequences lie outside the plane; others are not UTF-8
        // Makes sure every continuation byte lies inside the string. For example, a lone "\xC3" at
        // index 0 gives 0 + 1 >= 1, so it fails.
        if (more > 0 && i + static_cast<size_t>(more) >= text.size())
            return false;
        for (int k = 1; k <= more; ++k)
        {
            const unsigned char n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80)
                return false;
            code = code << 6 | (n & 0x3F);
        }
        // Rejects overlong forms and surrogate code points. For example, C3 A9 gives (0x03 << 6) |
        // 0x29 = 0xE9 and passes, while C0 80 gives 0, which is below 0x80 and fails.
        if ((more == 1 && code < 0x80) || (more == 2 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        units.push_back(static_cast<uint16_t>(code));
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}

TextSet ReadTexts(const fs::path& folder, std::ostream& warnings)
{
    const fs::path languagesPath = folder / "languages";
    TextSet set;
    // A recipe line may hold several codes, and their order across lines is kept; the first code
    // read becomes the reference language.
    for (const SourceLine& line : ReadRecipe(languagesPath))
    {
        for (const std::string& locale : line.words)
        {
            if (!IsIdentifier(locale))
                throw SourceError(languagesPath.string(), line.number, "bad locale code \"" + locale + "\"");
            set.locales.push_back(locale);
        }
    }
    if (set.locales.empty())
        throw SourceError(languagesPath.string(), 0, "no language");

    std::vector<LanguageFile> files;
    for (const std::string& locale : set.locales)
        files.push_back(ReadLanguage(folder / (locale + ".txt")));

    const LanguageFile& reference = files.front();
    set.ids = reference.ids;
    // Another language may leave out identifiers but may not add any; the error points at the
    // extra identifier's line.
    for (size_t l = 1; l < files.size(); ++l)
    {
        for (const std::string& id : files[l].ids)
        {
            if (!reference.texts.count(id))
                throw SourceError((folder / (set.locales[l] + ".txt")).string(), files[l].lines.at(id),
                                  "identifier " + id + " is not in " + set.locales.front() + ".txt");
        }
    }
    // Each language gets exactly one text per reference identifier, in reference order.
    for (size_t l = 0; l < files.size(); ++l)
    {
        std::vector<std::string> texts;
        for (const std::string& id : set.ids)
        {
            auto found = files[l].texts.find(id);
            if (found != files[l].texts.end())
            {
                texts.push_back(found->second);
            }
            else
            {
                warnings << (folder / (set.locales[l] + ".txt")).string() << ": warning: " << id
                         << " missing, the " << set.locales.front() << " text is used\n";
                texts.push_back(reference.texts.at(id));
            }
        }
        set.texts.push_back(std::move(texts));
    }
    // The identifier count must fit the i16 that LIDS stores.
    if (!game::ContainerWriter::fitsI16(static_cast<long long>(set.ids.size())))
        throw SourceError((folder / (set.locales.front() + ".txt")).string(), 0, "more than 32767 texts");
    return set;
}

// Chunks are written in this order: TEXT version 1, LDAT with the locale count and codes, LIDS
// with the identifier count and ids, then one TXGP per locale in locale order. A TXGP carries no
// count of its own; its entries line up with LIDS.
std::vector<uint8_t> EncodeTexts(const TextSet& set)
{
    game::ContainerWriter w;
    w.beginContainer();
    w.beginChunk("TEXT").i16(1);
    w.beginChunk("LDAT").i16(static_cast<int>(set.locales.size()));
    for (const std::string& locale : set.locales)
        w.utf(locale);
    w.endChunk();
    w.beginChunk("LIDS").i16(static_cast<int>(set.ids.size()));
    for (const std::string& id : set.ids)
        w.utf(id);
    w.endChunk();
    for (const auto& texts : set.texts)
    {
        w.beginChunk("TXGP");
        for (const std::string& text : texts)
            w.utf(text);
        w.endChunk();
    }
    return w.end();
}

std::set<uint16_t> TextCharacters(const TextSet& set)
{
    std::set<uint16_t> all;
    std::vector<uint16_t> units;
    for (const auto& texts : set.texts)
    {
        for (const std::string& text : texts)
        {
            // units is reused, and DecodeUtf8 clears it, so each text adds only its own units.
            DecodeUtf8(text, units);
            all.insert(units.begin(), units.end());
        }
    }
    return all;
}

} // namespace contentc
