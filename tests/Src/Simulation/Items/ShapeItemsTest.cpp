// The kinds whose behaviour is all in their shapes: bucket, straight and
// 90-degree pipes, book, hanging lamp, laundry basket and billboard. Their
// bodies and fixtures in both modes, what their filters let meet, and how
// they behave in a running world.

#include "Src/Simulation/Levels/LevelFileTestSupport.h"
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <support/LevelHarness.h>
#include <support/SimulationHelpers.h>

#include <Simulation/Items/Billboard.h>
#include <Simulation/Items/Book.h>
#include <Simulation/Items/BookUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/Physics/AttachmentUtils.h>
#include <GameScreen/AudioId.h>
#include <Simulation/GameItemUtils.h>
#include <GameScreen/GameTouchHandler.h>
#include <Simulation/GoalStateUtils.h>
#include <Simulation/Physics/IntersectionQueries.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{

using test::FixturesInOrder;

using namespace gw;
using namespace leveltest;
namespace LLU = gw::LevelLayoutUtils;

using gwtest::kSetUp;
using gwtest::kSim;

// ---------------------------------------------------------------------------
// Expected fixtures

struct Filter
{
    uint16_t category;
    uint16_t mask;
    int16_t group;
};

const Filter kStatic{0x0001, 0xFFFF, 0};
const Filter kDynamic{0x0002, 0x0103, 0};
const Filter kTopping{0x0080, 0x0080, 0};
const Filter kSelection{0x0010, 0, 0};
const Filter kPipeFilling{0x0040, 0x0141, 0};
const Filter kGroup10{0, 0, 10};
const Filter kSensor{0x0002, 0x0103, -7};

struct Shape
{
    bool circle;
    std::vector<b2Vec2> points;  // polygon vertices in any order, or the circle's centre
    float radius;
};

Shape Polygon(std::vector<b2Vec2> points)
{
    return Shape{false, std::move(points), 0.0f};
}

// The corners of a box of the half-extents centred at (cx, cy), turned by
// the angle in degrees.
Shape Box(float hw, float hh, float cx = 0.0f, float cy = 0.0f, float degrees = 0.0f)
{
    const double a = degrees * 3.14159265358979 / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    std::vector<b2Vec2> corners;
    for (const b2Vec2 p : {b2Vec2(-hw, -hh), b2Vec2(hw, -hh), b2Vec2(hw, hh), b2Vec2(-hw, hh)})
        corners.push_back(b2Vec2(static_cast<float>(cx + c * p.x - s * p.y), static_cast<float>(cy + s * p.x + c * p.y)));
    return Polygon(corners);
}

Shape Circle(float radius, float cx = 0.0f, float cy = 0.0f)
{
    return Shape{true, {b2Vec2(cx, cy)}, radius};
}

struct Fx
{
    Shape shape;
    Filter filter;
    uintptr_t tag;
    float friction;
    float restitution;
    float density;
    bool sensor;
};

void ExpectShape(const Shape& want, const b2Shape* got)
{
    if (want.circle)
    {
        ASSERT_EQ(b2Shape::e_circle, got->GetType());
        const auto* circle = static_cast<const b2CircleShape*>(got);
        EXPECT_NEAR(want.radius, circle->m_radius, 1e-5f);
        EXPECT_NEAR(want.points[0].x, circle->m_p.x, 1e-5f);
        EXPECT_NEAR(want.points[0].y, circle->m_p.y, 1e-5f);
        return;
    }
    ASSERT_EQ(b2Shape::e_polygon, got->GetType());
    const auto* polygon = static_cast<const b2PolygonShape*>(got);
    ASSERT_EQ(static_cast<int>(want.points.size()), polygon->m_count);
    for (const b2Vec2& p : want.points)
    {
        bool found = false;
        for (int i = 0; i < polygon->m_count && !found; ++i)
            found = std::fabs(polygon->m_vertices[i].x - p.x) < 2e-5f && std::fabs(polygon->m_vertices[i].y - p.y) < 2e-5f;
        EXPECT_TRUE(found) << "no vertex at (" << p.x << ", " << p.y << ")";
    }
}

void ExpectFixtures(const std::vector<Fx>& want, const b2Body* body)
{
    const std::vector<b2Fixture*> got = FixturesInOrder(body);
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < want.size(); ++i)
    {
        SCOPED_TRACE("fixture " + std::to_string(i));
        const Fx& w = want[i];
        b2Fixture* f = got[i];
        ExpectShape(w.shape, f->GetShape());
        EXPECT_EQ(w.filter.category, f->GetFilterData().categoryBits);
        EXPECT_EQ(w.filter.mask, f->GetFilterData().maskBits);
        EXPECT_EQ(w.filter.group, f->GetFilterData().groupIndex);
        EXPECT_EQ(w.tag, f->GetUserData().pointer);
        EXPECT_FLOAT_EQ(w.friction, f->GetFriction());
        EXPECT_FLOAT_EQ(w.restitution, f->GetRestitution());
        EXPECT_FLOAT_EQ(w.density, f->GetDensity());
        EXPECT_EQ(w.sensor, f->IsSensor());
    }
}

// A new item in the harness's world, built at the given size (the kind's
// template size when size is 0).
PhysicsObject& AddShapeItem(test::SimulationHarness& sim, ItemType::Enum kind, Vec2 pos, float size = 0.0f, float angle = 0.0f,
                   int bookVariant = -1)
{
    GameItem* record = WorldStateUtils::AddNewItem(sim.World(), kind, pos, angle, false);
    PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *record);
    if (size > 0.0f)
        object.size = size;
    if (bookVariant >= 0)
        static_cast<Book*>(record)->variant = bookVariant;
    PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, sim.mode);
    return object;
}

b2Vec2 Pos(const PhysicsObject& object, int body = 0)
{
    return object.bodies[body]->GetPosition();
}

// A point in the object's frame.
b2Vec2 Local(const PhysicsObject& object, const b2Vec2& world)
{
    return object.bodies[0]->GetLocalPoint(world);
}

const b2Fixture* FixtureWithGroup(const PhysicsObject& object, int16_t group)
{
    for (const b2Fixture* f : FixturesInOrder(object.bodies[0]))
        if (f->GetFilterData().groupIndex == group)
            return f;
    return nullptr;
}

// ---------------------------------------------------------------------------

TEST(ShapeItems, EveryKindIsBuiltInBothModes)
{
    for (ItemType::Enum kind : {ItemType::Bucket, ItemType::Book, ItemType::Pipe, ItemType::Pipe90,
                                ItemType::Billboard, ItemType::Lamp, ItemType::Basket})
        EXPECT_TRUE(PhysicsObjectUtils::CanCreatePhysics(kind)) << kind;
}

// Every fixture of every kind at size 1, in creation order, with the body
// type and pose.
TEST(ShapeItems, BodiesAndFixturesByKindAndMode)
{
    const float h = 0.9f / 1.3f;    // bucket depth
    const float t = 0.85f / 1.3f;   // bucket rim height
    const float r = 0.23589744f;    // straight pipe's inner half-width
    const float lt = 0.75f;         // lamp's t
    const float bh = 0.47093025f;   // basket height
    auto u = [](float x, float y) { return b2Vec2(x / 53.5f, y / 53.5f); };

    const std::vector<Fx> bucketCommon = {
        {Polygon({b2Vec2(0.5f, -h), b2Vec2(0.5f, -h + 0.02f), b2Vec2(-0.5f, -h + 0.02f), b2Vec2(-0.5f, -h)}), kDynamic,
         1, 0.7f, 0.4f, 70.0f, false},
        {Polygon({b2Vec2(-0.5f, -h), b2Vec2(-0.48f, -h), b2Vec2(-0.75f, t)}), kDynamic, 1, 0.7f, 0.4f, 70.0f, false},
        {Polygon({b2Vec2(0.48f, -h), b2Vec2(0.5f, -h), b2Vec2(0.75f, t)}), kDynamic, 1, 0.7f, 0.4f, 70.0f, false},
        {Box(0.75f, 0.01f, 0.0f, t), kTopping, 0, 0.7f, 0.0f, 70.0f, false},
    };
    std::vector<Fx> bucketSim = bucketCommon;
    bucketSim.push_back({Polygon({b2Vec2(0.4f, 0.024f - h), b2Vec2(0.6f, 0.7f * t), b2Vec2(-0.6f, 0.7f * t),
                                  b2Vec2(-0.4f, 0.024f - h)}),
                         kSensor, 1, 0.7f, 0.4f, 70.0f, true});
    bucketSim.push_back({Box(0.75f, 0.05f, 0.0f, 1.1f * t), kGroup10, 1, 0.7f, 0.4f, 70.0f, false});
    std::vector<Fx> bucketSetUp = bucketCommon;
    bucketSetUp.push_back({Polygon({b2Vec2(0.4f, 0.024f - 0.2f * h), b2Vec2(0.7125f, 1.15f * t),
                                    b2Vec2(-0.7125f, 1.15f * t), b2Vec2(-0.4f, 0.024f - 0.2f * h)}),
                           kGroup10, 1, 0.7f, 0.4f, 70.0f, false});
    bucketSetUp.push_back({Box(1.0f, 1.0f / 1.3f), kSelection, 1, 0.7f, 0.4f, 0.0f, false});
    bucketSetUp.push_back({Circle(0.9f, 0.0f, 0.75f), kSelection, 1, 0.7f, 0.4f, 0.0f, false});

    const std::vector<Fx> pipeSim = {
        {Box(1.0f, 0.005f, 0.0f, r), kStatic, 1, 0.2f, 0.0f, 0.0f, false},
        {Box(1.0f, 0.005f, 0.0f, -r), kStatic, 1, 0.2f, 0.0f, 0.0f, false},
        {Box(1.0f, r), kTopping, 0, 0.7f, 0.4f, 50.0f, false},
    };
    std::vector<Fx> pipeSetUp = pipeSim;
    pipeSetUp.push_back({Box(1.0f, r), kPipeFilling, 1, 0.2f, 0.0f, 0.0f, false});
    pipeSetUp.push_back({Box(1.0f, 1.3f * r), kSelection, 1, 0.2f, 0.0f, 0.0f, false});

    auto wall90 = [](std::vector<b2Vec2> p) { return Fx{Polygon(std::move(p)), kStatic, 1, 0.2f, 0.0f, 0.0f, false}; };
    auto inside90 = [](std::vector<b2Vec2> p) { return Fx{Polygon(std::move(p)), kTopping, 0, 0.7f, 0.4f, 50.0f, false}; };
    const std::vector<Fx> pipe90Sim = {
        wall90({u(-50, 0), u(-17, 14), u(-19.5f, 17.5f), u(-50, 3)}),
        wall90({u(-1, 50), u(-19.5f, 17), u(-16.5f, 14.1f), u(2, 50)}),
        wall90({u(36.5f, 1), u(49, 50), u(46, 50), u(33.5f, 3.5f)}),
        wall90({u(1, -36.5f), u(36.5f, 0), u(34, 2), u(-1.5f, -34)}),
        wall90({u(-50, -47), u(-0.5f, -37.5f), u(-2.5f, -33.5f), u(-50, -44)}),
        inside90({u(-50, -44), u(-2.5f, -33.5f), u(-16.5f, 14.1f), u(-50, 0)}),
        inside90({u(34, 2), u(46, 50), u(2, 50), u(-16.5f, 14.1f)}),
    };
    std::vector<Fx> pipe90SetUp = pipe90Sim;
    pipe90SetUp.push_back({Box(1.0f, 1.0f), kSelection, 1, 0.2f, 0.0f, 0.0f, false});
    pipe90SetUp.push_back({Circle(0.07f, -0.09f, -0.06f), kPipeFilling, 1, 0.2f, 0.0f, 0.0f, false});
    pipe90SetUp.push_back({Circle(0.07f, 0.06f, 0.09f), kPipeFilling, 1, 0.2f, 0.0f, 0.0f, false});

    // Variant 1: 20 x 102 book units.
    const Fx book{Box(20.0f * 0.0009990236f, 102.0f * 0.0015817871f), Filter{0x0012, 0x0103, 0}, 1, 0.6f, 0.0f,
                  25.0f, false};
    const Fx bookSelection{Box(0.2f, 0.2f), kSelection, 1, 0.2f, 0.0f, 0.0f, false};

    const std::vector<Fx> lampCommon = {
        {Polygon({b2Vec2(0.0f, lt), b2Vec2(-0.35f, 0.2f * lt), b2Vec2(0.35f, 0.2f * lt)}), kDynamic, 1, 0.7f, 0.4f,
         100.0f, false},
        {Box(0.01f, 0.4f * lt, -0.4f, -0.1f * lt, -20.0f), kDynamic, 1, 0.7f, 0.4f, 5.0f, false},
        {Box(0.01f, 0.4f * lt, 0.4f, -0.1f * lt, 20.0f), kDynamic, 1, 0.7f, 0.4f, 5.0f, false},
        {Box(0.01f, 0.37f * lt, -0.72f, -0.63f * lt, -60.0f), kDynamic, 1, 0.7f, 0.4f, 5.0f, false},
        {Box(0.01f, 0.37f * lt, 0.72f, -0.63f * lt, 60.0f), kDynamic, 1, 0.7f, 0.4f, 5.0f, false},
        {Box(1.0f, 0.01f, 0.0f, 0.04f - lt), kTopping, 0, 0.4f, 0.6f, 70.0f, false},
    };
    std::vector<Fx> lampSetUp = lampCommon;
    lampSetUp.push_back({Box(1.0f, lt), kSelection, 1, 0.7f, 0.4f, 5.0f, false});
    std::vector<Fx> lampSim = lampCommon;
    lampSim.push_back({Polygon({b2Vec2(0.6f, -0.8f * lt), b2Vec2(0.25f, 0.15f * lt), b2Vec2(-0.25f, 0.15f * lt),
                                b2Vec2(-0.6f, -0.8f * lt)}),
                       kSensor, 1, 0.7f, 0.4f, 0.0f, true});

    const std::vector<Fx> basketCommon = {
        {Box(0.75f, 0.009f, 0.0f, -0.9f * bh), kDynamic, 0, 0.7f, 0.4f, 50.0f, false},
        {Polygon({b2Vec2(-0.75f, -0.9f * bh), b2Vec2(0.018f - 0.75f, -0.9f * bh), b2Vec2(0.018f - 0.95f, 0.85f * bh),
                  b2Vec2(-0.95f, 0.85f * bh)}),
         kDynamic, 0, 0.7f, 0.4f, 50.0f, false},
        {Polygon({b2Vec2(0.75f - 0.018f, -0.9f * bh), b2Vec2(0.75f, -0.9f * bh), b2Vec2(0.95f, 0.85f * bh),
                  b2Vec2(0.95f - 0.018f, 0.85f * bh)}),
         kDynamic, 0, 0.7f, 0.4f, 50.0f, false},
        {Box(0.95f, 0.009f, 0.0f, 0.85f * bh), kTopping, 0, 0.7f, 0.4f, 50.0f, false},
    };
    std::vector<Fx> basketSim = basketCommon;
    basketSim.push_back({Polygon({b2Vec2(0.675f, 0.018f - 0.9f * bh), b2Vec2(0.8075f, 0.6375f * bh),
                                  b2Vec2(-0.8075f, 0.6375f * bh), b2Vec2(-0.675f, 0.018f - 0.9f * bh)}),
                         kSensor, 0, 0.7f, 0.4f, 50.0f, true});
    std::vector<Fx> basketSetUp = basketCommon;
    basketSetUp.push_back({Box(1.0f, bh), kSelection, 1, 0.7f, 0.4f, 0.0f, false});

    const std::vector<Fx> billboard = {{Box(1.0f, 1.0f), kSelection, 1, 0.2f, 0.0f, 0.0f, false}};

    struct Case
    {
        const char* name;
        ItemType::Enum kind;
        PhysicsMode::Enum mode;
        b2BodyType type;
        std::vector<Fx> fixtures;
    };
    const Case cases[] = {
        {"bucket, simulation", ItemType::Bucket, kSim, b2_dynamicBody, bucketSim},
        {"bucket, set-up", ItemType::Bucket, kSetUp, b2_dynamicBody, bucketSetUp},
        {"pipe, simulation", ItemType::Pipe, kSim, b2_staticBody, pipeSim},
        {"pipe, set-up", ItemType::Pipe, kSetUp, b2_dynamicBody, pipeSetUp},
        {"pipe 90, simulation", ItemType::Pipe90, kSim, b2_staticBody, pipe90Sim},
        {"pipe 90, set-up", ItemType::Pipe90, kSetUp, b2_dynamicBody, pipe90SetUp},
        {"book, simulation", ItemType::Book, kSim, b2_dynamicBody, {book}},
        {"book, set-up", ItemType::Book, kSetUp, b2_dynamicBody, {book, bookSelection}},
        {"lamp, simulation", ItemType::Lamp, kSim, b2_dynamicBody, lampSim},
        {"lamp, set-up", ItemType::Lamp, kSetUp, b2_dynamicBody, lampSetUp},
        {"basket, simulation", ItemType::Basket, kSim, b2_dynamicBody, basketSim},
        {"basket, set-up", ItemType::Basket, kSetUp, b2_dynamicBody, basketSetUp},
        {"billboard, simulation", ItemType::Billboard, kSim, b2_staticBody, billboard},
        {"billboard, set-up", ItemType::Billboard, kSetUp, b2_dynamicBody, billboard},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::SimulationHarness sim(c.mode);
        // Mirrored: none of these kinds reads the mirror sign.
        GameItem* record = WorldStateUtils::AddNewItem(sim.World(), c.kind, Vec2{1.0f, 2.0f}, 0.3f, false);
        PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *record);
        object.size = 1.0f;
        object.scale.x = -1.0f;
        if (c.kind == ItemType::Book)
            static_cast<Book*>(record)->variant = 1;
        PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, c.mode);
        ASSERT_EQ(1, object.bodyCount);
        b2Body* body = object.bodies[0];
        EXPECT_EQ(c.type, body->GetType());
        EXPECT_FLOAT_EQ(1.0f, body->GetPosition().x);
        EXPECT_FLOAT_EQ(2.0f, body->GetPosition().y);
        EXPECT_FLOAT_EQ(object.angle, body->GetAngle());
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&object), body->GetUserData().pointer);
        ExpectFixtures(c.fixtures, body);
    }
}

// The bucket's mass data overrides its fixtures' densities: 0.5 kg, centred
// 0.3 h below the origin, inertia 0.02 about the origin. The basket's inside
// sensor adds its density's mass in the run; a book weighs its box.
TEST(ShapeItems, MassesOfBucketBasketAndBook)
{
    for (PhysicsMode::Enum mode : {kSetUp, kSim})
    {
        test::SimulationHarness sim(mode);
        for (float size : {0.0f, 0.3f})
        {
            const PhysicsObject& bucket = AddShapeItem(sim, ItemType::Bucket, Vec2{1.0f, 1.0f}, size);
            const float h = 0.9f * bucket.size / 1.3f;
            const b2Body* body = bucket.bodies[0];
            EXPECT_FLOAT_EQ(0.5f, body->GetMass());
            EXPECT_NEAR(0.0f, body->GetLocalCenter().x, 1e-7f);
            EXPECT_FLOAT_EQ(-0.3f * h, body->GetLocalCenter().y);
            EXPECT_NEAR(0.02f, body->GetInertia(), 1e-7f);
        }
        // A bucket so large that 0.02 about the origin would leave nothing
        // about the centre of mass keeps a positive inertia there.
        const PhysicsObject& huge = AddShapeItem(sim, ItemType::Bucket, Vec2{2.0f, 2.0f}, 1.5f);
        const b2Body* body = huge.bodies[0];
        EXPECT_FLOAT_EQ(0.5f, body->GetMass());
        EXPECT_GT(body->GetInertia() - 0.5f * body->GetLocalCenter().LengthSquared(), 0.0f);
    }

    test::SimulationHarness setUp(kSetUp);
    test::SimulationHarness run(kSim);
    const PhysicsObject& idle = AddShapeItem(setUp, ItemType::Basket, Vec2{1.0f, 1.0f});
    const PhysicsObject& playing = AddShapeItem(run, ItemType::Basket, Vec2{1.0f, 1.0f});
    const b2Fixture* sensor = FixtureWithGroup(playing, -7);
    ASSERT_NE(nullptr, sensor);
    b2MassData sensorMass;
    sensor->GetMassData(&sensorMass);
    EXPECT_GT(sensorMass.mass, 0.0f);
    EXPECT_NEAR(idle.bodies[0]->GetMass() + sensorMass.mass, playing.bodies[0]->GetMass(), 1e-5f);
    EXPECT_EQ(nullptr, FixtureWithGroup(idle, -7));

    const PhysicsObject& book = AddShapeItem(run, ItemType::Book, Vec2{2.0f, 1.0f}, 0.0f, 0.0f, 2);
    EXPECT_NEAR(25.0f * 4.0f * 0.017982425f * 0.13919726f, book.bodies[0]->GetMass(), 1e-5f);
}

TEST(ShapeItems, BookSizesAndInitialVariant)
{
    EXPECT_NEAR(0.025975f, BookUtils::GetHalfExtents(0).x, 1e-6f);
    EXPECT_NEAR(0.17083f, BookUtils::GetHalfExtents(0).y, 1e-5f);
    EXPECT_NEAR(0.017982f, BookUtils::GetHalfExtents(2).x, 1e-6f);
    EXPECT_NEAR(0.13920f, BookUtils::GetHalfExtents(2).y, 1e-5f);

    // A new book takes its size from the two lowest bits of its handle,
    // whether it comes from the tray or a level.
    test::SimulationHarness sim(kSetUp);
    bool seen[4] = {};
    for (int i = 0; i < 8; ++i)
    {
        GameItem* record = WorldStateUtils::AddNewItem(sim.World(), ItemType::Book, Vec2{1.0f, 1.0f}, 0.0f, i % 2 == 0);
        const Book& book = *static_cast<Book*>(record);
        EXPECT_EQ(static_cast<int>(record->handle.value & 3u), book.variant);
        seen[book.variant] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
    const Handle loaded(9, 2, ItemType::Book);
    GameItem* record = WorldStateUtils::AddItemWithHandle(sim.World(), loaded, Vec2{1.0f, 1.0f}, 0.0f);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(static_cast<int>(loaded.value % 4), static_cast<Book*>(record)->variant);

    // The size is built from the record; flipping rebuilds the same book.
    PhysicsObject& object = WorldStateUtils::GetObject(sim.World(), *record);
    static_cast<Book*>(record)->variant = 3;
    PhysicsObjectUtils::CreatePhysics(object, sim.Physics(), sim.World().handles, kSetUp);
    GameItemUtils::Flip(*record, object, sim.World().handles, sim.World().objects, *sim.actions);
    ASSERT_EQ(1, object.bodyCount);
    const auto* box = static_cast<const b2PolygonShape*>(FixturesInOrder(object.bodies[0])[0]->GetShape());
    EXPECT_NEAR(20.0f * 0.0009990236f, std::fabs(box->m_vertices[0].x), 1e-6f);
    EXPECT_NEAR(97.0f * 0.0015817871f, std::fabs(box->m_vertices[0].y), 1e-6f);
}

// What the filters let meet, as the world's default contact filter decides.
TEST(ShapeItems, ToppingPlatesAndGroupTenMeetOnlyTheirOwn)
{
    b2ContactFilter filter;
    test::SimulationHarness run(kSim);
    const PhysicsObject& lamp = AddShapeItem(run, ItemType::Lamp, Vec2{1.0f, 1.0f});
    const PhysicsObject& basket = AddShapeItem(run, ItemType::Basket, Vec2{1.5f, 1.0f});
    const PhysicsObject& bucketA = AddShapeItem(run, ItemType::Bucket, Vec2{2.0f, 1.0f});
    const PhysicsObject& bucketB = AddShapeItem(run, ItemType::Bucket, Vec2{2.5f, 1.0f});
    const PhysicsObject& ball = AddShapeItem(run, ItemType::TennisBall, Vec2{3.0f, 1.0f});
    b2Fixture* ballFixture = ball.bodies[0]->GetFixtureList();

    auto plate = [](const PhysicsObject& object) {
        for (b2Fixture* f : FixturesInOrder(object.bodies[0]))
            if (f->GetFilterData().categoryBits == 0x0080)
                return f;
        return static_cast<b2Fixture*>(nullptr);
    };
    ASSERT_NE(nullptr, plate(lamp));
    ASSERT_NE(nullptr, plate(basket));
    EXPECT_TRUE(filter.ShouldCollide(plate(lamp), plate(basket)));
    EXPECT_TRUE(filter.ShouldCollide(plate(bucketA), plate(basket)));
    EXPECT_FALSE(filter.ShouldCollide(plate(lamp), ballFixture));
    EXPECT_FALSE(filter.ShouldCollide(plate(basket), ballFixture));

    b2Fixture* handleA = const_cast<b2Fixture*>(FixtureWithGroup(bucketA, 10));
    b2Fixture* handleB = const_cast<b2Fixture*>(FixtureWithGroup(bucketB, 10));
    ASSERT_NE(nullptr, handleA);
    ASSERT_NE(nullptr, handleB);
    EXPECT_TRUE(filter.ShouldCollide(handleA, handleB));
    EXPECT_FALSE(filter.ShouldCollide(handleA, ballFixture));
    EXPECT_FALSE(filter.ShouldCollide(handleA, plate(bucketB)));

    // Two buckets' handles that overlap touch in the run.
    test::SimulationHarness overlap(kSim);
    const PhysicsObject& first = AddShapeItem(overlap, ItemType::Bucket, Vec2{1.0f, 1.0f});
    const PhysicsObject& second = AddShapeItem(overlap, ItemType::Bucket, Vec2{1.0f, 1.0f + 0.01f});
    overlap.Physics().Step(0.0f, 1, 1);
    bool handlesTouch = false;
    for (const b2ContactEdge* e = first.bodies[0]->GetContactList(); e; e = e->next)
        if (e->other == second.bodies[0] && e->contact->IsTouching() &&
            e->contact->GetFixtureA()->GetFilterData().groupIndex == 10 &&
            e->contact->GetFixtureB()->GetFilterData().groupIndex == 10)
            handlesTouch = true;
    EXPECT_TRUE(handlesTouch);

    // In set-up two buckets' inner areas touch each other.
    test::SimulationHarness setUp(kSetUp);
    const PhysicsObject& areaA = AddShapeItem(setUp, ItemType::Bucket, Vec2{1.0f, 1.0f});
    const PhysicsObject& areaB = AddShapeItem(setUp, ItemType::Bucket, Vec2{1.05f, 1.0f});
    EXPECT_TRUE(filter.ShouldCollide(const_cast<b2Fixture*>(FixtureWithGroup(areaA, 10)),
                                     const_cast<b2Fixture*>(FixtureWithGroup(areaB, 10))));
}

// ---------------------------------------------------------------------------
// Behaviour in a running world

class ContainerGoal : public ::testing::Test
{
protected:
    // A goal of kind 7: the item stays in the container's sensor.
    void SetGoal(const PhysicsObject& container, const PhysicsObject& item)
    {
        Goal& goal = sim.state->levelInfo.goal;
        goal.type = GoalType::InSensor;
        goal.itemCount = 1;
        goal.itemHandles[0] = container.itemHandle;
        goal.itemHandles2[0] = item.itemHandle;
    }

    test::SimulationHarness sim{kSim};
};

// The sounds of an item's impacts, in order.
std::vector<int> SoundsOf(const test::SimulationHarness& sim, const PhysicsObject& object)
{
    std::vector<int> sounds;
    for (const Action& action : sim.processor->Processed(ActionType::PlaySound))
        if (action.item == object.itemHandle)
            sounds.push_back(action.p0.i);
    return sounds;
}

// A ball dropped into a bucket standing on the floor falls through the inner
// sensor to the bottom and stays; the bucket stays upright, sounds its impact
// and the goal of kind 7 is met.
TEST_F(ContainerGoal, ABucketHoldsABallDroppedIntoIt)
{
    sim.AddWorldBound(0);
    const float s = PhysicsObjectTemplates[ItemType::Bucket].size;
    const float h = 0.9f * s / 1.3f;
    PhysicsObject& bucket = AddShapeItem(sim, ItemType::Bucket, Vec2{1.0f, h + 0.012f});
    PhysicsObject& ball = AddShapeItem(sim, ItemType::Pinball, Vec2{1.0f, 0.6f});
    SetGoal(bucket, ball);
    sim.Start();
    sim.RunFrames(150, 1.0f / 60.0f);

    const b2Vec2 inBucket = Local(bucket, Pos(ball));
    EXPECT_LT(std::fabs(inBucket.x), 0.5f * s);
    // On the bottom: the ball's radius above the bottom plate.
    EXPECT_NEAR(-h + 0.02f + 0.9f * ball.size, inBucket.y, 0.015f);
    EXPECT_LT(ball.bodies[0]->GetLinearVelocity().Length(), 0.05f);
    EXPECT_LT(std::fabs(bucket.angle), 0.1f);
    EXPECT_TRUE(sim.state->goalState.reached);
    const std::vector<int> sounds = SoundsOf(sim, bucket);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(AudioId::BucketImpact, sounds[0]);
}

// A basket holds a ball too; the goal is met only after the ball has lain in
// the sensor for 0.3 s. In set-up the basket has no sensor, so the goal
// cannot count anything.
TEST_F(ContainerGoal, ABasketHoldsABallAndTheGoalWaitsForIt)
{
    sim.AddWorldBound(0);
    const float s = PhysicsObjectTemplates[ItemType::Basket].size;
    const float h = 0.47093025f * s;
    PhysicsObject& basket = AddShapeItem(sim, ItemType::Basket, Vec2{2.0f, 0.9f * h + 0.009f + 0.006f});
    PhysicsObject& ball = AddShapeItem(sim, ItemType::Pinball, Vec2{2.0f, 0.35f});
    SetGoal(basket, ball);
    sim.Start();
    // The timer runs unbroken from the ball's entry; the goal is met in the
    // frame after the one in which it passes 0.3 s (the goal action is
    // carried out in the next step).
    const float& timer = sim.state->goalState.timers[0];
    int frame = 0;
    while (frame < 150 && !(timer >= 0.3f))
    {
        const float before = timer;
        sim.Frame(1.0f / 60.0f);
        ++frame;
        if (before > 0.0f)
        {
            EXPECT_GT(timer, before) << "frame " << frame;
        }
        EXPECT_FALSE(sim.state->goalState.reached);
    }
    ASSERT_LT(frame, 150);
    sim.Frame(1.0f / 60.0f);
    EXPECT_TRUE(sim.state->goalState.reached);
    const b2Vec2 inBasket = Local(basket, Pos(ball));
    EXPECT_LT(std::fabs(inBasket.x), 0.75f * s);
    EXPECT_LT(inBasket.y, 0.0f);

    test::SimulationHarness setUp(kSetUp);
    const PhysicsObject& idle = AddShapeItem(setUp, ItemType::Basket, Vec2{2.0f, 1.0f});
    const PhysicsObject& lying = AddShapeItem(setUp, ItemType::Pinball, Vec2{2.0f, 1.0f - 0.5f * h});
    Goal& goal = setUp.state->levelInfo.goal;
    goal.type = GoalType::InSensor;
    goal.itemCount = 1;
    goal.itemHandles[0] = idle.itemHandle;
    goal.itemHandles2[0] = lying.itemHandle;
    for (int i = 0; i < 30; ++i)
    {
        gw::GameScreen::UpdatePaused(1.0f / 60.0f, *setUp.state);
        GoalStateUtils::Update(0.02f, setUp.state->goalState, setUp.state->levelInfo, setUp.World());
    }
    EXPECT_EQ(0.0f, setUp.state->goalState.timers[0]);
}

// A lamp dropped over a ball lying on the floor covers it: the lamp stands on
// its walls and the ball is inside its sensor.
TEST_F(ContainerGoal, ALampDroppedOverABallCoversIt)
{
    sim.AddWorldBound(0);
    PhysicsObject& ball = AddShapeItem(sim, ItemType::BouncyBall, Vec2{2.5f, 0.9f * 0.04f + 0.002f});
    PhysicsObject& lamp = AddShapeItem(sim, ItemType::Lamp, Vec2{2.5f, 0.4f});
    SetGoal(lamp, ball);
    sim.Start();
    sim.RunFrames(150, 1.0f / 60.0f);
    EXPECT_NEAR(2.5f, Pos(ball).x, 0.03f);
    EXPECT_LT(std::fabs(lamp.angle), 0.1f);
    EXPECT_LT(lamp.pos.y, 0.2f);
    EXPECT_TRUE(sim.state->goalState.reached);
}

// A ball inside a tilted straight pipe rolls along between the walls and
// out of the lower end; a ball dropped onto the pipe stays outside it.
TEST(ShapeItemsRun, AStraightPipeGuidesABall)
{
    test::SimulationHarness sim(kSim);
    sim.AddWorldBound(0);
    const float s = 0.4f;
    const float r = 0.23589744f * s;
    PhysicsObject& pipe = AddShapeItem(sim, ItemType::Pipe, Vec2{1.7f, 1.2f}, s, -0.2f);
    const b2Vec2 start = pipe.bodies[0]->GetWorldPoint(b2Vec2(-0.8f * s, -r + 0.06f));
    PhysicsObject& inside = AddShapeItem(sim, ItemType::BilliardsBall, Vec2{start.x, start.y});
    PhysicsObject& onTop = AddShapeItem(sim, ItemType::BilliardsBall, Vec2{1.7f, 1.45f});
    const float radius = 0.9f * inside.size;
    // The walls' half-thickness and the polygon skin.
    const float clearance = r - 0.005f - b2_polygonRadius - radius;
    sim.Start();

    bool out = false;
    float lastX = -s;
    for (int frame = 0; frame < 240 && !out; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        const b2Vec2 p = Local(pipe, Pos(inside));
        out = p.x > s + radius;
        if (p.x <= s)
        {
            EXPECT_LE(std::fabs(p.y), clearance + 0.002f) << "frame " << frame;
            EXPECT_GE(p.x, lastX - 1e-4f) << "frame " << frame;
            lastX = p.x;
        }
        const b2Vec2 q = Local(pipe, Pos(onTop));
        if (std::fabs(q.x) < s)
        {
            EXPECT_GT(q.y, r) << "frame " << frame;
        }
    }
    EXPECT_TRUE(out);
    EXPECT_GT(inside.bodies[0]->GetLinearVelocity().x, 0.0f);
    EXPECT_EQ(b2_staticBody, pipe.bodies[0]->GetType());
    // The balls sound their impacts on the pipe; the pipe makes none.
    EXPECT_FALSE(SoundsOf(sim, onTop).empty());
    EXPECT_TRUE(SoundsOf(sim, pipe).empty());
}

// A ball dropped into the 90-degree pipe's top opening comes out of its left
// opening moving left, without leaving the bend on the way.
TEST(ShapeItemsRun, ABentPipeTurnsAFallingBallSideways)
{
    test::SimulationHarness sim(kSim);
    sim.AddWorldBound(0);
    const float s = 0.25f;
    const float unit = s / 53.5f;
    PhysicsObject& pipe = AddShapeItem(sim, ItemType::Pipe90, Vec2{1.5f, 1.0f}, s);
    PhysicsObject& ball = AddShapeItem(sim, ItemType::BilliardsBall, Vec2{1.5f + 24.0f * unit, 1.0f + s + 0.1f});
    sim.Start();

    bool out = false;
    for (int frame = 0; frame < 300 && !out; ++frame)
    {
        sim.Frame(1.0f / 60.0f);
        const b2Vec2 p = Local(pipe, Pos(ball));
        out = p.x < -50.0f * unit - 0.9f * ball.size;
        if (!out && p.y < 50.0f * unit)
        {
            EXPECT_LT(p.x, 49.0f * unit) << "frame " << frame;
            EXPECT_GT(p.y, -47.0f * unit) << "frame " << frame;
        }
    }
    EXPECT_TRUE(out);
    EXPECT_LT(ball.bodies[0]->GetLinearVelocity().x, 0.0f);
}

// In set-up a 90-degree pipe dragged with its left opening near a straight
// pipe's end snaps onto it: the two ends meet and both points are snapped.
// Without the snap-pipes flag it does not.
TEST(ShapeItemsRun, ADraggedPipeSnapsToAnotherPipesEnd)
{
    test::SimulationHarness sim(kSetUp);
    PhysicsObject& straight = AddShapeItem(sim, ItemType::Pipe, Vec2{1.5f, 1.0f});
    PhysicsObject& bend = AddShapeItem(sim, ItemType::Pipe90, Vec2{2.5f, 1.5f});
    const AttachmentPoint& left = bend.attachments[1];
    const Vec2 end = AttachmentUtils::GetPosWS(straight, 0);
    TouchState touch;
    touch.bodyIndex = 0;
    touch.angle = 0.1f;  // within 45 degrees of facing the straight pipe's end
    touch.targetPosition = Vec2{end.x - left.x + 0.02f, end.y - left.y + 0.01f};

    GameItemUtils::UpdatePos(sim.Record(bend), bend, touch, false, sim.World().handles, sim.World().objects,
                             *sim.actions);
    EXPECT_EQ(AttachmentState::Free, bend.attachments[1].state);

    GameItemUtils::UpdatePos(sim.Record(bend), bend, touch, true, sim.World().handles, sim.World().objects,
                             *sim.actions);
    ASSERT_EQ(AttachmentState::Snapped, bend.attachments[1].state);
    EXPECT_EQ(straight.index, bend.attachments[1].partnerObject);
    EXPECT_EQ(AttachmentState::Snapped, straight.attachments[0].state);
    const Vec2 met = AttachmentUtils::GetPosWS(bend, 1);
    EXPECT_NEAR(end.x, met.x, 1e-4f);
    EXPECT_NEAR(end.y, met.y, 1e-4f);
    EXPECT_NEAR(0.0f, bend.angle, 1e-5f);
    EXPECT_FLOAT_EQ(bend.pos.x, Pos(bend).x);
    EXPECT_FLOAT_EQ(bend.pos.y, Pos(bend).y);
}

// A billboard never stops or deflects anything; touches find it unless
// billboards are left out.
TEST(ShapeItemsRun, ABillboardOnlyAnswersTouches)
{
    b2Vec2 fall[2];
    for (int withBillboard = 0; withBillboard < 2; ++withBillboard)
    {
        test::SimulationHarness sim(kSim);
        sim.AddWorldBound(0);
        if (withBillboard)
        {
            PhysicsObject& billboard = AddShapeItem(sim, ItemType::Billboard, Vec2{1.0f, 0.6f});
            EXPECT_EQ(b2_staticBody, billboard.bodies[0]->GetType());
            IntersectionQueries::Result result;
            ASSERT_TRUE(IntersectionQueries::GetNearestIntersectingObject(result, Vec2{1.05f, 0.6f}, *sim.state));
            EXPECT_EQ(&billboard, result.object);
            EXPECT_FALSE(
                IntersectionQueries::GetNearestIntersectingObjectMinusBillboards(result, Vec2{1.05f, 0.6f}, *sim.state));
        }
        PhysicsObject& ball = AddShapeItem(sim, ItemType::TennisBall, Vec2{1.0f, 1.0f});
        sim.Start();
        sim.RunFrames(30, 1.0f / 60.0f);
        fall[withBillboard] = Pos(ball);
        EXPECT_LT(fall[withBillboard].y, 0.6f);
    }
    EXPECT_EQ(fall[0].x, fall[1].x);
    EXPECT_EQ(fall[0].y, fall[1].y);
}

// ---------------------------------------------------------------------------
// Levels

// A level with every kind of these: it reads back as written, builds in both
// modes, gives the same layout back, and plays: the ball falls into the
// bucket and the goal is met.
TEST(ShapeItemsLevel, ALevelWithTheseKindsBuildsPlaysAndReadsBack)
{
    test::LevelHarness sim(kSetUp);  // first: a new layout's title needs the texts
    storetest::ResetAppData();
    const std::unique_ptr<LevelLayout> level = ShapesLayout();
    std::string reason;
    ASSERT_TRUE(LLU::Validate(*level, &reason)) << reason;

    std::unique_ptr<LevelLayout> read(new LevelLayout());
    ASSERT_NO_FATAL_FAILURE(ExpectWrittenAndReadBack(*level, *read));

    for (PhysicsMode::Enum mode : {kSetUp, kSim})
    {
        SCOPED_TRACE(mode == kSetUp ? "set-up" : "simulation");
        ASSERT_TRUE(sim.Build(*read, mode, &reason)) << reason;
        std::unique_ptr<LevelLayout> got(new LevelLayout());
        LLU::Get(*got, *sim.state);
        EXPECT_EQ(Describe(*level), Describe(*got));
        for (int i = 0; i < sim.World().objects.count; ++i)
            EXPECT_GT(sim.World().objects.objects[i].bodyCount, 0) << i;
        const auto* book = static_cast<const Book*>(sim.World().handles.Get(level->itemInfos[2].handle));
        ASSERT_NE(nullptr, book);
        EXPECT_EQ(2, book->variant);
        const auto* billboard = static_cast<const Billboard*>(sim.World().handles.Get(level->itemInfos[5].handle));
        ASSERT_NE(nullptr, billboard);
        EXPECT_EQ(5, billboard->itemData);
    }
    sim.RunFrames(150, 1.0f / 60.0f);
    EXPECT_TRUE(sim.state->goalState.reached);
}

// A book's size outside 0 to 3 is refused when a level is read and when a
// layout is applied, with the world left empty.
TEST(ShapeItemsLevel, ABookOfAnUnknownSizeIsRefused)
{
    for (int variant : {-1, 4, 1 << 20})
    {
        SCOPED_TRACE(variant);
        test::LevelHarness sim(kSetUp);
        std::unique_ptr<LevelLayout> level = ShapesLayout();
        level->itemInfos[2].itemData = variant;
        std::string reason;
        EXPECT_FALSE(LLU::Validate(*level, &reason));
        EXPECT_NE(std::string::npos, reason.find("the book's size " + std::to_string(variant) + " is not 0 to 3"))
            << reason;
        EXPECT_FALSE(LLU::CanApply(*level));
        EXPECT_FALSE(sim.Build(*level, kSetUp));
        EXPECT_EQ(0, sim.World().objects.count);
    }
}

} // namespace
