#ifndef CONTENTC_SHEETS_H
#define CONTENTC_SHEETS_H

// Sprite sheets and composite-sprite sets of the asset profile.
//
// A sheet "content/sprites/sheets/NAME.sheet" becomes "1024X768/NAME.dat"
// with its picture "1024X768/NAME.png"; one sprite a line:
//
//   sprite NAME WIDTH HEIGHT SHAPE FILL [outline COLOR WIDTH] [pivot X Y] [label "TEXT" COLOR]
//
// SHAPE is rect, round, ellipse or diamond; the pivot is relative to the
// sprite's top-left corner (0 0 when not given); a label is drawn centred in
// DejaVu Sans Bold like the pictures' words in a box (Words.h): at half the
// sprite's height, or smaller and broken at spaces where it must be; a label
// that does not fit at a quarter of the height stops the build. Sprites are
// shelf-packed onto the smallest power-of-two picture that holds them. A line
// "art GROUP" draws every sprite of the sheet from its SVG picture instead
// (Art.h), at the sprite's size; shape, fill, outline and label are then not
// drawn.
//
// A set "content/sprites/NAME.comp" becomes "1024X768/NAME.dat":
//
//   compo NAME
//   part SPRITE X Y      # the part's pivot at (X, Y) from the composite's origin
//
// Every part must name a sprite of a sheet.

#include "Canvas.h"
#include "Source.h"

#include <vector>

namespace contentc
{

struct TextSet;

/** Builds the sheets and sets; sheet pictures also go below previews (when not empty) and into contact. */
void BuildSheetsAndSets(const fs::path& content, const TextSet& texts, const fs::path& fontFolder, const Output& out,
                        const fs::path& previews, std::vector<Preview>& contact);

} // namespace contentc

#endif
