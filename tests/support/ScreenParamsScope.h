#ifndef TESTS_SUPPORT_SCREENPARAMSSCOPE_H
#define TESTS_SUPPORT_SCREENPARAMSSCOPE_H

// The screen values of gw::GameParams and the tablet flag of
// gw::DeviceParams are process-wide: a test that sets its own keeps a
// ScreenParamsScope, which puts the values it found back when it ends.

#include <Simulation/DeviceParams.h>
#include <Simulation/GameParams.h>

namespace test
{

struct ScreenParamsScope
{
    int nativeWidth = gw::GameParams::NativeScreenWidth;
    int nativeHeight = gw::GameParams::NativeScreenHeight;
    int orientation = gw::GameParams::Orientation;
    float pixelScale = gw::GameParams::PixelScale;
    float worldScale = gw::GameParams::WorldScaleWithFloor;
    float floor = gw::GameParams::FloorHeightInPixels;
    float letterBoxFrame = gw::GameParams::LetterBoxFrameWidth;
    bool tablet = gw::DeviceParams::IsTablet;

    ScreenParamsScope() = default;
    ScreenParamsScope(const ScreenParamsScope&) = delete;
    ScreenParamsScope& operator=(const ScreenParamsScope&) = delete;

    /**
     * A 1024 x 768 landscape phone screen shown one to one: the level's 638
     * rows above a floor strip of 130, no letterbox frame.
     */
    void SetOneToOneLandscape()
    {
        gw::GameParams::NativeScreenWidth = 1024;
        gw::GameParams::NativeScreenHeight = 768;
        gw::GameParams::WorldScaleWithFloor = 1.0f;
        gw::GameParams::FloorHeightInPixels = 130.0f;
        gw::GameParams::LetterBoxFrameWidth = 0.0f;
        gw::DeviceParams::IsTablet = false;
    }

    ~ScreenParamsScope()
    {
        gw::GameParams::NativeScreenWidth = nativeWidth;
        gw::GameParams::NativeScreenHeight = nativeHeight;
        gw::GameParams::Orientation = orientation;
        gw::GameParams::PixelScale = pixelScale;
        gw::GameParams::WorldScaleWithFloor = worldScale;
        gw::GameParams::FloorHeightInPixels = floor;
        gw::GameParams::LetterBoxFrameWidth = letterBoxFrame;
        gw::DeviceParams::IsTablet = tablet;
    }
};

} // namespace test

#endif
