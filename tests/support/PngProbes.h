#ifndef TESTS_SUPPORT_PNGPROBES_H
#define TESTS_SUPPORT_PNGPROBES_H

// PNG files of the game's frames read back pixel by pixel, and checks of
// the colours at chosen points.

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport
{

/** A PNG file's pixels as 0xAARRGGBB, rows from the top; empty when it cannot be read. */
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    static Picture Read(const std::string& path)
    {
        Picture picture;
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, path.c_str()))
            return picture;
        image.format = PNG_FORMAT_BGRA;
        std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        {
            png_image_free(&image);
            return picture;
        }
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
        picture.pixels.swap(pixels);
        return picture;
    }

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

/** A point of a frame and the colour (0xRRGGBB) it must show. */
struct Probe
{
    const char* what;
    int x;
    int y;
    uint32_t rgb;
};

/**
 * Whether each probe's pixel is within the tolerance of its colour in red,
 * green and blue. The frames are drawn at 16 bits a pixel, which moves a
 * source colour by up to 8 in a channel.
 */
inline ::testing::AssertionResult Shows(const Picture& picture, const std::vector<Probe>& probes, int tolerance = 12)
{
    if (picture.pixels.empty())
        return ::testing::AssertionFailure() << "no picture";
    std::ostringstream wrong;
    for (const Probe& p : probes)
    {
        if (p.x < 0 || p.y < 0 || p.x >= picture.width || p.y >= picture.height)
        {
            wrong << "\n  " << p.what << " (" << p.x << ", " << p.y << ") lies outside the picture";
            continue;
        }
        const uint32_t c = picture.at(p.x, p.y);
        bool close = true;
        for (int shift : {0, 8, 16})
            close = close && std::abs(static_cast<int>((c >> shift) & 0xFF) -
                                      static_cast<int>((p.rgb >> shift) & 0xFF)) <= tolerance;
        if (!close)
        {
            char line[160];
            std::snprintf(line, sizeof(line), "\n  %s (%d, %d): #%06x, expected #%06x", p.what, p.x, p.y,
                          static_cast<unsigned>(c & 0xFFFFFF), static_cast<unsigned>(p.rgb));
            wrong << line;
        }
    }
    if (!wrong.str().empty())
        return ::testing::AssertionFailure() << "pixels differ:" << wrong.str();
    return ::testing::AssertionSuccess();
}

} // namespace testsupport

#endif
