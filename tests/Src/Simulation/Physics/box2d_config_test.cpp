#include <box2d/box2d.h>

#include <gtest/gtest.h>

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
