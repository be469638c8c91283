#ifndef GW_GRAPHICS_COLOR_H
#define GW_GRAPHICS_COLOR_H

namespace gw
{

// A colour with red, green, blue and alpha from 0 to 1.
struct Color
{
    float r;
    float g;
    float b;
    float a;
};

} // namespace gw

#endif
