/*
 * Builds the shared Box2D collision filters from category bits, mask bits and group indexes, once
 * as static initial values and again in Create. Box2D lets two fixtures collide when each one's
 * category meets the other's mask, unless they share a group. A shared negative group keeps its
 * members apart, so ropes (-1) never touch other ropes and debris (-6) never touches other debris.
 */
#include "Simulation/Physics/CollisionFilters.h"

namespace gw
{

namespace CollisionFiltersUtils
{

b2Filter MakeFilter(uint16_t category, uint16_t mask, int16_t group)
{
    b2Filter filter;
    filter.categoryBits = category;
    filter.maskBits = mask;
    filter.groupIndex = group;
    return filter;
}

void Create()
{
    CollisionFilters::Static = MakeFilter(0x0001, 0xFFFF, 0);
    // Dynamic's mask 0x0103 takes Static, Dynamic and ReturnAreaBound, but not Rope, Debris or
    // PipeFilling.
    CollisionFilters::Dynamic = MakeFilter(0x0002, 0x0103, 0);
    CollisionFilters::Topping = MakeFilter(0x0080, 0x0080, 0);
    CollisionFilters::ReturnAreaBound = MakeFilter(0x0100, 0x0100, 0);
    CollisionFilters::Rope = MakeFilter(0x0004, 0x0101, -1);
    CollisionFilters::Debris = MakeFilter(0x0008, 0x0001, -6);
    CollisionFilters::NonCollidable = MakeFilter(0, 0, 0);
    // A mask of 0 meets no category, so selection fixtures collide with nothing.
    CollisionFilters::Selection = MakeFilter(0x0010, 0, 0);
    CollisionFilters::PipeFilling = MakeFilter(0x0040, 0x0141, 0);
}

} // namespace CollisionFiltersUtils

b2Filter CollisionFilters::Static = CollisionFiltersUtils::MakeFilter(0x0001, 0xFFFF, 0);
b2Filter CollisionFilters::Dynamic = CollisionFiltersUtils::MakeFilter(0x0002, 0x0103, 0);
b2Filter CollisionFilters::Topping = CollisionFiltersUtils::MakeFilter(0x0080, 0x0080, 0);
b2Filter CollisionFilters::ReturnAreaBound = CollisionFiltersUtils::MakeFilter(0x0100, 0x0100, 0);
b2Filter CollisionFilters::Rope = CollisionFiltersUtils::MakeFilter(0x0004, 0x0101, -1);
b2Filter CollisionFilters::Debris = CollisionFiltersUtils::MakeFilter(0x0008, 0x0001, -6);
b2Filter CollisionFilters::NonCollidable = CollisionFiltersUtils::MakeFilter(0, 0, 0);
b2Filter CollisionFilters::Selection = CollisionFiltersUtils::MakeFilter(0x0010, 0, 0);
b2Filter CollisionFilters::PipeFilling = CollisionFiltersUtils::MakeFilter(0x0040, 0x0141, 0);

} // namespace gw
