#ifndef GW_SPRITE_PAGE_H
#define GW_SPRITE_PAGE_H

#include <Math/Rect.h>

namespace gw
{

// One frame of a sprite page: its rectangle in texture pixels (top = y + h,
// bottom = y, left = x, right = x + w, with (x, y) the frame's upper-left
// pixel counted from the image's top row), preceded by a word nothing reads.
struct Frame
{
    int reserved;
    Rect rect;
};

} // namespace gw

#endif
