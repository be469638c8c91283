#include "Src/Simulation/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using namespace gw;

namespace
{

// Frame i is (10 + i + 0.9) pixels wide and (20 + i + 0.9) high, so that
// every trimmed extent is exactly 8 + i (width) or 18 + i (height).
std::unique_ptr<CountedArrayStorage<Frame, 256>> NumberedFrames(int count)
{
    auto frames = std::make_unique<CountedArrayStorage<Frame, 256>>();
    for (int i = 0; i < count; ++i)
    {
        Frame frame{};
        frame.rect.left = 100.0f;
        frame.rect.right = 100.0f + 10.9f + i;
        frame.rect.bottom = 50.0f;
        frame.rect.top = 50.0f + 20.9f + i;
        frames->add(frame);
    }
    return frames;
}

// With these frames a template's size in metres is its frame's trimmed
// extent times 0.0016650391 m (half a level pixel) and the kind's factor: the
// shelf's frame 112 trims to 120 px, so the shelf is 120 x 0.0016650391 x
// 0.98 = 0.195808598 m. The table below holds such sizes as numbers.

// Puts the shipped templates back for the other tests of the binary.
struct RestoreTemplates
{
    ~RestoreTemplates()
    {
        CountedArrayStorage<Frame, 256> frames;
        std::string error;
        if (FrameTableUtils::LoadFile(gwtest::ItemFramesPath(), frames, error))
            PhysicsObjectsUtils::InitializePhysicsObjectTemplates(frames);
    }
};

} // namespace

TEST(PhysicsTemplates, SizesFlagsAndPointsFromTheFrames)
{
    RestoreTemplates restore;
    auto frames = NumberedFrames(145);
    ASSERT_TRUE(PhysicsObjectsUtils::CanInitializeTemplates(*frames));
    PhysicsObjectsUtils::InitializePhysicsObjectTemplates(*frames);

    using F = PhysicsObjectFlags;
    struct Row
    {
        ItemType::Enum kind;
        int flags;
        float size;
    };
    const Row rows[] = {
        {ItemType::None, F::FollowsPhysics, 1.0f},
        {ItemType::Shelf, F::Valid | F::Stabbable, 0.195808598f},
        {ItemType::TennisBall, F::Valid | F::FollowsPhysics, 0.238233794f},
        {ItemType::BowlingBall, F::Valid | F::FollowsPhysics, 0.033300782f},
        {ItemType::SoccerBall, F::Valid | F::FollowsPhysics, 0.225529546f},
        {ItemType::Bucket, F::Valid | F::FollowsPhysics, 0.0509501965f},
        {ItemType::Rope, F::Valid | F::FollowsPhysics, 0.03f},
        {ItemType::Piggy, F::Valid | F::FollowsPhysics | F::Breakable, 0.122879886f},
        {ItemType::Book, F::Valid | F::FollowsPhysics | F::Stabbable, 0.0416259775f},
        {ItemType::BilliardsBall, F::Valid | F::FollowsPhysics, 0.056611f},
        {ItemType::Seesaw, F::Valid, 0.386289071f},
        {ItemType::Plane, F::Valid | F::FollowsPhysics | F::Magnetic | F::Stabbable, 0.134868167f},
        {ItemType::Spring, F::Valid | F::FollowsPhysics, 0.234770513f},
        {ItemType::Dart, F::Valid | F::FollowsPhysics | F::Magnetic, 0.0682666031f},
        {ItemType::WorldBound, F::Valid | F::Stabbable, 0.0f},
        {ItemType::Slingshot, F::Valid, 0.226445318f},
        {ItemType::Truck, F::Valid | F::FollowsPhysics, 0.209794928f},
        {ItemType::Trapdoor, F::Valid, 0.99902346f},
        {ItemType::TrapdoorLever, F::Valid, 0.264741217f},
        {ItemType::Helicopter, F::Valid | F::FollowsPhysics, 0.225f},
        {ItemType::ReturnItemArea, F::Valid, 0.0f},
        {ItemType::ZipLine, F::Valid, 1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        const PhysicsObject& t = PhysicsObjectTemplates[row.kind];
        EXPECT_EQ(t.kind, row.kind);
        EXPECT_EQ(t.flags, row.flags);
        EXPECT_FLOAT_EQ(t.size, row.size);
        EXPECT_EQ(t.index, -1);
        EXPECT_EQ(t.bodyCount, 0);
        EXPECT_FLOAT_EQ(t.scale.x, 1.0f);
    }
    EXPECT_FLOAT_EQ(PhysicsObjectTemplates[ItemType::Dart].angle, -1.5707963f);
    EXPECT_FLOAT_EQ(PhysicsObjectTemplates[ItemType::Shelf].angle, 0.0f);

    // Points: kinds without any, hook, the size-dependent pipe and truck
    // points, the zip line's point on body 2.
    EXPECT_EQ(PhysicsObjectTemplates[ItemType::SmallBox].attachmentCount, 0);
    const AttachmentPoint& hook = PhysicsObjectTemplates[ItemType::Hook].attachments[0];
    EXPECT_EQ(PhysicsObjectTemplates[ItemType::Hook].attachmentCount, 1);
    EXPECT_FLOAT_EQ(hook.y, -0.03f);
    EXPECT_EQ(hook.typeMask, 1);
    EXPECT_EQ(hook.acceptMask, 4);
    EXPECT_TRUE(hook.autoAttach);
    EXPECT_EQ(hook.bodyIndex, 0);
    EXPECT_EQ(hook.state, AttachmentState::Free);
    EXPECT_EQ(hook.partnerObject, -1);

    const PhysicsObject& rope = PhysicsObjectTemplates[ItemType::Rope];
    EXPECT_EQ(rope.attachmentCount, 2);
    EXPECT_EQ(rope.attachments[1].typeMask, 4);
    EXPECT_EQ(rope.attachments[1].acceptMask, 3);

    // The bent pipe's size is 88 px x 0.0016650391 x 0.97 = 0.142127738 m; its points
    // lie at (0.44, 0.967) and (-0.985, -0.42) times that.
    const PhysicsObject& pipe90 = PhysicsObjectTemplates[ItemType::Pipe90];
    EXPECT_EQ(pipe90.attachmentCount, 2);
    EXPECT_FLOAT_EQ(pipe90.size, 0.142127738f);
    EXPECT_FLOAT_EQ(pipe90.attachments[0].x, 0.0625362045f);
    EXPECT_FLOAT_EQ(pipe90.attachments[0].y, 0.137437522f);
    EXPECT_FLOAT_EQ(pipe90.attachments[1].x, -0.139995822f);
    EXPECT_FLOAT_EQ(pipe90.attachments[1].direction.x, -1.0f);
    EXPECT_EQ(pipe90.attachments[1].typeMask, 8);
    EXPECT_EQ(pipe90.attachments[1].acceptMask, 8);
    EXPECT_FALSE(pipe90.attachments[1].autoAttach);
    // The straight pipe (87 px x 0.0016650391 x 0.97 = 0.14051265 m) has its ends
    // 0.0051 m beyond its half-length.
    EXPECT_FLOAT_EQ(PhysicsObjectTemplates[ItemType::Pipe].attachments[1].x, -0.14561265f);

    const PhysicsObject& truck = PhysicsObjectTemplates[ItemType::Truck];
    EXPECT_FLOAT_EQ(truck.attachments[0].x, -truck.size);
    EXPECT_FLOAT_EQ(truck.attachments[0].direction.y, -0.7071068f);
    EXPECT_EQ(PhysicsObjectTemplates[ItemType::ZipLine].attachments[0].bodyIndex, 2);
}

TEST(PhysicsTemplates, FrameListsThatCannotSizeTheTemplates)
{
    EXPECT_FALSE(PhysicsObjectsUtils::CanInitializeTemplates(*NumberedFrames(144)));

    // A measured frame of 2 pixels would give a size of 0.
    auto narrow = NumberedFrames(145);
    (*narrow)[57].rect.right = (*narrow)[57].rect.left + 2.0f;
    EXPECT_FALSE(PhysicsObjectsUtils::CanInitializeTemplates(*narrow));
    auto flat = NumberedFrames(145);
    (*flat)[123].rect.top = (*flat)[123].rect.bottom + 1.5f;
    EXPECT_FALSE(PhysicsObjectsUtils::CanInitializeTemplates(*flat));
    // Frames no template measures may be as small as they like.
    auto tiny = NumberedFrames(145);
    (*tiny)[3].rect.right = (*tiny)[3].rect.left;
    EXPECT_TRUE(PhysicsObjectsUtils::CanInitializeTemplates(*tiny));

    auto short144 = NumberedFrames(144);
    EXPECT_DEATH(PhysicsObjectsUtils::InitializePhysicsObjectTemplates(*short144),
                 "frames.count > HighestTemplateFrame");
}

TEST(FrameTable, ShippedItemPageGivesSensibleSizes)
{
    RestoreTemplates restore;
    auto frames = std::make_unique<CountedArrayStorage<Frame, 256>>();
    std::string error;
    ASSERT_TRUE(FrameTableUtils::LoadFile(gwtest::ItemFramesPath(), *frames, error)) << error;
    EXPECT_EQ(frames->count, 153);  // 0 to 152: item drawing reads up to 152 (the truck's hitch)
    for (int i = 0; i < frames->count; ++i)
    {
        const Rect& r = (*frames)[i].rect;
        EXPECT_GT(r.right - r.left, 2.0f) << "frame " << i;
        EXPECT_GT(r.top - r.bottom, 2.0f) << "frame " << i;
        EXPECT_LE(r.right, 1024.0f) << "frame " << i;
        EXPECT_LE(r.top, 2048.0f) << "frame " << i;
    }
    ASSERT_TRUE(PhysicsObjectsUtils::CanInitializeTemplates(*frames));
    PhysicsObjectsUtils::InitializePhysicsObjectTemplates(*frames);
    for (int kind = 1; kind < ItemType::Count; ++kind)
    {
        if (kind == ItemType::WorldBound || kind == ItemType::ReturnItemArea)
            continue;
        const float size = PhysicsObjectTemplates[kind].size;
        EXPECT_GT(size, 0.02f) << "kind " << kind;
        EXPECT_LT(size, 1.01f) << "kind " << kind;
    }
    // The fixed-size kinds sit beside frame-sized ones of similar items.
    EXPECT_NEAR(PhysicsObjectTemplates[ItemType::TennisBall].size, 0.06f, 0.01f);
    EXPECT_NEAR(PhysicsObjectTemplates[ItemType::Hook].size, 0.03f, 0.005f);
    EXPECT_NEAR(PhysicsObjectTemplates[ItemType::Shelf].size, 0.3f, 0.02f);
}

TEST(FrameTable, ParsesLinesInOrder)
{
    const std::string text = "# comment\n"
                             "0 first 0 0 36 40\r\n"
                             "\n"
                             "1\tsecond  37 5 10 12";
    CountedArrayStorage<Frame, 4> frames;
    std::string error;
    ASSERT_TRUE(FrameTableUtils::Parse(text.data(), text.size(), frames, error)) << error;
    ASSERT_EQ(frames.count, 2);
    EXPECT_FLOAT_EQ(frames[0].rect.right, 36.0f);
    EXPECT_FLOAT_EQ(frames[0].rect.top, 40.0f);
    EXPECT_FLOAT_EQ(frames[1].rect.left, 37.0f);
    EXPECT_FLOAT_EQ(frames[1].rect.right, 47.0f);
    EXPECT_FLOAT_EQ(frames[1].rect.bottom, 5.0f);
    EXPECT_FLOAT_EQ(frames[1].rect.top, 17.0f);
}

TEST(FrameTable, RefusesMalformedTables)
{
    struct Case
    {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"0 a 0 0 4\n", "line 1"},                         // a field missing
        {"0 a 0 0 4 4 9\n", "line 1"},                     // a field too many
        {"0 a 0 0 4 4\n1 b 0 0 x 4\n", "line 2"},          // not a number
        {"0 a 0 0 4 4\n1 b 0 0 4.5 4\n", "line 2"},        // not whole
        {"0 a 0 0 4 4\n2 b 0 0 4 4\n", "line 2"},          // index gap
        {"1 a 0 0 4 4\n", "line 1"},                       // not from 0
        {"0 a -1 0 4 4\n", "line 1"},                      // negative
        {"0 a 0 0 4 99999999999\n", "line 1"},             // out of range
        {"0 a 0 0 4 8193\n", "line 1"},                    // beyond the page limit
        {"0 a 0 0 4 4\n1 b 0 0 4 4\n2 c 0 0 4 4\n", "line 3"},  // more than the list holds
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CountedArrayStorage<Frame, 2> frames;
        std::string error;
        EXPECT_FALSE(FrameTableUtils::Parse(c.text, std::strlen(c.text), frames, error));
        EXPECT_NE(error.find(c.line), std::string::npos) << error;
    }
    CountedArrayStorage<Frame, 2> frames;
    std::string error;
    EXPECT_FALSE(FrameTableUtils::LoadFile("/nonexistent/GameItems.frames", frames, error));
    EXPECT_FALSE(error.empty());
}
