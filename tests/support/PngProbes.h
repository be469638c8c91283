#ifndef TESTS_SUPPORT_PNGPROBES_H
#define TESTS_SUPPORT_PNGPROBES_H

// PNG files of the game's frames read back pixel by pixel, and checks of
// the colours at chosen points.

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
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

/**
 * A picture of the bundle as the game draws it: the frame `frame` of the
 * sprite page `page` (a name of BundlePages()), one texel a screen pixel,
 * its centre at screen point (cx, cy), turned by `degrees` (counter-clockwise
 * as seen on the screen).
 */
struct Drawn
{
    const char* page = nullptr;
    const char* frame = nullptr;
    float cx = 0.0f;
    float cy = 0.0f;
    float degrees = 0.0f;
};

/**
 * A point of a frame and what it must show: a colour (0xRRGGBB), or, with
 * `drawn.page` set, the colour of that picture at the point, read from the
 * bundle's own page. Probes of pictures hold whatever the pictures look
 * like: they fail when the point shows something else (another picture, a
 * background where the picture should be, a picture moved or missing).
 */
struct Probe
{
    const char* what;
    int x;
    int y;
    uint32_t rgb;
    Drawn drawn{};
};

/** A probe that the picture `drawn` shows at (x, y). */
inline Probe Shown(const char* what, int x, int y, const Drawn& drawn)
{
    return Probe{what, x, y, 0, drawn};
}

/** A sprite page of the bundle: where its pixels are, and the frame table it was built from. */
struct BundlePage
{
    const char* name;
    const char* file;   // under the bundle, without ".pvr"
    const char* frames; // under content/sprites
};

inline const std::vector<BundlePage>& BundlePages()
{
    static const std::vector<BundlePage> pages = {
        {"GameItems", "Common/Game/GameItems", "GameItems.frames"},
        {"LocationBackground00", "Common/Game/LocationBackgrounds/LocationBackground00", "LocationBackground.frames"},
        {"LocationBackground01", "Common/Game/LocationBackgrounds/LocationBackground01", "LocationBackground.frames"},
        {"LocationBackground02", "Common/Game/LocationBackgrounds/LocationBackground02", "LocationBackground.frames"},
        {"LocationBackground03", "Common/Game/LocationBackgrounds/LocationBackground03", "LocationBackground.frames"},
        {"LocationForegrounds", "Common/Game/LocationBackgrounds/LocationForegrounds", "LocationForegrounds.frames"},
    };
    return pages;
}

/** A page's pixels (straight from its file: premultiplied RGBA bytes) and its frames by name (x, y, w, h). */
struct LoadedPage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    std::map<std::string, std::vector<int>> frames;
    std::string error;
};

/**
 * The page of that name from the bundle ZO_BUNDLE_DIR, with the frame table
 * of the content sources; read once a process.
 */
inline const LoadedPage& LoadBundlePage(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<LoadedPage>> loaded;
    std::unique_ptr<LoadedPage>& slot = loaded[name];
    if (slot)
        return *slot;
    slot = std::make_unique<LoadedPage>();
    LoadedPage& page = *slot;
    const BundlePage* found = nullptr;
    for (const BundlePage& p : BundlePages())
        found = name == p.name ? &p : found;
    if (found == nullptr)
    {
        page.error = "no sprite page named " + name;
        return page;
    }
    std::ifstream table(std::string(ZO_TEST_DATA_DIR "/../../content/sprites/") + found->frames);
    for (std::string line; std::getline(table, line);)
    {
        std::istringstream words(line);
        std::string index, frame;
        std::vector<int> rect(4, 0);
        if (line.empty() || line[0] == '#' || !(words >> index >> frame >> rect[0] >> rect[1] >> rect[2] >> rect[3]))
            continue;
        page.frames[frame] = rect;
    }
    if (page.frames.empty())
        page.error = std::string("no frames in ") + found->frames;
    // The game's uncompressed PVR pages: a 52-byte header (height at 4,
    // width at 8, the pixel type in the low byte at 16), then rows from the
    // top in RGBA 8888 (0x12), RGBA 4444 (0x10) or RGB 565.
    const std::string path = std::string(ZO_BUNDLE_DIR "/") + found->file + ".pvr";
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto word = [&](size_t at) {
        return static_cast<int>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
    };
    const int type = file.size() >= 52 ? file[16] : -1;
    const size_t texel = type == 0x12 ? 4 : 2;
    if (type < 0 || word(4) <= 0 || word(8) <= 0 || word(4) > 4096 || word(8) > 4096 ||
        file.size() < 52 + static_cast<size_t>(word(4)) * word(8) * texel)
    {
        page.error = "cannot read the page " + path;
        return page;
    }
    page.height = word(4);
    page.width = word(8);
    page.rgba.resize(static_cast<size_t>(page.width) * page.height * 4);
    for (size_t i = 0; i < static_cast<size_t>(page.width) * page.height; ++i)
    {
        const unsigned char* p = file.data() + 52 + i * texel;
        uint8_t* t = &page.rgba[i * 4];
        const unsigned v = p[0] | p[1] << 8;
        if (type == 0x12)
            std::copy(p, p + 4, t);
        else if (type == 0x10)
            for (int k = 0; k < 4; ++k)
                t[k] = static_cast<uint8_t>(((v >> (12 - 4 * k)) & 0xF) * 17);
        else
        {
            t[0] = static_cast<uint8_t>(((v >> 11) * 255 + 15) / 31);
            t[1] = static_cast<uint8_t>((((v >> 5) & 63) * 255 + 31) / 63);
            t[2] = static_cast<uint8_t>(((v & 31) * 255 + 15) / 31);
            t[3] = 255;
        }
    }
    return page;
}

/**
 * Whether `c` (0xAARRGGBB) is the colour of the picture `d` at screen point
 * (x, y): the opaque texels within `reach` texels of the point's texel are
 * the colours a correct frame may show there (texel rounding and the
 * filter's blending). Else the reason, empty when it matches.
 */
inline std::string DrawnColourMismatch(const Drawn& d, int x, int y, uint32_t c, int tolerance, int reach = 2)
{
    const LoadedPage& page = LoadBundlePage(d.page);
    if (!page.error.empty())
        return page.error;
    const auto frame = page.frames.find(d.frame);
    if (frame == page.frames.end())
        return std::string("no frame ") + d.frame + " on " + d.page;
    const std::vector<int>& r = frame->second;
    // Screen rows grow downwards: turn the offset back by the angle.
    const float a = d.degrees * 3.14159265f / 180.0f;
    const float dx = x + 0.5f - d.cx, dy = -(y + 0.5f - d.cy);
    const float u = r[2] * 0.5f + std::cos(a) * dx + std::sin(a) * dy;
    const float v = r[3] * 0.5f - (-std::sin(a) * dx + std::cos(a) * dy);
    const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
    int nearest = 1 << 30;
    uint32_t nearestColour = 0;
    for (int j = iv - reach; j <= iv + reach; ++j)
        for (int i = iu - reach; i <= iu + reach; ++i)
        {
            if (i < 0 || j < 0 || i >= r[2] || j >= r[3] || r[0] + i >= page.width || r[1] + j >= page.height)
                continue;
            const uint8_t* t = &page.rgba[(static_cast<size_t>(r[1] + j) * page.width + r[0] + i) * 4];
            if (t[3] < 255)
                continue;
            int worst = 0;
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(static_cast<int>((c >> (16 - 8 * k)) & 0xFF) - t[k]));
            if (worst < nearest)
            {
                nearest = worst;
                nearestColour = (uint32_t{t[0]} << 16) | (uint32_t{t[1]} << 8) | t[2];
            }
        }
    char line[200];
    if (nearest == 1 << 30)
    {
        std::snprintf(line, sizeof(line), "%s of %s has no opaque texel near (%.1f, %.1f)", d.frame, d.page, u, v);
        return line;
    }
    if (nearest <= tolerance)
        return "";
    std::snprintf(line, sizeof(line), "expected %s of %s near texel (%.1f, %.1f), nearest #%06x", d.frame, d.page, u,
                  v, static_cast<unsigned>(nearestColour));
    return line;
}

/**
 * Whether each probe's pixel is within the tolerance of its colour (or its
 * picture's colour there) in red, green and blue. The frames are drawn at 16 bits a pixel, which moves a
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
        if (p.drawn.page != nullptr)
        {
            const std::string mismatch = DrawnColourMismatch(p.drawn, p.x, p.y, c, tolerance);
            if (!mismatch.empty())
            {
                char line[160];
                std::snprintf(line, sizeof(line), "\n  %s (%d, %d): #%06x, ", p.what, p.x, p.y,
                              static_cast<unsigned>(c & 0xFFFFFF));
                wrong << line << mismatch;
            }
            continue;
        }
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
