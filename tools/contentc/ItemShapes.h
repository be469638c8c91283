#ifndef CONTENTC_ITEMSHAPES_H
#define CONTENTC_ITEMSHAPES_H

// How well each item's picture matches its physics shape.
//
// An item is built with the game's own physics code, at the origin, in the
// sizes its templates take from the item page's frame table. Its bodies'
// fixtures (sensors left out) are laid on a grid of sprite pixels (the game
// draws one sprite pixel per world pixel), and so are the frames the game
// draws for it, where the game draws them, as opaque where their alpha is at
// least half. The match is the intersection over union of the two.
//
// Frames drawn for no body (a balloon's string is part of its frame, but
// bursting clouds, a lamp's light, sparkles, markers) are named in the mask
// list and measured by no case; every other frame of the page belongs to one
// case at least.

#include <cstdint>
#include <string>
#include <vector>

namespace contentc
{

/**
 * One frame of an item's picture: where its centre lies from the item's
 * origin (metres, y up) and how far it is turned about its centre (radians,
 * counter-clockwise), as the game draws it.
 */
struct ItemPart
{
    int frame;
    float x;
    float y;
    int body = -1; // with a body index: from that body's place and turn instead
    float angle = 0.0f;
};

/** An item kind's picture in one state. */
struct ItemShapeCase
{
    const char* name;
    int kind;
    std::vector<ItemPart> parts;
    // Outline each fixture on its own instead of each body's hull: for bodies
    // whose fixtures stand apart (a rotor above a cabin, a deck's upturned
    // ends), where the hull would take in the empty space between them.
    bool eachFixture = false;
};

/** Every case the check measures. */
const std::vector<ItemShapeCase>& ItemShapeCases();

/** Frames of the item page drawn for no body of their own, by name prefix. */
const std::vector<std::string>& ItemShapeMaskedPrefixes();

/** The item page's pixels, straight RGBA rows top first, and its frame rectangles (x, y, w, h). */
struct ItemPage
{
    int width = 0;
    int height = 0;
    const uint8_t* rgba = nullptr;
    std::vector<std::vector<int>> frames;
};

/** Result of one case. */
struct ItemShapeMatch
{
    double iou = 0.0;
    int bodyPixels = 0;
    int picturePixels = 0;
};

/**
 * A point of an item where a rope ties (a hook's or a tie point), measured
 * against the item's picture: a rope end ties there and hangs from there, so
 * the picture shows something to tie to at that place.
 */
struct TiePointMatch
{
    int point = -1;     // the attachment point's index
    float x = 0.0f;     // where it lies from the item's origin (metres, y up)
    float y = 0.0f;
    bool onPicture = false; // opaque picture within TiePointReach of it
};

/** How near the point (sprite pixels) the picture must be opaque. */
constexpr int TiePointReach = 2;

/**
 * The case's points where a rope ties, each with whether the case's picture
 * is opaque there; none for kinds without such points. SetUpItemTemplates
 * must have succeeded.
 */
std::vector<TiePointMatch> MeasureTiePoints(const ItemShapeCase& c, const ItemPage& page);

/**
 * Sets the game's templates up from the frame table's rectangles (once a
 * process); false when the table cannot size them.
 */
bool SetUpItemTemplates(const std::vector<std::vector<int>>& frames);

/** Measures a case on the page; SetUpItemTemplates must have succeeded. */
ItemShapeMatch MeasureItemShape(const ItemShapeCase& c, const ItemPage& page);

/** The body mask of a case as a picture (white where bodies are), for looking at; w x h around the origin. */
std::vector<uint8_t> ItemBodyMask(const ItemShapeCase& c, int width, int height);

} // namespace contentc

#endif
