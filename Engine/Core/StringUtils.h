#ifndef GW_CORE_STRINGUTILS_H
#define GW_CORE_STRINGUTILS_H

namespace gw
{

namespace StringUtils
{
// strcpy: the destination must hold the source and its terminator.
void StringCopy(char* destination, const char* source);

// strncpy of at most n bytes: the rest of the n bytes is zero-filled when
// the source is shorter, and no terminator is written when the source is n
// bytes or longer.
void StringCopy(char* destination, const char* source, int n);
} // namespace StringUtils

} // namespace gw

#endif
