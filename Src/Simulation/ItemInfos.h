#ifndef GW_ITEM_INFOS_H
#define GW_ITEM_INFOS_H

#include "Simulation/GameItem.h"

namespace gw
{

// One row of the item-kind table.
struct ItemInfo
{
    ItemType::Enum type;
    const char* name;               // the kind's label; no operation reads it
    int recordSize;                 // size of the kind's record type; 0 for kind 0
    const GameItem* defaultRecord;  // the record a new item starts from; null for kind 0
    int iconFrame;                  // the kind's tray icon in the "UIElements" frame list
};

// The item-kind table, one row per kind in kind order.
extern const ItemInfo ItemInfos[ItemType::Count];

// Whether k names a kind that can appear in a world (1 to 42).
inline bool IsItemType(unsigned k)
{
    return k > ItemType::None && k < ItemType::Count;
}

} // namespace gw

#endif
