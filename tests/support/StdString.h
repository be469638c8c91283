#ifndef TESTS_SUPPORT_STD_STRING_H
#define TESTS_SUPPORT_STD_STRING_H

#include <lang/String.h>

#include <cstddef>
#include <string>

namespace test
{

// The text as a std::string, for comparisons and messages, and back.
inline std::string StdString(const lang::String& s)
{
    return std::string(s.c_str(), static_cast<size_t>(s.length()));
}

inline lang::String LangString(const std::string& text)
{
    return lang::String(text.data(), static_cast<unsigned>(text.size()));
}

} // namespace test

#endif
