#ifndef GW_UTF8_TEXT_H
#define GW_UTF8_TEXT_H

namespace gw
{

// Copies the UTF-8 text `source` into the fixed field `destination` of
// `capacity` bytes (capacity >= 1): at most capacity - 1 bytes, never ending
// inside a multi-byte character, and zero-fills the rest of the field, so the
// result is always zero-terminated. The copy stops at the source's first NUL.
// Returns the number of text bytes stored.
int CopyUtf8Cut(char* destination, int capacity, const char* source);

} // namespace gw

#endif
