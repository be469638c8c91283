#include "GameScreen/Camera.h"

#include "Simulation/ActionQueue.h"
#include "Simulation/GameParams.h"

#include <Math/MathConstants.h>

namespace gw
{

Camera::Camera() : screenWidth(GameParams::NativeScreenWidth)
{
}

namespace CameraUtils
{

namespace
{

constexpr float WorldWidth = 1024.0f;
constexpr float WorldHeight = 638.0f;
const Vec2 WorldCenter{WorldWidth * 0.5f, WorldHeight * 0.5f};

// Native pixels from a screen edge within which a dragged item scrolls the view.
constexpr float EdgeZone = 100.0f;
// Seconds the item must stay in the zone before the view moves.
constexpr float EdgeDelay = 0.4f;
// World pixels per second.
constexpr float ScrollSpeed = 300.0f;

// The edge indicator: switched on when the item comes within this many
// pixels of the bottom (or of the bottom-left corner while the view can
// still move down), and off again above the release height.
constexpr float IndicatorCornerX = 100.0f;
constexpr float IndicatorCornerY = 60.0f;
constexpr float IndicatorBottomY = 20.0f;
constexpr float IndicatorReleaseY = 90.0f;

float PixelsPerWorldPixel(const Camera& camera)
{
    return static_cast<float>(camera.screenWidth) / WorldWidth;
}

} // namespace

Vec2 PixelToScreenPos(const Vec2& pixel, const Camera& camera)
{
    return camera.center + (pixel / PixelsPerWorldPixel(camera) - WorldCenter) / camera.zoom;
}

Vec2 ScreenToPixelPos(const Vec2& screen, const Camera& camera)
{
    return ((screen - camera.center) * camera.zoom + WorldCenter) * PixelsPerWorldPixel(camera);
}

Vec2 GetClampedCenter(const Camera& camera, const Vec2& c)
{
    const float hw = WorldCenter.x / camera.zoom;
    const float hh = WorldCenter.y / camera.zoom;
    Vec2 result = c;
    if (c.x > WorldWidth - hw)
        result.x = WorldWidth - hw;
    if (c.y > WorldHeight - hh)
        result.y = WorldHeight - hh;
    if (c.x < hw)
        result.x = hw;
    if (c.y < hh)
        result.y = hh;
    return result;
}

void Update(float dt, Camera& camera, bool dragging, const Vec2& item, bool overTray, ActionQueue& actions)
{
    if (!dragging)
    {
        camera.edgeTimer = 0.0f;
        camera.edgeActive = false;
        return;
    }

    const Vec2 pixel = ScreenToPixelPos(item, camera);
    const float screenHeight = WorldHeight * PixelsPerWorldPixel(camera);
    const bool nearSide = pixel.x <= EdgeZone || pixel.x >= camera.screenWidth - EdgeZone;
    const bool nearTopOrBottom = pixel.y <= EdgeZone || pixel.y >= screenHeight - EdgeZone;
    // The view's lowest world row: above 0 while the camera can still move down.
    const float lowestRow = camera.center.y - WorldCenter.y / camera.zoom;

    if ((nearSide || nearTopOrBottom) && !overTray)
    {
        camera.edgeTimer += dt;
        if (!camera.edgeActive)
        {
            const bool corner = pixel.x < IndicatorCornerX && pixel.y < IndicatorCornerY && lowestRow > 0.0f;
            const bool bottom = pixel.y <= IndicatorBottomY && lowestRow <= 0.0f;
            if (corner || bottom)
            {
                camera.edgeActive = true;
                ActionQueueUtils::Add(actions, Action(ActionType::CameraEvent));
                return;
            }
        }
    }
    else
    {
        camera.edgeTimer = 0.0f;
        if (!camera.edgeActive)
            return;
    }

    if (camera.edgeActive && pixel.y > IndicatorReleaseY)
    {
        camera.edgeActive = false;
        ActionQueueUtils::Add(actions, Action(ActionType::TouchEnded));
        return;
    }

    if (camera.edgeTimer < EdgeDelay)
        return;
    const Vec2 d = item - camera.center;
    const float length = Length(d);
    if (length < Epsilon)
        return;
    Vec2 direction = d / length;
    if (!nearSide)
        direction.x = 0.0f;
    if (!nearTopOrBottom)
        direction.y = 0.0f;
    camera.center = GetClampedCenter(camera, camera.center + direction * (ScrollSpeed * dt));
}

} // namespace CameraUtils

} // namespace gw
