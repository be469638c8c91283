#ifndef GW_TOOLBOX_RENDERER_H
#define GW_TOOLBOX_RENDERER_H

#include "GameScreen/SpriteRenderer.h"

namespace gw
{

class GraphicsDevice;
struct GameResources;
struct GameState;
struct Toolbox;

// The two values the world renderer hands to the tray's drawing each frame:
// a scale and the tray's vertical offset. The drawing reads neither.
struct ToolboxRenderState
{
    float scale = 1.0f;
    float offset = 0.0f;
};

// Frames of the "UIElements" page that the tray draws.
namespace ToolboxFrames
{
enum
{
    Button = 71,
    ButtonOverlay = 72,
    Strip = 75,
    StripEnd = 76,
};
}

namespace ToolboxRenderer
{

// Draws the tray with OpenGL ES relative to its button: the strip pulled out
// to the button's left, the visible slots' icons with their amount badges
// (clipped to the strip by the scissor box of GameParams::Orientation) and
// the button at buttonScale. Everything comes from the "UIElements" page
// with premultiplied-alpha blending. The model-view matrix and the scissor
// box are restored; the colour is left white. The game state and the render
// state are not read.
void Render(const GameState* state, const Toolbox& tray, const ToolboxRenderState& renderState,
            GraphicsDevice& device, const GameResources& resources);

} // namespace ToolboxRenderer

// Adds the strip's quads for an eject length: whole tiles of the middle 90 %
// of frame 75 from the button leftwards, then the rest as one cut tile.
// Stops adding when the batch is full.
void renderBackground(SpriteRenderer::Vertices& vertices, SpriteRenderer::Indices& indices, float ejectLength,
                      const GameResources& resources);

// The badge frame of a tray amount: the numbers 2 to 32 on the page. Amounts
// above 32 show the badge of 32; amounts below 2 have none (-1).
int spriteIdFromAmount(int amount);

} // namespace gw

#endif
