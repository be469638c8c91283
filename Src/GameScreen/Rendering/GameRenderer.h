#ifndef GW_GAME_RENDERER_H
#define GW_GAME_RENDERER_H

#include "GameScreen/Rendering/GameRenderState.h"

#include <DataStructures/Queue.h>
#include <Math/Rect.h>
#include <Math/Vec2.h>

namespace gw
{

class GraphicsDevice;
struct GameResources;
struct Toolbox;
struct VisualWorldState;
struct WorldState;

// Draws the game screen's world with OpenGL ES 1.1 directly: the location
// background, every item in a fixed layering (background pass, foreground
// pass, then the containers in visibility order), the radio and truck
// signal waves, the location foregrounds, goal markers and their ghosts,
// sparkles and confetti, the tray, the handled item with its gizmo and the
// tutorial props. Main thread only, not reentrant; a frame allocates
// nothing.
//
// Depth writes stay off and the matrices are left as the world transform;
// on return no client array is enabled and texturing is off on unit 0, so
// the view that called it only has to reset the engine's cached state.
namespace GameRenderer
{

// One whole frame into the bound frame buffer. The frame times are accepted
// and not read.
void Render(const GameRenderState& state, GraphicsDevice& device, const WorldState& world,
            const VisualWorldState& visual, const Toolbox& toolbox, const GameResources& resources,
            const Queue<float>& frameTimes);

// The world's layers under transforms already set.
void RenderWorld(const GameRenderState& state, GraphicsDevice& device, const WorldState& world,
                 const VisualWorldState& visual, const GameResources& resources);

// The world alone into a frame-buffer slot of the device, over a 4:3 part of
// its viewport, rows top first, cleared to (0.1, 0.1, 0.3); then the slot
// bound before is bound again (none bound before: the requested one stays).
void RenderWorldToFrameBuffer(const WorldState& world, const VisualWorldState& visual, int frameBuffer,
                              GraphicsDevice& device, const GameResources& resources);

// The rectangle of a render texture `size` pixels wide that saved and shared
// pictures of RenderWorldToFrameBuffer's drawing are taken from (frame-buffer
// pixels, y upwards). The drawing's rows come top first, so the pictures
// show the stage without its top 122 of 768 rows, down to the foot of the
// floor strip.
Rect PictureRect(int size);

// The rectangle of a render texture `size` pixels wide that a level's
// thumbnail shows: the whole 4:3 stage with the floor band under it, as a
// 1024 x 768 screen shows it, so that the picture fills a level tile's frame.
// Built-in and own levels' thumbnails alike are taken from it.
Rect ThumbnailRect(int size);

// Where RenderWorldToFrameBuffer draws a world point (metres) in a frame
// buffer whose viewport is `width` pixels wide: frame-buffer pixels, x to
// the right, y up from the lowest row (glReadPixels' order), the world's
// camera and floor strip applied as drawn.
Vec2 WorldPointInFrameBuffer(const WorldState& world, const Vec2& point, float width);

} // namespace GameRenderer

} // namespace gw

#endif
