/*
 * Helpers that move between a DataDictionary and std::string: Text prints a dictionary, Doc wraps
 * entries as the top dictionary of a plist document, and Parse feeds text to FromString and
 * returns its result.
 */
#ifndef TESTS_PLIST_TEST_UTIL_H
#define TESTS_PLIST_TEST_UTIL_H

#include <DataDictionary/DataDictionary.h>

#include <string>

namespace plisttest
{

inline std::string Text(const Containers::DataDictionary& dictionary)
{
    lang::String text;
    dictionary.ToString(text);
    // The length is passed along with the characters, so the copy does not stop at the first NUL
    // byte.
    return std::string(text.c_str(), text.length());
}

/** A property-list document around the given entries of the top dictionary. */
inline std::string Doc(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>\n";
}

inline bool Parse(Containers::DataDictionary& dictionary, const std::string& text)
{
    return dictionary.FromString(lang::String(text.data(), static_cast<unsigned>(text.size())));
}

} // namespace plisttest

#endif
