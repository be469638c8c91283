#ifndef LANG_ASSERT_H
#define LANG_ASSERT_H

// The one assertion macro of the code base. It is on in every build: a failed
// condition prints its own text with the place it failed, then aborts.
// Programming errors only; nothing read from a file, the network or the player
// may reach one.

namespace lang
{
[[noreturn]] void assertionFailed(const char* expr, const char* file, int line, const char* func);
}

#define ZO_ASSERT(cond)                                                           \
    ((cond) ? static_cast<void>(0)                                                \
            : ::lang::assertionFailed(#cond, __FILE__, __LINE__, __func__))

#endif
