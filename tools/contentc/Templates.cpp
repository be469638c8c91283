/*
 * Checks each e-mail template under content/email against the game's message-pattern rules and
 * writes it enciphered under Common/ with the same file name. BuildTemplates first requires the
 * English and German share-body templates to exist, then handles every .html file in name order:
 * CheckPattern validates it, its bytes are copied into a lang::Array and encrypted with a 256-bit
 * lang::AESUtil and the key from GameParams.
 */
#include "Templates.h"

#include "Texts.h"

#include <Simulation/GameParams.h>

#include <lang/AESUtil.h>
#include <lang/Array.h>

#include <cstring>

namespace contentc
{

namespace
{

// Placeholders run from {0} to {3}, and CheckPattern requires each of them at least once.
constexpr int ArgumentCount = 4;

// Checks the pattern as the game's formatter reads it: placeholders "{d}"
// with d 0 to 3, a backslash before any other brace or backslash.
void CheckPattern(const fs::path& file, const std::string& text)
{
    std::vector<uint16_t> units;
    // UTF-8 is checked for the whole text first; the byte-wise scan below still works because
    // UTF-8 multi-byte sequences never contain these ASCII markers.
    if (!DecodeUtf8(text, units))
        throw SourceError(file.string(), 0, "not UTF-8 text");
    bool used[ArgumentCount] = {};
    int line = 1;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '\n')
            ++line;
        else if (c == '\\')
        {
            if (i + 1 >= text.size() || (text[i + 1] != '{' && text[i + 1] != '}' && text[i + 1] != '\\'))
                throw SourceError(file.string(), line, "a backslash must stand before a brace or a backslash");
            ++i;
        }
        else if (c == '{')
        {
            // E.g. "\{ {0}" passes: the escaped brace is skipped, then argument 0 is marked used;
            // "{4}", "{a}" or a lone "}" fails at the counted line, while an unused argument is
            // reported for the whole file.
            if (i + 2 >= text.size() || text[i + 1] < '0' || text[i + 1] >= '0' + ArgumentCount || text[i + 2] != '}')
                throw SourceError(file.string(), line, "a brace that is not {0} to {3} needs a backslash before it");
            used[text[i + 1] - '0'] = true;
            i += 2;
        }
        else if (c == '}')
            throw SourceError(file.string(), line, "a closing brace needs a backslash before it");
    }
    for (int a = 0; a < ArgumentCount; ++a)
        if (!used[a])
            throw SourceError(file.string(), 0, "the template never uses {" + std::to_string(a) + "}");
}

} // namespace

void BuildTemplates(const fs::path& content, const Output& out)
{
    const std::vector<fs::path> files = SortedFiles(content / "email", ".html");
    // Only these two languages are required; any other .html file in the folder is written as
    // well.
    for (const char* required : {"EmailLevelShareBody_en.html", "EmailLevelShareBody_de.html"})
    {
        bool found = false;
        for (const fs::path& file : files)
            found = found || file.filename() == required;
        if (!found)
            throw SourceError((content / "email" / required).string(), 0, "missing");
    }
    for (const fs::path& file : files)
    {
        const std::string text = ReadSource(file);
        CheckPattern(file, text);
        lang::Array<unsigned char> plain;
        plain.resize(static_cast<int>(text.size()));
        if (!text.empty())
            std::memcpy(plain.data(), text.data(), text.size());
        lang::Array<unsigned char> cipher;
        lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
        aes.encrypt(gw::GameParams::CryptingKey, plain, cipher);
        out.write("Common/" + file.filename().string(), cipher.data(), static_cast<size_t>(cipher.size()));
    }
}

} // namespace contentc
