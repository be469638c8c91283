#ifndef GW_ZIP_LINE_H
#define GW_ZIP_LINE_H

#include "Simulation/GameItem.h"

#include <Math/Vec2.h>

namespace gw
{

struct ZipLine : GameItem
{
    // The end anchor relative to the start, in world axes; stored in the
    // level file as the item's rope end.
    Vec2 endOffset = Vec2{1.0f, -0.2f};
    int wireClip = -1;  // the playing wire sound, kept by the sound renderer
};

static_assert(std::is_trivially_copyable<ZipLine>::value, "item records are moved as bytes");

} // namespace gw

#endif
