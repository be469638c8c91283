#ifndef GW_RENDERING_ITEM_FLAGS_H
#define GW_RENDERING_ITEM_FLAGS_H

#include "Simulation/Physics/PhysicsObject.h"

namespace gw
{

// The object flags the drawing reads, in one place.
namespace ItemFlags
{

// The "can be flipped" bit of PhysicsObject::flags: the flip handle is shown.
constexpr uint8_t CanBeFlippedBit = 0x08;

inline bool IsValid(const PhysicsObject& o) { return (o.flags & PhysicsObjectFlags::Valid) != 0; }
inline bool IsFixed(const PhysicsObject& o) { return (o.flags & PhysicsObjectFlags::Fixed) != 0; }
inline bool CanBeFlipped(const PhysicsObject& o) { return (o.flags & CanBeFlippedBit) != 0; }
inline bool IsBroken(const PhysicsObject& o) { return (o.stateFlags & PhysicsObjectStateFlags::Broken) != 0; }
// Drawn as not placeable.
inline bool IsGhost(const PhysicsObject& o) { return (o.stateFlags & PhysicsObjectStateFlags::Ghost) != 0; }

} // namespace ItemFlags

} // namespace gw

#endif
