#ifndef TESTS_SUPPORT_BUNDLESPRITES_H
#define TESTS_SUPPORT_BUNDLESPRITES_H

// The bundle's own pictures of its sheets' sprites, read back pixel by
// pixel: a probe of a rendered frame expects what the bundle's art shows at
// that point, so that redrawing a picture does not break the probe.

#include "support/PngProbes.h"

#include <game/ContainerReader.h>

#include <cstdint>
#include <string>

namespace testsupport
{

/** A sprite of a bundle sheet: its picture and its rectangle and pivot on it. */
struct BundleSprite
{
    Picture sheet;
    int x = 0, y = 0, w = 0, h = 0, pivotX = 0, pivotY = 0;
    bool found = false;

    /** 0xAARRGGBB of the sprite's own pixel (sx, sy). */
    uint32_t at(int sx, int sy) const { return sheet.at(x + sx, y + sy); }

    /** Reads sprite name of the sheet "<bundle>/1024X768/<sheetName>.dat" with the game's container reader. */
    static BundleSprite Read(const std::string& bundle, const std::string& sheetName, const std::string& name)
    {
        BundleSprite s;
        const std::string folder = bundle + "/1024X768/";
        std::string image;
        try
        {
            lang::Ptr<io::ByteArrayInputStream> memory =
                game::ContainerReader::readFile((folder + sheetName + ".dat").c_str());
            game::ContainerReader reader(memory, sheetName.c_str());
            reader.readVersion1OrHeaderless(game::ContainerReader::TAG_SPRT, game::ContainerReader::LENGTH_UNSIGNED,
                                            [&](int) {
                                                image = reader.in().readUTF().c_str();
                                                const int count = reader.readCount16();
                                                for (int i = 0; i < count; ++i)
                                                {
                                                    const std::string sprite = reader.in().readUTF().c_str();
                                                    const int x = reader.in().readShort();
                                                    const int y = reader.in().readShort();
                                                    const int w = reader.in().readShort();
                                                    const int h = reader.in().readShort();
                                                    const int px = reader.in().readShort();
                                                    const int py = reader.in().readShort();
                                                    if (sprite == name && !s.found)
                                                    {
                                                        s.x = x, s.y = y, s.w = w, s.h = h, s.pivotX = px, s.pivotY = py;
                                                        s.found = true;
                                                    }
                                                }
                                            });
        }
        catch (...)
        {
            return BundleSprite();
        }
        if (!s.found)
            return s;
        s.sheet = Picture::Read(folder + image);
        s.found = !s.sheet.pixels.empty() && s.x >= 0 && s.y >= 0 && s.w > 0 && s.h > 0 &&
                  s.x + s.w <= s.sheet.width && s.y + s.h <= s.sheet.height;
        return s;
    }
};

/**
 * The colour (0xAARRGGBB) at (x, y) from the top left of a sprite of the
 * sheet "<bundle>/1024X768/<sheet>.dat"; 0 when the sheet, its picture or
 * the sprite is missing or the point lies outside the sprite.
 */
inline uint32_t BundleSpritePixel(const std::string& bundle, const std::string& sheet, const std::string& sprite,
                                  int x, int y)
{
    const BundleSprite s = BundleSprite::Read(bundle, sheet, sprite);
    if (!s.found || x < 0 || y < 0 || x >= s.w || y >= s.h)
        return 0;
    return s.at(x, y);
}

} // namespace testsupport

#endif
