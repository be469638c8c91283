#ifndef PF_WEBPAGETEXT_H
#define PF_WEBPAGETEXT_H

#include <cstddef>
#include <string>

namespace pf
{

/**
 * Length of the well-formed UTF-8 sequence at text[0] (1 to 4), or 0 when
 * the bytes there are no such sequence (a stray continuation byte, a cut
 * or overlong sequence, a surrogate or a code point past U+10FFFF).
 */
int utf8SequenceLength(const unsigned char* text, std::size_t available);

/** Whether the whole text is well-formed UTF-8 (by utf8SequenceLength). */
bool validUTF8(const std::string& text);

/**
 * The text with its percent escapes undone, read as UTF-8: false (and an
 * empty result) when a "%" is not followed by two hexadecimal digits or the
 * bytes are not valid UTF-8.
 */
bool unescapePercentUTF8(const std::string& text, std::string& result);

/**
 * What a browser reports as the document's title for an HTML page: the text
 * of the first <title> element (tag names in any case; without a closing tag
 * the rest of the page), character references decoded, invalid UTF-8 and
 * NUL bytes as U+FFFD, runs of ASCII white space made one space and trimmed. Empty when
 * the page has no title.
 */
std::string extractDocumentTitle(const char* page, std::size_t size);

} // namespace pf

#endif
