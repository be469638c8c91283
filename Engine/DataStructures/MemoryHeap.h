#ifndef GW_DATASTRUCTURES_MEMORYHEAP_H
#define GW_DATASTRUCTURES_MEMORYHEAP_H

namespace gw
{

// A running tally of bytes and blocks (the texture code keeps one for all
// textures). It allocates nothing itself.
struct MemoryHeap
{
    int total = 0;
    int count = 0;

    void Add(int bytes)
    {
        total += bytes;
        ++count;
    }

    void Remove(int bytes)
    {
        total -= bytes;
        --count;
    }
};

} // namespace gw

#endif
