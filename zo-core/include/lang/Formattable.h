#ifndef LANG_FORMATTABLE_H
#define LANG_FORMATTABLE_H

#include <lang/String.h>

namespace lang
{

/** One argument of a lang::Format: nothing, a number or a text. */
class Formattable
{
public:
    enum Kind
    {
        KIND_NONE = 0,
        KIND_NUMBER = 1,
        KIND_TEXT = 2,
    };

    Formattable() : m_number(0.0), m_kind(KIND_NONE) {}
    Formattable(double v) : m_number(v), m_kind(KIND_NUMBER) {}
    // Integers and floats are numbers; these spare callers a cast to double.
    Formattable(float v) : m_number(v), m_kind(KIND_NUMBER) {}
    Formattable(int v) : m_number(v), m_kind(KIND_NUMBER) {}
    Formattable(unsigned v) : m_number(v), m_kind(KIND_NUMBER) {}
    Formattable(long v) : m_number(static_cast<double>(v)), m_kind(KIND_NUMBER) {}
    Formattable(unsigned long v) : m_number(static_cast<double>(v)), m_kind(KIND_NUMBER) {}
    Formattable(long long v) : m_number(static_cast<double>(v)), m_kind(KIND_NUMBER) {}
    Formattable(unsigned long long v) : m_number(static_cast<double>(v)), m_kind(KIND_NUMBER) {}
    Formattable(const char* s);
    Formattable(const String& s) : m_number(0.0), m_text(s), m_kind(KIND_TEXT) {}

    Kind kind() const { return static_cast<Kind>(m_kind); }
    double number() const { return m_number; }
    const String& text() const { return m_text; }

    /**
     * Writes the text of this argument into dst (dstsize bytes, cut and
     * NUL-terminated when it does not fit) and returns its full length. For a
     * number, the number format starts at pattern[specpos] and runs to the
     * next '}':
     * - '0' before a '.' adds one digit of zero-padded width, '#' before it
     *   just asks for fixed-point output; '0' or '#' after it adds a decimal;
     * - 'd', 'i', 'x' or 'X' prints the number as a 32-bit integer (truncated,
     *   saturated, NaN as 0) with that printf conversion;
     * - anything else is ignored; an empty number format prints with %g.
     */
    int format(char* dst, int dstsize, const String& pattern, int specpos) const;

private:
    double m_number;
    String m_text;
    int m_kind;
};

} // namespace lang

#endif
