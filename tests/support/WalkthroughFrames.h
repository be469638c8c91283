#ifndef TESTS_SUPPORT_WALKTHROUGHFRAMES_H
#define TESTS_SUPPORT_WALKTHROUGHFRAMES_H

// What the frames of the README's walkthrough (scripts/walkthrough.mouse)
// show at a 1024 x 768 window: points that tell each screen, with the
// pictures (or colours) they show.

#include "support/MainMenuProbes.h"
#include "support/PngProbes.h"

#include <string>
#include <vector>

namespace testsupport
{

/** A frame the walkthrough saves and what it shows. */
struct Frame
{
    std::string file;
    std::vector<Probe> probes;
};

/**
 * The walkthrough's frames in the order it saves them. With sharing (the
 * program's online services), the results also show the share button and
 * the solutions panel at the right; without, the level shows there.
 */
inline std::vector<Frame> WalkthroughFrames(bool sharing)
{
    // The level screen of the first location at 1024 x 768 draws the world
    // one texel a pixel: the location's background fills the screen, its
    // ground (the foreground) the bottom 196 rows, and each item's frame
    // lies centred on the item. Where the level shows a picture the probes
    // read that picture from the bundle (places of a correct run); the
    // interface's controls are told by their pictures' colours (points
    // inside each picture, measured on a correct run's frames).
    const Drawn background{"LocationBackground00", "background", 512.0f, 384.0f};
    const Drawn ground{"LocationForegrounds", "foreground_00", 512.0f, 670.0f};
    const std::vector<Probe> level0 = {
        Shown("the location's background", 300, 300, background),
        Shown("the ground", 300, 700, ground),
        {"pause button", 55, 80, 0xe79631},
        // The stage shows up to its right edge; the play button's plinth stands in the floor band.
        Shown("the location's background at the stage's right edge", 950, 300, background),
        {"the play button's plinth", 1000, 655, 0xffffde},
        Shown("the ball at the top", 510, 67, {"GameItems", "tennis_ball", 510.5f, 67.5f}),
        Shown("the box on the ground", 510, 560, {"GameItems", "box_medium", 511.0f, 596.0f}),
    };
    // The results over the level: the hero, the best badge beside it, the
    // card with three filled stars and the menu, again and forward buttons.
    std::vector<Probe> results = {
        {"results hero's body", 460, 250, 0xf78229},
        {"first star", 404, 395, 0xffe36b},
        {"second star", 512, 395, 0xffe36b},
        {"third star", 620, 395, 0xffe36b},
        {"best badge's ring", 697, 246, 0xbd4139},
        {"menu button", 390, 652, 0x4a9ade},
        {"again button", 502, 660, 0xf79621},
        {"forward button", 602, 652, 0x6bbe4a},
        {"results card between the stars and the buttons", 420, 565, 0xfffbe7},
    };
    if (sharing)
        results.insert(results.end(), {{"share button", 643, 537, 0x8c55bd},
                                       {"solutions panel", 900, 400, 0xfff7e7},
                                       {"solutions panel over the play button", 950, 700, 0xfff7e7},
                                       {"solutions panel's friends button", 950, 80, 0x9c69bd}});
    else
        results.insert(results.end(), {Shown("the level's background, no solutions panel", 900, 400, background)});
    // The second level with the shelf dragged from the tray onto its place
    // below the ramp (the ramp: a fixed shelf turned 34 degrees clockwise),
    // still selected under its halo, before play.
    const Drawn ramp{"GameItems", "shelf", 206.5f, 327.6f, -34.4f};
    const std::vector<Probe> level1 = {
        Shown("the location's background", 300, 300, background),
        Shown("the ground", 300, 700, ground),
        Shown("the ball on the ramp", 195, 294, {"GameItems", "tennis_ball", 195.5f, 294.6f}),
        Shown("the ramp", 206, 327, ramp),
        Shown("the placed shelf", 250, 413, {"GameItems", "shelf", 283.0f, 413.0f}),
        Shown("the box on the lower shelf", 465, 467, {"GameItems", "box_small", 465.5f, 467.0f}),
        {"play button", 915, 720, 0x63b242},
    };
    std::vector<Probe> level1Results = results;
    level1Results.insert(level1Results.end(),
                         {Shown("the placed shelf, unselected", 250, 412, {"GameItems", "shelf", 283.0f, 412.0f}),
                          Shown("the ramp", 206, 327, ramp),
                          Shown("the background where the ball was", 195, 294, background)});
    return {
        {"walkthrough-1-menu.png", MainMenuProbes()},
        {"walkthrough-2-level0.png", level0},
        {"walkthrough-3-level0-results.png", results},
        {"walkthrough-4-level1-shelf.png", level1},
        {"walkthrough-5-level1-results.png", level1Results},
    };
}

} // namespace testsupport

#endif
