// The screen tests' probes of pictures (support/PngProbes.h): a probe of a
// bundle picture holds on a frame that shows that picture where the probe
// says, whatever the picture looks like, and fails on one that shows
// something else there.

#include "support/PngProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

using testsupport::Drawn;
using testsupport::LoadBundlePage;
using testsupport::LoadedPage;
using testsupport::Picture;
using testsupport::Probe;
using testsupport::Shown;

constexpr uint32_t kSky = 0xFF9CC7E7u;

// A 128 x 128 frame of sky with the page's frame drawn as the game draws
// it: one texel a pixel, its centre at (64, 64), turned by `degrees`
// (counter-clockwise on the screen), opaque texels only.
Picture SkyWith(const LoadedPage& page, const std::string& frame, float degrees)
{
    Picture picture;
    picture.width = picture.height = 128;
    picture.pixels.assign(128 * 128, kSky);
    const std::vector<int>& r = page.frames.at(frame);
    const float a = degrees * 3.14159265f / 180.0f;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
        {
            const float dx = x + 0.5f - 64.0f, dy = 64.0f - (y + 0.5f);
            const int u = static_cast<int>(std::floor(r[2] * 0.5f + std::cos(a) * dx + std::sin(a) * dy));
            const int v = static_cast<int>(std::floor(r[3] * 0.5f - (-std::sin(a) * dx + std::cos(a) * dy)));
            if (u < 0 || v < 0 || u >= r[2] || v >= r[3])
                continue;
            const uint8_t* t = &page.rgba[(static_cast<size_t>(r[1] + v) * page.width + r[0] + u) * 4];
            if (t[3] == 255)
                picture.pixels[static_cast<size_t>(y) * 128 + x] = 0xFF000000u | t[0] << 16 | t[1] << 8 | t[2];
        }
    return picture;
}

TEST(PngProbes, APictureProbeHoldsWhereTheFrameShowsThePictureAndFailsElsewhere)
{
    const LoadedPage& page = LoadBundlePage("GameItems");
    ASSERT_EQ(page.error, "");
    const Picture ball = SkyWith(page, "tennis_ball", 0.0f);
    const Picture shelf = SkyWith(page, "shelf", -14.0f);
    Picture sky = ball;
    sky.pixels.assign(sky.pixels.size(), kSky);
    const struct
    {
        const char* what;
        const Picture& frame;
        Probe probe;
        bool holds;
    } rows[] = {
        {"the ball where it is drawn", ball, Shown("ball", 64, 64, {"GameItems", "tennis_ball", 64.0f, 64.0f}), true},
        {"the ball's edge", ball, Shown("ball", 64, 52, {"GameItems", "tennis_ball", 64.0f, 64.0f}), true},
        {"sky where the ball should be", sky, Shown("ball", 64, 64, {"GameItems", "tennis_ball", 64.0f, 64.0f}), false},
        {"the ball drawn elsewhere", ball, Shown("ball", 64, 64, {"GameItems", "tennis_ball", 30.0f, 64.0f}), false},
        {"a shelf turned as drawn", shelf, Shown("shelf", 100, 73, {"GameItems", "shelf", 64.0f, 64.0f, -14.0f}), true},
        {"a shelf turned the other way", shelf, Shown("shelf", 100, 55, {"GameItems", "shelf", 64.0f, 64.0f, 14.0f}), false},
        {"a frame the page lacks", ball, Shown("ball", 64, 64, {"GameItems", "no_such_frame", 64.0f, 64.0f}), false},
        {"a page the bundle lacks", ball, Shown("ball", 64, 64, {"NoSuchPage", "tennis_ball", 64.0f, 64.0f}), false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(static_cast<bool>(testsupport::Shows(r.frame, {r.probe})), r.holds) << r.what;
}

} // namespace
