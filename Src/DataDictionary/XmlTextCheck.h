#ifndef CONTAINERS_XMLTEXTCHECK_H
#define CONTAINERS_XMLTEXTCHECK_H

namespace Containers
{

/**
 * Checks property-list text before TinyXML sees it. TinyXML parses nested
 * elements recursively and steps over multi-byte UTF-8 sequences by their
 * lead byte alone, so text from a file must be bounded and well-formed first.
 *
 * Looks at text up to its first NUL byte (where TinyXML stops too) and
 * returns false when:
 * - a multi-byte UTF-8 sequence is cut short (also by the end of the text);
 * - elements nest deeper than maxDepth;
 * - a start tag has more than 16 attributes (TinyXML's check for repeated
 *   attribute names is quadratic in their number);
 * - a comment, CDATA section or quoted attribute value is not closed;
 * - an XML declaration ("<?xml", in any case) is not a plain list of
 *   name="value" pairs whose values hold no white space, '<' or '>'.
 *
 * The nesting count follows TinyXML's own reading of the text: an element is
 * '<' followed by a letter, '_' or a byte of 127 or more; it is empty when its
 * tag ends with "/>"; quotes in a tag enclose attribute values; "</" ends an
 * element; comments, CDATA sections and other "<!" or "<?" markup run to their
 * terminators. Whenever the two readings could differ on text that TinyXML
 * accepts, the text is refused, so the count never falls below TinyXML's
 * actual recursion depth.
 */
bool CheckXmlText(const char* text, int maxDepth);

} // namespace Containers

#endif
