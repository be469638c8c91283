#ifndef GW_GRAPHICS_COLORUTILS_H
#define GW_GRAPHICS_COLORUTILS_H

#include <Graphics/Color.h>

namespace gw
{

namespace ColorUtils
{

// 0xAARRGGBB, each channel × 255 truncated.
unsigned int MakePackedColor(const Color& c);

// The channels of 0xAARRGGBB, each / 255.
Color PackedToColor(unsigned int packed);

// out[0..3] = red, green, blue, alpha, each × 255 truncated.
void ConvertToRGBA(unsigned char* out, const Color& c);

} // namespace ColorUtils

} // namespace gw

#endif
