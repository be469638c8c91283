#ifndef GW_GRAPHICS_BLENDINGTYPE_H
#define GW_GRAPHICS_BLENDINGTYPE_H

namespace gw
{

namespace BlendingType
{

// Blending of the game screen's drawing (source, destination factors).
enum Enum
{
    Off = 0,           // no blending
    Alpha = 1,         // source alpha, one minus source alpha
    Additive = 2,      // source alpha, one
    Screen = 3,        // one, one minus source colour
    Premultiplied = 4, // one, one minus source alpha
    Multiply = 5       // destination colour, zero
};

} // namespace BlendingType

} // namespace gw

#endif
