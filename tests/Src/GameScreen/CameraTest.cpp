#include <GameScreen/Camera.h>
#include <Simulation/ActionQueue.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using gw::Vec2;
namespace CameraUtils = gw::CameraUtils;

gw::Camera MakeCamera(int screenWidth, Vec2 center, float zoom)
{
    gw::Camera camera;
    camera.screenWidth = screenWidth;
    camera.center = center;
    camera.zoom = zoom;
    return camera;
}

TEST(Camera, PixelAndWorldPositionsConvertBothWays)
{
    struct Case
    {
        int screenWidth;
        Vec2 center;
        float zoom;
    };
    const Case cases[] = {
        {1024, {512.0f, 319.0f}, 1.0f},
        {480, {512.0f, 319.0f}, 1.0f},
        {960, {300.0f, 200.0f}, 2.0f},
        {2048, {700.5f, 400.25f}, 2.5f},
        {1136, {256.0f, 159.5f}, 1.7f},
    };
    const Vec2 points[] = {{0.0f, 0.0f}, {1.0f, 637.0f}, {480.0f, 320.0f}, {2047.0f, 1535.0f}, {-30.0f, 900.5f}};

    for (const Case& c : cases)
    {
        const gw::Camera camera = MakeCamera(c.screenWidth, c.center, c.zoom);
        SCOPED_TRACE(testing::Message() << "width " << c.screenWidth << " zoom " << c.zoom);
        for (const Vec2& p : points)
        {
            const Vec2 world = CameraUtils::PixelToScreenPos(p, camera);
            const Vec2 back = CameraUtils::ScreenToPixelPos(world, camera);
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            const Vec2 pixel = CameraUtils::ScreenToPixelPos(p, camera);
            const Vec2 again = CameraUtils::PixelToScreenPos(pixel, camera);
            EXPECT_NEAR(again.x, p.x, 1e-3f);
            EXPECT_NEAR(again.y, p.y, 1e-3f);
        }
        // The screen's centre shows the camera's centre.
        const Vec2 middle = CameraUtils::PixelToScreenPos(Vec2{c.screenWidth * 0.5f, c.screenWidth * 319.0f / 1024.0f}, camera);
        EXPECT_NEAR(middle.x, c.center.x, 1e-3f);
        EXPECT_NEAR(middle.y, c.center.y, 1e-3f);
    }

    // At zoom 2 on a 2048-pixel screen one world pixel covers four native
    // pixels: the bottom-left pixel shows a quarter of the half-screen away.
    const gw::Camera camera = MakeCamera(2048, Vec2{300.0f, 200.0f}, 2.0f);
    EXPECT_EQ(CameraUtils::PixelToScreenPos(Vec2{0.0f, 0.0f}, camera), (Vec2{44.0f, 40.5f}));
    EXPECT_EQ(CameraUtils::ScreenToPixelPos(Vec2{301.0f, 200.0f}, camera), (Vec2{1028.0f, 638.0f}));
}

TEST(Camera, ClampedCenterKeepsTheViewInsideTheWorld)
{
    struct Case
    {
        float zoom;
        Vec2 wanted;
        Vec2 expected;
    };
    const Case cases[] = {
        {2.0f, {0.0f, 0.0f}, {256.0f, 159.5f}},
        {2.0f, {2000.0f, 2000.0f}, {768.0f, 478.5f}},
        {2.0f, {255.0f, 478.6f}, {256.0f, 478.5f}},
        {2.0f, {768.1f, 159.4f}, {768.0f, 159.5f}},
        {2.0f, {500.0f, 300.0f}, {500.0f, 300.0f}},
        {2.5f, {-100.0f, 1000.0f}, {204.8f, 510.4f}},
        // At zoom 1 the view is the whole world.
        {1.0f, {0.0f, 0.0f}, {512.0f, 319.0f}},
        {1.0f, {900.0f, 600.0f}, {512.0f, 319.0f}},
        {1.0f, {512.0f, 319.0f}, {512.0f, 319.0f}},
    };
    for (const Case& c : cases)
    {
        const gw::Camera camera = MakeCamera(1024, Vec2{512.0f, 319.0f}, c.zoom);
        const Vec2 clamped = CameraUtils::GetClampedCenter(camera, c.wanted);
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at (" << c.wanted.x << ", " << c.wanted.y << ")");
        EXPECT_NEAR(clamped.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(clamped.y, c.expected.y, 1e-3f);
    }
}

// A 1024-pixel screen at zoom 2 centred on the world: native pixels and
// world pixels convert exactly, and the view can move 256 world pixels to
// either side and 159.5 up or down.
struct CameraEdgeScrolling : testing::Test
{
    gw::Camera camera = MakeCamera(1024, Vec2{512.0f, 319.0f}, 2.0f);
    gw::ActionQueue actions;

    // One set-up frame with the dragged item under the given native pixel
    // of the current view.
    void Drag(float dt, Vec2 pixel, bool overTray = false)
    {
        CameraUtils::Update(dt, camera, true, CameraUtils::PixelToScreenPos(pixel, camera), overTray, actions);
    }
};

TEST_F(CameraEdgeScrolling, ScrollsOnlyAfterTheItemStaysNearAnEdge)
{
    const Vec2 side{50.0f, 200.0f};
    for (int i = 0; i < 3; ++i)
        Drag(0.125f, side);
    EXPECT_EQ(camera.center, (Vec2{512.0f, 319.0f})) << "0.375 s is not yet long enough";

    // Leaving the zone, or passing over the tray, starts the wait again.
    Drag(0.125f, Vec2{500.0f, 300.0f});
    for (int i = 0; i < 3; ++i)
        Drag(0.125f, side);
    Drag(0.125f, side, true);
    for (int i = 0; i < 3; ++i)
        Drag(0.125f, side);
    EXPECT_EQ(camera.center, (Vec2{512.0f, 319.0f}));

    Drag(0.125f, side);
    EXPECT_LT(camera.center.x, 512.0f);
    EXPECT_EQ(camera.center.y, 319.0f) << "at a side edge only x moves";
    EXPECT_EQ(actions.count, 0);
}

TEST_F(CameraEdgeScrolling, MovesTowardsTheItemAtLessThanFullSpeedPerAxisInACorner)
{
    // Kept for the wait, then one scrolling frame of 0.125 s: 37.5 world
    // pixels along the direction to the item.
    const Vec2 corner{50.0f, 80.0f};
    camera.edgeTimer = 0.4f;
    const Vec2 item = CameraUtils::PixelToScreenPos(corner, camera);
    CameraUtils::Update(0.125f, camera, true, item, false, actions);

    const Vec2 moved = camera.center - Vec2{512.0f, 319.0f};
    EXPECT_LT(moved.x, 0.0f);
    EXPECT_LT(moved.y, 0.0f);
    EXPECT_LT(std::fabs(moved.x), 37.5f);
    EXPECT_LT(std::fabs(moved.y), 37.5f);
    EXPECT_NEAR(gw::Length(moved), 37.5f, 1e-3f);
    // Straight towards the item.
    const Vec2 toItem = item - Vec2{512.0f, 319.0f};
    EXPECT_NEAR(moved.x * toItem.y - moved.y * toItem.x, 0.0f, 1e-2f);

    // An item held at the world's corner draws the view there and no further.
    for (int i = 0; i < 100; ++i)
        CameraUtils::Update(0.125f, camera, true, Vec2{1.0f, 1.0f}, false, actions);
    EXPECT_EQ(camera.center, (Vec2{256.0f, 159.5f}));

    // Letting go ends the wait.
    CameraUtils::Update(0.125f, camera, false, item, false, actions);
    EXPECT_EQ(camera.edgeTimer, 0.0f);
    EXPECT_FALSE(camera.edgeActive);
}

TEST_F(CameraEdgeScrolling, NeverScrollsAtZoomOne)
{
    camera.zoom = 1.0f;
    const Vec2 pixels[] = {{10.0f, 300.0f}, {1010.0f, 300.0f}, {500.0f, 630.0f}, {500.0f, 30.0f}, {10.0f, 10.0f}, {1020.0f, 630.0f}};
    for (const Vec2& pixel : pixels)
    {
        for (int i = 0; i < 20; ++i)
            Drag(0.125f, pixel);
        EXPECT_EQ(camera.center, (Vec2{512.0f, 319.0f})) << pixel.x << ", " << pixel.y;
    }
}

TEST_F(CameraEdgeScrolling, QueuesTheEdgeIndicatorActionsAtTheirThresholds)
{
    struct Case
    {
        const char* name;
        float centerY;      // 159.5: the view is at the world's floor
        bool active;        // the indicator before the frame
        Vec2 pixel;
        bool overTray;
        int expectedKind;   // 0 when nothing is queued
        bool activeAfter;
    };
    const Case cases[] = {
        {"bottom-left corner while the view can move down", 319.0f, false, {99.0f, 59.0f}, false, 25, true},
        {"just right of the corner", 319.0f, false, {100.0f, 59.0f}, false, 0, false},
        {"just above the corner", 319.0f, false, {99.0f, 60.0f}, false, 0, false},
        {"bottom edge while the view can move down", 319.0f, false, {500.0f, 10.0f}, false, 0, false},
        {"bottom edge with the view on the floor", 159.5f, false, {500.0f, 20.0f}, false, 25, true},
        {"just above the bottom threshold", 159.5f, false, {500.0f, 21.0f}, false, 0, false},
        {"corner with the view on the floor", 159.5f, false, {99.0f, 59.0f}, false, 0, false},
        {"over the tray nothing switches on", 159.5f, false, {500.0f, 10.0f}, true, 0, false},
        {"active and still low", 159.5f, true, {500.0f, 90.0f}, false, 0, true},
        {"active and lifted above the release height", 159.5f, true, {500.0f, 91.0f}, false, 26, false},
        {"active and far from every edge", 319.0f, true, {500.0f, 300.0f}, false, 26, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        camera = MakeCamera(1024, Vec2{512.0f, c.centerY}, 2.0f);
        camera.edgeActive = c.active;
        actions = gw::ActionQueue();

        Drag(0.01f, c.pixel, c.overTray);

        EXPECT_EQ(camera.edgeActive, c.activeAfter);
        if (c.expectedKind == 0)
        {
            EXPECT_EQ(actions.count, 0);
        }
        else
        {
            ASSERT_EQ(actions.count, 1);
            EXPECT_EQ(static_cast<int>(actions.actions[0].type), c.expectedKind);
            EXPECT_EQ(actions.actions[0].item, gw::Handle());
        }
    }
}

} // namespace
