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
    // Whether the player may mirror the kind: kinds whose picture or shape
    // has a handedness (a hook, a boxing glove, a truck ...). Round and
    // symmetric kinds gain nothing from a mirror.
    bool canBeFlipped;
    // Whether the player may turn the kind with the rotation ring: every
    // kind but the rope and the zip line, which their two ends shape.
    bool canBeTurned;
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
