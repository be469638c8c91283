// The dragging aids in real set-up worlds: the ghost placement, the
// fly-back, the flip and the pop.

#include <GameScreen/FlippingAnimation.h>
#include <GameScreen/GhostAnimation.h>
#include <GameScreen/GhostManipulation.h>
#include <GameScreen/ManipulationAnimationState.h>
#include <Simulation/GameItemUtils.h>
#include <Simulation/ItemInfos.h>
#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>

#include <support/SimulationHarness.h>

#include <Math/Curve.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{

using gw::ItemType;
using gw::Vec2;
namespace Ghost = gw::GhostManipulationUtils;

// True when any bit of the mask is set in stateFlags, the runtime marks such as Ghost and
// GhostCopy, which are kept apart from the object's flags.
bool Has(const gw::PhysicsObject& o, uint8_t flag)
{
    return (o.stateFlags & flag) != 0;
}

// Reads the Valid bit of flags; the tests use it to see whether a ghost copy or rope was taken out
// of play when the ghost ended.
bool Valid(const gw::PhysicsObject& o)
{
    return (o.flags & gw::PhysicsObjectFlags::Valid) != 0;
}

// A set-up world with its bound and a fixed shelf at (1.7, 1.0).
class DraggingAids : public ::testing::Test
{
protected:
    // Owns the world and its physics; it is rebuilt by reset in SetUp, so a test can call TearDown
    // and SetUp to start over with a fresh world.
    std::unique_ptr<test::SimulationHarness> sim;
    gw::ActionQueue actions;
    // Carries over from one Follow to the next: the saved good place, the index of the ghost copy
    // (-1 when none) and whether the ghost is active.
    std::unique_ptr<gw::GhostManipulationState> ghost;
    int shelf = -1;

    // The shelf is added and stepped before the first Follow, so IsColliding already sees it on a
    // test's first check.
    void SetUp() override
    {
        sim.reset(new test::SimulationHarness(gw::PhysicsMode::Setup));
        sim->AddWorldBound(0);
        gw::PhysicsObject& s = sim->AddItem(ItemType::Shelf, Vec2{1.7f, 1.0f});
        s.flags |= gw::PhysicsObjectFlags::Fixed;
        shelf = s.index;
        ghost.reset(new gw::GhostManipulationState);
        Step();
    }

    gw::WorldState& World() { return sim->World(); }
    gw::PhysicsObject& Object(int i) { return World().objects.objects[i]; }
    // A step of zero time: contacts are brought up to date for bodies moved since the last one.
    // MoveTo relies on it so that IsColliding reflects the new place.
    void Step() { sim->Physics().Step(0.0f, 1, 1); }

    // Sets the position through the item's record and its object together, then steps so
    // collisions match the new place.
    void MoveTo(gw::PhysicsObject& o, Vec2 p)
    {
        gw::GameItemUtils::SetPos(sim->Record(o), o, p);
        Step();
    }
    // Probes a place and puts the object back, so a caller can test many points without moving the
    // item. Each call costs two steps.
    bool CollidesAt(gw::PhysicsObject& o, Vec2 p)
    {
        const Vec2 back = o.pos;
        MoveTo(o, p);
        const bool colliding = gw::PhysicsObjectUtils::IsColliding(o);
        MoveTo(o, back);
        return colliding;
    }
    // One frame of the ghost aid for a dragged object. With mayStay false the tests expect the
    // ghost at the saved good place rather than a halved one.
    void Follow(gw::PhysicsObject& o, bool mayStay = true)
    {
        Ghost::Update(*ghost, sim->Record(o), o, false, World(), actions, mayStay);
    }

    // A fixed medium box at (2.8, 1.0) that an item moved onto overlaps.
    const Vec2 blockAt{2.8f, 1.0f};
    // Items moved to blockAt overlap this box, which is how several tests force a collision away
    // from the shelf.
    void AddBlock()
    {
        gw::PhysicsObject& b = sim->AddItem(ItemType::MediumBox, blockAt);
        b.flags |= gw::PhysicsObjectFlags::Fixed;
        Step();
    }

    // A bucket with a rope tied to it (rope end 0 on the bucket's point).
    int rope = -1;
    // The rope is created at the bucket's attachment point 0 and tied end 0 to it. Its index is
    // kept in `rope` and the bucket's index is returned, so tests look both up again through
    // Object.
    int RopedBucket(Vec2 at)
    {
        gw::PhysicsObject& bucket = sim->AddItem(ItemType::Bucket, at);
        gw::PhysicsObject& r = sim->AddItem(ItemType::Rope, gw::AttachmentUtils::GetPosWS(bucket, 0));
        gw::AttachmentUtils::Attach(bucket, 0, r, 0, World().objects, World().handles);
        rope = r.index;
        Step();
        return bucket.index;
    }
};

TEST_F(DraggingAids, ABoxDraggedIntoTheShelfLeavesItsGhostWhereItLastFitted)
{
    gw::PhysicsObject& box = sim->AddItem(ItemType::SmallBox, Vec2{1.7f, 1.6f});
    Step();
    ASSERT_FALSE(gw::PhysicsObjectUtils::IsColliding(box));
    // A first Follow in a free place saves that place as the good state without making a ghost.
    Follow(box);
    ASSERT_TRUE(ghost->hasGoodState);
    EXPECT_FALSE(ghost->active);

    const Vec2 good{1.7f, 1.6f};
    const Vec2 inside{1.7f, 1.0f};
    // Where the box starts to touch the shelf, found far finer than the aid.
    Vec2 lo = good, hi = inside;
    // Bisection between the free and the colliding point: after 30 halvings of the 0.6 m gap, lo
    // is the last free height and hi the first colliding one.
    for (int i = 0; i < 30; ++i)
    {
        const Vec2 mid = lo + (hi - lo) / 2.0f;
        (CollidesAt(box, mid) ? hi : lo) = mid;
    }
    MoveTo(box, inside);
    ASSERT_TRUE(gw::PhysicsObjectUtils::IsColliding(box));
    // The ghost copy is expected to be appended, so its index equals the count taken here.
    const int before = World().objects.count;
    Follow(box);
    EXPECT_TRUE(ghost->active);
    EXPECT_TRUE(Has(box, gw::PhysicsObjectStateFlags::Ghost));
    EXPECT_EQ(box.pos, inside);  // the halving leaves the item where it is
    ASSERT_EQ(World().objects.count, before + 1);
    ASSERT_EQ(ghost->ghostObject, before);
    const gw::PhysicsObject& copy = Object(ghost->ghostObject);
    EXPECT_TRUE(Has(copy, gw::PhysicsObjectStateFlags::GhostCopy));
    EXPECT_EQ(copy.kind, ItemType::SmallBox);
    EXPECT_FLOAT_EQ(copy.pos.x, 1.7f);
    // The tolerance 0.6/1024 m is the 0.6 m span from good to inside after ten halvings, far
    // coarser than the 30 done above.
    EXPECT_LE(std::fabs(copy.pos.y - lo.y), 0.6f / 1024.0f);
    // The copy must not sit past the contact point, with a small float slack.
    EXPECT_GE(copy.pos.y, lo.y - 1e-5f);  // on the free side
    EXPECT_EQ(copy.pos, ghost->goodObject.pos);
    EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(copy));

    // Only the first frame in the obstacle makes a ghost.
    Follow(box);
    EXPECT_EQ(World().objects.count, before + 1);

    // Back out: the ghost goes, the mark is cleared, the new place is saved.
    MoveTo(box, Vec2{1.7f, 1.5f});
    Follow(box);
    EXPECT_FALSE(ghost->active);
    EXPECT_FALSE(Valid(Object(before)));
    EXPECT_FALSE(Has(box, gw::PhysicsObjectStateFlags::Ghost));
    EXPECT_TRUE(ghost->hasGoodState);
    EXPECT_EQ(ghost->goodObject.pos, (Vec2{1.7f, 1.5f}));
}

TEST_F(DraggingAids, NothingIsHalvedWhereTheItemMayNotStayOrHasARope)
{
    // May not stay anywhere: the ghost stands at the saved place.
    gw::PhysicsObject& box = sim->AddItem(ItemType::SmallBox, Vec2{1.7f, 1.6f});
    Step();
    // The good place is saved directly here, with no earlier Follow.
    Ghost::SaveGoodState(*ghost, sim->Record(box), box);
    MoveTo(box, Vec2{1.7f, 1.0f});
    Follow(box, false);
    ASSERT_GE(ghost->ghostObject, 0);
    EXPECT_EQ(Object(ghost->ghostObject).pos, (Vec2{1.7f, 1.6f}));
    // Leaving the ghost state clears the copy index and the saved good place, so the rope below
    // starts with its own first Follow.
    Ghost::ExitGhostState(*ghost, sim->Record(box), box, World());
    EXPECT_EQ(ghost->ghostObject, -1);
    EXPECT_FALSE(ghost->hasGoodState);

    // A rope is never halved either: its ghost stands at the saved place.
    gw::PhysicsObject& rope = sim->AddItem(ItemType::Rope, Vec2{0.6f, 1.9f});
    Step();
    Follow(rope);
    ASSERT_TRUE(ghost->hasGoodState);
    // With its centre lowered to 0.3 the rope's lower end reaches into the world bound, which is
    // what makes it collide.
    MoveTo(rope, Vec2{0.6f, 0.3f});  // its lower end in the floor
    ASSERT_TRUE(gw::PhysicsObjectUtils::IsColliding(rope));
    Follow(rope);
    ASSERT_GE(ghost->ghostObject, 0);
    EXPECT_EQ(Object(ghost->ghostObject).kind, ItemType::Rope);
    EXPECT_EQ(Object(ghost->ghostObject).pos, (Vec2{0.6f, 1.9f}));
    const int copy = ghost->ghostObject;
    Ghost::ExitGhostState(*ghost, sim->Record(rope), rope, World());
    EXPECT_FALSE(Valid(Object(copy)));
    EXPECT_FALSE(Has(rope, gw::PhysicsObjectStateFlags::Ghost));
}

TEST_F(DraggingAids, AnItemsOwnPartsNeverCollideWithIt)
{
    // Vehicles from the tray carry their controller as a body of their own,
    // with no joint between them: pushed deep into the vehicle's body, it
    // touches it, and the item still stands where it may stay.
    for (const ItemType::Enum kind : {ItemType::Helicopter, ItemType::Truck})
    {
        SCOPED_TRACE(gw::ItemInfos[kind].name);
        gw::GameItem* record = gw::WorldStateUtils::AddNewItem(World(), kind, Vec2{0.8f, 1.6f}, 0.0f, true);
        gw::PhysicsObject& vehicle = gw::WorldStateUtils::GetObject(World(), *record);
        gw::PhysicsObjectUtils::CreatePhysics(vehicle, sim->Physics(), World().handles, gw::PhysicsMode::Setup);
        // The tray vehicles are expected to bring at least two bodies. The last one is taken as
        // the controller, as the comment above describes.
        ASSERT_GE(vehicle.bodyCount, 2);
        b2Body* controller = vehicle.bodies[vehicle.bodyCount - 1];
        // The controller is put on the main body's centre, so the two bodies overlap as deeply as
        // possible.
        controller->SetTransform(vehicle.bodies[0]->GetWorldCenter(), 0.0f);
        Step();
        bool touching = false;
        // The controller's contact list is scanned for a touching contact whose other body is the
        // vehicle's main body.
        for (const b2ContactEdge* e = controller->GetContactList(); e; e = e->next)
            touching = touching || (e->contact->IsTouching() && e->other == vehicle.bodies[0]);
        ASSERT_TRUE(touching) << "the controller does not reach into the vehicle";
        // The overlap between the item's own bodies does not count as a collision, so the ghost
        // aid below stays inactive.
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(vehicle));
        Follow(vehicle);
        EXPECT_FALSE(ghost->active);

        // Another item's parts there do count.
        MoveTo(vehicle, Vec2{1.7f, 1.0f});
        EXPECT_TRUE(gw::PhysicsObjectUtils::IsColliding(vehicle));
        // Each pass leaves no ghost and no live vehicle behind, so the next kind starts from the
        // same world.
        Ghost::ExitGhostState(*ghost, sim->Record(vehicle), vehicle, World());
        gw::WorldStateUtils::InvalidateItem(sim->Record(vehicle), World());
    }
}

TEST_F(DraggingAids, ARopedItemGetsARopeCopyThatGoesWithTheGhost)
{
    AddBlock();
    const int bucket = RopedBucket(Vec2{0.6f, 1.9f});
    Follow(Object(bucket));
    ASSERT_TRUE(ghost->hasGoodState);
    MoveTo(Object(bucket), blockAt);
    ASSERT_TRUE(gw::PhysicsObjectUtils::IsColliding(Object(bucket)));
    const int before = World().objects.count;
    Follow(Object(bucket));
    ASSERT_TRUE(ghost->active);
    // The rope tied to the bucket is recorded in the ghost state and marked as a ghost with it.
    EXPECT_EQ(ghost->ropeCount, 1);
    EXPECT_EQ(ghost->ropes[0], rope);
    EXPECT_TRUE(Has(Object(rope), gw::PhysicsObjectStateFlags::Ghost));
    // No halving with a rope: the ghost stands at the saved place.
    ASSERT_EQ(World().objects.count, before + 2);
    const gw::PhysicsObject& copy = Object(ghost->ghostObject);
    EXPECT_EQ(copy.pos, (Vec2{0.6f, 1.9f}));
    const gw::PhysicsObject& ropeCopy = Object(before + 1);
    EXPECT_EQ(ropeCopy.kind, ItemType::Rope);
    // The copy's point 0 is tied to the rope copy, and the rope copy sits on that point, as the
    // original rope does on the bucket.
    EXPECT_EQ(copy.attachments[0].state, gw::AttachmentState::Attached);
    EXPECT_EQ(copy.attachments[0].partnerObject, before + 1);
    const Vec2 end = gw::AttachmentUtils::GetPosWS(copy, 0);
    EXPECT_NEAR(ropeCopy.pos.x, end.x, 1e-4f);
    EXPECT_NEAR(ropeCopy.pos.y, end.y, 1e-4f);

    // Out again, rope still tied: ghost and rope copy go, no sound.
    MoveTo(Object(bucket), Vec2{0.6f, 1.8f});
    // The queue is emptied first, so the count afterwards shows what leaving the ghost queued.
    actions.count = 0;
    Follow(Object(bucket));
    EXPECT_FALSE(ghost->active);
    EXPECT_FALSE(Valid(Object(before)));
    EXPECT_FALSE(Valid(Object(before + 1)));
    EXPECT_TRUE(Valid(Object(rope)));
    EXPECT_FALSE(Has(Object(rope), gw::PhysicsObjectStateFlags::Ghost));
    EXPECT_EQ(actions.count, 0);
}

TEST_F(DraggingAids, ARopeThatCameLooseGoesAndItsCopyStaysWithTheSounds)
{
    AddBlock();
    const int bucket = RopedBucket(Vec2{0.6f, 1.9f});
    Follow(Object(bucket));
    MoveTo(Object(bucket), blockAt);
    const int before = World().objects.count;
    Follow(Object(bucket));
    ASSERT_EQ(World().objects.count, before + 2);
    // Untying while the ghost is active makes the bucket's state differ from the saved good place,
    // which holds the rope tied.
    gw::AttachmentUtils::Detach(Object(bucket), 0, World().objects, World().handles);
    MoveTo(Object(bucket), Vec2{0.6f, 1.8f});
    actions.count = 0;
    Follow(Object(bucket));
    // The untie sound of the change from the good place.
    ASSERT_GE(actions.count, 1);
    EXPECT_EQ(actions.actions[0].type, gw::ActionType::PlaySound);
    EXPECT_EQ(actions.actions[0].p0.i, 65);
    // Once the rope has come loose, the original rope and the ghost copy go, while the rope copy
    // stays with its end free.
    EXPECT_FALSE(Valid(Object(rope)));
    EXPECT_FALSE(Valid(Object(before)));
    EXPECT_TRUE(Valid(Object(before + 1)));
    EXPECT_EQ(Object(before + 1).attachments[0].state, gw::AttachmentState::Free);
}

TEST_F(DraggingAids, GhostCopiesAreMadeOnlyWithRoomForAllOfThem)
{
    // `room` is the number of free object slots left before the drag; a ghost copy plus its rope
    // copy need two.
    for (int room : {2, 1})
    {
        SCOPED_TRACE(room);
        // TearDown and SetUp rebuild sim and ghost, so each pass starts from a new world.
        TearDown();
        SetUp();
        AddBlock();
        const int bucket = RopedBucket(Vec2{0.6f, 1.9f});
        // Tennis balls fill the collection until exactly `room` slots remain.
        while (World().objects.count < gw::PhysicsObjectCollection::Capacity - room)
            gw::WorldStateUtils::AddNewItem(World(), ItemType::TennisBall, Vec2{0.2f, 0.2f}, 0.0f, false);
        Follow(Object(bucket));
        MoveTo(Object(bucket), blockAt);
        Follow(Object(bucket));
        EXPECT_TRUE(ghost->active);
        EXPECT_TRUE(Has(Object(bucket), gw::PhysicsObjectStateFlags::Ghost));
        // With only one slot free, no copy is made at all, not even the ghost without its rope.
        // The bucket is still marked as a ghost and the count stays at Capacity - 1.
        EXPECT_EQ(ghost->ghostObject >= 0, room == 2);
        EXPECT_EQ(World().objects.count, room == 2 ? gw::PhysicsObjectCollection::Capacity
                                                  : gw::PhysicsObjectCollection::Capacity - 1);
        // Put back: without a copy the item goes to the good place.
        Ghost::RevertGhostState(*ghost, sim->Record(Object(bucket)), Object(bucket), World(), actions);
        EXPECT_EQ(Object(bucket).pos, (Vec2{0.6f, 1.9f}));
        EXPECT_FALSE(Has(Object(bucket), gw::PhysicsObjectStateFlags::Ghost));
        EXPECT_EQ(Object(bucket).attachments[0].state, gw::AttachmentState::Attached);
    }
}

TEST_F(DraggingAids, FlyBackTakesTwoNinthsOfASecondPerMetre)
{
    gw::GhostAnimationState fly;
    gw::GhostAnimationUtils::Start(fly, Vec2{1.0f, 1.0f}, Vec2{1.0f, 2.0f}, gw::Handle(7));
    EXPECT_EQ(fly.state, gw::GhostAnimationState::Running);
    // One metre takes 0.2222 s, that is 2/9 s.
    EXPECT_NEAR(fly.duration, 0.2222f, 1e-4f);
    EXPECT_EQ(fly.direction, (Vec2{0.0f, 1.0f}));
    gw::GhostAnimationUtils::Update(0.1f, fly);
    const float u = 0.1f / fly.duration;
    // Expected height: u is mapped onto the second half of CubicInterp's input range and the
    // result stretched from -1 to 1. At u = 1 this gives -1 + 2 = 1, the full metre.
    EXPECT_NEAR(fly.position.y, 1.0f + (-1.0f + 2.0f * gw::CubicInterp(0.0f, 1.0f, (u + 1.0f) / 2.0f)), 1e-5f);
    EXPECT_GT(fly.position.y - 1.0f, u);  // faster than even pace at first
    // 0.1 + 0.12 = 0.22 s is still short of 0.2222, so it keeps running; another 0.0023 s passes
    // the end and snaps to the target.
    gw::GhostAnimationUtils::Update(0.12f, fly);
    EXPECT_EQ(fly.state, gw::GhostAnimationState::Running);
    gw::GhostAnimationUtils::Update(0.0023f, fly);
    EXPECT_EQ(fly.state, gw::GhostAnimationState::Finished);
    EXPECT_EQ(fly.position, (Vec2{1.0f, 2.0f}));
    // A finished fly-back holds its end position through further updates.
    gw::GhostAnimationUtils::Update(1.0f, fly);
    EXPECT_EQ(fly.position, (Vec2{1.0f, 2.0f}));

    // 0.0001 m finishes at once while 0.0002 m runs, so the cut-off for running lies between those
    // two distances.
    gw::GhostAnimationUtils::Start(fly, Vec2{0.0f, 0.0f}, Vec2{0.0001f, 0.0f}, gw::Handle(7));
    EXPECT_EQ(fly.state, gw::GhostAnimationState::Finished);
    EXPECT_EQ(fly.position, (Vec2{0.0001f, 0.0f}));
    gw::GhostAnimationUtils::Start(fly, Vec2{0.0f, 0.0f}, Vec2{0.0002f, 0.0f}, gw::Handle(7));
    EXPECT_EQ(fly.state, gw::GhostAnimationState::Running);
}

TEST_F(DraggingAids, AFlipIntoAnObstacleTurnsBackOnce)
{
    struct Case
    {
        const char* name;
        ItemType::Enum kind;
        Vec2 at;
        int mirrors;
        float finalScale;
    } cases[] = {{"free flipper", ItemType::Pinball, Vec2{0.6f, 1.5f}, 1, -1.0f},
                 {"flipper in a box", ItemType::Pinball, Vec2{2.8f, 1.0f}, 2, 1.0f},
                 {"elbow pipe in a box", ItemType::Pipe90, Vec2{2.8f, 1.0f}, 2, 1.0f},
                 {"free scissors", ItemType::Scissors, Vec2{0.6f, 1.5f}, 1, 1.0f}};
    AddBlock();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gw::PhysicsObject& item = sim->AddItem(c.kind, c.at);
        Step();
        gw::FlippingAnimationState flip;
        gw::FlippingAnimationUtils::Start(flip, item.scale.x, item.itemHandle);
        // Starting from a positive x scale, the flip heads towards -1.
        EXPECT_EQ(flip.sign, -1.0f);
        int mirrors = 0;
        float lastSign = item.scale.x;
        float lowest = 1.0f;
        // At most 120 frames, two seconds at 1/60 s each.
        for (int frame = 0; frame < 120 && flip.state == gw::FlippingAnimationState::Running; ++frame)
        {
            gw::FlippingAnimationUtils::Update(1.0f / 60.0f, flip, World().handles, World().objects, actions);
            Step();
            lowest = std::min(lowest, flip.xScale);
            // A mirror is counted each time the item's x scale changes sign. In the box the flip
            // mirrors and then mirrors back, ending at 1.
            if (item.scale.x != lastSign)
            {
                ++mirrors;
                lastSign = item.scale.x;
            }
        }
        EXPECT_EQ(flip.state, gw::FlippingAnimationState::Finished);
        EXPECT_FALSE(flip.retried);
        EXPECT_FLOAT_EQ(flip.xScale, c.finalScale);
        // The scissors' x scale never drops below zero, so they are not held to the mirror count.
        if (c.kind == ItemType::Scissors)
            EXPECT_GE(lowest, 0.0f);
        else
        {
            EXPECT_EQ(mirrors, c.mirrors);
            EXPECT_LT(lowest, 0.0f);
            EXPECT_EQ(item.scale.x, c.finalScale);
        }
        EXPECT_FALSE(Has(item, gw::PhysicsObjectStateFlags::Ghost));
        // Each case's item is removed and stepped away before the next, so it cannot overlap the
        // next case's item.
        gw::WorldStateUtils::InvalidateItem(sim->Record(item), World());
        gw::WorldStateUtils::RemoveInvalidItems(World());
        Step();
    }
}

TEST_F(DraggingAids, ARemovalDuringThePopWaitsForIt)
{
    gw::ManipulationAnimationState pop;
    const gw::Handle h(42);
    gw::ManipulationAnimationUtils::StartAdding(pop, h);
    EXPECT_EQ(pop.itemScale, 0.0f);
    // Per the comment, 0.18 s is t 0.6 of the add, so the whole add lasts 0.3 s.
    gw::ManipulationAnimationUtils::Update(0.18f, pop, actions);  // t 0.6: the curve's peak
    EXPECT_NEAR(pop.itemScale, 1.15f, 1e-4f);
    // A removal asked for while the add runs becomes AddingThenRemoving and does not cut the add
    // short.
    gw::ManipulationAnimationUtils::StartRemoving(pop, h);
    EXPECT_EQ(pop.kind, gw::ManipulationAnimationState::AddingThenRemoving);
    float t = 0.18f;
    const float dt = 0.01f;
    float removalStart = -1.0f;
    // Stops at the first queued action; the 2 s cap ends the loop if none comes.
    while (actions.count == 0 && t < 2.0f)
    {
        gw::ManipulationAnimationUtils::Update(dt, pop, actions);
        t += dt;
        if (removalStart < 0.0f && pop.kind == gw::ManipulationAnimationState::Removing)
            removalStart = t;
    }
    // The removal starts about when the 0.3 s add ends, and finishing it takes a further 0.15 s.
    EXPECT_NEAR(removalStart, 0.3f, dt + 1e-4f);
    ASSERT_EQ(actions.count, 1);
    EXPECT_EQ(actions.actions[0].type, gw::ActionType::RemovalFinished);
    EXPECT_EQ(actions.actions[0].item, h);
    EXPECT_NEAR(t - removalStart, 0.15f, dt + 1e-4f);
    EXPECT_EQ(pop.kind, gw::ManipulationAnimationState::None);
    // When the removal finishes, the kind is reset to None and the scale back to 1.
    EXPECT_EQ(pop.itemScale, 1.0f);

    // Selection rings.
    gw::ManipulationAnimationUtils::StartSelection(pop, h);
    // The ring grows from 0.6: 0.05 s reaches 0.8, and 0.11 s in all clamps it at 1.0 and ends the
    // animation.
    EXPECT_EQ(pop.ringScale, 0.6f);
    gw::ManipulationAnimationUtils::Update(0.05f, pop, actions);
    EXPECT_NEAR(pop.ringScale, 0.8f, 1e-4f);
    gw::ManipulationAnimationUtils::Update(0.06f, pop, actions);
    EXPECT_EQ(pop.ringScale, 1.0f);
    EXPECT_EQ(pop.kind, gw::ManipulationAnimationState::None);
    gw::ManipulationAnimationUtils::StartDeselection(pop, h);
    // Deselection shrinks the ring: after 0.035 s it is at 0.8, and it has ended by 0.075 s.
    gw::ManipulationAnimationUtils::Update(0.035f, pop, actions);
    EXPECT_NEAR(pop.ringScale, 0.8f, 1e-3f);
    gw::ManipulationAnimationUtils::Update(0.04f, pop, actions);
    EXPECT_EQ(pop.kind, gw::ManipulationAnimationState::None);
}

} // namespace
