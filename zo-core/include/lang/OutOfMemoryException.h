#ifndef LANG_OUTOFMEMORYEXCEPTION_H
#define LANG_OUTOFMEMORYEXCEPTION_H

#include <lang/Exception.h>

namespace lang
{

/** A failed allocation. */
class OutOfMemoryException : public Exception
{
public:
    OutOfMemoryException() {}
    OutOfMemoryException(const Format& message) : Exception(message) {}
};

/** Throws lang::OutOfMemoryException with an empty message. */
[[noreturn]] void throw_OutOfMemoryException();

} // namespace lang

#endif
