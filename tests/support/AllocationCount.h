#ifndef TESTS_SUPPORT_ALLOCATIONCOUNT_H
#define TESTS_SUPPORT_ALLOCATIONCOUNT_H

// Counting of the calling thread's allocations (C++ operator new and the
// wrapped malloc, calloc and realloc), defined in AllocationCount.cpp: the
// game-screen tests and the shell benchmark link it, with the wrapping.

#include <cstddef>

namespace test
{

void StartCountingAllocations();
// Stops counting and returns the allocations since the start.
size_t StopCountingAllocations();

} // namespace test

#endif
