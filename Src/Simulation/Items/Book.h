#ifndef GW_BOOK_H
#define GW_BOOK_H

#include "Simulation/GameItem.h"

namespace gw
{

struct Book : GameItem
{
    int variant = 0;  // which of the four book sizes, 0 to 3; stored as the item's data
};

static_assert(std::is_trivially_copyable<Book>::value, "item records are moved as bytes");

} // namespace gw

#endif
