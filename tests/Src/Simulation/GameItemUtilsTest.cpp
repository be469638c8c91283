/*
 * Tests GameItemUtils against a WorldFixture that builds items with their physics objects and
 * Box2D bodies. The tests cover moving and turning items, flipping, breaking, snapping attachment
 * points while dragging, dropping below the floor, copying set-up data and removing linked pairs.
 * Calls that can produce sounds write PlaySound actions into the fixture's queue, which the tests
 * read without processing it. Several tests also count joints and bodies in the physics world to
 * check that attachments really were made or dropped.
 */
#include "WorldTestSupport.h"

#include <GameScreen/AudioId.h>
#include <Simulation/Items/Book.h>
#include <Simulation/GameItemUtils.h>
#include <Simulation/Items/RadioController.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Items/Slingshot.h>
#include <Simulation/Items/Truck.h>
#include <Simulation/Items/ZipLine.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace gw;
using worldtest::V;
using worldtest::WorldFixture;

namespace
{

class GameItemUtilsTest : public WorldFixture
{
protected:
    void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-5f)
    {
        EXPECT_NEAR(a.x, b.x, eps);
        EXPECT_NEAR(a.y, b.y, eps);
    }

    // The sound identifiers queued, in order.
    std::vector<int> Sounds() const
    {
        std::vector<int> ids;
        // Only PlaySound entries count, and their p0.i holds the sound identifier; the queue is
        // read in place and left as it is.
        for (int i = 0; i < actions.count; ++i)
            if (actions.actions[i].type == ActionType::PlaySound)
                ids.push_back(actions.actions[i].p0.i);
        return ids;
    }

    // Filled by the calls under test; a test resets count itself when it needs a fresh start.
    ActionQueue actions;
};

TEST_F(GameItemUtilsTest, SetPosMovesEveryBodyAndKeepsTheirAngles)
{
    PhysicsObject& bound = AddWorldBound(1);
    ASSERT_GE(bound.bodyCount, 5);
    // One body gets its own angle first, so the test can tell whether SetPos keeps per-body angles
    // or overwrites them.
    bound.bodies[2]->SetTransform(bound.bodies[2]->GetPosition(), 0.25f);
    std::vector<b2Vec2> before;
    for (int b = 0; b < bound.bodyCount; ++b)
        before.push_back(bound.bodies[b]->GetPosition());

    // Each body moves by (0.5, −0.25) relative to where it was, while body 0 keeps angle 0 and
    // body 2 keeps 0.25.
    GameItemUtils::SetPos(Record(bound), bound, Vec2{0.5f, -0.25f});

    EXPECT_EQ(bound.pos, (Vec2{0.5f, -0.25f}));
    for (int b = 0; b < bound.bodyCount; ++b)
        ExpectNear(V(bound.bodies[b]->GetPosition()), Vec2{before[b].x + 0.5f, before[b].y - 0.25f});
    EXPECT_FLOAT_EQ(bound.bodies[2]->GetAngle(), 0.25f);
    EXPECT_FLOAT_EQ(bound.bodies[0]->GetAngle(), 0.0f);
}

TEST_F(GameItemUtilsTest, UpdateAngleTurnsBodiesAboutTheObjectPosition)
{
    PhysicsObject& bound = AddWorldBound(0);
    GameItemUtils::SetPos(Record(bound), bound, Vec2{1.0f, 1.0f});
    const b2Vec2 floor = bound.bodies[0]->GetPosition();  // (2.705, 0.5)

    // 1.5707964 is the float nearest π/2; body 0 both orbits the object position and takes that
    // angle.
    GameItemUtils::UpdateAngle(Record(bound), bound, 1.5707964f, world->handles, world->objects);

    EXPECT_FLOAT_EQ(bound.angle, 1.5707964f);
    // A quarter turn about (1, 1): (1 + 1.705, 1 - 0.5) goes to (1 + 0.5, 1 + 1.705).
    ExpectNear(V(bound.bodies[0]->GetPosition()), Vec2{1.0f - (floor.y - 1.0f), 1.0f + (floor.x - 1.0f)});
    EXPECT_FLOAT_EQ(bound.bodies[0]->GetAngle(), 1.5707964f);

    // Turning again adds only the difference.
    GameItemUtils::UpdateAngle(Record(bound), bound, 1.5707964f, world->handles, world->objects);
    EXPECT_FLOAT_EQ(bound.bodies[0]->GetAngle(), 1.5707964f);
}

TEST_F(GameItemUtilsTest, FlipDropsAttachmentsRebuildsMirroredAndQueuesTheirSounds)
{
    PhysicsObject& a = AddItem(ItemType::MediumBox, Vec2{1.0f, 1.0f});
    PhysicsObject& b = AddItem(ItemType::MediumBox, Vec2{1.5f, 1.0f});
    // Point 0 on each box is a tie joined by Attach, which makes the one joint; point 1 is a pipe
    // end that Snap only marks, without a joint.
    SetPoint(a, 0, 0.1f, 0.0f, AttachmentType::Tie, AttachmentType::RopeEnd, true);
    SetPoint(b, 0, -0.1f, 0.0f, AttachmentType::RopeEnd, AttachmentType::Tie, true);
    SetPoint(a, 1, 0.2f, 0.0f, AttachmentType::PipeEnd, AttachmentType::PipeEnd, false);
    SetPoint(b, 1, -0.2f, 0.0f, AttachmentType::PipeEnd, AttachmentType::PipeEnd, false);
    AttachmentUtils::Attach(a, 0, b, 0, world->objects, world->handles);
    AttachmentUtils::Snap(a, 1, b, 1);
    ASSERT_EQ(physics.GetJointCount(), 1);
    // Fixture count before the flip, so the rebuilt mirrored body can be compared with it.
    const int fixtures = [&] {
        int n = 0;
        for (b2Fixture* f = a.bodies[0]->GetFixtureList(); f; f = f->GetNext())
            ++n;
        return n;
    }();

    // Flipping a frees every point on both boxes, deletes the joint, and replaces a's body with a
    // mirrored one.
    GameItemUtils::Flip(Record(a), a, world->handles, world->objects, actions);

    EXPECT_EQ(a.scale.x, -1.0f);
    for (const PhysicsObject* o : {&a, &b})
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(o->attachments[i].state, AttachmentState::Free);
    EXPECT_EQ(physics.GetJointCount(), 0);
    ASSERT_EQ(a.bodyCount, 1);
    EXPECT_EQ(GetPhysicsObject(a.bodies[0]), &a);
    EXPECT_EQ(a.bodies[0]->GetType(), b2_dynamicBody) << "rebuilt in set-up mode";
    int rebuilt = 0;
    for (b2Fixture* f = a.bodies[0]->GetFixtureList(); f; f = f->GetNext())
        ++rebuilt;
    EXPECT_EQ(rebuilt, fixtures);
    // One body per box: the old body of a is gone, not kept beside the new one.
    EXPECT_EQ(physics.GetBodyCount(), 2);
    // One sound per freed link, in point order: an untie for the tied point, then an unsnap for
    // the snapped pipe.
    EXPECT_EQ(Sounds(), (std::vector<int>{AudioId::RopeUntie1, AudioId::PipeUnsnap}));

    // Flipping back restores the sign and, with nothing tied, is silent.
    actions.count = 0;
    GameItemUtils::Flip(Record(a), a, world->handles, world->objects, actions);
    EXPECT_EQ(a.scale.x, 1.0f);
    EXPECT_EQ(actions.count, 0);
}

TEST_F(GameItemUtilsTest, BreakSetsTheBrokenBitOnce)
{
    PhysicsObject& box = AddItem(ItemType::SmallBox, Vec2{1.0f, 1.0f});
    GameItemUtils::Break(Record(box), box, Vec2{0.0f, 4.0f}, actions);
    EXPECT_TRUE(box.stateFlags & PhysicsObjectStateFlags::Broken);
    // A full byte copy of the object, so the second Break is shown to change nothing at all, not
    // even a flag or position.
    const PhysicsObject once = box;
    GameItemUtils::Break(Record(box), box, Vec2{0.0f, 4.0f}, actions);
    EXPECT_EQ(std::memcmp(&once, &box, sizeof(PhysicsObject)), 0);
    EXPECT_EQ(actions.count, 0);

    // A broken piggy bank does not break again (its own breaking is not run).
    GameItem& piggy = AddRecord(ItemType::Piggy);
    // The Broken bit set by hand must be enough to stop a piggy bank from breaking again.
    Object(piggy).stateFlags |= PhysicsObjectStateFlags::Broken;
    GameItemUtils::Break(piggy, Object(piggy), Vec2{0.0f, 9.0f}, actions);
    EXPECT_EQ(actions.count, 0);
}

// Geometry of the snap tests: the dragged box A carries a point 0.3 m to its
// right; the partner box B carries one at its left edge, placed 0.05 m from
// where A's point lands when A is dragged to D. B's fixture therefore lies
// well away from D, and whether it is searched depends on the radius.
class SnapTest : public GameItemUtilsTest
{
protected:
    void Build(int type, bool automatic)
    {
        // A's point sits 0.3 m right of its centre and faces +x.
        a = &AddItem(ItemType::SmallBox, Vec2{0.5f, 2.0f});
        SetPoint(*a, 0, 0.3f, 0.0f, type, type == AttachmentType::PipeEnd ? type : AttachmentType::RopeEnd,
                 automatic, Vec2{1.0f, 0.0f});
        const float hb = b_half = PhysicsObjectTemplates[ItemType::SmallBox].size;
        // B's centre lies hb right of x = D.x + 0.35, and its point lies hb to the left, facing
        // −x. With A at D, A's point lands at D.x + 0.3, 0.05 m short of B's point.
        b = &AddItem(ItemType::SmallBox, Vec2{d.x + 0.35f + hb, d.y});
        SetPoint(*b, 0, -hb, 0.0f, type == AttachmentType::PipeEnd ? type : AttachmentType::RopeEnd, type,
                 automatic, Vec2{-1.0f, 0.0f});
        // The query box reaches B when D.x + radius passes the left edge of
        // B's broad-phase box (its tight box widened by the tree's margin).
        reach = b->bodies[0]->GetFixtureList()->GetAABB(0).lowerBound.x - b2_aabbExtension - d.x;
        // Body 0 is the one dragged, straight to D with no turn, unless a test changes the touch.
        touch.bodyIndex = 0;
        touch.targetPosition = d;
        touch.angle = 0.0f;
    }

    void Drag(bool snapPipes)
    {
        // Each drag is one UpdatePos call: A goes to the target, then a partner point within reach
        // may snap A into place.
        GameItemUtils::UpdatePos(Record(*a), *a, touch, snapPipes, world->handles, world->objects, actions);
    }

    Vec2 d{1.5f, 2.0f};
    PhysicsObject* a = nullptr;
    PhysicsObject* b = nullptr;
    float b_half = 0.0f;
    float reach = 0.0f;
    TouchState touch;
};

TEST_F(SnapTest, AnAutomaticPointSnapsWithinOnePointOneTimesTheSize)
{
    Build(AttachmentType::Tie, true);
    ASSERT_GT(reach, 0.1f);

    // The search reaches 1.1 × size, here 0.002 m short of B's broad-phase box, so no snap
    // happens.
    a->size = (reach - 0.002f) / 1.1f;
    Drag(false);
    EXPECT_EQ(a->attachments[0].state, AttachmentState::Free);
    ExpectNear(a->pos, d);
    ExpectNear(V(a->bodies[0]->GetPosition()), d);

    // Now 1.1 × size passes that edge by 0.002 m; A snaps, moves until both points meet, and its
    // body follows its new position.
    a->size = (reach + 0.002f) / 1.1f;
    Drag(false);
    ASSERT_EQ(a->attachments[0].state, AttachmentState::Snapped);
    EXPECT_EQ(a->attachments[0].partnerObject, b->index);
    EXPECT_EQ(b->attachments[0].state, AttachmentState::Snapped);
    ExpectNear(AttachmentUtils::GetPosWS(*a, 0), AttachmentUtils::GetPosWS(*b, 0));
    ExpectNear(V(a->bodies[0]->GetPosition()), a->pos);

    // Dragged away, the snap is released.
    touch.targetPosition = Vec2{0.5f, 2.0f};
    Drag(false);
    EXPECT_EQ(a->attachments[0].state, AttachmentState::Free);
    EXPECT_EQ(b->attachments[0].state, AttachmentState::Free);
    ExpectNear(a->pos, Vec2{0.5f, 2.0f});
}

TEST_F(SnapTest, APipeEndSnapsOnlyWithTheSnapPipesFlag)
{
    Build(AttachmentType::PipeEnd, false);
    // A radius of reach + 0.05 m leaves no doubt that B is within reach; only the flag decides.
    a->size = (reach + 0.05f) / 1.1f;

    Drag(false);
    EXPECT_EQ(a->attachments[0].state, AttachmentState::Free);
    EXPECT_EQ(b->attachments[0].state, AttachmentState::Free);
    ExpectNear(a->pos, d);

    Drag(true);
    ASSERT_EQ(a->attachments[0].state, AttachmentState::Snapped);
    ExpectNear(AttachmentUtils::GetPosWS(*a, 0), AttachmentUtils::GetPosWS(*b, 0));
    // The two pipe ends already face each other (+x and −x), so the snap needs no turn.
    EXPECT_NEAR(a->angle, 0.0f, 1e-5f);
}

TEST_F(SnapTest, DraggingTakesTheTouchAngleAndFollowsTheSelectedBody)
{
    Build(AttachmentType::Tie, true);
    touch.angle = 0.4f;
    touch.targetPosition = Vec2{2.5f, 0.7f};
    // No partner is near (2.5, 0.7), so A lands exactly on the target with the touch angle.
    Drag(false);
    ExpectNear(a->pos, Vec2{2.5f, 0.7f});
    EXPECT_FLOAT_EQ(a->angle, 0.4f);
    EXPECT_FLOAT_EQ(a->bodies[0]->GetAngle(), 0.4f);
}

TEST_F(GameItemUtilsTest, DroppedBelowTheFloorLineEndsOnItAndTiesNearbyPoints)
{
    PhysicsObject& a = AddItem(ItemType::SmallBox, Vec2{1.0f, -0.3f});
    PhysicsObject& b = AddItem(ItemType::SmallBox, Vec2{1.3f, 0.1f});
    SetPoint(a, 0, 0.2f, 0.1f, AttachmentType::Tie, AttachmentType::RopeEnd, true);
    // B's point lies 0.02 m from where A's point is once A stands at y = 0.
    SetPoint(b, 0, -0.1f + 0.02f, 0.0f, AttachmentType::RopeEnd, AttachmentType::Tie, true);

    // A is lifted from y = −0.3 to 0. Its point is then at (1.2, 0.1) and B's at (1.3 − 0.08, 0.1)
    // = (1.22, 0.1), 0.02 m apart, close enough to tie.
    GameItemUtils::ManipulationEnded(Record(a), a, *world);

    EXPECT_EQ(a.pos.y, 0.0f);
    EXPECT_FLOAT_EQ(a.pos.x, 1.0f);
    ExpectNear(V(a.bodies[0]->GetPosition()), Vec2{1.0f, 0.0f});
    // Ending the drag makes a real joint (Attached), not just a snap.
    ASSERT_EQ(a.attachments[0].state, AttachmentState::Attached);
    EXPECT_EQ(a.attachments[0].partnerObject, b.index);
    EXPECT_NE(a.attachments[0].joint, nullptr);
    EXPECT_EQ(physics.GetJointCount(), 1);

    // An item above the floor line keeps its height.
    PhysicsObject& c = AddItem(ItemType::SmallBox, Vec2{2.5f, 0.4f});
    GameItemUtils::ManipulationEnded(Record(c), c, *world);
    EXPECT_FLOAT_EQ(c.pos.y, 0.4f);

    // Grabbing A again unties it from a partner that is not a rope.
    GameItemUtils::ManipulationStarted(Record(a), a, 0, world->handles, world->objects);
    EXPECT_EQ(a.attachments[0].state, AttachmentState::Free);
    EXPECT_EQ(b.attachments[0].state, AttachmentState::Free);
    EXPECT_EQ(physics.GetJointCount(), 0);
}

TEST_F(GameItemUtilsTest, SelectedPosAndMagneticCenter)
{
    PhysicsObject& ball = AddItem(ItemType::Pinball, Vec2{1.0f, 0.5f});
    // With selection point 0 the selected position is the object's position.
    EXPECT_EQ(GameItemUtils::GetSelectedPos(ball, 0), (Vec2{1.0f, 0.5f}));
    ExpectNear(GameItemUtils::GetMagneticCenter(ball), Vec2{1.0f, 0.5f});
    // A body moved by the physics: the centre follows the body, not the object.
    ball.bodies[0]->SetTransform(b2Vec2(1.2f, 0.5f), 0.0f);
    ExpectNear(GameItemUtils::GetMagneticCenter(ball), Vec2{1.2f, 0.5f});
}

TEST_F(GameItemUtilsTest, CopySetUpDataCopiesOnlyTheFieldsThePlayerSetsUp)
{
    Rope& rope1 = static_cast<Rope&>(AddRecord(ItemType::Rope));
    rope1.endOffset = Vec2{0.3f, -0.9f};
    Rope& rope2 = static_cast<Rope&>(AddRecord(ItemType::Rope));
    // Inserting records can move other records in the store, so the first rope is looked up again
    // by its handle, not used through the old reference.
    Rope& rope1Again = static_cast<Rope&>(*static_cast<GameItem*>(world->handles.Get(rope1.handle)));
    GameItemUtils::CopySetUpData(rope2, rope1Again);
    EXPECT_EQ(rope2.endOffset, (Vec2{0.3f, -0.9f}));

    Slingshot& s1 = static_cast<Slingshot&>(AddRecord(ItemType::Slingshot));
    s1.pouch = Vec2{-0.2f, 0.1f};
    s1.fired = true;
    Slingshot& s2 = static_cast<Slingshot&>(AddRecord(ItemType::Slingshot));
    Slingshot& s1Again = static_cast<Slingshot&>(*static_cast<GameItem*>(world->handles.Get(s1.handle)));
    GameItemUtils::CopySetUpData(s2, s1Again);
    EXPECT_EQ(s2.pouch, (Vec2{-0.2f, 0.1f}));
    // fired stays false in the copy: only the pouch is set-up data.
    EXPECT_FALSE(s2.fired);

    ZipLine z1, z2;
    // Records built on the stack get a handle of their kind before the copy.
    z1.handle = z2.handle = Handle(1, 1, ItemType::ZipLine);
    z1.endOffset = Vec2{2.0f, -0.5f};
    z1.wireClip = 7;
    GameItemUtils::CopySetUpData(z2, z1);
    EXPECT_EQ(z2.endOffset, (Vec2{2.0f, -0.5f}));
    // wireClip keeps its default of −1; only the end offset is copied.
    EXPECT_EQ(z2.wireClip, -1);

    RadioController r1, r2;
    r1.handle = r2.handle = Handle(2, 1, ItemType::RadioController);
    r1.target = Handle(3, 1, ItemType::Truck);
    r1.active = true;
    GameItemUtils::CopySetUpData(r2, r1);
    EXPECT_EQ(r2.target, r1.target);
    // The target handle is copied, while active stays false.
    EXPECT_FALSE(r2.active);

    Book b1, b2;
    b1.handle = b2.handle = Handle(4, 1, ItemType::Book);
    b1.variant = 3;
    GameItemUtils::CopySetUpData(b2, b1);
    EXPECT_EQ(b2.variant, 3);

    // A kind without set-up data: nothing changes, not even the head.
    Truck t1, t2;
    t1.handle = Handle(5, 1, ItemType::Truck);
    t2.handle = Handle(6, 1, ItemType::Truck);
    t1.needsController = true;
    GameItemUtils::CopySetUpData(t2, t1);
    // For a truck nothing is copied, so both needsController and the head stay as they were.
    EXPECT_FALSE(t2.needsController);
    EXPECT_EQ(t2.handle, Handle(6, 1, ItemType::Truck));
}

TEST_F(GameItemUtilsTest, RemovingOneOfALinkedPairRemovesTheOther)
{
    GameItem& truckRecord = AddRecord(ItemType::Truck, Vec2{1.0f, 0.5f});
    const Handle truck = truckRecord.handle;
    GameItem& controllerRecord = AddRecord(ItemType::RadioController, Vec2{3.41f, 0.5f});
    const Handle controller = controllerRecord.handle;
    auto get = [&](Handle h) { return static_cast<GameItem*>(world->handles.Get(h)); };
    static_cast<Truck&>(*get(truck)).controller = controller;
    static_cast<RadioController&>(*get(controller)).target = truck;
    // Removal here only clears the Valid flag; the records stay in the store until
    // RemoveInvalidItems runs.
    auto valid = [&](Handle h) { return (Object(*get(h)).flags & PhysicsObjectFlags::Valid) != 0; };

    // Removing the truck takes its controller; nothing goes back to the tray.
    Toolbox& tray = world->toolbox;
    // The result is the handle of the partner that was removed.
    EXPECT_EQ(GameItemUtils::RemoveRelatedItems(*get(truck), *world, tray), controller);
    EXPECT_FALSE(valid(controller));
    EXPECT_TRUE(valid(truck));
    EXPECT_EQ(tray.slotCount, 0);

    // Removing a controller takes its truck, and a truck goes back to the tray.
    GameItem& second = AddRecord(ItemType::RadioController, Vec2{3.41f, 0.5f});
    static_cast<RadioController&>(second).target = truck;
    // This time the truck's kind goes back into the tray as a slot of amount 1.
    EXPECT_EQ(GameItemUtils::RemoveRelatedItems(second, *world, tray), truck);
    EXPECT_FALSE(valid(truck));
    ASSERT_EQ(tray.slotCount, 1);
    EXPECT_EQ(tray.slots[0].type, ItemType::Truck);
    EXPECT_EQ(tray.slots[0].amount, 1);

    // Once the truck is gone its handle is stale: nothing more happens.
    WorldStateUtils::RemoveInvalidItems(*world);
    GameItem& third = AddRecord(ItemType::RadioController);
    static_cast<RadioController&>(third).target = truck;
    // A stale or empty target yields a zero handle, and the tray amount stays at 1.
    EXPECT_EQ(GameItemUtils::RemoveRelatedItems(third, *world, tray).value, 0u);
    EXPECT_EQ(tray.slots[0].amount, 1);
    static_cast<RadioController&>(third).target = Handle();
    EXPECT_EQ(GameItemUtils::RemoveRelatedItems(third, *world, tray).value, 0u);
    // Kinds without partners do nothing.
    EXPECT_EQ(GameItemUtils::RemoveRelatedItems(AddRecord(ItemType::Shelf), *world, tray).value, 0u);
    // After the mix of removals the world must still pass the fixture's consistency checks.
    ExpectConsistent();
}

TEST_F(GameItemUtilsTest, APiggyBankWithoutBodiesOnlyTakesTheBrokenBit)
{
    GameItem& piggy = AddRecord(ItemType::Piggy);
    // With no bodies, Break sets only the Broken bit and queues no actions.
    GameItemUtils::Break(piggy, Object(piggy), Vec2{0.0f, 4.0f}, actions);
    EXPECT_TRUE(Object(piggy).stateFlags & PhysicsObjectStateFlags::Broken);
    EXPECT_EQ(Object(piggy).bodyCount, 0);
    EXPECT_EQ(actions.count, 0);
}

} // namespace
