#ifndef TESTS_SIMULATION_PHYSICS_TEST_SUPPORT_H
#define TESTS_SIMULATION_PHYSICS_TEST_SUPPORT_H

#include <support/ContentTemplates.h>

#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/CountedArray.h>
#include <Simulation/FrameTable.h>
#include <Simulation/GameItemCollection.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace gwtest
{

constexpr float kPi = b2_pi;

const gw::PhysicsMode::Enum kSetUp = gw::PhysicsMode::Setup;
const gw::PhysicsMode::Enum kSim = gw::PhysicsMode::Simulation;

// The item page's frame table shipped with the game's content: found from
// ZO_TEST_DATA (the repository's tests/data) when it is set, else from this
// file's own place in the repository.
inline std::string ItemFramesPath()
{
    return test::ItemFramesPath();
}

// Loads the shipped frame table into the templates once per test binary.
inline void InitTemplatesFromContent()
{
    static bool done = false;
    if (done)
        return;
    static gw::CountedArrayStorage<gw::Frame, 256> frames;
    std::string error;
    ASSERT_TRUE(gw::FrameTableUtils::LoadFile(ItemFramesPath(), frames, error)) << error;
    ASSERT_TRUE(gw::PhysicsObjectsUtils::CanInitializeTemplates(frames));
    gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(frames);
    done = true;
}

// A Box2D world with the game's destruction listener, an object collection
// and a handle table, stepped with a zero time step as in set-up.
class PhysicsWorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitTemplatesFromContent();
        gw::CollisionFiltersUtils::Create();
        world.SetDestructionListener(&listener);
    }

    // Adds an object copied from the kind's template at the pose; bodies are
    // created for bodyKind (a kind whose bodies exist) so that kinds whose
    // own code is not in place can be stood in for with their points.
    gw::PhysicsObject& Add(gw::ItemType::Enum kind, gw::Vec2 pos, float angle = 0.0f,
                           gw::PhysicsMode::Enum mode = gw::PhysicsMode::Setup)
    {
        return AddStandIn(kind, kind, pos, angle, mode);
    }

    gw::PhysicsObject& AddStandIn(gw::ItemType::Enum kind, gw::ItemType::Enum bodyKind, gw::Vec2 pos,
                                  float angle = 0.0f, gw::PhysicsMode::Enum mode = gw::PhysicsMode::Setup,
                                  float mirror = 1.0f)
    {
        EXPECT_LT(objects->count, gw::PhysicsObjectCollection::Capacity);
        gw::PhysicsObject& object = objects->objects[objects->count];
        object = gw::PhysicsObjectTemplates[kind];
        object.index = objects->count++;
        object.pos = pos;
        object.angle = angle;
        object.scale.x = mirror;
        const gw::ItemType::Enum realKind = object.kind;
        object.kind = bodyKind;
        gw::PhysicsObjectUtils::CreatePhysics(object, world, *handles, mode);
        object.kind = realKind;
        return object;
    }

    void Step() { world.Step(0.0f, 10, 10); }

    // Moves the object and its bodies to a pose.
    static void Place(gw::PhysicsObject& object, gw::Vec2 pos, float angle)
    {
        object.pos = pos;
        object.angle = angle;
        for (int i = 0; i < object.bodyCount; ++i)
            object.bodies[i]->SetTransform(b2Vec2(pos.x, pos.y), angle);
    }

    gw::PhysicsDestructionListener listener;
    b2World world{b2Vec2(0.0f, -9.8f)};
    std::unique_ptr<gw::PhysicsObjectCollection> objects = std::make_unique<gw::PhysicsObjectCollection>();
    std::unique_ptr<gw::HandleManager> handles = std::make_unique<gw::HandleManager>();
};

} // namespace gwtest

#endif
