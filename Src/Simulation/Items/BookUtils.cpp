/*
 * Builds the book's physics from its size variant and gives a new book its variant from its
 * handle. GetHalfExtents turns the stored sizes into metre half-extents. CreatePhysics uses them
 * for the body's box and to decide whether set-up needs an extra selection box.
 */
#include "Simulation/Items/BookUtils.h"

#include "Simulation/Physics/CollisionFilters.h"
#include "Simulation/GameParams.h"
#include "Simulation/Items/ShapeBuilder.h"

#include <lang/assert.h>

namespace gw
{

namespace BookUtils
{

namespace
{

// Sizes in the book's own units, converted by the factors below.
struct Size
{
    float width;
    float height;
};

// Variant 0 gives half-extents of about 26*0.000999 = 0.026 m by 108*0.00158 = 0.171 m.
const Size kSizes[VariantCount] = {{26.0f, 108.0f}, {20.0f, 102.0f}, {18.0f, 88.0f}, {20.0f, 97.0f}};

constexpr float WidthToMeters = 0.0009990236f;
constexpr float HeightToMeters = 0.0015817871f;

} // namespace

b2Vec2 GetHalfExtents(int variant)
{
    ZO_ASSERT(variant >= 0 && variant < VariantCount);
    return b2Vec2(kSizes[variant].width * WidthToMeters, kSizes[variant].height * HeightToMeters);
}

void CreatePhysics(const Book& record, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode)
{
    using namespace ShapeBuilder;

    const b2Vec2 half = GetHalfExtents(record.variant);
    b2Body* body = CreateBody(object, world, b2_dynamicBody);
    b2Filter filter = CollisionFilters::Dynamic;
    filter.categoryBits |= CollisionFilters::SelectionBit;
    AddBox(body, half.x, half.y, Values(0.6f, 0.0f, 25.0f, 1, filter));
    // The extra box only makes a thin book easier to grab in set-up; its Selection filter and zero
    // density leave collisions and mass alone.
    if (mode == PhysicsMode::Setup &&
        (half.x < GameParams::MinSelectionRadius || half.y < GameParams::MinSelectionRadius))
        AddBox(body, GameParams::MinSelectionRadius, GameParams::MinSelectionRadius,
               Values(0.2f, 0.0f, 0.0f, 1, CollisionFilters::Selection));
}

void SetInitialState(Book& record)
{
    // The handle value modulo 4 picks the size; handle 6, for example, gives variant 2.
    record.variant = static_cast<int>(record.handle.value % VariantCount);
}

} // namespace BookUtils

} // namespace gw
