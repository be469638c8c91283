#ifndef GW_CAMERA_H
#define GW_CAMERA_H

#include <Math/Vec2.h>

#include <type_traits>

namespace gw
{

// Which part of the 1024 x 638 world-pixel level fills the screen: a centre
// in world pixels and a zoom of 1 or more (1 shows the whole world width).
// Part of every world record, so plain data.
struct Camera
{
    int screenWidth;                  // native screen width in pixels
    Vec2 center = Vec2{512.0f, 319.0f}; // world point at the screen's centre, world pixels
    float zoom = 1.0f;
    float edgeTimer = 0.0f;           // seconds a dragged item has stayed near a screen edge
    bool edgeActive = false;          // the edge indicator state

    // screenWidth from GameParams::NativeScreenWidth at construction.
    Camera();
};

static_assert(std::is_trivially_copyable<Camera>::value, "the camera is copied as bytes with the world");

} // namespace gw

#endif
