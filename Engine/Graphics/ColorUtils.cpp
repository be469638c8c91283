/*
 * Converts colours between floating channels from 0 to 1, a packed 0xAARRGGBB word and four RGBA
 * bytes.
 */
#include <Graphics/ColorUtils.h>

namespace gw
{

namespace ColorUtils
{

namespace
{

unsigned int Channel(float value)
{
    // Truncates and keeps only the low 8 bits, so 1.0 gives 255 and 0.5 gives 127 (127.5
    // truncated).
    return static_cast<unsigned int>(value * 255.f) & 0xFFu;
}

} // namespace

unsigned int MakePackedColor(const Color& c)
{
    return Channel(c.a) << 24 | Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b);
}

Color PackedToColor(unsigned int packed)
{
    Color c;
    // Example: 0x80 gives 128 / 255, about 0.502. A round trip through packing can lose up to one
    // step.
    c.r = static_cast<float>((packed >> 16) & 0xFFu) / 255.f;
    c.g = static_cast<float>((packed >> 8) & 0xFFu) / 255.f;
    c.b = static_cast<float>(packed & 0xFFu) / 255.f;
    c.a = static_cast<float>((packed >> 24) & 0xFFu) / 255.f;
    return c;
}

void ConvertToRGBA(unsigned char* out, const Color& c)
{
    out[0] = static_cast<unsigned char>(Channel(c.r));
    out[1] = static_cast<unsigned char>(Channel(c.g));
    out[2] = static_cast<unsigned char>(Channel(c.b));
    out[3] = static_cast<unsigned char>(Channel(c.a));
}

} // namespace ColorUtils

} // namespace gw
