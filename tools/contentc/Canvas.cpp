/*
 * Holds the tool's pixel work on straight RGBA canvases: colour parsing, "over" blending, the
 * contact sheet, PVR encoding and the shelf packer. Canvas::over and ContactSheet draw only
 * through Canvas::blend, so clipping and compositing live in one place, while Canvas::put
 * overwrites pixels as they are. ContactSheet turns finished Previews into one checkerboard sheet,
 * EncodePvr writes a 52-byte header and then premultiplied pixels, and ShelfPack writes positions
 * back into the caller's PackItems.
 */
#include "Canvas.h"

#include <lang/Character.h>
#include <gr/SurfaceFormat.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace contentc
{

namespace
{

// Keeps coverage in 0..1, so a coverage above 1 can never raise a pixel's alpha past the colour's
// own alpha.
float Clamp01(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

} // namespace

// Reads two hex digits per channel: "#ff8000" fills r=255, g=128, b=0 and leaves alpha at 255; the
// nine-character form also fills alpha.
Color ParseColor(const fs::path& file, int line, const std::string& word)
{
    if ((word.size() == 7 || word.size() == 9) && word[0] == '#')
    {
        int values[4] = {0, 0, 0, 255};
        bool ok = true;
        for (size_t i = 1; i < word.size(); i += 2)
        {
            const int hi = lang::Character::hexValue(word[i]);
            const int lo = lang::Character::hexValue(word[i + 1]);
            // A negative digit value marks a non-hex character and sends the word to the error
            // below.
            ok = ok && hi >= 0 && lo >= 0;
            values[(i - 1) / 2] = hi * 16 + lo;
        }
        if (ok)
            return Color{static_cast<uint8_t>(values[0]), static_cast<uint8_t>(values[1]),
                         static_cast<uint8_t>(values[2]), static_cast<uint8_t>(values[3])};
    }
    throw SourceError(file.string(), line, "a colour is #rrggbb or #rrggbbaa, not \"" + word + "\"");
}

// Starts zero-filled, so every pixel is transparent black; the size is computed in size_t so large
// pages do not overflow int.
Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height * 4, 0)
{
}

Color Canvas::pixel(int x, int y) const
{
    // Unlike blend, this does no bounds check, so callers must pass coordinates inside the canvas.
    const uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return Color{p[0], p[1], p[2], p[3]};
}

// Straight-alpha "over": with a=255 and coverage 0.5 on a transparent pixel, sa=0.5, da=0, oa=0.5,
// so each channel stays the source colour and alpha becomes lround(127.5)=128.
void Canvas::blend(int x, int y, Color color, float coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    const float sa = color.a / 255.0f * Clamp01(coverage);
    // Returning here also keeps oa above zero for the division below.
    if (sa <= 0.0f)
        return;
    uint8_t* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    const uint8_t src[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i)
    {
        const float c = (src[i] * sa + p[i] * da * (1.0f - sa)) / oa;
        // min catches rounding that would push a channel just past 255 before the byte cast.
        p[i] = static_cast<uint8_t>(std::lround(std::min(255.0f, c)));
    }
    p[3] = static_cast<uint8_t>(std::lround(oa * 255.0f));
}

void Canvas::over(int x, int y, const uint8_t* rgba, int width, int height)
{
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
        {
            const uint8_t* p = rgba + (static_cast<size_t>(j) * width + i) * 4;
            // Passes the source alpha as coverage with an opaque colour, so blend applies it
            // exactly once; pixels outside the canvas are dropped by blend.
            blend(x + i, y + j, Color{p[0], p[1], p[2], 255}, p[3] / 255.0f);
        }
}

// Overwrites all four bytes, alpha included, with no blending; rows and columns outside the canvas
// are skipped one by one.
void Canvas::put(int x, int y, const uint8_t* rgba, int width, int height)
{
    for (int j = 0; j < height; ++j)
    {
        if (y + j < 0 || y + j >= m_height)
            continue;
        for (int i = 0; i < width; ++i)
        {
            if (x + i < 0 || x + i >= m_width)
                continue;
            const uint8_t* from = rgba + (static_cast<size_t>(j) * width + i) * 4;
            std::copy(from, from + 4, &m_pixels[(static_cast<size_t>(y + j) * m_width + x + i) * 4]);
        }
    }
}

std::vector<uint8_t> Canvas::encodePng() const
{
    lang::Array<unsigned char> bytes;
    io::ByteArrayOutputStream out(&bytes);
    img::ImageWriter::writePNG(&out, m_pixels.data(), m_width, m_height, gr::SurfaceFormat::SURFACE_A8B8G8R8);
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

Canvas ContactSheet(const std::vector<Preview>& pictures, int cell)
{
    const int gap = 8;
    const int columns = 4;
    const int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
    // Four columns with 8-pixel gaps: 5 pictures at cell 64 give 2 rows and a sheet 4*72+8=296 by
    // 2*72+8=152 pixels.
    Canvas sheet(columns * (cell + gap) + gap, std::max(1, rows * (cell + gap) + gap));
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
        {
            // 8-pixel squares of grey 150 and 110; blending at full coverage onto the transparent
            // sheet stores them as opaque pixels.
            const uint8_t v = ((x / 8 + y / 8) % 2) != 0 ? 150 : 110;
            sheet.blend(x, y, Color{v, v, v, 255}, 1.0f);
        }
    for (size_t n = 0; n < pictures.size(); ++n)
    {
        const Canvas& picture = pictures[n].canvas;
        const int ox = gap + static_cast<int>(n % columns) * (cell + gap);
        const int oy = gap + static_cast<int>(n / columns) * (cell + gap);
        const int side = std::max(picture.width(), picture.height());
        // Whole-pixel box filter of the scale-down (1 when the picture fits).
        const int step = std::max(1, (side + cell - 1) / cell);
        for (int y = 0; y * step < picture.height(); ++y)
        {
            for (int x = 0; x * step < picture.width(); ++x)
            {
                float sum[4] = {0, 0, 0, 0};
                int count = 0;
                // Alpha-weighted average, so transparent pixels do not darken the colour; edge
                // blocks that are cut short count only the pixels they hold.
                for (int j = y * step; j < std::min(picture.height(), (y + 1) * step); ++j)
                    for (int i = x * step; i < std::min(picture.width(), (x + 1) * step); ++i)
                    {
                        const Color c = picture.pixel(i, j);
                        const float a = c.a / 255.0f;
                        sum[0] += c.r * a;
                        sum[1] += c.g * a;
                        sum[2] += c.b * a;
                        sum[3] += a;
                        ++count;
                    }
                // A fully transparent block leaves the checkerboard showing.
                if (sum[3] <= 0.0f)
                    continue;
                const Color c{static_cast<uint8_t>(sum[0] / sum[3]), static_cast<uint8_t>(sum[1] / sum[3]),
                              static_cast<uint8_t>(sum[2] / sum[3]), 255};
                // The mean alpha of the block becomes the coverage of the averaged opaque colour.
                sheet.blend(ox + x, oy + y, c, sum[3] / count);
            }
        }
    }
    return sheet;
}

long long PvrFileSize(int width, int height, PvrType type)
{
    const int bytesPerPixel = type == PvrType::Rgba8888 ? 4 : 2;
    // 52 header bytes plus the raw pixels: 4 bytes each for Rgba8888, 2 for the 16-bit types.
    return 52 + static_cast<long long>(width) * height * bytesPerPixel;
}

std::vector<uint8_t> EncodePvr(const Canvas& canvas, PvrType type)
{
    const int w = canvas.width();
    const int h = canvas.height();
    // Only Rgb565 clears the alpha flag; its pixels are written as if opaque.
    const bool alpha = type != PvrType::Rgb565;
    const int bpp = type == PvrType::Rgba8888 ? 32 : 16;
    uint32_t masks[4] = {0xFF, 0xFF00, 0xFF0000, 0xFF000000};
    if (type == PvrType::Rgba4444)
    {
        masks[0] = 0xF000;
        masks[1] = 0x0F00;
        masks[2] = 0x00F0;
        masks[3] = 0x000F;
    }
    else if (type == PvrType::Rgb565)
    {
        masks[0] = 0xF800;
        masks[1] = 0x07E0;
        masks[2] = 0x001F;
        masks[3] = 0;
    }
    const uint32_t dataLength = static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * static_cast<uint32_t>(bpp / 8);
    // Thirteen 32-bit words, written little-endian below, make up the 52-byte header; the flags
    // word is the pixel type with 0x8000 added when the type has alpha.
    const uint32_t header[13] = {52,
                                 static_cast<uint32_t>(h),
                                 static_cast<uint32_t>(w),
                                 0,
                                 static_cast<uint32_t>(type) | (alpha ? 0x8000u : 0u),
                                 dataLength,
                                 static_cast<uint32_t>(bpp),
                                 masks[0],
                                 masks[1],
                                 masks[2],
                                 masks[3],
                                 0x21525650u, // "PVR!"
                                 1};
    std::vector<uint8_t> out;
    out.reserve(52 + dataLength);
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    for (uint32_t v : header)
        put(v, 4);

    // Rounds 0..255 down to 0..max: 200 at 5 bits gives (200*31+127)/255=24.
    auto scale = [](int v, int max) { return static_cast<uint32_t>((v * max + 127) / 255); };
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const Color c = canvas.pixel(x, y);
            // Premultiplies by alpha; with a fixed at 255 for Rgb565, (c*255+127)/255 returns c
            // unchanged.
            const int a = alpha ? c.a : 255;
            const int r = (c.r * a + 127) / 255;
            const int g = (c.g * a + 127) / 255;
            const int b = (c.b * a + 127) / 255;
            switch (type)
            {
            case PvrType::Rgba8888:
                // Bytes go out as R, G, B, A.
                put(static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
                        static_cast<uint32_t>(a) << 24,
                    4);
                break;
            case PvrType::Rgba4444:
                put(scale(r, 15) << 12 | scale(g, 15) << 8 | scale(b, 15) << 4 | scale(a, 15), 2);
                break;
            case PvrType::Rgb565:
                put(scale(r, 31) << 11 | scale(g, 63) << 5 | scale(b, 31), 2);
                break;
            }
        }
    }
    return out;
}

// stable_sort keeps items of equal height in their given order, so the same input always packs the
// same way.
bool ShelfPack(std::vector<PackItem>& items, int padding, int maxSide, int& width, int& height)
{
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&items](size_t a, size_t b) { return items[a].height > items[b].height; });

    long long area = 0;
    int widest = 1;
    for (const PackItem& item : items)
    {
        // The area estimate includes padding, so the first side tried is already large enough to
        // hold it.
        area += static_cast<long long>(item.width + padding) * (item.height + padding);
        widest = std::max(widest, item.width + 2 * padding);
    }
    // Starts at 16 and doubles while the square is too small for the area or narrower than the
    // widest padded item; with no items the first try is 16x8.
    int side = 16;
    while (side < maxSide && (static_cast<long long>(side) * side < area || side < widest))
        side *= 2;

    for (int w = side; w <= maxSide; w *= 2)
    {
        // Tries each width from a half-height image up to a square before doubling the width, so
        // the smallest fitting image wins.
        for (int h = w / 2 > 0 ? w / 2 : 1; h <= w; h *= 2)
        {
            int x = padding;
            int y = padding;
            int shelf = 0;
            bool fits = true;
            for (size_t i : order)
            {
                PackItem& item = items[i];
                // Opens a new shelf below the tallest item of the current one; because of the
                // sort, the first item on a shelf is its tallest.
                if (x + item.width + padding > w)
                {
                    x = padding;
                    y += shelf + padding;
                    shelf = 0;
                }
                // An item wider than the image or a shelf running past the bottom rejects this
                // size; positions already written are overwritten on the next try.
                if (item.width + 2 * padding > w || y + item.height + padding > h)
                {
                    fits = false;
                    break;
                }
                item.x = x;
                item.y = y;
                x += item.width + padding;
                shelf = std::max(shelf, item.height);
            }
            if (fits)
            {
                width = w;
                height = h;
                return true;
            }
        }
    }
    // When nothing up to maxSide fits, the items keep the positions of the last attempt.
    return false;
}

} // namespace contentc
