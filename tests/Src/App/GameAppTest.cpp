/*
 * Tests double-tap counting, screen layout setup and asset profile choice. The free functions
 * setScreenParameters and selectAssetProfile write static fields of gw::DeviceParams and
 * gw::GameParams, and each test reads those fields back straight after the call. Because these
 * globals outlive a test, a test that changes one must put it back.
 */
#include <App/DoubleTap.h>
#include <App/GameApp.h>
#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>

#include <support/TestContext.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// The rows show the rule by example: a second tap 0.5 s later and 19 pixels away counts 2, but 20
// pixels or 10.5009 s counts 1. A tap after a counted double starts again at 1, and a near tap
// after a far one pairs with the far one. A fresh object counts a tap at 0.2 s near (5, 5) as a
// second tap.
TEST(DoubleTap, TimeAndDistanceDecide)
{
    struct Tap
    {
        float t, x, y;
        int taps;
    };
    struct Row
    {
        const char* what;
        std::vector<Tap> taps;
    };
    const Row rows[] = {
        {"0.5 s and 19 pixels apart", {{10.f, 100.f, 100.f, 1}, {10.5f, 119.f, 100.f, 2}}},
        {"20 pixels apart", {{10.f, 100.f, 100.f, 1}, {10.5f, 100.f, 120.f, 1}}},
        {"just over 0.5 s", {{10.f, 100.f, 100.f, 1}, {10.5009f, 100.f, 100.f, 1}}},
        {"a third quick tap", {{10.f, 50.f, 50.f, 1}, {10.1f, 50.f, 50.f, 2}, {10.2f, 50.f, 50.f, 1}}},
        {"a quick tap after a far one starts afresh", {{10.f, 0.f, 0.f, 1}, {10.1f, 300.f, 0.f, 1}, {10.2f, 305.f, 0.f, 2}}},
        {"near the origin while the clock is under 0.5 s", {{0.2f, 5.f, 5.f, 2}}},
    };
    for (const Row& r : rows)
    {
        // Each row gets a fresh object, so no row sees taps left over from the previous one.
        DoubleTap memory;
        for (size_t i = 0; i < r.taps.size(); ++i)
            EXPECT_EQ(memory.touchBegan(r.taps[i].t, r.taps[i].x, r.taps[i].y), r.taps[i].taps) << r.what << " #" << i;
    }
}

// Every row runs in both landscape orientations. In each row worldScale is the reciprocal of
// pixelScale, e.g. 1 / 0.46875 ≈ 2.1333. Without letterboxing, pixelScale is the native landscape
// width over 1024, e.g. 960 / 1024 = 0.9375.
TEST(ScreenParameters, LayoutOfTheExampleScreens)
{
    struct Row
    {
        int portraitW, portraitH, nativeW; // context in points (portrait) and native portrait width
        float floor, pixelScale, worldScale;
        bool letterBox;
        float frame, yOffset;
        const char* profile;
    };
    const Row rows[] = {
        {320, 480, 320, 39.f, 0.46875f, 2.1333f, false, 0.f, -6.f, "480X320"},
        {320, 480, 640, 41.f, 0.9375f, 1.0667f, false, 0.f, -4.f, "1024X768"},
        {640, 1136, 640, 39.f, 0.9453f, 1.0578f, true, 89.f, 0.f, "1024X768"},
        {768, 1024, 768, 130.f, 1.f, 1.f, false, 0.f, 0.f, "1024X768"},
        {768, 1024, 1536, 130.f, 2.f, 0.5f, false, 0.f, 0.f, "2048X1536"},
    };
    for (gr::Context::OrientationType o : {gr::Context::ORIENTATION_LANDSCAPE, gr::Context::ORIENTATION_LANDSCAPE_FLIPPED})
    {
        for (const Row& r : rows)
        {
            test::TestContext context(r.portraitW, r.portraitH, o);
            // Native height keeps the point aspect ratio, e.g. 640 * 1136 / 640 = 1136, in integer
            // arithmetic.
            context.setNativeSize(r.nativeW, r.nativeW * r.portraitH / r.portraitW);
            setScreenParameters(context, "x86_64");
            // Labels each failure with the native landscape size that was computed.
            const std::string at = std::to_string(gw::GameParams::NativeScreenWidth) + "x" +
                                   std::to_string(gw::GameParams::NativeScreenHeight);
            EXPECT_EQ(gw::DeviceParams::ScreenWidth, r.portraitW) << at;
            EXPECT_EQ(gw::DeviceParams::ScreenHeight, r.portraitH) << at;
            // Native landscape width is the portrait point height scaled by native over point
            // width, e.g. 480 * 640 / 320 = 960.
            EXPECT_EQ(gw::GameParams::NativeScreenWidth, r.portraitH * r.nativeW / r.portraitW) << at;
            EXPECT_EQ(gw::GameParams::Orientation, o);
            EXPECT_FLOAT_EQ(gw::GameParams::FloorHeightInPixels, r.floor) << at;
            EXPECT_NEAR(gw::GameParams::PixelScale, r.pixelScale, 1e-4f) << at;
            EXPECT_NEAR(gw::GameParams::WorldScaleWithFloor, r.worldScale, 1e-4f) << at;
            EXPECT_EQ(gw::GameParams::LetterBox, r.letterBox) << at;
            EXPECT_FLOAT_EQ(gw::GameParams::LetterBoxFrameWidth, r.frame) << at;
            EXPECT_FLOAT_EQ(gw::GameParams::LetterBoxViewportYOffset, r.yOffset) << at;
            EXPECT_EQ(gw::DeviceParams::AssetProfile, r.profile) << at;
        }
    }
    // A 4:3 screen needs no anchor correction, but a 3:2 screen (640x960) gets x and y factors on
    // either side of 1.
    test::TestContext fourThree(768, 1024, gr::Context::ORIENTATION_LANDSCAPE);
    setScreenParameters(fourThree, "");
    EXPECT_FLOAT_EQ(gw::GameParams::AnchorAspectCorrectionFactor.x, 1.f);
    EXPECT_FLOAT_EQ(gw::GameParams::AnchorAspectCorrectionFactor.y, 1.f);
    test::TestContext threeTwo(640, 960, gr::Context::ORIENTATION_LANDSCAPE);
    setScreenParameters(threeTwo, "");
    EXPECT_NEAR(gw::GameParams::AnchorAspectCorrectionFactor.x, 0.9167f, 1e-4f);
    EXPECT_NEAR(gw::GameParams::AnchorAspectCorrectionFactor.y, 1.0417f, 1e-4f);
}

// Among these names only "MyiPad3,1" selects the tablet platform. So the match is case-sensitive
// and need not start at the beginning of the name.
TEST(ScreenParameters, PlatformFromTheModelName)
{
    test::TestContext context(768, 1024, gr::Context::ORIENTATION_LANDSCAPE);
    for (const char* phone : {"x86_64", "ipad", "IPAD2,1", ""})
    {
        // IsTablet is cleared before each call, so the check shows that this call did not set it.
        gw::DeviceParams::IsTablet = false;
        setScreenParameters(context, phone);
        EXPECT_EQ(gw::DeviceParams::Platform, "iphone") << phone;
        EXPECT_FALSE(gw::DeviceParams::IsTablet) << phone;
    }
    setScreenParameters(context, "MyiPad3,1");
    EXPECT_EQ(gw::DeviceParams::Platform, "ipad");
    EXPECT_TRUE(gw::DeviceParams::IsTablet);
    // Puts the global back so later tests do not run as a tablet.
    gw::DeviceParams::IsTablet = false;
}

// The profile depends on both landscape dimensions. 1024x600 still gets "800X480", but 1024x601
// moves up. The 3:2 and 1136x640 screens get widescreen scaling and smaller thumbnails, while
// 1920x1080 falls back to the plain "1024X768" values.
TEST(AssetProfile, FirstMatchingRowWins)
{
    struct Row
    {
        int w, h;
        const char* profile;
        int level, solution;
        float widescreen;
    };
    const Row rows[] = {
        {480, 320, "480X320", 65, 52, 0.f},        {800, 480, "800X480", 98, 78, 0.f},
        {854, 480, "800X480", 98, 78, 0.f},        {960, 540, "800X480", 98, 78, 0.f},
        {1024, 600, "800X480", 98, 78, 0.f},       {1024, 601, "1024X768", 175, 140, 0.f},
        {960, 640, "1024X768", 130, 104, 1.f},     {1136, 640, "1024X768", 130, 104, 1.f},
        {1024, 768, "1024X768", 175, 140, 0.f},    {1280, 800, "1024X768", 175, 140, 0.f},
        {2048, 1536, "2048X1536", 350, 280, 0.f},  {1920, 1080, "1024X768", 175, 140, 0.f},
    };
    for (const Row& r : rows)
    {
        // Writes four DeviceParams fields, which the checks below read back.
        selectAssetProfile(r.w, r.h);
        EXPECT_EQ(gw::DeviceParams::AssetProfile, r.profile) << r.w << "x" << r.h;
        EXPECT_EQ(gw::DeviceParams::LevelThumbProfile, r.level) << r.w << "x" << r.h;
        EXPECT_EQ(gw::DeviceParams::SolutionThumbProfile, r.solution) << r.w << "x" << r.h;
        EXPECT_EQ(gw::DeviceParams::AssetScalingForWidescreen, r.widescreen) << r.w << "x" << r.h;
    }
}

} // namespace
