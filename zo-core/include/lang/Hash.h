#ifndef LANG_HASH_H
#define LANG_HASH_H

#include <lang/String.h>

#include <cstdint>

namespace lang
{

/**
 * Hash codes of table keys, always within 31 bits; a table takes the code
 * modulo its capacity as the bucket index.
 */
template <class K>
class Hash;

/** Strings: h = h * 31 + byte (the byte taken as signed), wrapping, masked to 31 bits. */
template <>
class Hash<String>
{
public:
    int operator()(const String& key) const
    {
        uint32_t h = 0;
        const char* d = key.data();
        for (int i = 0; i < key.length(); ++i)
            h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(d[i])));
        return static_cast<int>(h & 0x7FFFFFFFu);
    }
};

/** int keys: the value masked to 31 bits. */
template <>
class Hash<int>
{
public:
    int operator()(int key) const { return static_cast<int>(static_cast<uint32_t>(key) & 0x7FFFFFFFu); }
};

/** unsigned int keys: the value masked to 31 bits. */
template <>
class Hash<unsigned int>
{
public:
    int operator()(unsigned int key) const { return static_cast<int>(key & 0x7FFFFFFFu); }
};

/** unsigned short keys: the value itself. */
template <>
class Hash<unsigned short>
{
public:
    int operator()(unsigned short key) const { return key; }
};

} // namespace lang

#endif
