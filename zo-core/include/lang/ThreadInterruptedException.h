/*
 * Exception type for an interrupted wait, made without a message or with a lang::Format message
 * passed to lang::Exception.
 */
#ifndef LANG_THREADINTERRUPTEDEXCEPTION_H
#define LANG_THREADINTERRUPTEDEXCEPTION_H

#include <lang/Exception.h>

namespace lang
{

/** An interrupted wait. */
class ThreadInterruptedException : public Exception
{
public:
    ThreadInterruptedException() {}
    ThreadInterruptedException(const Format& message) : Exception(message) {}
};

} // namespace lang

#endif
