#ifndef IMG_IMAGEWRITER_H
#define IMG_IMAGEWRITER_H

#include <gr/SurfaceFormat.h>

namespace io
{
class OutputStream;
}

namespace img
{

/**
 * Encoders of image files onto output streams.
 */
class ImageWriter
{
public:
    /**
     * Encodes width x height pixels as a baseline JPEG file (libjpeg, quality
     * 0 to 100) onto out. The pixels are 4-byte A8R8G8B8 words (bytes B, G,
     * R, A in memory), rows top-down and packed one after the other; alpha is
     * dropped. The file reaches the stream in writes of 16384 bytes, the
     * last one shorter.
     *
     * A width or height of 0 or less throws io::IOException naming the
     * stream; a libjpeg error throws lang::Exception without a message. An
     * exception thrown by the stream is carried out of the library, which is
     * cleaned up first, and rethrown unchanged. Any other format than
     * SURFACE_A8R8G8B8 is a programming error (assertion).
     */
    static void writeJPG(io::OutputStream* out, const void* pixels, int width, int height,
                         gr::SurfaceFormat srcformat, int quality);

    /**
     * Encodes width x height pixels as an 8-bit RGBA PNG file (libpng) onto
     * out. The pixels are 4-byte words, rows top-down and packed one after
     * the other: SURFACE_A8B8G8R8 (bytes R, G, B, A in memory) or
     * SURFACE_A8R8G8B8 (bytes B, G, R, A). The file is the same for the
     * same pixels: a fixed compression level and no time or text chunks.
     *
     * A width or height of 0 or less throws io::IOException naming the
     * stream; a libpng error throws io::IOException "PNG write error on {0}".
     * An exception thrown by the stream is carried out of the library, which
     * is cleaned up first, and rethrown unchanged. Any other format is a
     * programming error (assertion).
     */
    static void writePNG(io::OutputStream* out, const void* pixels, int width, int height,
                         gr::SurfaceFormat srcformat);
};

} // namespace img

#endif
