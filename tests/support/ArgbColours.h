#ifndef TESTS_SUPPORT_ARGB_COLOURS_H
#define TESTS_SUPPORT_ARGB_COLOURS_H

// Opaque colours as 0xAARRGGBB, the way the rendering tests read pixels.

#include <math/float4.h>

#include <cstdint>

namespace test
{

constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t BLUE = 0xFF0000FFu;

// The colour as the renderers' (r, g, b, a), each 0..255.
inline math::float4 rgba(uint32_t argb)
{
    return math::float4(static_cast<float>((argb >> 16) & 0xFF), static_cast<float>((argb >> 8) & 0xFF),
                        static_cast<float>(argb & 0xFF), static_cast<float>(argb >> 24));
}

} // namespace test

#endif
