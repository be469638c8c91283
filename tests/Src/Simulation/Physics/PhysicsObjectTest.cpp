/*
 * Checks that CreatePhysics turns a copied PhysicsObjectTemplates entry into Box2D bodies and
 * fixtures whose type, placement, shape, filter bits, material, mass and damping depend on the
 * item kind and on the set-up or simulation mode. It also checks the contact and overlap queries
 * that read those bodies back. The PhysicsWorldFixture tests share the fixture's world, handles
 * and objects array: each new object takes the slot at objects->count, then bumps the count, so
 * earlier bodies stay in the world. The SetUpCollisions tests each build a fresh SimulationHarness
 * in set-up mode with a type-0 world bound.
 */
#include <support/SimulationHarness.h>
#include <support/SimulationHelpers.h>
#include "Src/Simulation/Physics/PhysicsTestSupport.h"

#include <Simulation/GameItemUtils.h>
#include <Simulation/ItemInfos.h>
#include <Simulation/Items/WorldBound.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace gw;
using gwtest::PhysicsWorldFixture;

namespace
{

using test::FixturesInOrder;

// Expected values for one fixture, matched by position against the body's fixture list; tag is
// compared with the fixture's user-data pointer.
struct FixtureExpect
{
    b2Shape::Type shape;
    float a;  // circle radius, or polygon half-width
    float b;  // polygon half-height
    uint16_t category;
    uint16_t mask;
    int16_t group;
    uintptr_t tag;
    float friction;
    float restitution;
    float density;
};

// One row of the creation table; mass and inertia are checked only for dynamic bodies, and a
// negative inertia skips the inertia check.
struct CreateCase
{
    const char* name;
    ItemType::Enum kind;
    PhysicsMode::Enum mode;
    float size;
    b2BodyType type;
    std::vector<FixtureExpect> fixtures;
    float mass;
    float inertia;
    bool bullet;
};

// Half extents of a polygon about its body origin.
b2Vec2 PolygonHalfExtents(const b2PolygonShape& polygon)
{
    // Takes the largest absolute vertex coordinate on each axis, so it equals the half extents
    // only for a box centred on the body origin; with no vertices it returns (0, 0).
    b2Vec2 h(0.0f, 0.0f);
    for (int i = 0; i < polygon.m_count; ++i)
    {
        h.x = std::max(h.x, std::fabs(polygon.m_vertices[i].x));
        h.y = std::max(h.y, std::fabs(polygon.m_vertices[i].y));
    }
    return h;
}

using gwtest::kSetUp;
using gwtest::kSim;
const b2Shape::Type kCircleShape = b2Shape::e_circle;
const b2Shape::Type kBoxShape = b2Shape::e_polygon;

} // namespace

class CreatePhysicsTest : public PhysicsWorldFixture
{
};

TEST_F(CreatePhysicsTest, BodiesAndFixturesByKindAndMode)
{
    // Shared expectation for the large selection circle added in set-up: category 0x0010 with mask
    // 0, so under Box2D filtering it meets no other fixture; small balls and the hook carry it,
    // but the soccer ball, whose own radius 0.225 already exceeds 0.2, does not.
    const FixtureExpect selectionCircle{kCircleShape, 0.2f, 0, 0x0010, 0, 0, 1, 0.2f, 0.0f, 0.0f};
    // Ball radii are 0.9 times the size (0.1 gives 0.09, 0.04 gives 0.036), and shelf half heights
    // are 0.05 times the size (0.3 gives 0.015, 0.35 gives 0.0175).
    const std::vector<CreateCase> cases = {
        {"tennis ball, set-up", ItemType::TennisBall, kSetUp, 0.1f, b2_dynamicBody,
         {{kCircleShape, 0.09f, 0, 0x0012, 0x0103, 0, 1, 0.6f, 0.72f, 1.0f}, selectionCircle}, 0.057f, 0.00006f, true},
        {"tennis ball, simulation", ItemType::TennisBall, kSim, 0.1f, b2_dynamicBody,
         {{kCircleShape, 0.09f, 0, 0x0012, 0x0103, 0, 1, 0.6f, 0.72f, 1.0f}}, 0.057f, 0.00006f, true},
        {"bowling ball", ItemType::BowlingBall, kSim, 0.1f, b2_dynamicBody,
         {{kCircleShape, 0.09f, 0, 0x0012, 0x0103, 0, 1, 0.5f, 0.2f, 1.0f}}, 7.0f, 0.035f, false},
        {"big soccer ball needs no selection circle", ItemType::SoccerBall, kSetUp, 0.25f, b2_dynamicBody,
         {{kCircleShape, 0.225f, 0, 0x0012, 0x0103, 0, 1, 0.5f, 0.78f, 1.0f}}, 0.41f, 0.004f, false},
        {"billiards ball", ItemType::BilliardsBall, kSim, 0.05f, b2_dynamicBody,
         {{kCircleShape, 0.045f, 0, 0x0012, 0x0103, 0, 1, 0.5f, 0.5f, 1.0f}}, 0.2f, 0.00025f, true},
        {"pinball", ItemType::Pinball, kSetUp, 0.04f, b2_dynamicBody,
         {{kCircleShape, 0.036f, 0, 0x0012, 0x0103, 0, 1, 0.5f, 0.3f, 1.0f}, selectionCircle}, 0.1f, 0.00008f, true},
        {"bouncy ball", ItemType::BouncyBall, kSim, 0.04f, b2_dynamicBody,
         {{kCircleShape, 0.036f, 0, 0x0012, 0x0103, 0, 1, 0.9f, 0.99f, 1.0f}}, 0.03f, 0.00002f, true},
        // Boxes take their mass from density x area: 20 x 0.2 x 0.192, 100 x 0.2 x 0.176.
        {"small box", ItemType::SmallBox, kSim, 0.1f, b2_dynamicBody,
         {{kBoxShape, 0.1f, 0.096f, 0x0012, 0x0103, 0, 1, 0.6f, 0.0f, 20.0f}}, 0.768f, -1.0f, false},
        {"fish bowl", ItemType::FishBowl, kSetUp, 0.1f, b2_dynamicBody,
         {{kBoxShape, 0.1f, 0.088f, 0x0012, 0x0103, 0, 1, 0.6f, 0.0f, 100.0f}}, 3.52f, -1.0f, false},
        {"shelf, simulation", ItemType::Shelf, kSim, 0.3f, b2_staticBody,
         {{kBoxShape, 0.3f, 0.015f, 0x0001, 0xFFFF, 0, 1, 0.2f, 0.0f, 0.0f}}, 0.0f, 0.0f, false},
        // Set-up bodies of density 0 are dynamic without mass: Box2D 2.4
        // gives them none, and the set-up world never moves anything.
        {"shelf, set-up", ItemType::Shelf, kSetUp, 0.35f, b2_dynamicBody,
         {{kBoxShape, 0.35f, 0.0175f, 0x0001, 0xFFFF, 0, 1, 0.2f, 0.0f, 0.0f},
          {kBoxShape, 0.35f, 0.1f, 0x0010, 0, 0, 1, 0.2f, 0.0f, 0.0f}}, 0.0f, 0.0f, false},
        {"hook, simulation", ItemType::Hook, kSim, 0.03f, b2_staticBody,
         {{kCircleShape, 0.03f, 0, 0, 0, 0, 0, 0.2f, 0.0f, 1.0f}}, 0.0f, 0.0f, false},
        {"hook, set-up", ItemType::Hook, kSetUp, 0.03f, b2_dynamicBody,
         {selectionCircle, {kCircleShape, 0.03f, 0, 0x0010, 0x0100, 0, 1, 0.2f, 0.0f, 0.0f}}, 0.0f, 0.0f, false},
    };

    for (const CreateCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The case builds the object in place in the shared array; the index is read before count
        // is bumped, so the object's index equals its slot.
        PhysicsObject& object = objects->objects[objects->count];
        object = PhysicsObjectTemplates[c.kind];
        object.index = objects->count++;
        object.size = c.size;
        // Non-zero position and angle show that CreatePhysics copies both onto the body rather
        // than leaving the origin.
        object.pos = Vec2{1.0f, 2.0f};
        object.angle = 0.3f;
        PhysicsObjectUtils::CreatePhysics(object, world, *handles, c.mode);

        // ASSERT stops this case before bodies[0] is dereferenced when no body was made.
        ASSERT_EQ(object.bodyCount, 1);
        b2Body* body = object.bodies[0];
        EXPECT_EQ(body->GetType(), c.type);
        // The body must lead back to this very object, not to a copy of it.
        EXPECT_EQ(GetPhysicsObject(body), &object);
        EXPECT_FLOAT_EQ(body->GetPosition().x, 1.0f);
        EXPECT_FLOAT_EQ(body->GetPosition().y, 2.0f);
        EXPECT_FLOAT_EQ(body->GetAngle(), 0.3f);
        EXPECT_EQ(body->IsBullet(), c.bullet);
        if (c.type == b2_dynamicBody)
        {
            EXPECT_NEAR(body->GetMass(), c.mass, 1e-5f);
            if (c.inertia >= 0.0f)
            {
                EXPECT_NEAR(body->GetInertia(), c.inertia, 1e-7f);
            }
            // A local centre at the origin shows the mass-bearing fixtures sit centred on the
            // body.
            EXPECT_NEAR(body->GetLocalCenter().x, 0.0f, 1e-6f);
            EXPECT_NEAR(body->GetLocalCenter().y, 0.0f, 1e-6f);
        }

        // Expectations are compared in list order, so the hook's set-up row lists the selection
        // circle first.
        const std::vector<b2Fixture*> fixtures = FixturesInOrder(body);
        ASSERT_EQ(fixtures.size(), c.fixtures.size());
        for (size_t k = 0; k < fixtures.size(); ++k)
        {
            SCOPED_TRACE(k);
            const FixtureExpect& e = c.fixtures[k];
            const b2Fixture* f = fixtures[k];
            ASSERT_EQ(f->GetType(), e.shape);
            if (e.shape == kCircleShape)
            {
                EXPECT_FLOAT_EQ(f->GetShape()->m_radius, e.a);
            }
            else
            {
                const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
                const b2Vec2 h = PolygonHalfExtents(*polygon);
                EXPECT_FLOAT_EQ(h.x, e.a);
                EXPECT_FLOAT_EQ(h.y, e.b);
                // Every polygon fixture is expected to carry a skin radius of 0.005, whatever its
                // size.
                EXPECT_FLOAT_EQ(polygon->m_radius, 0.005f);
            }
            EXPECT_EQ(f->GetFilterData().categoryBits, e.category);
            EXPECT_EQ(f->GetFilterData().maskBits, e.mask);
            EXPECT_EQ(f->GetFilterData().groupIndex, e.group);
            // The cast lets the non-const GetUserData accessor be called through the const fixture
            // pointer.
            EXPECT_EQ(const_cast<b2Fixture*>(f)->GetUserData().pointer, e.tag);
            EXPECT_FLOAT_EQ(f->GetFriction(), e.friction);
            EXPECT_FLOAT_EQ(f->GetRestitution(), e.restitution);
            EXPECT_FLOAT_EQ(f->GetDensity(), e.density);
        }
        // Only the six ball kinds get angular damping 0.2; every other kind, static or dynamic,
        // must keep 0.
        EXPECT_FLOAT_EQ(body->GetAngularDamping(), c.kind == ItemType::BowlingBall || c.kind == ItemType::TennisBall ||
                                                           c.kind == ItemType::SoccerBall ||
                                                           c.kind == ItemType::BilliardsBall ||
                                                           c.kind == ItemType::Pinball ||
                                                           c.kind == ItemType::BouncyBall
                                                       ? 0.2f
                                                       : 0.0f);
    }
}

TEST_F(CreatePhysicsTest, ReturnAreaExistsOnlyInSetUp)
{
    // The position passed in is ignored: the area is placed at (1.705, -0.5) with half extents
    // 2.705 x 0.5, so its top is y = 0 and it spans x from -1.0 to 4.41.
    PhysicsObject& setup = Add(ItemType::ReturnItemArea, Vec2{0.0f, 0.0f}, 0.0f, kSetUp);
    ASSERT_EQ(setup.bodyCount, 1);
    b2Body* body = setup.bodies[0];
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 1.705f);
    EXPECT_FLOAT_EQ(body->GetPosition().y, -0.5f);
    const b2Fixture* f = body->GetFixtureList();
    const b2Vec2 h = PolygonHalfExtents(*static_cast<const b2PolygonShape*>(f->GetShape()));
    EXPECT_FLOAT_EQ(h.x, 2.705f);
    EXPECT_FLOAT_EQ(h.y, 0.5f);
    // Category 0x0100 is the bit in the mask of the hook's set-up circle.
    EXPECT_EQ(f->GetFilterData().categoryBits, 0x0100);
    EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
    EXPECT_EQ(f->GetFilterData().groupIndex, 0);

    PhysicsObject& simulation = Add(ItemType::ReturnItemArea, Vec2{0.0f, 0.0f}, 0.0f, kSim);
    // In simulation the area gets no body at all.
    EXPECT_EQ(simulation.bodyCount, 0);
}

TEST_F(CreatePhysicsTest, WorldBoundFloorTypes)
{
    struct Expect
    {
        float x, y, hx, hy;
    };
    const Expect ceiling{1.705f, 30.5f, 1.705f, 0.5f};
    const Expect right{3.91f, 15.0f, 0.5f, 15.0f};
    const Expect left{-0.5f, 15.0f, 0.5f, 15.0f};
    // Type 0 has one floor strip from x = -1.0 to 4.41. Type 1 splits it into -2.0 to 1.27875 and
    // 2.13125 to 5.41, a gap 0.8525 wide. Ceiling and side walls are shared, enclosing x 0 to 3.41
    // and y 0 to 30.
    const std::vector<std::vector<Expect>> byType = {
        {{1.705f, -0.5f, 2.705f, 0.5f}, ceiling, right, left},
        {{-0.360625f, -0.5f, 1.639375f, 0.5f}, {3.770625f, -0.5f, 1.639375f, 0.5f}, ceiling, right, left},
    };
    auto items = std::make_unique<GameItemCollection>();
    for (int floorType = 0; floorType < 2; ++floorType)
    {
        SCOPED_TRACE(floorType);
        // The world bound's floor type lives on its game-item record; CreatePhysics reaches it
        // through object.itemHandle and the handles table, so the record must exist before the
        // object is created.
        auto* record = static_cast<WorldBound*>(GameItemCollectionUtils::Insert(*items, *handles, ItemType::WorldBound));
        record->floorType = floorType;
        PhysicsObject& object = objects->objects[objects->count];
        object = PhysicsObjectTemplates[ItemType::WorldBound];
        object.index = objects->count++;
        object.itemHandle = record->handle;
        PhysicsObjectUtils::CreatePhysics(object, world, *handles, kSim);

        const std::vector<Expect>& expect = byType[floorType];
        // Type 0 gives four bodies and type 1 gives five; ASSERT guards the body loop against a
        // count mismatch.
        ASSERT_EQ(object.bodyCount, static_cast<int>(expect.size()));
        for (int i = 0; i < object.bodyCount; ++i)
        {
            b2Body* body = object.bodies[i];
            EXPECT_EQ(body->GetType(), b2_staticBody);
            EXPECT_EQ(GetPhysicsObject(body), &object);
            EXPECT_FLOAT_EQ(body->GetPosition().x, expect[i].x);
            EXPECT_FLOAT_EQ(body->GetPosition().y, expect[i].y);
            const b2Fixture* f = body->GetFixtureList();
            const b2Vec2 h = PolygonHalfExtents(*static_cast<const b2PolygonShape*>(f->GetShape()));
            EXPECT_FLOAT_EQ(h.x, expect[i].hx);
            EXPECT_FLOAT_EQ(h.y, expect[i].hy);
            EXPECT_EQ(f->GetFilterData().categoryBits, 0x0001);
            EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.2f);
        }
    }
    // Background index 3 selects the split floor; 0 and 4 select the single strip.
    EXPECT_EQ(WorldBoundUtils::GetTypeForBackgroundIndex(3), 1);
    EXPECT_EQ(WorldBoundUtils::GetTypeForBackgroundIndex(0), 0);
    EXPECT_EQ(WorldBoundUtils::GetTypeForBackgroundIndex(4), 0);
}

TEST_F(CreatePhysicsTest, AnObjectWithoutAKindIsRefused)
{
    EXPECT_FALSE(PhysicsObjectUtils::CanCreatePhysics(ItemType::None));
    EXPECT_TRUE(PhysicsObjectUtils::CanCreatePhysics(ItemType::Hook));
    EXPECT_TRUE(PhysicsObjectUtils::CanCreatePhysics(ItemType::WorldBound));
    EXPECT_TRUE(PhysicsObjectUtils::CanCreatePhysics(ItemType::Slingshot));
    EXPECT_TRUE(PhysicsObjectUtils::CanCreatePhysics(ItemType::ZipLine));
    // A local copy, not a slot in the shared array; EXPECT_DEATH runs the call in a child process,
    // so the fixture's world is left as it was.
    PhysicsObject none = PhysicsObjectTemplates[ItemType::None];
    EXPECT_DEATH(PhysicsObjectUtils::CreatePhysics(none, world, *handles, kSim),
                 "CreatePhysics: an object without a kind has no bodies");
}

TEST_F(CreatePhysicsTest, MassAndBodyQueries)
{
    PhysicsObject& box = Add(ItemType::SmallBox, Vec2{1.0f, 1.0f});
    PhysicsObject& ball = Add(ItemType::BowlingBall, Vec2{2.0f, 1.0f});
    // The ball is a single body, so its mass is that body's 7.0 from the creation table.
    EXPECT_NEAR(PhysicsObjectUtils::GetMass(ball), 7.0f, 1e-5f);
    EXPECT_EQ(PhysicsObjectUtils::GetBodyIndex(ball, ball.bodies[0]), 0);
    // A body of another object gives -1, not an index.
    EXPECT_EQ(PhysicsObjectUtils::GetBodyIndex(ball, box.bodies[0]), -1);

    // Making the box static and clearing both filter words stops it from taking part in any
    // contact afterwards.
    PhysicsObjectUtils::SetNonCollidable(box);
    EXPECT_EQ(box.bodies[0]->GetType(), b2_staticBody);
    EXPECT_EQ(box.bodies[0]->GetFixtureList()->GetFilterData().categoryBits, 0);
    EXPECT_EQ(box.bodies[0]->GetFixtureList()->GetFilterData().maskBits, 0);
}

// A ball dropped on the strip under the floor touches the return area,
// whichever of the two the contact lists first.
TEST_F(CreatePhysicsTest, CollidingWithTheReturnArea)
{
    // The strip's top is y = 0, so a ball centred 0.05 above it dips into the area; the other
    // ball, 1 m up and 1.5 m to the side, touches nothing.
    PhysicsObject& area = Add(ItemType::ReturnItemArea, Vec2{0.0f, 0.0f});
    PhysicsObject& onStrip = Add(ItemType::SoccerBall, Vec2{1.0f, 0.05f});
    PhysicsObject& above = Add(ItemType::SoccerBall, Vec2{2.5f, 1.0f});
    Step();

    EXPECT_TRUE(PhysicsObjectUtils::IsColliding(onStrip));
    EXPECT_TRUE(PhysicsObjectUtils::IsCollidingWithAnother(onStrip, area));
    // Both argument orders are checked because a contact may list either fixture first.
    EXPECT_TRUE(PhysicsObjectUtils::IsCollidingWithAnother(area, onStrip));
    EXPECT_FALSE(PhysicsObjectUtils::IsColliding(above));
    EXPECT_FALSE(PhysicsObjectUtils::IsCollidingWithAnother(above, area));
    EXPECT_FALSE(PhysicsObjectUtils::IsCollidingWithAnother(onStrip, above));
}

// An item standing on the floor line rests on the return area's top: it
// touches the area but does not go into it; one pushed into the strip does.
TEST_F(CreatePhysicsTest, RestingOnTheReturnAreaIsNoOverlap)
{
    PhysicsObject& area = Add(ItemType::ReturnItemArea, Vec2{0.0f, 0.0f});
    PhysicsObject& onStrip = Add(ItemType::SoccerBall, Vec2{1.0f, 0.05f});
    PhysicsObject& probe = Add(ItemType::SmallBox, Vec2{2.5f, 1.0f});
    Step();
    // A step first so the probe's fixture has an up-to-date AABB. Its lower bound is the solid
    // bottom minus the skin, so bottom + skin is where the solid bottom sits.
    const float bottom = probe.bodies[0]->GetFixtureList()->GetAABB(0).lowerBound.y;
    const float skin = probe.bodies[0]->GetFixtureList()->GetShape()->m_radius;
    // With a half height of 0.096, bottom + skin is 1.0 - 0.096 = 0.904, so the box goes to y =
    // 0.096 and its solid bottom lies on the area's top. Only the skins meet: contact, no overlap.
    PhysicsObject& standing = Add(ItemType::SmallBox, Vec2{2.5f, 1.0f - (bottom + skin)});
    // 3 cm lower than standing, so the solid outline enters the strip and counts as overlapping.
    PhysicsObject& sunk = Add(ItemType::SmallBox, Vec2{0.5f, 1.0f - (bottom + skin) - 0.03f});
    Step();

    EXPECT_TRUE(PhysicsObjectUtils::IsCollidingWithAnother(standing, area));
    EXPECT_FALSE(PhysicsObjectUtils::OverlapsAnother(standing, area));
    EXPECT_TRUE(PhysicsObjectUtils::OverlapsAnother(sunk, area));
    EXPECT_TRUE(PhysicsObjectUtils::OverlapsAnother(onStrip, area));
    EXPECT_FALSE(PhysicsObjectUtils::OverlapsAnother(probe, area));
}

namespace
{

// The lowest point of the object's solid outline (without the physics
// library's skin) among the fixtures that meet the floor.
float LowestSolidPoint(const PhysicsObject& object)
{
    // Starts from a large sentinel, which comes back unchanged when no fixture qualifies.
    float lowest = 1.0e9f;
    for (int i = 0; i < object.bodyCount; ++i)
    {
        const b2Transform& xf = object.bodies[i]->GetTransform();
        for (const b2Fixture* f = object.bodies[i]->GetFixtureList(); f; f = f->GetNext())
        {
            // Sensors and fixtures whose mask lacks bit 0x0001, the world bound's category, cannot
            // meet the floor and are skipped.
            if (f->IsSensor() || (f->GetFilterData().maskBits & 0x0001) == 0)
                continue;
            const b2Shape* shape = f->GetShape();
            if (shape->GetType() == b2Shape::e_circle)
            {
                const auto* c = static_cast<const b2CircleShape*>(shape);
                // A circle's lowest point is its world-space centre minus its radius; polygons use
                // raw vertices, so the skin is left out.
                lowest = std::min(lowest, b2Mul(xf, c->m_p).y - c->m_radius);
            }
            else if (shape->GetType() == b2Shape::e_polygon)
            {
                const auto* p = static_cast<const b2PolygonShape*>(shape);
                for (int v = 0; v < p->m_count; ++v)
                    lowest = std::min(lowest, b2Mul(xf, p->m_vertices[v]).y);
            }
        }
    }
    return lowest;
}

} // namespace

// An item never collides with itself: every kind the tray offers, alone in
// the air in set-up, is free to stay, the spring (a coil between two loose
// plates) and the doll among them. Standing on the floor is touching, not a
// collision; sunk 2 cm into it is one.
TEST(SetUpCollisions, AnItemNeverCollidesWithItselfAndRestingOnTheFloorIsNoCollision)
{
    const ItemType::Enum trayKinds[] = {
        ItemType::Shelf,       ItemType::TennisBall, ItemType::SoccerBall,    ItemType::Book,
        ItemType::MediumBox,   ItemType::SmallBox,   ItemType::Basket,        ItemType::Balloon,
        ItemType::Scissors,    ItemType::BilliardsBall, ItemType::Pipe,       ItemType::Pipe90,
        ItemType::BoxingGlove, ItemType::Hook,       ItemType::Rope,          ItemType::Bucket,
        ItemType::BowlingBall, ItemType::Seesaw,     ItemType::Slingshot,     ItemType::Dart,
        ItemType::Spring,      ItemType::Skateboard, ItemType::Pinball,       ItemType::Bumper,
        ItemType::Doll,        ItemType::Trapdoor,   ItemType::Piggy,         ItemType::Truck,
        ItemType::Lamp,        ItemType::Plane,      ItemType::Magnet,        ItemType::BouncyBall,
        ItemType::Helicopter,  ItemType::ZipLine,    ItemType::Star};
    // Each kind gets its own harness with only the world bound in it, so a collision can only be
    // with its own parts or the floor.
    for (ItemType::Enum kind : trayKinds)
    {
        SCOPED_TRACE(ItemInfos[kind].name);
        test::SimulationHarness sim(PhysicsMode::Setup);
        sim.AddWorldBound(0);
        PhysicsObject& item = sim.AddItem(kind, Vec2{1.7f, 1.2f});
        // The step has zero time, so contacts are evaluated while the item stays where it was
        // placed, as the ASSERT_NEAR below relies on.
        sim.Physics().Step(0.0f, 1, 1);
        EXPECT_FALSE(PhysicsObjectUtils::IsColliding(item));
    }

    for (ItemType::Enum kind : {ItemType::Seesaw, ItemType::Spring, ItemType::MediumBox, ItemType::TennisBall,
                                ItemType::Bucket})
    {
        SCOPED_TRACE(ItemInfos[kind].name);
        test::SimulationHarness sim(PhysicsMode::Setup);
        sim.AddWorldBound(0);
        PhysicsObject& item = sim.AddItem(kind, Vec2{1.7f, 1.2f});
        // Shifts the item so its lowest solid point lands on y = 0: if that point is at 1.1, the
        // item moves to 0.1.
        const float standing = 1.2f - LowestSolidPoint(item);
        GameItemUtils::SetPos(sim.Record(item), item, Vec2{1.7f, standing});
        sim.Physics().Step(0.0f, 1, 1);
        ASSERT_NEAR(0.0f, LowestSolidPoint(item), 1e-4f);
        EXPECT_FALSE(PhysicsObjectUtils::IsColliding(item)) << "standing on the floor";
        // Moving 0.02 lower pushes the solid outline 2 cm into the floor strip.
        GameItemUtils::SetPos(sim.Record(item), item, Vec2{1.7f, standing - 0.02f});
        sim.Physics().Step(0.0f, 1, 1);
        EXPECT_TRUE(PhysicsObjectUtils::IsColliding(item)) << "sunk 2 cm";
    }
}

// Solid items that go 2 cm into each other collide, whichever is asked;
// side by side, flush, they do not. A star's sensor collides as soon as a
// ball touches it.
TEST(SetUpCollisions, OverlappingItemsAndTouchedStarsCollide)
{
    test::SimulationHarness sim(PhysicsMode::Setup);
    sim.AddWorldBound(0);
    const float half = PhysicsObjectTemplates[ItemType::MediumBox].size;
    PhysicsObject& a = sim.AddItem(ItemType::MediumBox, Vec2{0.5f, 1.0f});
    // Boxes a and b are centred 2 x half - 0.02 apart, so they overlap by 2 cm; c and d, exactly 2
    // x half apart, sit flush.
    PhysicsObject& b = sim.AddItem(ItemType::MediumBox, Vec2{0.5f + 2.0f * half - 0.02f, 1.0f});
    PhysicsObject& c = sim.AddItem(ItemType::MediumBox, Vec2{0.5f, 2.0f});
    PhysicsObject& d = sim.AddItem(ItemType::MediumBox, Vec2{0.5f + 2.0f * half, 2.0f});
    // Star and ball radii are their template sizes times 1.1 and 0.9; the ball is centred 1 mm
    // inside touching distance, so only the edges meet.
    const float starRadius = 1.1f * PhysicsObjectTemplates[ItemType::Star].size;
    const float ballRadius = 0.9f * PhysicsObjectTemplates[ItemType::TennisBall].size;
    PhysicsObject& star = sim.AddItem(ItemType::Star, Vec2{2.5f, 1.0f});
    PhysicsObject& ball = sim.AddItem(ItemType::TennisBall, Vec2{2.5f + starRadius + ballRadius - 0.001f, 1.0f});
    sim.Physics().Step(0.0f, 1, 1);
    EXPECT_TRUE(PhysicsObjectUtils::IsColliding(a));
    EXPECT_TRUE(PhysicsObjectUtils::IsColliding(b));
    EXPECT_FALSE(PhysicsObjectUtils::IsColliding(c));
    EXPECT_FALSE(PhysicsObjectUtils::IsColliding(d));
    EXPECT_TRUE(PhysicsObjectUtils::IsColliding(star));
    EXPECT_TRUE(PhysicsObjectUtils::IsColliding(ball));
}
