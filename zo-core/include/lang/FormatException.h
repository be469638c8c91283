#ifndef LANG_FORMATEXCEPTION_H
#define LANG_FORMATEXCEPTION_H

#include <lang/Exception.h>

namespace lang
{

/** A malformed message pattern or number text. */
class FormatException : public Exception
{
public:
    FormatException() {}
    FormatException(const Format& message) : Exception(message) {}
};

} // namespace lang

#endif
