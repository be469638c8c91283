// Counting of the calling thread's allocations (support/AllocationCount.h),
// for the programs that link this file with the linker's wrapping of
// malloc, calloc and realloc (-Wl,--wrap=malloc and so on): the game-screen
// tests and the shell benchmark.

#include <support/AllocationCount.h>

#include <cstddef>
#include <cstdlib>
#include <new>

// Every allocation of the program is counted while the thread asks for it,
// in every build: C++ allocations through the replaced global operator new,
// C allocations (the physics library allocates with malloc) through the
// linker's wrapping of malloc, calloc and realloc in the executable. Only
// the thread that counts is counted.
extern "C" void* __real_malloc(size_t size);
extern "C" void* __real_calloc(size_t count, size_t size);
extern "C" void* __real_realloc(void* p, size_t size);

namespace
{

thread_local bool t_counting = false;
thread_local size_t t_allocations = 0;

void Counted()
{
    if (t_counting)
        ++t_allocations;
}

void* Allocate(size_t size)
{
    Counted();
    if (void* p = __real_malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* AllocateAligned(size_t size, std::align_val_t alignment)
{
    Counted();
    const size_t align = static_cast<size_t>(alignment);
    const size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}

} // namespace

extern "C" void* __wrap_malloc(size_t size)
{
    Counted();
    return __real_malloc(size);
}

extern "C" void* __wrap_calloc(size_t count, size_t size)
{
    Counted();
    return __real_calloc(count, size);
}

extern "C" void* __wrap_realloc(void* p, size_t size)
{
    Counted();
    return __real_realloc(p, size);
}

void* operator new(size_t size)
{
    return Allocate(size);
}
void* operator new[](size_t size)
{
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    Counted();
    return __real_malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    Counted();
    return __real_malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept
{
    std::free(p);
}

namespace test
{
void StartCountingAllocations()
{
    t_allocations = 0;
    t_counting = true;
}
size_t StopCountingAllocations()
{
    t_counting = false;
    return t_allocations;
}
} // namespace test
