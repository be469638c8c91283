/*
 * Gives general failures a Throwable type, made with or without a Format message.
 */
#ifndef LANG_EXCEPTION_H
#define LANG_EXCEPTION_H

#include <lang/Throwable.h>

namespace lang
{

/** General failures. */
class Exception : public Throwable
{
public:
    Exception() {}
    // Text from outside goes in the Format's arguments, never its pattern.
    Exception(const Format& message) : Throwable(message) {}
};

} // namespace lang

#endif
