#ifndef TESTS_SIMULATION_WORLD_TEST_SUPPORT_H
#define TESTS_SIMULATION_WORLD_TEST_SUPPORT_H

// A live world on the heap with a real Box2D world behind it, for the world,
// item-operation and goal tests. Items are added through the world's own
// AddNewItem and given bodies through CreatePhysics; kinds whose bodies are
// not built yet can still be added without bodies.

#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/CollisionFilters.h>
#include <Simulation/CountedArray.h>
#include <Simulation/FrameTable.h>
#include <Simulation/GameItemCollection.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>
#include <Simulation/Items/WorldBound.h>
#include <Simulation/WorldState.h>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace worldtest
{

// A world's worth of item storage (both records are large, so keep them off
// the stack).
struct ItemStorage
{
    gw::GameItemCollection items;
    gw::HandleManager handles;
};

// Sizes the kinds' templates from the item page's frame table that ships
// with the game's content; once per test binary.
inline void InitTemplates()
{
    static bool done = false;
    if (done)
        return;
    const char* data = std::getenv("ZO_TEST_DATA");
    const std::string path = std::string(data ? data : "tests/data") + "/../../content/sprites/GameItems.frames";
    static gw::CountedArrayStorage<gw::Frame, 256> frames;
    std::string error;
    ASSERT_TRUE(gw::FrameTableUtils::LoadFile(path, frames, error)) << error;
    gw::PhysicsObjectsUtils::InitializePhysicsObjectTemplates(frames);
    done = true;
}

class WorldFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitTemplates();
        gw::CollisionFiltersUtils::Create();
        physics.SetDestructionListener(&listener);
        world->physicsWorld = &physics;
    }

    // A new item with bodies in the mode; returns its object.
    gw::PhysicsObject& AddItem(gw::ItemType::Enum kind, gw::Vec2 pos, float angle = 0.0f,
                               gw::PhysicsMode::Enum mode = gw::PhysicsMode::Setup)
    {
        gw::GameItem* record = gw::WorldStateUtils::AddNewItem(*world, kind, pos, angle, false);
        gw::PhysicsObject& object = Object(*record);
        gw::PhysicsObjectUtils::CreatePhysics(object, physics, world->handles, mode);
        return object;
    }

    // An item without bodies.
    gw::GameItem& AddRecord(gw::ItemType::Enum kind, gw::Vec2 pos = gw::Vec2{1.0f, 1.0f})
    {
        return *gw::WorldStateUtils::AddNewItem(*world, kind, pos, 0.0f, false);
    }

    // The world bound with the floor type, with bodies.
    gw::PhysicsObject& AddWorldBound(int floorType, gw::PhysicsMode::Enum mode = gw::PhysicsMode::Simulation)
    {
        gw::GameItem& record = AddRecord(gw::ItemType::WorldBound, gw::Vec2{0.0f, 0.0f});
        static_cast<gw::WorldBound&>(record).floorType = floorType;
        gw::PhysicsObject& object = Object(record);
        gw::PhysicsObjectUtils::CreatePhysics(object, physics, world->handles, mode);
        return object;
    }

    gw::PhysicsObject& Object(const gw::GameItem& record) { return gw::WorldStateUtils::GetObject(*world, record); }

    gw::GameItem& Record(const gw::PhysicsObject& object)
    {
        gw::GameItem* record = static_cast<gw::GameItem*>(world->handles.Get(object.itemHandle));
        EXPECT_NE(record, nullptr);
        return *record;
    }

    // Gives the object's body 0 a hand-set attachment point.
    static void SetPoint(gw::PhysicsObject& object, int i, float x, float y, int type, int accept, bool automatic,
                         gw::Vec2 direction = gw::Vec2{1.0f, 0.0f})
    {
        gw::AttachmentPoint point;
        point.x = x;
        point.y = y;
        point.direction = direction;
        point.typeMask = type;
        point.acceptMask = static_cast<uint8_t>(accept);
        point.bodyIndex = 0;
        point.autoAttach = automatic;
        object.attachments[i] = point;
        if (object.attachmentCount < i + 1)
            object.attachmentCount = i + 1;
    }

    // Every invariant that ties objects, records, handles and bodies together.
    void ExpectConsistent()
    {
        int records = 0;
        for (int k = 1; k < gw::ItemType::Count; ++k)
            records += world->items.count[k];
        EXPECT_EQ(records, world->objects.count);
        for (int i = 0; i < world->objects.count; ++i)
        {
            const gw::PhysicsObject& object = world->objects.objects[i];
            EXPECT_EQ(object.index, i);
            const gw::GameItem* record = static_cast<const gw::GameItem*>(world->handles.Get(object.itemHandle));
            ASSERT_NE(record, nullptr) << "object " << i;
            EXPECT_EQ(record->objectIndex, i);
            for (int b = 0; b < object.bodyCount; ++b)
                EXPECT_EQ(gw::GetPhysicsObject(object.bodies[b]), &object) << "object " << i << " body " << b;
            for (int p = 0; p < object.attachmentCount; ++p)
            {
                const gw::AttachmentPoint& point = object.attachments[p];
                if (point.state == 0)
                    continue;
                ASSERT_GE(point.partnerObject, 0);
                ASSERT_LT(point.partnerObject, world->objects.count);
                const gw::AttachmentPoint& back =
                    world->objects.objects[point.partnerObject].attachments[point.partnerPoint];
                EXPECT_EQ(back.partnerObject, i);
                EXPECT_EQ(back.partnerPoint, p);
            }
        }
    }

    gw::PhysicsDestructionListener listener;
    b2World physics{b2Vec2(0.0f, -9.8f)};
    std::unique_ptr<gw::WorldState> world = std::make_unique<gw::WorldState>();
};

inline gw::Vec2 V(const b2Vec2& v)
{
    return gw::Vec2{v.x, v.y};
}

} // namespace worldtest

#endif
