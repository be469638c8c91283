/*
 * Passes each MemoryUtils call straight to memmove, memset or memcpy with no checks, so the sizes
 * and overlap rules are the caller's to respect.
 */
#include <Core/MemoryUtils.h>

#include <cstring>

namespace gw
{

void MemoryUtils::MemoryMove(void* destination, const void* source, size_t size)
{
    std::memmove(destination, source, size);
}

void MemoryUtils::MemoryZero(void* destination, size_t size)
{
    // All size bytes become 0.
    std::memset(destination, 0, size);
}

void MemoryUtils::MemorySet(void* destination, unsigned char value, size_t size)
{
    std::memset(destination, value, size);
}

void MemoryUtils::MemoryCopy(void* destination, const void* source, size_t size)
{
    std::memcpy(destination, source, size);
}

} // namespace gw
