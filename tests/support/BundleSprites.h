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

/**
 * The colour (0xAARRGGBB) at (x, y) from the top left of a sprite of the
 * sheet "<bundle>/1024X768/<sheet>.dat"; 0 when the sheet, its picture or
 * the sprite is missing or the point lies outside the sprite.
 */
inline uint32_t BundleSpritePixel(const std::string& bundle, const std::string& sheet, const std::string& sprite,
                                  int x, int y)
{
    const std::string folder = bundle + "/1024X768/";
    int left = -1, top = -1, width = 0, height = 0;
    std::string image;
    try
    {
        lang::Ptr<io::ByteArrayInputStream> memory = game::ContainerReader::readFile((folder + sheet + ".dat").c_str());
        game::ContainerReader reader(memory, sheet.c_str());
        reader.readVersion1OrHeaderless(game::ContainerReader::TAG_SPRT, game::ContainerReader::LENGTH_UNSIGNED,
                                        [&](int) {
                                            image = reader.in().readUTF().c_str();
                                            const int count = reader.readCount16();
                                            for (int i = 0; i < count; ++i)
                                            {
                                                const std::string name = reader.in().readUTF().c_str();
                                                const int sx = reader.in().readShort();
                                                const int sy = reader.in().readShort();
                                                const int sw = reader.in().readShort();
                                                const int sh = reader.in().readShort();
                                                reader.in().readShort(); // pivot
                                                reader.in().readShort();
                                                if (name == sprite)
                                                {
                                                    left = sx;
                                                    top = sy;
                                                    width = sw;
                                                    height = sh;
                                                }
                                            }
                                        });
    }
    catch (...)
    {
        return 0;
    }
    if (left < 0 || x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const Picture picture = Picture::Read(folder + image);
    if (picture.pixels.empty() || left + x >= picture.width || top + y >= picture.height)
        return 0;
    return picture.at(left + x, top + y);
}

} // namespace testsupport

#endif
