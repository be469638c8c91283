#ifndef LANG_THROWABLE_H
#define LANG_THROWABLE_H

#include <lang/Format.h>

namespace lang
{

/**
 * Root of the exception classes. Holds its message as an unformatted
 * lang::Format; the text is made by getMessage().format(). Exceptions are
 * thrown by value and caught by reference.
 *
 * Construction formats the message once for the debug trace, so a malformed
 * pattern throws lang::FormatException right there.
 */
class Throwable
{
public:
    Throwable();
    Throwable(const Format& message);

    const Format& getMessage() const { return m_message; }

private:
    Format m_message;
};

} // namespace lang

#endif
