#ifndef TESTS_SUPPORT_WALKTHROUGHFRAMES_H
#define TESTS_SUPPORT_WALKTHROUGHFRAMES_H

// What the frames of the README's walkthrough (scripts/walkthrough.mouse)
// show at a 1024 x 768 window: points and colours that tell each screen.

#include "support/PngProbes.h"

#include <string>
#include <vector>

namespace testsupport
{

/**
 * The main menu on the 1024 x 768 window (content/layouts/MainMenuScene.json
 * and the colours of the sprite sheets it names): the blue background, the
 * logo centred at y 200 to 400, the play button 150 above the bottom, the
 * link and settings sliders at the top corners.
 */
inline std::vector<Probe> MainMenuProbes()
{
    return {
        {"background above the logo", 512, 150, 0x9cc8e8},
        {"background below the play button", 512, 700, 0x9cc8e8},
        {"background between logo and play button", 512, 460, 0x9cc8e8},
        {"logo, left of its title", 255, 360, 0xf0a030},
        {"logo, top right", 760, 225, 0xf0a030},
        {"play button, left of its label", 400, 530, 0x60b040},
        {"play button, bottom right", 620, 600, 0x60b040},
        {"links slider, left of its sign", 40, 75, 0xe07040},
        {"settings slider, left of its sign", 905, 75, 0xa0a0a0},
    };
}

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
    // Colours taken from the frames of a correct run. The level screen: sky,
    // ground, the pause button at the top left and the right sidebar around
    // the level's pieces.
    const std::vector<Probe> level0 = {
        {"sky", 300, 300, 0x9cc7e7},
        {"ground", 300, 700, 0x6b9a42},
        {"pause button", 40, 40, 0xf7a231},
        {"right sidebar", 950, 300, 0xfffff7},
        {"the ball at the top", 510, 67, 0xe7f363},
        {"the box on the ground", 510, 555, 0xbd9a73},
    };
    // The results over the level: the hero, three filled stars, the best
    // badge, the menu, again and forward buttons.
    std::vector<Probe> results = {
        {"results hero", 360, 260, 0xff9242},
        {"first star", 392, 470, 0xffdb42},
        {"second star", 512, 470, 0xffdb42},
        {"third star", 632, 470, 0xffdb42},
        {"best badge", 450, 370, 0xe74142},
        {"menu button", 370, 655, 0x4292d6},
        {"again button", 512, 655, 0xf7a231},
        {"forward button", 600, 650, 0x63b242},
    };
    if (sharing)
        results.insert(results.end(), {{"share button, above its label", 632, 300, 0xa561c6},
                                       {"solutions panel", 900, 400, 0xffffff},
                                       {"solutions panel's friends button", 940, 80, 0xa561c6}});
    else
        results.insert(results.end(), {{"the level's sky, no solutions panel", 900, 400, 0x9cc7e7}});
    // The second level with the shelf dragged from the tray onto its place
    // below the ramp (still selected, under its halo), before play.
    const std::vector<Probe> level1 = {
        {"sky", 300, 300, 0x9cc7e7},
        {"ground", 300, 700, 0x6b9a42},
        {"the ball on the ramp", 195, 292, 0xdeef42},
        {"the ramp", 160, 320, 0x7365ad},
        {"the placed shelf", 250, 432, 0x847dbd},
        {"the placed shelf's top", 250, 410, 0xadcfce},
        {"the box on the lower shelf", 465, 460, 0x8c9aad},
        {"play button", 915, 700, 0x63b242},
    };
    std::vector<Probe> level1Results = results;
    level1Results.insert(level1Results.end(), {{"the placed shelf, unselected", 250, 432, 0x7365ad},
                                               {"the ramp", 160, 320, 0x7365ad},
                                               {"sky where the ball was", 195, 292, 0x9cc7e7}});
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
