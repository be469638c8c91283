#ifndef GW_GAME_RENDER_STATE_H
#define GW_GAME_RENDER_STATE_H

#include <Math/Rect.h>
#include <Math/Vec2.h>

namespace gw
{

// The inputs of one frame of the world renderer, filled by the game-screen
// controller.
struct GameRenderState
{
    Rect viewRect = Rect{0.0f, 0.0f, 0.0f, 0.0f}; // orthographic extent in world pixels
    float pixelToMeters = 0.0f;   // metres per world pixel; also sprite pixels to metres
    float backgroundOffset = 0.0f; // world pixels the location background is shifted while it slides
    float trayOffset = 0.0f;      // handed to the tray's drawing
    bool drawTray = false;
    float floorOffset = 0.0f;     // metres the world is lifted above the floor band
    int gizmoKind = 0;            // 0 none, 1 selection ring, 2 rotation ring, 3 flip marker
    int selectedObject = -1;      // physics object being handled, -1 none
    Vec2 selectedPosition = Vec2{0.0f, 0.0f}; // gizmo centre, metres
    float gizmoAngle = 0.0f;      // radians
    float gizmoScale = 1.0f;
    bool gizmoWarning = false;    // warning colour instead of the normal one
    float fixedHighlight = 0.0f;  // 0 to 1: orange tint over fixed items
    float flipMarkerAngle = 0.0f; // radians
};

} // namespace gw

#endif
