#ifndef TESTS_SUPPORT_MAINMENUPROBES_H
#define TESTS_SUPPORT_MAINMENUPROBES_H

// Where the main menu's pictures lie on the 1024 x 768 window, and the
// colours a frame must show there: read from the bundle's own sprites, so
// the probes follow the art. Each picture gives a few points where it is
// opaque and its colour is even around the point (a frame is drawn at 16
// bits a pixel); the points of one picture differ in colour, so a flat
// placeholder cannot pass for the picture.

#include "support/BundleSprites.h"
#include "support/PngProbes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport
{

/**
 * Up to count probes of a sprite drawn unscaled with its top-left corner at
 * (left, top) of the frame, inside the screen box (bx0, by0)-(bx1, by1):
 * opaque points whose 3 x 3 neighbourhood stays within 6 of their colour,
 * taken from a grid, each new one differing from those taken by more than
 * 40 in some channel. A sprite drawn at a scale maps its points by it.
 * Too few such points add a probe that cannot be met,
 * named after the sprite: a picture with fewer distinct even colours is no
 * drawn picture.
 */
inline void AddSpriteProbes(std::vector<Probe>& probes, std::vector<std::string>& names, const BundleSprite& s,
                            const std::string& what, int left, int top, int count, int bx0 = 0, int by0 = 0,
                            int bx1 = 1024, int by1 = 768, float scale = 1.0f)
{
    auto channel = [](uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); };
    auto near = [&](uint32_t a, uint32_t b, int tolerance) {
        for (int shift : {0, 8, 16, 24})
            if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance)
                return false;
        return true;
    };
    std::vector<uint32_t> taken;
    const int step = std::max(2, std::min(s.w, s.h) / 30);
    for (int sy = 2; s.found && sy < s.h - 2 && static_cast<int>(taken.size()) < count; sy += step)
    {
        for (int sx = 2; sx < s.w - 2 && static_cast<int>(taken.size()) < count; sx += step)
        {
            const int fx = left + static_cast<int>(sx * scale + 0.5f), fy = top + static_cast<int>(sy * scale + 0.5f);
            if (fx < bx0 || fy < by0 || fx >= bx1 || fy >= by1)
                continue;
            const uint32_t c = s.at(sx, sy);
            if ((c >> 24) != 0xFF)
                continue;
            bool even = true;
            for (int dy = -1; dy <= 1 && even; ++dy)
                for (int dx = -1; dx <= 1 && even; ++dx)
                    even = near(s.at(sx + dx, sy + dy), c, 6);
            bool distinct = even;
            for (uint32_t t : taken)
                distinct = distinct && !near(t, c, 40);
            if (!distinct)
                continue;
            taken.push_back(c);
            names.push_back(what);
            probes.push_back({nullptr, fx, fy, c & 0xFFFFFF});
        }
    }
    if (static_cast<int>(taken.size()) < count)
    {
        names.push_back(what + ": no drawn picture (too few even colours, or the sprite is missing)");
        probes.push_back({nullptr, -1, -1, 0});
    }
}

/**
 * The main menu on the 1024 x 768 window in English
 * (content/layouts/MainMenuScene.json): the backdrop filling the screen, the
 * logo centred from y 200, the play button 150 above the bottom (its
 * picture's pivot on the button's centre), the link and settings sliders 20
 * from the top corners at y 15. Each probe's text is the name of the same
 * index (the probes' pointers are set by the caller that keeps the names).
 */
struct MainMenuProbeSet
{
    std::vector<Probe> probes;
    std::vector<std::string> names;
};

inline MainMenuProbeSet MainMenuProbesFrom(const std::string& bundle)
{
    MainMenuProbeSet set;
    const BundleSprite backdrop = BundleSprite::Read(bundle, "BACKGROUND_SIMPLIFIED_BACKGROUND_BLUE", "BACKGROUND_BLUE");
    const BundleSprite logo = BundleSprite::Read(bundle, "LOGO_LOGO", "LOGO");
    const BundleSprite play = BundleSprite::Read(bundle, "MENU_MENU_MAINMENU", "MAINMENU_PLAY_EN");
    const BundleSprite links = BundleSprite::Read(bundle, "MENU_MENU_MAINMENU", "MAINMENU_LINKS");
    const BundleSprite settings = BundleSprite::Read(bundle, "MENU_MENU_MAINMENU", "MAINMENU_SETTINGS");
    const int playCentreY = 768 - 150 - play.h / 2;
    AddSpriteProbes(set.probes, set.names, logo, "logo", 512 - logo.w / 2, 200, 4);
    AddSpriteProbes(set.probes, set.names, play, "play button", 512 - play.pivotX, playCentreY - play.pivotY, 4);
    AddSpriteProbes(set.probes, set.names, links, "links slider", 20, 15, 3);
    AddSpriteProbes(set.probes, set.names, settings, "settings slider", 1024 - 20 - settings.w, 15, 3);
    // The backdrop where nothing covers it: the strips above the logo, and
    // between the logo and the play button, when drawn at the screen's size.
    if (backdrop.found && backdrop.w == 1024 && backdrop.h == 768)
    {
        AddSpriteProbes(set.probes, set.names, backdrop, "backdrop above the logo", 0, 0, 1, 160, 140, 860, 195);
        AddSpriteProbes(set.probes, set.names, backdrop, "backdrop below the logo", 0, 0, 1, 160, 200 + logo.h + 5,
                        860, playCentreY - play.h / 2 - 5);
    }
    else
    {
        set.names.push_back("backdrop: BACKGROUND_BLUE is not a 1024 x 768 sprite");
        set.probes.push_back({nullptr, -1, -1, 0});
    }
    return set;
}

#ifdef ZO_BUNDLE_DIR
/** The main menu's probes from the built bundle (read once). */
inline std::vector<Probe> MainMenuProbes()
{
    static const MainMenuProbeSet set = MainMenuProbesFrom(ZO_BUNDLE_DIR);
    std::vector<Probe> probes = set.probes;
    for (size_t i = 0; i < probes.size(); ++i)
        probes[i].what = set.names[i].c_str();
    return probes;
}
#endif

} // namespace testsupport

#endif
