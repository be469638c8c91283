#ifndef GW_CORE_MEMORYUTILS_H
#define GW_CORE_MEMORYUTILS_H

#include <cstddef>

namespace gw
{

// Thin wrappers over the C library's memory functions.
namespace MemoryUtils
{
// memmove: the ranges may overlap.
void MemoryMove(void* destination, const void* source, size_t size);
// memset with 0.
void MemoryZero(void* destination, size_t size);
// memset with a byte value.
void MemorySet(void* destination, unsigned char value, size_t size);
// memcpy: the ranges must not overlap.
void MemoryCopy(void* destination, const void* source, size_t size);
} // namespace MemoryUtils

} // namespace gw

#endif
