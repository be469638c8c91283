#ifndef GW_UTF8_TEXT_H
#define GW_UTF8_TEXT_H

#include <cstddef>

namespace gw
{

// The UTF-8 character at text, within its first `available` bytes: its
// length (1 to 4) with its code point in *code, or 0 when the bytes there
// are no UTF-8 (cut short, a stray or missing continuation byte, an overlong
// form, a surrogate, past U+10FFFF).
int DecodeUtf8(const unsigned char* text, size_t available, unsigned* code);


// Copies the UTF-8 text `source` into the fixed field `destination` of
// `capacity` bytes (capacity >= 1): at most capacity - 1 bytes, never ending
// inside a multi-byte character, and zero-fills the rest of the field, so the
// result is always zero-terminated. The copy stops at the source's first NUL.
// Bytes that continue no character (stray 10xxxxxx bytes) are copied like
// any other: only a character that the cut splits is left out.
// Returns the number of text bytes stored.
int CopyUtf8Cut(char* destination, int capacity, const char* source);

// The same for a name or title kept in a stored file, in the form the file
// gives back: the property-list reader drops blanks (spaces) at both ends of
// a text and condenses each run of them into one. The source is condensed
// and trimmed, cut as CopyUtf8Cut cuts, and trimmed again (a cut may leave a
// blank at the end), so that a save and a load give the same text. Bytes
// that are no UTF-8 (a damaged file) are dropped first, so the readable
// text around them is kept whole and the result is valid UTF-8. Other
// characters are kept as they are (control characters are written as
// character references and read back unchanged); the cut never splits a
// character.
int CopyStoredText(char* destination, int capacity, const char* source);

} // namespace gw

#endif
