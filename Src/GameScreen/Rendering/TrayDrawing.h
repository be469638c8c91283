#ifndef GW_RENDERING_TRAY_DRAWING_H
#define GW_RENDERING_TRAY_DRAWING_H

namespace gw
{

class GraphicsDevice;
struct GameResources;
struct Toolbox;

// The two values the world renderer hands to the tray's drawing: a scale
// and the tray's vertical offset; the drawing reads neither.
struct ToolboxRenderState
{
    float scale;
    float offset;
};

namespace TrayDrawing
{

// Draws the tray from its record, in native screen pixels with y up under
// the current projection, every quad from the "UIElements" page: the strip
// pulled out `ejectLength` to the left of the button, its end piece, the
// icons of the visible slots with their amount badges (clipped to the strip)
// and the button. The model-view matrix and the colour are left as found.
void Render(const Toolbox& toolbox, const ToolboxRenderState& state, GraphicsDevice& device,
            const GameResources& resources);

// The badge frame of an amount from 2 to 32; -1 for any other amount.
int SpriteIdFromAmount(int amount);

} // namespace TrayDrawing

} // namespace gw

#endif
