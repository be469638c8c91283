#ifndef LANG_FORMAT_H
#define LANG_FORMAT_H

#include <lang/Formattable.h>
#include <lang/String.h>

namespace lang
{

/**
 * A message pattern with up to ten numbered arguments, formatted on demand.
 *
 * Pattern grammar:
 * - "{" digit [","] spec "}" is a placeholder for argument `digit` (one
 *   digit only: "{10}" is argument 1 with spec "0"); see Formattable::format
 *   for the number specs ("{0,00}", "{0,#.##}", "{0,x}", "{0,i}", ...);
 * - "\" outputs the next byte as it stands ("\{" gives a brace); a trailing
 *   backslash is dropped;
 * - a "}" outside a placeholder, and a "{" as the last byte, are output as is.
 *
 * A placeholder without "}", without index, with a non-digit index or with an
 * index beyond the arguments throws lang::FormatException naming the pattern
 * and the position after the "{".
 *
 * Only program text may be a pattern. Text from outside (file contents, level
 * titles, names, server replies, paths) is never used as the pattern itself:
 * a "{" in it would throw. Pass it as an argument instead, e.g.
 * Format("{0}", title).
 */
class Format
{
public:
    enum { MAX_ARGS = 10 };

    Format();
    Format(const String& pattern);
    Format(const String& pattern, const Formattable& a0);
    Format(const String& pattern, const Formattable& a0, const Formattable& a1);
    Format(const String& pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2);
    Format(const String& pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2,
           const Formattable& a3);
    Format(const String& pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2,
           const Formattable& a3, const Formattable& a4);
    Format(const String& pattern, const Formattable& a0, const Formattable& a1, const Formattable& a2,
           const Formattable& a3, const Formattable& a4, const Formattable& a5, const Formattable& a6);

    /**
     * Formats into buf (bufsize bytes, always NUL-terminated when bufsize > 0,
     * cut when too small). Returns the length of the whole text plus one, also
     * when it did not fit.
     */
    int format(char* buf, int bufsize) const;

    /** The formatted text, up to its first NUL byte. */
    String format() const;

    const String& pattern() const { return m_pattern; }
    int argumentCount() const { return m_args; }
    const Formattable& argument(int i) const;

private:
    String m_pattern;
    int m_args;
    Formattable m_arg[MAX_ARGS];
};

} // namespace lang

#endif
