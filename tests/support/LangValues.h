#ifndef TESTS_SUPPORT_LANG_VALUES_H
#define TESTS_SUPPORT_LANG_VALUES_H

// The core library's arrays and exceptions as standard values, for
// comparisons and messages.

#include <lang/Array.h>
#include <lang/Throwable.h>

#include <string>
#include <vector>

namespace test
{

template <typename T>
std::vector<T> ToVector(const lang::Array<T>& a)
{
    return std::vector<T>(a.begin(), a.end());
}

inline std::string MessageOf(const lang::Throwable& e)
{
    return e.getMessage().format().c_str();
}

} // namespace test

#endif
