#ifndef GW_VISIBILITY_SORTING_H
#define GW_VISIBILITY_SORTING_H

#include <Core/Handle.h>
#include <Math/Vec2.h>

namespace gw
{

// One item handed to the visibility sort.
struct VisibilityItem
{
    Handle handle;
    Vec2 position;   // metres
    float value;     // copied from the physics object; the sort does not read it
    Vec2 direction;  // unit length
};

namespace VisibilitySortingUtils
{

enum { MaxRanges = 512 };

// Writes a drawing order of the items (a permutation of 0 .. count - 1)
// into order; nothing for count 0. Ranges of the order are partitioned
// about their first item: items lying strictly ahead of it along its
// direction move before it (keeping their order), so they are drawn first
// and end up behind it. The first item of each range decides; it is not a
// full sort. Work ranges live on a fixed stack of MaxRanges entries.
void GetVisibilityOrder(int* order, const VisibilityItem* items, int count);

} // namespace VisibilitySortingUtils

} // namespace gw

#endif
