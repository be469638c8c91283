#ifndef GW_COLLISION_FILTERS_H
#define GW_COLLISION_FILTERS_H

#include <box2d/box2d.h>

#include <cstdint>

namespace gw
{

// The nine collision filters shared by every item kind. The values are
// constant; they hold their values from program start, and
// CollisionFiltersUtils::Create (called by every world creation) writes them
// again, so nothing depends on the order of static initialisation.
struct CollisionFilters
{
    // The category bit that touch queries look for: main fixtures that can be
    // picked add it to their category.
    static constexpr uint16_t SelectionBit = 0x0010;

    static b2Filter Static;           // 0x0001, 0xFFFF, 0
    static b2Filter Dynamic;          // 0x0002, 0x0103, 0
    static b2Filter Topping;          // 0x0080, 0x0080, 0
    static b2Filter ReturnAreaBound;  // 0x0100, 0x0100, 0
    static b2Filter Rope;             // 0x0004, 0x0101, -1
    static b2Filter Debris;           // 0x0008, 0x0001, -6
    static b2Filter NonCollidable;    // 0, 0, 0
    static b2Filter Selection;        // 0x0010, 0, 0
    static b2Filter PipeFilling;      // 0x0040, 0x0141, 0
};

namespace CollisionFiltersUtils
{
// Sets the nine shared filters.
void Create();

// A filter of the given bits.
b2Filter MakeFilter(uint16_t category, uint16_t mask, int16_t group);
} // namespace CollisionFiltersUtils

} // namespace gw

#endif
