#ifndef GW_GRAPHICS_GRAPHICSSTATE_H
#define GW_GRAPHICS_GRAPHICSSTATE_H

#include <Graphics/BlendingType.h>
#include <Graphics/Color.h>

namespace gw
{

// What GraphicsDevice::SetState applies in one go.
struct GraphicsState
{
    Color color;
    bool faceCulling;
    bool depthTest;
    BlendingType::Enum blendingMode;
};

} // namespace gw

#endif
