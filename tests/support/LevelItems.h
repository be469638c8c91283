#ifndef TESTS_SUPPORT_LEVEL_ITEMS_H
#define TESTS_SUPPORT_LEVEL_ITEMS_H

// Level layouts written in code for the controller's tests, its fuzz target
// and its benchmark: items with handles of counter 2 in their own slots,
// angle 0.

#include <Simulation/Levels/LevelLayout.h>

#include <initializer_list>
#include <memory>

namespace test
{

inline gw::LevelLayout::ItemInfo LevelItem(gw::ItemType::Enum kind, unsigned slot, gw::Vec2 at, uint32_t flags = 0)
{
    gw::LevelLayout::ItemInfo item;
    item.type = kind;
    item.handle = gw::Handle(slot, 2, kind);
    item.center = at;
    item.flags = flags;
    return item;
}

// A new layout holding the items in order. The localisation must hold its
// texts (a new layout's title comes from them).
inline std::unique_ptr<gw::LevelLayout> MakeLayout(std::initializer_list<gw::LevelLayout::ItemInfo> items)
{
    std::unique_ptr<gw::LevelLayout> l(new gw::LevelLayout());
    for (const gw::LevelLayout::ItemInfo& item : items)
        l->itemInfos[l->itemCount++] = item;
    return l;
}

} // namespace test

#endif
