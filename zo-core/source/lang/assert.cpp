/*
 * Prints a failed assertion's expression, file, line and function on stderr, then aborts the
 * process.
 */
#include <lang/assert.h>

#include <cstdio>
#include <cstdlib>

namespace lang
{

void assertionFailed(const char* expr, const char* file, int line, const char* func)
{
    std::fprintf(stderr, "Assertion failed: %s (%s:%d, %s)\n", expr, file, line, func);
    std::fflush(stderr);
    std::abort();
}

} // namespace lang
