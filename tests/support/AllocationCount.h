#ifndef TESTS_SUPPORT_ALLOCATIONCOUNT_H
#define TESTS_SUPPORT_ALLOCATIONCOUNT_H

// Counting of the calling thread's allocations in the game-screen test
// program (C++ operator new and the wrapped malloc, calloc and realloc; the
// counter lives with the simulation-step test). Only that program links it.

#include <cstddef>

namespace test
{

void StartCountingAllocations();
// Stops counting and returns the allocations since the start.
size_t StopCountingAllocations();

} // namespace test

#endif
