#ifndef GW_SHARING_IMAGE_UTILS_H
#define GW_SHARING_IMAGE_UTILS_H

namespace ImageUtils
{

// Scales a picture of sourceWidth x sourceHeight words into one of
// targetWidth x targetHeight words by bilinear filtering of the three low
// bytes of each word; the top byte of every result is 0xFF. The sample
// step is (size - 1) / target size, so the right and lower neighbours of a
// sample always lie inside the source: a source narrower or lower than 2
// pixels is a programming error (assertion).
void ScaleBilinear(const unsigned* source, unsigned* target, unsigned sourceWidth, unsigned sourceHeight,
                   unsigned targetWidth, unsigned targetHeight);

} // namespace ImageUtils

#endif
