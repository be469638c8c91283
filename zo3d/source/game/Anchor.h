#ifndef GAME_ANCHOR_H
#define GAME_ANCHOR_H

namespace game
{

/**
 * Which point of a drawn sprite, composite sprite or text lands on the
 * position given to a draw call: a vertical and a horizontal placement,
 * passed by value.
 *
 * For a sprite, TOP/LEFT put its top-left corner on the position, the
 * centres and BOTTOM/RIGHT move it by its own size, and BASELINE, VPIVOT
 * and HPIVOT put its pivot there. Composite sprites and fonts give the
 * placements their own meaning (see CompoSprite and BitmapFont).
 */
struct Anchor
{
    enum Vertical
    {
        TOP = 0,
        VCENTER = 1,
        BOTTOM = 2,
        BASELINE = 3,
        VPIVOT = 4,
    };

    enum Horizontal
    {
        LEFT = 0,
        HCENTER = 1,
        RIGHT = 2,
        HPIVOT = 3,
    };

    int vertical;
    int horizontal;

    Anchor() : vertical(TOP), horizontal(LEFT) {}
    Anchor(int vertical, int horizontal) : vertical(vertical), horizontal(horizontal) {}

    /**
     * Sets one placement from a layout word, compared exactly (case
     * matters): "TOP", "VCENTER", "BOTTOM", "BASELINE" and "VPIVOT" set the
     * vertical placement, "LEFT", "HCENTER", "RIGHT" and "HPIVOT" the
     * horizontal one; the other placement stays, so a layout sets both with
     * two calls. A null or empty word changes nothing; any other word throws
     * lang::Exception "Invalid anchor: {0}".
     */
    void fromString(const char* word);
};

} // namespace game

#endif
