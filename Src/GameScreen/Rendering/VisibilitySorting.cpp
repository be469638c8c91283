/*
 * Orders items for drawing with an iterative partition over ranges of an index array, using a
 * fixed static stack instead of recursion. Each range is split about its first item, and each
 * resulting sub-range with two or more entries goes back on the stack.
 */
#include "GameScreen/Rendering/VisibilitySorting.h"

#include <lang/assert.h>

namespace gw
{
namespace VisibilitySortingUtils
{

namespace
{

struct Range
{
    int first;
    int last;
};

Range stack[MaxRanges];
bool stackFilled = false;

} // namespace

void GetVisibilityOrder(int* order, const VisibilityItem* items, int count)
{
    if (count <= 0)
        return;
    // The static stack is filled once per process and shared, so calls must not overlap.
    if (!stackFilled)
    {
        for (Range& r : stack)
            r = Range{-1, -1};
        stackFilled = true;
    }
    for (int i = 0; i < count; ++i)
        order[i] = i;
    if (count == 1)
        return;

    int top = 0;
    stack[top++] = Range{0, count - 1};
    while (top > 0)
    {
        const Range range = stack[top - 1];
        const int a = range.first;
        const int e = range.last;
        if (e <= a)
        {
            --top;
            continue;
        }
        const VisibilityItem& pivot = items[order[a]];
        int j = a;
        // Each item ahead of the pivot is shifted down to slot j, so ahead items keep their order
        // and the pivot moves right until it ends at j.
        for (int k = a + 1; k <= e; ++k)
        {
            const int v = order[k];
            const float ahead = (items[v].position.x - pivot.position.x) * pivot.direction.x +
                                (items[v].position.y - pivot.position.y) * pivot.direction.y;
            if (ahead > 0.0f)
            {
                for (int m = k; m > j; --m)
                    order[m] = order[m - 1];
                order[j] = v;
                ++j;
            }
        }
        // Sub-ranges of fewer than two items need no work and are not kept on the stack.
        if (j > a + 1)
            stack[top - 1] = Range{a, j - 1};
        else
            --top;
        if (j < e - 1)
        {
            ZO_ASSERT(top < MaxRanges);
            stack[top++] = Range{j + 1, e};
        }
    }
}

} // namespace VisibilitySortingUtils
} // namespace gw
