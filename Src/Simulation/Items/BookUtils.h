#ifndef GW_BOOK_UTILS_H
#define GW_BOOK_UTILS_H

#include "Simulation/Items/Book.h"
#include "Simulation/Physics/PhysicsObject.h"

#include <box2d/box2d.h>

namespace gw
{

// The book: a plain dynamic box in one of four sizes chosen by its variant.
namespace BookUtils
{

// The number of book sizes; a variant is 0 to VariantCount - 1. Level files
// with another variant are refused when they are read.
constexpr int VariantCount = 4;

// Half-extents in metres of the variant's box.
b2Vec2 GetHalfExtents(int variant);

// One dynamic body with the book's box (Dynamic filter with the selection
// bit); in set-up a 0.2 x 0.2 selection box as well when the book is
// narrower or lower than the smallest selection radius (every size is). The
// record's variant must be 0 to 3.
void CreatePhysics(const Book& record, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// A new book takes the size given by the two lowest bits of its handle.
void SetInitialState(Book& record);

} // namespace BookUtils

} // namespace gw

#endif
