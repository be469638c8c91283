#ifndef GW_CAMERA_H
#define GW_CAMERA_H

#include <Math/Vec2.h>

#include <type_traits>

namespace gw
{

struct ActionQueue;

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

// Conversions between native screen pixels ("pixel positions": origin at the
// bottom left, like the touch table) and the camera's world pixels ("screen
// positions": origin at the world's bottom left), the clamping of the centre
// and the scrolling of the view while an item is dragged to a screen edge.
// With f = screenWidth / 1024, one world pixel at zoom z covers f * z native
// pixels.
namespace CameraUtils
{
// The world pixel under a native pixel.
Vec2 PixelToScreenPos(const Vec2& pixel, const Camera& camera);
// The native pixel showing a world pixel; the inverse of PixelToScreenPos.
Vec2 ScreenToPixelPos(const Vec2& screen, const Camera& camera);

// The centre nearest to c that keeps the view inside the 1024 x 638 world.
// When the view is larger than the world the lower limits win, so at zoom 1
// the only centre is (512, 319).
Vec2 GetClampedCenter(const Camera& camera, const Vec2& c);

// Edge scrolling for one frame. dragging: an item is being dragged; item:
// its position in world pixels; overTray: the dragging finger lies over the
// tray. Once the item has stayed within 100 native pixels of a screen edge
// for 0.4 s the centre moves towards it at 300 world pixels per second
// (only along the axes whose edge it is near), clamped to the world. Queues
// a camera event (kind 25) when the item reaches the bottom-left corner while
// the view can still move down, or the bottom edge once it cannot, and a
// touch-ended action (kind 26) when the item is lifted away again.
void Update(float dt, Camera& camera, bool dragging, const Vec2& item, bool overTray, ActionQueue& actions);
} // namespace CameraUtils

} // namespace gw

#endif
