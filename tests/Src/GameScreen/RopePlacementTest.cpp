// A rope placed by its two ends, by touches sent to the game screen as the
// desktop shell sends the mouse: the built-in level "Wrecking bucket" read
// from the bundle, the rope pulled out of the tray, then each end grabbed
// where it is drawn and dragged to the point it ties to, in either order;
// ends kept on the stage; the level then solved by its run. An end let go
// quickly a little off its point lies on the point, and every run starts
// from the set-up shown. An end let go at a hand's speed within the tie
// distance of any kind of point ties there, as a slow finger's would.

#include "BuiltInLevelByTouch.h"

#include <GameScreen/UndoQueue.h>
#include <Simulation/ItemInfos.h>
#include <Simulation/Items/Rope.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Items/RopeUtils.h>
#include <Simulation/Physics/AttachmentUtils.h>
#include <Simulation/Physics/PhysicsObjectUtils.h>

#include <support/LevelItems.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace
{

using namespace ctltest;
using gw::AttachmentState;

class RopePlacedByItsEnds : public BuiltInLevelByTouch
{
protected:
    gw::PhysicsObject& Rope()
    {
        gw::PhysicsObject* rope = FindKind(ItemType::Rope);
        EXPECT_NE(nullptr, rope);
        return *rope;
    }
    gw::Rope& RopeRecord() { return *static_cast<gw::Rope*>(world().handles.Get(Rope().itemHandle)); }
    Vec2 FirstEnd() { return Rope().pos; }
    Vec2 SecondEnd() { return Rope().pos + RopeRecord().endOffset; }
    // Where an end is drawn: its link body.
    Vec2 DrawnEnd(int end)
    {
        const b2Vec2 p = Rope().bodies[end + 1]->GetPosition();
        return Vec2{p.x, p.y};
    }
    Vec2 PointOf(ItemType::Enum kind)
    {
        gw::PhysicsObject* object = FindKind(kind);
        EXPECT_NE(nullptr, object);
        return gw::AttachmentUtils::GetPosWS(*object, 0);
    }
    int IndexOf(ItemType::Enum kind) { return FindKind(kind)->index; }

    // The level's one rope pulled up out of the tray by its middle and
    // dropped with its middle at a world point.
    void TakeRope(Vec2 middle)
    {
        Drag(TraySlotCentre(0), ScreenOf(middle));
        ASSERT_EQ(1, CountKind(ItemType::Rope));
    }

    // An end grabbed where it is drawn and dragged to a world point.
    void DragEnd(int end, Vec2 to) { Drag(ScreenOf(DrawnEnd(end)), ScreenOf(to)); }

    bool TiedTo(int end, ItemType::Enum kind)
    {
        const gw::AttachmentPoint& p = Rope().attachments[end];
        return p.state == AttachmentState::Attached && p.partnerObject == IndexOf(kind);
    }

    static bool OnStage(Vec2 p)
    {
        return p.x >= 0.0f && p.x <= 1024.0f * gw::WorldStateUtils::PixelToMeters && p.y >= 0.0f &&
               p.y <= 638.0f * gw::WorldStateUtils::PixelToMeters;
    }
};

void ExpectRopePointAt(Vec2 expected, Vec2 actual, float tolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

struct TieOrder
{
    const char* name;
    int firstEnd;
    ItemType::Enum firstPartner;
    int secondEnd;
    ItemType::Enum secondPartner;
    Vec2 takenTo; // where the rope's middle is dropped out of the tray
};

// Either end first, to the hook or to the bucket, from either side.
const TieOrder TieOrders[] = {
    {"bucket end first", 0, ItemType::Bucket, 1, ItemType::Hook, Vec2{0.6f, 1.2f}},
    {"hook end first", 1, ItemType::Hook, 0, ItemType::Bucket, Vec2{2.3f, 1.6f}},
    {"first end to the hook", 0, ItemType::Hook, 1, ItemType::Bucket, Vec2{1.9f, 1.6f}},
};

TEST_F(RopePlacedByItsEnds, InWreckingBucketBothEndsTieOneAfterTheOtherAndTheLevelIsSolved)
{
    for (const TieOrder& row : TieOrders)
    {
        SCOPED_TRACE(row.name);
        PlayBuiltInLevel(1, "Rope", 1);
        TakeRope(row.takenTo);
        const Vec2 firstTarget = PointOf(row.firstPartner);
        const Vec2 secondTarget = PointOf(row.secondPartner);

        // The grabbed end goes alone and ties where it is dropped; the other
        // end stays where the rope left the tray.
        const Vec2 otherBefore = DrawnEnd(row.secondEnd);
        DragEnd(row.firstEnd, firstTarget);
        EXPECT_TRUE(TiedTo(row.firstEnd, row.firstPartner));
        EXPECT_EQ(AttachmentState::Free, Rope().attachments[row.secondEnd].state);
        ExpectRopePointAt(firstTarget, DrawnEnd(row.firstEnd), 0.001f);
        ExpectRopePointAt(otherBefore, DrawnEnd(row.secondEnd), 0.001f);

        // Then the other end, the first staying tied.
        DragEnd(row.secondEnd, secondTarget);
        EXPECT_TRUE(TiedTo(row.firstEnd, row.firstPartner));
        EXPECT_TRUE(TiedTo(row.secondEnd, row.secondPartner));
        ExpectRopePointAt(firstTarget, DrawnEnd(row.firstEnd), 0.001f);
        ExpectRopePointAt(secondTarget, DrawnEnd(row.secondEnd), 0.001f);
        EXPECT_NE(nullptr, RopeRecord().joint);

        // The bucket swings and knocks the ball into the basket.
        controller->handleButtonRelease(5);
        EXPECT_TRUE(RunUntilState(gw::GameScreenState::Completed, 60 * 20));
    }
}

// The layout entry of the level's rope in a layout.
const gw::LevelLayout::ItemInfo* RopeIn(const gw::LevelLayout& layout)
{
    for (int i = 0; i < layout.itemCount; ++i)
        if (layout.itemInfos[i].type == ItemType::Rope)
            return &layout.itemInfos[i];
    return nullptr;
}

struct QuickDrop
{
    const char* name;
    Vec2 besideBucket; // where the first end is let go, off the bucket's point
    Vec2 besideHook;   // where the second end is let go, off the hook's point
};

// Within the tie distance (0.03 m) but many pixels off the points, in
// several directions.
const QuickDrop QuickDrops[] = {
    {"right, then above", Vec2{0.02f, 0.0f}, Vec2{0.0f, 0.02f}},
    {"below left, then right below", Vec2{-0.015f, -0.018f}, Vec2{0.021f, -0.012f}},
    {"above, then left", Vec2{0.004f, 0.024f}, Vec2{-0.025f, 0.005f}},
};

TEST_F(RopePlacedByItsEnds, AnEndLetGoQuicklyNearAPointLiesOnItAndEveryRunStartsFromTheSetUpShown)
{
    for (const QuickDrop& row : QuickDrops)
    {
        SCOPED_TRACE(row.name);
        PlayBuiltInLevel(1, "Rope", 1);
        TakeRope(Vec2{0.6f, 1.2f});
        const Vec2 bucketPoint = PointOf(ItemType::Bucket);
        const Vec2 hookPoint = PointOf(ItemType::Hook);

        // Each end carried in strides of 14 pixels a frame, far faster than
        // ends snap at, and let go where it arrives.
        Drag(ScreenOf(DrawnEnd(0)), ScreenOf(bucketPoint + row.besideBucket), 14.0f);
        ASSERT_TRUE(TiedTo(0, ItemType::Bucket));
        ExpectRopePointAt(bucketPoint, FirstEnd(), 1e-4f);
        ExpectRopePointAt(bucketPoint, DrawnEnd(0), 1e-4f);
        Drag(ScreenOf(DrawnEnd(1)), ScreenOf(hookPoint + row.besideHook), 14.0f);
        ASSERT_TRUE(TiedTo(1, ItemType::Hook));
        ASSERT_TRUE(TiedTo(0, ItemType::Bucket));
        ExpectRopePointAt(bucketPoint, DrawnEnd(0), 1e-4f);
        ExpectRopePointAt(hookPoint, SecondEnd(), 1e-4f);
        ExpectRopePointAt(hookPoint, DrawnEnd(1), 1e-4f);
        const Vec2 first = FirstEnd();
        const Vec2 offset = RopeRecord().endOffset;

        // Play: the run starts from the rope as it is drawn, and its tie
        // holds it on the bucket's point.
        controller->handleButtonRelease(5);
        ASSERT_TRUE(RunUntilState(gw::GameScreenState::Simulation));
        const gw::LevelLayout::ItemInfo* run = RopeIn(controller->layoutBeforeSimulation());
        ASSERT_NE(nullptr, run);
        EXPECT_EQ(first.x, run->center.x);
        EXPECT_EQ(first.y, run->center.y);
        EXPECT_EQ(offset.x, run->ropeEndPos.x);
        EXPECT_EQ(offset.y, run->ropeEndPos.y);
        ExpectRopePointAt(PointOf(ItemType::Bucket), DrawnEnd(0), 0.005f);

        // Stop rebuilds the same set-up, and Play again runs it.
        controller->handleButtonRelease(5);
        ASSERT_TRUE(RunUntilState(gw::GameScreenState::SetUp));
        EXPECT_EQ(first.x, FirstEnd().x);
        EXPECT_EQ(first.y, FirstEnd().y);
        EXPECT_EQ(offset.x, RopeRecord().endOffset.x);
        EXPECT_EQ(offset.y, RopeRecord().endOffset.y);
        controller->handleButtonRelease(5);
        ASSERT_TRUE(RunUntilState(gw::GameScreenState::Simulation));
        run = RopeIn(controller->layoutBeforeSimulation());
        ASSERT_NE(nullptr, run);
        EXPECT_EQ(first.x, run->center.x);
        EXPECT_EQ(first.y, run->center.y);
        EXPECT_EQ(offset.x, run->ropeEndPos.x);
        EXPECT_EQ(offset.y, run->ropeEndPos.y);
    }
}

TEST_F(RopePlacedByItsEnds, TheFreeEndMovesAloneWhileTheOtherStaysTiedAndEndsDroppedOnNothingStay)
{
    PlayBuiltInLevel(1, "Rope", 1);
    TakeRope(Vec2{0.6f, 1.2f});
    const Vec2 bucketPoint = PointOf(ItemType::Bucket);
    DragEnd(0, bucketPoint);
    ASSERT_TRUE(TiedTo(0, ItemType::Bucket));

    // Dropped on nothing, twice, the free end stays where it was dropped;
    // the tied end neither moves nor comes loose.
    for (const Vec2 to : {Vec2{1.3f, 1.5f}, Vec2{0.5f, 0.9f}})
    {
        DragEnd(1, to);
        ExpectRopePointAt(to, SecondEnd(), 0.004f);
        ExpectRopePointAt(to, DrawnEnd(1), 0.004f);
        EXPECT_EQ(AttachmentState::Free, Rope().attachments[1].state);
        EXPECT_TRUE(TiedTo(0, ItemType::Bucket));
        ExpectRopePointAt(bucketPoint, FirstEnd(), 0.001f);
        ExpectRopePointAt(bucketPoint, DrawnEnd(0), 0.001f);
        EXPECT_NEAR(gw::Length(to - bucketPoint), gw::Length(RopeRecord().endOffset), 0.006f);
    }
    // The free end reaches no farther than 1.0065 m from the tied one.
    DragEnd(1, Vec2{2.8f, 0.4f});
    EXPECT_NEAR(gw::RopeUtils::MaxReach, gw::Length(RopeRecord().endOffset), 0.001f);
    EXPECT_TRUE(TiedTo(0, ItemType::Bucket));
}

TEST_F(RopePlacedByItsEnds, DragsTowardsTheStageEdgesKeepBothEndsOnTheStage)
{
    PlayBuiltInLevel(1, "Rope", 1);
    TakeRope(Vec2{1.2f, 1.0f});
    ASSERT_TRUE(OnStage(FirstEnd()) && OnStage(SecondEnd()));

    // The middle dragged up past the window's top edge: the whole rope stops
    // with its upper end under the top.
    Drag(ScreenOf((FirstEnd() + SecondEnd()) * 0.5f), Vec2{600.0f, 790.0f});
    EXPECT_TRUE(OnStage(FirstEnd())) << FirstEnd().x << ", " << FirstEnd().y;
    EXPECT_TRUE(OnStage(SecondEnd())) << SecondEnd().x << ", " << SecondEnd().y;
    EXPECT_NEAR(0.6f, gw::Length(RopeRecord().endOffset), 0.001f);
    EXPECT_GT(std::max(FirstEnd().y, SecondEnd().y), 2.0f);

    // Each end dragged beyond a corner of the window stops inside the stage,
    // within the rope's reach of the other end, which stays.
    const Vec2 corners[] = {Vec2{-40.0f, 800.0f}, Vec2{1060.0f, 800.0f}, Vec2{-40.0f, 300.0f}};
    for (const Vec2 corner : corners)
        for (int end = 0; end < 2; ++end)
        {
            const Vec2 other = end == 0 ? SecondEnd() : FirstEnd();
            Drag(ScreenOf(DrawnEnd(end)), corner);
            const Vec2 moved = end == 0 ? FirstEnd() : SecondEnd();
            EXPECT_TRUE(OnStage(moved)) << moved.x << ", " << moved.y;
            ExpectRopePointAt(other, end == 0 ? SecondEnd() : FirstEnd(), 0.001f);
            EXPECT_LE(gw::Length(RopeRecord().endOffset), gw::RopeUtils::MaxReach + 0.001f);
        }
    EXPECT_EQ(1, CountKind(ItemType::Rope));
}

// An own level with a rope in the tray and one item of the kind, not fixed.
std::unique_ptr<gw::LevelLayout> RopeAndPartner(ItemType::Enum kind, Vec2 at)
{
    gw::LevelLayout::ItemInfo partner = test::LevelItem(kind, 2, at);
    // A zip line as drawn out of the tray, running down to the right.
    if (kind == ItemType::ZipLine)
        partner.ropeEndPos = Vec2{1.0f, -0.2f};
    std::unique_ptr<gw::LevelLayout> l =
        test::MakeLayout({test::LevelItem(ItemType::WorldBound, 1, Vec2{0.0f, 0.0f}), partner});
    l->toolboxSlotCount = 1;
    l->toolboxSlots[0] = gw::LevelLayout::ToolboxSlot{ItemType::Rope, 1};
    return l;
}

class RopeEndLetGoAtSpeed : public RopePlacedByItsEnds
{
protected:
    // The mouse pressed on an end where it is drawn, carried along the
    // world points at an even 12 pixels a frame, and let go in the frame
    // after the last move, as a hand lets go.
    void Fling(std::initializer_list<Vec2> path, int end = 0)
    {
        Vec2 at = ScreenOf(DrawnEnd(end));
        script->press(WindowX(at), WindowY(at));
        Frame();
        for (const Vec2 point : path)
        {
            const Vec2 to = ScreenOf(point);
            const int n = std::max(1, static_cast<int>(std::lround(gw::Length(to - at) / 12.0f)));
            for (int i = 1; i <= n; ++i)
            {
                const Vec2 p = at + (to - at) * (static_cast<float>(i) / static_cast<float>(n));
                script->move(WindowX(p), WindowY(p));
                Frame();
            }
            at = to;
        }
        ReleaseAt(at);
    }
};

struct LetGoBeside
{
    ItemType::Enum kind;
    Vec2 at;     // where the item stands
    Vec2 beside; // where the end is let go, off the item's point: within the tie distance
};

// Every kind a rope end ties to, let go beside in several directions, some
// farther off than an end dropped still would tie (0.03 m).
const LetGoBeside LetGoRows[] = {
    {ItemType::Hook, Vec2{2.0f, 1.3f}, Vec2{0.035f, 0.0f}},
    {ItemType::Balloon, Vec2{2.0f, 1.3f}, Vec2{0.0f, 0.05f}},
    {ItemType::Bucket, Vec2{2.0f, 1.1f}, Vec2{-0.04f, 0.03f}},
    {ItemType::Doll, Vec2{2.0f, 1.1f}, Vec2{0.03f, -0.04f}},
    {ItemType::Lamp, Vec2{2.0f, 1.1f}, Vec2{-0.06f, 0.0f}},
    {ItemType::Truck, Vec2{2.2f, 1.1f}, Vec2{-0.02f, -0.05f}},
    {ItemType::Helicopter, Vec2{2.0f, 1.3f}, Vec2{0.045f, 0.045f}},
    {ItemType::ZipLine, Vec2{1.6f, 1.6f}, Vec2{0.01f, 0.0f}},
};

TEST_F(RopeEndLetGoAtSpeed, NearEveryKindOfPointItTiesAndLiesOnThePointAndJustOutsideItStaysWhereLetGo)
{
    for (const LetGoBeside& row : LetGoRows)
    {
        SCOPED_TRACE(gw::ItemInfos[row.kind].name);
        PlayLayout(*RopeAndPartner(row.kind, row.at));
        const Vec2 point = PointOf(row.kind);
        TakeRope(point + Vec2{-0.6f, 0.0f});
        const Vec2 otherEnd = SecondEnd();
        const Vec2 away = point + Vec2{-0.3f, 0.25f};

        // Just beyond the tie distance (0.08 m) it stays untied where it
        // was let go.
        const Vec2 outside = point + gw::Normalize(row.beside) * 0.09f;
        Fling({outside});
        EXPECT_EQ(AttachmentState::Free, Rope().attachments[0].state);
        ExpectRopePointAt(outside, FirstEnd(), 0.005f);
        ExpectRopePointAt(outside, DrawnEnd(0), 0.005f);

        // Carried off and back beside the point, it ties there and lies on
        // it; the other end stays where it was.
        Fling({away, point + row.beside});
        EXPECT_TRUE(TiedTo(0, row.kind));
        ExpectRopePointAt(point, FirstEnd(), 1e-4f);
        ExpectRopePointAt(point, DrawnEnd(0), 1e-4f);
        EXPECT_EQ(AttachmentState::Free, Rope().attachments[1].state);
        ExpectRopePointAt(otherEnd, SecondEnd(), 1e-4f);

        // The undo history's newest set-up is the stage's.
        const gw::UndoQueue& undo = controller->undoQueue();
        const gw::LevelLayout::ItemInfo* stored = undo.current >= 0 ? RopeIn(undo.layouts[undo.current]) : nullptr;
        EXPECT_NE(nullptr, stored);
        if (stored)
        {
            EXPECT_EQ(AttachmentState::Attached, stored->attachments[0].state);
            EXPECT_EQ(FirstEnd().x, stored->center.x);
            EXPECT_EQ(FirstEnd().y, stored->center.y);
        }

        // Play keeps it tied, and so does Stop.
        controller->handleButtonRelease(5);
        EXPECT_TRUE(RunUntilState(gw::GameScreenState::Simulation));
        EXPECT_EQ(AttachmentState::Attached, Rope().attachments[0].state);
        controller->handleButtonRelease(5);
        EXPECT_TRUE(RunUntilState(gw::GameScreenState::SetUp));
        EXPECT_TRUE(TiedTo(0, row.kind));
    }
}

struct BesideAShelf
{
    const char* name;
    float shelfY;  // the fixed shelf's centre, under the balloon's point
    Vec2 beside;   // where the end is let go, off the point
    bool ties;
};

// A balloon's point at (2.0, 1.05) above a fixed shelf.
const BesideAShelf ShelfRows[] = {
    // An end on the point would sink into the shelf: the end stays untied
    // where it was let go, clear of the shelf, as it was drawn.
    {"the point too near the shelf", 1.017f, Vec2{0.06f, 0.04f}, false},
    // Let go reaching into the shelf beside the point, the end lies clear
    // on the point: it ties there.
    {"let go into the shelf beside the point", 0.987f, Vec2{0.03f, -0.04f}, true},
};

TEST_F(RopeEndLetGoAtSpeed, BesideAPointOverAShelfTheEndEndsWhereItMayStay)
{
    for (const BesideAShelf& row : ShelfRows)
    {
        SCOPED_TRACE(row.name);
        std::unique_ptr<gw::LevelLayout> level = RopeAndPartner(ItemType::Balloon, Vec2{2.0f, 1.3f});
        level->itemInfos[level->itemCount++] =
            test::LevelItem(ItemType::Shelf, 3, Vec2{2.0f, row.shelfY}, gw::LevelLayout::ItemFixed);
        PlayLayout(*level);
        const Vec2 point = PointOf(ItemType::Balloon);
        TakeRope(point + Vec2{-0.6f, 0.35f});
        const Vec2 beside = point + row.beside;
        Fling({beside});

        const Vec2 expected = row.ties ? point : beside;
        EXPECT_EQ(row.ties, TiedTo(0, ItemType::Balloon));
        ExpectRopePointAt(expected, FirstEnd(), 0.005f);
        ExpectRopePointAt(expected, DrawnEnd(0), 0.005f);
        world().physicsWorld->Step(0.0f, 1, 1);
        EXPECT_FALSE(gw::PhysicsObjectUtils::IsColliding(Rope()));
        EXPECT_FALSE(controller->ghostPlacement().active);
        EXPECT_EQ(1, CountKind(ItemType::Rope)) << "no ghost copy is left";
        const gw::UndoQueue& undo = controller->undoQueue();
        const gw::LevelLayout::ItemInfo* stored = undo.current >= 0 ? RopeIn(undo.layouts[undo.current]) : nullptr;
        EXPECT_NE(nullptr, stored);
        if (stored)
        {
            EXPECT_EQ(row.ties ? AttachmentState::Attached : AttachmentState::Free, stored->attachments[0].state);
            EXPECT_EQ(FirstEnd().x, stored->center.x);
            EXPECT_EQ(FirstEnd().y, stored->center.y);
        }
    }
}

// The first end tied to a hook, the second carried at speed towards a
// balloon's point a little beyond the rope's reach: it stops at the reach,
// within the tie distance of the point, and let go there it stays untied
// where it was drawn; tied, the rope could not hold both when the run starts.
TEST_F(RopeEndLetGoAtSpeed, AnEndLetGoAtItsReachBesideAPointBeyondItStaysUntied)
{
    std::unique_ptr<gw::LevelLayout> level = RopeAndPartner(ItemType::Hook, Vec2{1.0f, 1.5f});
    // The balloon's point (0.25 m below its centre) 1.065 m right of the
    // hook's (0.03 m below its), 6 cm beyond the reach.
    level->itemInfos[level->itemCount++] = test::LevelItem(ItemType::Balloon, 3, Vec2{2.065f, 1.72f});
    PlayLayout(*level);
    const Vec2 hook = PointOf(ItemType::Hook);
    const Vec2 point = PointOf(ItemType::Balloon);
    ASSERT_NEAR(1.065f, gw::Length(point - hook), 1e-3f);
    TakeRope(hook + Vec2{0.0f, -0.35f});
    Fling({hook + Vec2{0.0f, -0.02f}});
    ASSERT_TRUE(TiedTo(0, ItemType::Hook));

    Fling({point + Vec2{-0.3f, -0.2f}, point}, 1);
    EXPECT_EQ(AttachmentState::Free, Rope().attachments[1].state);
    EXPECT_EQ(AttachmentState::Free, FindKind(ItemType::Balloon)->attachments[0].state);
    ExpectRopePointAt(hook + gw::Normalize(point - hook) * gw::RopeUtils::MaxReach, SecondEnd(), 0.004f);
    ExpectRopePointAt(SecondEnd(), DrawnEnd(1), 1e-4f);

    controller->handleButtonRelease(5);
    ASSERT_TRUE(RunUntilState(gw::GameScreenState::Simulation));
    EXPECT_EQ(AttachmentState::Attached, Rope().attachments[0].state);
}

} // namespace
