/*
 * Resamples packed 32-bit pixels, blending the three low bytes of the four source neighbours of
 * each target sample with bilinear weights.
 */
#include "Sharing/ImageUtils.h"

#include <lang/assert.h>

namespace ImageUtils
{

void ScaleBilinear(const unsigned* source, unsigned* target, unsigned sourceWidth, unsigned sourceHeight,
                   unsigned targetWidth, unsigned targetHeight)
{
    ZO_ASSERT(sourceWidth >= 2 && sourceHeight >= 2);
    // Example: a source 3 wide scaled into 4 columns gives stepX 0.5 and samples at x 0, 0.5, 1
    // and 1.5; the last has x0 1 and reads column 2, which is still inside the source.
    const float stepY = static_cast<float>(sourceHeight - 1) / static_cast<float>(targetHeight);
    const float stepX = static_cast<float>(sourceWidth - 1) / static_cast<float>(targetWidth);
    for (unsigned i = 0; i < targetHeight; ++i)
    {
        const float y = stepY * static_cast<float>(i);
        const unsigned y0 = static_cast<unsigned>(y);
        const float fy = y - static_cast<float>(y0);
        for (unsigned j = 0; j < targetWidth; ++j)
        {
            const float x = stepX * static_cast<float>(j);
            const unsigned x0 = static_cast<unsigned>(x);
            const float fx = x - static_cast<float>(x0);
            const unsigned index = y0 * sourceWidth + x0;
            const unsigned a = source[index];
            const unsigned b = source[index + 1];
            const unsigned c = source[index + sourceWidth];
            const unsigned d = source[index + sourceWidth + 1];
            // The top byte starts as 0xFF and is never blended, so every result is opaque whatever
            // the source's top bytes hold.
            unsigned result = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
            {
                const float va = static_cast<float>((a >> shift) & 0xFFu);
                const float vb = static_cast<float>((b >> shift) & 0xFFu);
                const float vc = static_cast<float>((c >> shift) & 0xFFu);
                const float vd = static_cast<float>((d >> shift) & 0xFFu);
                // Example: va 100, vb 200, fx 0.5 and fy 0 give 150; the cast below truncates the
                // fraction, for instance 150.9 becomes 150.
                const float v = (1.0f - fy) * ((1.0f - fx) * va + fx * vb) + fy * ((1.0f - fx) * vc + fx * vd);
                result |= (static_cast<unsigned>(v) & 0xFFu) << shift;
            }
            target[i * targetWidth + j] = result;
        }
    }
}

} // namespace ImageUtils
