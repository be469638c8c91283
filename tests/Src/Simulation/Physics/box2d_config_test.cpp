#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <chrono>

// The game is tuned for half of Box2D's usual linear slop; the library we link
// and the headers we compile against must both carry it.
TEST(Box2DConfig, LinearSlopAndPolygonSkin)
{
    EXPECT_FLOAT_EQ(b2_linearSlop, 0.0025f);
    EXPECT_FLOAT_EQ(b2_polygonRadius, 0.005f);

    b2PolygonShape box;
    box.SetAsBox(0.1f, 0.2f);
    EXPECT_FLOAT_EQ(box.m_radius, 0.005f);

    // A body made by the compiled library gets the same skin on its fixture.
    b2World world(b2Vec2(0.0f, -9.8f));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    b2Fixture* fixture = body->CreateFixture(&box, 1.0f);
    EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 0.005f);
}

// Box2D's profiling timer is silenced: a step reads no clock.
TEST(Box2DConfig, ProfilingTimerIsANoOp)
{
    b2Timer timer;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(3))
    {
    }
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);

    b2World world(b2Vec2(0.0f, -9.8f));
    world.Step(1.0f / 120.0f, 10, 10);
    EXPECT_EQ(world.GetProfile().step, 0.0f);
}
