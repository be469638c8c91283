#ifndef GW_GRAPHICS_TEXTUREFORMAT_H
#define GW_GRAPHICS_TEXTUREFORMAT_H

namespace gw
{

namespace TextureFormat
{

// Pixel formats of blank textures.
enum Enum
{
    RGBA8888 = 0, // RGBA, unsigned bytes
    RGB565 = 1,   // RGB, 5-6-5 in an unsigned short
    Alpha8 = 2    // alpha, unsigned bytes
};

} // namespace TextureFormat

} // namespace gw

#endif
