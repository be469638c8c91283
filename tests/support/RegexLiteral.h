#ifndef TESTS_SUPPORT_REGEX_LITERAL_H
#define TESTS_SUPPORT_REGEX_LITERAL_H

#include <string>

namespace test
{

// The text with the regular expression's special characters escaped, so
// that a death test's pattern matches it literally.
inline std::string RegexLiteral(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p)
    {
        if (std::string("\\^$.|?*+()[]{}").find(*p) != std::string::npos)
            out += '\\';
        out += *p;
    }
    return out;
}

} // namespace test

#endif
