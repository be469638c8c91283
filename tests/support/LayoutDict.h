#ifndef TESTS_SUPPORT_LAYOUTDICT_H
#define TESTS_SUPPORT_LAYOUTDICT_H

// Layout entries for tests, written in a small JSON form:
//
//   auto entry = test::Layout(R"({"X": 10, "Relative": {"X": 50.0}, "Font": "F", "AutoResize": true})");
//
// Numbers with a point are reals, others integers; true and false are
// booleans; objects keep their key order. A malformed text fails the test
// program at once (it is the test's own data).

#include <DataDictionary/DataDictionary.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace test
{

class LayoutParser
{
public:
    explicit LayoutParser(const char* text) : m_p(text) {}

    Containers::DataDictionary* object()
    {
        expect('{');
        auto* d = new Containers::DataDictionary;
        skip();
        if (*m_p == '}')
        {
            ++m_p;
            return d;
        }
        for (;;)
        {
            const std::string key = string();
            expect(':');
            value(*d, key);
            skip();
            if (*m_p == ',')
            {
                ++m_p;
                continue;
            }
            expect('}');
            return d;
        }
    }

private:
    const char* m_p;

    void skip()
    {
        while (*m_p && std::isspace(static_cast<unsigned char>(*m_p)))
            ++m_p;
    }

    void fail()
    {
        std::fprintf(stderr, "bad test layout near: %s\n", m_p);
        std::abort();
    }

    void expect(char c)
    {
        skip();
        if (*m_p != c)
            fail();
        ++m_p;
    }

    std::string string()
    {
        expect('"');
        std::string s;
        while (*m_p && *m_p != '"')
        {
            if (*m_p == '\\' && m_p[1])
                ++m_p;
            s += *m_p++;
        }
        expect('"');
        return s;
    }

    void value(Containers::DataDictionary& d, const std::string& key)
    {
        skip();
        const lang::String k(key.c_str());
        if (*m_p == '{')
            d.AddValueDictionary(k, object());
        else if (*m_p == '"')
            d.AddValueString(k, lang::String(string().c_str()));
        else if (std::strncmp(m_p, "true", 4) == 0)
        {
            m_p += 4;
            d.AddValueBool(k, true);
        }
        else if (std::strncmp(m_p, "false", 5) == 0)
        {
            m_p += 5;
            d.AddValueBool(k, false);
        }
        else
        {
            const char* start = m_p;
            while (*m_p == '-' || *m_p == '.' || std::isdigit(static_cast<unsigned char>(*m_p)))
                ++m_p;
            const std::string number(start, m_p);
            if (number.empty())
                fail();
            if (number.find('.') != std::string::npos)
                d.AddValueDouble(k, std::strtod(number.c_str(), nullptr));
            else
                d.AddValueInteger(k, std::atoi(number.c_str()));
        }
    }
};

/** The dictionary of a JSON-form layout text; owned by the caller. */
inline std::unique_ptr<Containers::DataDictionary> Layout(const char* text)
{
    return std::unique_ptr<Containers::DataDictionary>(LayoutParser(text).object());
}

} // namespace test

#endif
