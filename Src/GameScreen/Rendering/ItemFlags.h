#ifndef GW_RENDERING_ITEM_FLAGS_H
#define GW_RENDERING_ITEM_FLAGS_H

#include "Simulation/ItemInfos.h"
#include "Simulation/Physics/PhysicsObject.h"

namespace gw
{

// What the game screen asks of a physics object's marks, in one place for
// the touch handlers and the drawing. Whether an item may be flipped or
// turned belongs to its kind (the item-kind table), not to the object.
namespace ItemFlags
{

inline bool IsValid(const PhysicsObject& o) { return (o.flags & PhysicsObjectFlags::Valid) != 0; }
inline bool IsFixed(const PhysicsObject& o) { return (o.flags & PhysicsObjectFlags::Fixed) != 0; }
// The flip handle is offered and shown.
inline bool CanBeFlipped(const PhysicsObject& o) { return IsItemType(o.kind) && ItemInfos[o.kind].canBeFlipped; }
// The rotation ring turns the item.
inline bool CanBeTurned(const PhysicsObject& o) { return IsItemType(o.kind) && ItemInfos[o.kind].canBeTurned; }
inline bool IsBroken(const PhysicsObject& o) { return (o.stateFlags & PhysicsObjectStateFlags::Broken) != 0; }
// Stands where it may not stay: drawn as not placeable.
inline bool IsGhost(const PhysicsObject& o) { return (o.stateFlags & PhysicsObjectStateFlags::Ghost) != 0; }

inline void SetGhost(PhysicsObject& o, bool on)
{
    if (on)
        o.stateFlags |= PhysicsObjectStateFlags::Ghost;
    else
        o.stateFlags &= static_cast<uint8_t>(~PhysicsObjectStateFlags::Ghost);
}

} // namespace ItemFlags

} // namespace gw

#endif
