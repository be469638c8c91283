#ifndef CONTENTC_CANVAS_H
#define CONTENTC_CANVAS_H

// Pictures the tool draws: an RGBA canvas with a few anti-aliased shapes,
// the shelf packer that places rectangles on power-of-two images, and the
// encoders of the bundle's PNG and PVR files.

#include "Source.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentc
{

struct Color
{
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

/** "#rrggbb" or "#rrggbbaa"; anything else is a SourceError. */
Color ParseColor(const fs::path& file, int line, const std::string& word);

/** Width x height pixels of straight (not premultiplied) R, G, B, A bytes, rows top first; transparent at start. */
class Canvas
{
public:
    Canvas(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }
    Color pixel(int x, int y) const;

    /** Lays colour over the pixel with the given coverage (0 to 1), "over" blending; outside the canvas nothing. */
    void blend(int x, int y, Color color, float coverage);

    /** Lays width x height straight RGBA pixels (rows top first) over the canvas at (x, y), "over" blending. */
    void over(int x, int y, const uint8_t* rgba, int width, int height);

    /** Copies width x height straight RGBA pixels (rows top first) to (x, y), clipped to the canvas. */
    void put(int x, int y, const uint8_t* rgba, int width, int height);

    /** The PNG file of the canvas. */
    std::vector<uint8_t> encodePng() const;

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

/** A picture the build made, by name, for the contact sheet. */
struct Preview
{
    std::string name;
    Canvas canvas;
};

/**
 * The contact sheet: every picture scaled down to at most cell x cell
 * pixels, on a grey checkerboard (so that transparency shows), in rows.
 */
Canvas ContactSheet(const std::vector<Preview>& pictures, int cell);

/** Pixel types of the PVR files the tool writes. */
enum class PvrType
{
    Rgba4444 = 0x10,
    Rgba8888 = 0x12,
    Rgb565 = 0x13
};

/** Size of the PVR file of a width x height page of the given type. */
long long PvrFileSize(int width, int height, PvrType type);

/**
 * A PVR version 2 file of the canvas: one surface, no mip-maps, rows top
 * first, colours premultiplied by alpha (RGB 565 drops alpha, alpha mask 0).
 */
std::vector<uint8_t> EncodePvr(const Canvas& canvas, PvrType type);

/** A rectangle to place and where it went. */
struct PackItem
{
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

/**
 * Places the items on shelves, tallest first, with a gap of padding pixels
 * around each, on the smallest power-of-two image (width at least height,
 * up to maxSide) that holds them all. Returns false when they do not fit.
 * The result depends only on the items' order and sizes.
 */
bool ShelfPack(std::vector<PackItem>& items, int padding, int maxSide, int& width, int& height);

} // namespace contentc

#endif
