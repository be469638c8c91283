/*
 * Asserts that the pointers are not null and n is not negative, then copies with strcpy or
 * strncpy.
 */
#include <Core/StringUtils.h>

#include <lang/assert.h>

#include <cstddef>
#include <cstring>

namespace gw
{

void StringUtils::StringCopy(char* destination, const char* source)
{
    ZO_ASSERT(destination != NULL);
    ZO_ASSERT(source != NULL);
    std::strcpy(destination, source);
}

void StringUtils::StringCopy(char* destination, const char* source, int n)
{
    ZO_ASSERT(destination != NULL);
    ZO_ASSERT(source != NULL);
    // Checked before the conversion to size_t, where a negative n would become a huge count.
    ZO_ASSERT(n >= 0);
    std::strncpy(destination, source, static_cast<size_t>(n));
}

} // namespace gw
