/*
 * Reads each layout's JSON text into a DataDictionary and writes it enciphered into the output.
 * JsonReader walks the text once, keeping a position and a line count: document reads one object,
 * object reads each member's value, and value hands off to object, array, string or number. Each
 * of these calls skip before looking at the next character. The first error of any kind throws a
 * SourceError carrying the current line. BuildLayouts reads every .json file of content/layouts
 * through ReadLayout and writes its cipher under Common/XML, named by the file's stem.
 */
#include "Layouts.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/Array.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace contentc
{

namespace
{

class JsonReader
{
public:
    // Holds only references, so the path and the text must outlive the reader; ReadLayout keeps
    // both alive until document returns.
    JsonReader(const fs::path& file, const std::string& text) : m_file(file), m_text(text) {}

    std::unique_ptr<Containers::DataDictionary> document()
    {
        skip();
        // Owned at once, so the throw for trailing text below still frees the parsed tree.
        std::unique_ptr<Containers::DataDictionary> root(object());
        skip();
        if (m_at != m_text.size())
            fail("text after the layout's object");
        return root;
    }

private:
    const fs::path& m_file;
    const std::string& m_text;
    size_t m_at = 0;
    // Only skip advances this, on each newline it passes; strings reject raw newlines and numbers
    // hold none, so the count is exact wherever a failure is raised.
    int m_line = 1;

    [[noreturn]] void fail(const std::string& reason) const
    {
        throw SourceError(m_file.string(), m_line, reason);
    }

    // Gives '\0' past the end, so callers need no bounds check: '\0' never equals an expected
    // character, and an early end fails as "expected ...".
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    void skip()
    {
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at];
            if (c == '\n')
                ++m_line;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            {
                ++m_at;
                continue;
            }
            // A "//" comment runs to the end of its line and leaves the newline for the next pass,
            // so m_line still counts it.
            if (c == '/' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '/')
            {
                while (m_at < m_text.size() && m_text[m_at] != '\n')
                    ++m_at;
                continue;
            }
            break;
        }
    }

    void expect(char c)
    {
        skip();
        if (peek() != c)
            fail(std::string("expected '") + c + "'");
        ++m_at;
    }

    Containers::DataDictionary* object()
    {
        expect('{');
        // Owned until done, so a throw partway through frees the members read so far; release
        // hands the dictionary to the caller.
        std::unique_ptr<Containers::DataDictionary> d(new Containers::DataDictionary);
        std::set<std::string> keys;
        skip();
        if (peek() == '}')
        {
            ++m_at;
            return d.release();
        }
        for (;;)
        {
            skip();
            const std::string key = string();
            if (!keys.insert(key).second)
                fail("key \"" + key + "\" given twice");
            expect(':');
            value(*d, key);
            skip();
            // After a comma the loop needs another key, so a trailing comma as in {"a": 1,} fails
            // on the expected '"'.
            if (peek() == ',')
            {
                ++m_at;
                continue;
            }
            expect('}');
            return d.release();
        }
    }

    std::string string()
    {
        expect('"');
        std::string s;
        for (;;)
        {
            // A raw newline or the end of the text before the closing quote fails, so a string
            // never spans lines.
            if (m_at >= m_text.size() || m_text[m_at] == '\n')
                fail("unclosed string");
            const char c = m_text[m_at++];
            if (c == '"')
                return s;
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character in a string");
            if (c != '\\')
            {
                s += c;
                continue;
            }
            const char e = peek();
            ++m_at;
            switch (e)
            {
            case '"':
            case '\\':
            case '/':
                s += e;
                break;
            case 'n':
                s += '\n';
                break;
            case 't':
                s += '\t';
                break;
            default:
                fail(std::string("unknown escape \\") + e);
            }
        }
    }

    void value(Containers::DataDictionary& d, const std::string& key)
    {
        skip();
        const lang::String k(key.c_str());
        const char c = peek();
        // JSON null matches none of these branches and fails with the message below.
        if (c == '{')
            d.AddValueDictionary(k, object());
        else if (c == '[')
            d.AddValueArray(k, array(key));
        else if (c == '"')
            d.AddValueString(k, lang::String(string().c_str()));
        else if (m_text.compare(m_at, 4, "true") == 0)
        {
            // Only the word's letters are compared, so "trueX" takes "true" and leaves "X", which
            // fails at the caller's next expect.
            m_at += 4;
            d.AddValueBool(k, true);
        }
        else if (m_text.compare(m_at, 5, "false") == 0)
        {
            m_at += 5;
            d.AddValueBool(k, false);
        }
        else if (c == '-' || (c >= '0' && c <= '9'))
            number(d, k);
        else
            fail("a value must be an object, an array, a string, a number, true or false");
    }

    /** Most elements of a comic's "Frames": the comic screen has that many picture views. */
    static constexpr int MaxComicFrames = 20;

    /** An array: its elements keyed by position ("0", "1", ...). */
    Containers::DataDictionary* array(const std::string& key)
    {
        expect('[');
        std::unique_ptr<Containers::DataDictionary> a(new Containers::DataDictionary);
        skip();
        if (peek() == ']')
        {
            ++m_at;
            return a.release();
        }
        for (int i = 0;; ++i)
        {
            skip();
            // Each element is stored under its position's decimal text, so a nested array's key is
            // "0", "1", ... and never "Frames".
            value(*a, std::to_string(i));
            skip();
            if (peek() == ',')
            {
                ++m_at;
                continue;
            }
            expect(']');
            // Counted after the closing bracket, and only for an array stored under the key
            // "Frames" at any depth: 21 elements fail, 20 pass.
            if (key == "Frames" && a->Size() > MaxComicFrames)
                fail("more than " + std::to_string(MaxComicFrames) + " comic frames");
            return a.release();
        }
    }

    void number(Containers::DataDictionary& d, const lang::String& key)
    {
        const size_t start = m_at;
        bool real = false;
        // Takes the longest run of -, +, digits, '.', 'e' and 'E', then lets the conversion judge
        // it: "1-2" is taken whole, strtol stops at '-', and *end is not '\0', so it fails.
        while (m_at < m_text.size())
        {
            const char c = m_text[m_at];
            if (c == '.' || c == 'e' || c == 'E')
                real = true;
            else if (!(c == '-' || c == '+' || (c >= '0' && c <= '9')))
                break;
            ++m_at;
        }
        const std::string text = m_text.substr(start, m_at - start);
        char* end = nullptr;
        // Cleared first, so an ERANGE seen afterwards comes from this conversion alone.
        errno = 0;
        if (real)
        {
            const double v = std::strtod(text.c_str(), &end);
            if (*end != '\0' || errno != 0 || !std::isfinite(v))
                fail("bad number \"" + text + "\"");
            d.AddValueDouble(key, v);
            return;
        }
        const long v = std::strtol(text.c_str(), &end, 10);
        // long can be wider than int, so the range is checked again here; "3000000000" fails even
        // where strtol fits it.
        if (*end != '\0' || errno != 0 || v < INT_MIN || v > INT_MAX)
            fail("bad whole number \"" + text + "\"");
        d.AddValueInteger(key, static_cast<int>(v));
    }
};

} // namespace

std::unique_ptr<Containers::DataDictionary> ReadLayout(const fs::path& path)
{
    const std::string text = ReadSource(path);
    return JsonReader(path, text).document();
}

// Each "<stem>.json" becomes "Common/XML/<stem>.xml", in the order SortedFiles returns.
void BuildLayouts(const fs::path& content, const Output& out)
{
    for (const fs::path& file : SortedFiles(content / "layouts", ".json"))
    {
        std::unique_ptr<Containers::DataDictionary> layout = ReadLayout(file);
        lang::Array<unsigned char> cipher;
        layout->Encipher(cipher);
        out.write("Common/XML/" + file.stem().string() + ".xml", cipher.data(), static_cast<size_t>(cipher.size()));
    }
}

} // namespace contentc
