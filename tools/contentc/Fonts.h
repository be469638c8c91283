#ifndef CONTENTC_FONTS_H
#define CONTENTC_FONTS_H

// The bitmap fonts of the asset profile and their outline table, from
// "content/fonts/fonts.txt". One font per line: its file name, then
// settings as name=value:
//
//   FONT_3.dat face=DejaVuSans-Bold.ttf size=24 color=#ffffff
//   FONT_3_OUTLINES.dat outline-of=FONT_3.dat radius=2 color=#3a2410
//   NUMBERFONT.dat face=DejaVuSans-Bold.ttf size=28 chars="0123456789 "
//
// face (a file of the fonts folder) and size are required of a font of its
// own; tracking (0), leading (the line height) and color (white) are
// optional; chars lists the characters of a font that does not hold the
// texts (a text font holds printable ASCII, Latin-1 and every character of
// the texts). An outline font takes face, size, characters and leading of
// its base and grows every glyph by radius pixels: its cells are 2 x radius
// wider and higher, its ascent radius larger and its tracking 2 x radius
// smaller, so its text lines up with the base font's text inset by radius.

#include "Source.h"

#include <cstdint>
#include <set>
#include <string>

namespace contentc
{

/** Builds every font into "1024X768/" and the outline table "1024X768/XML/Fonts.xml". */
void BuildFonts(const fs::path& content, const fs::path& fontFolder, const std::set<uint16_t>& textCharacters,
                const Output& out);

/** Width, ascent and tracking of a text in a font of the recipe, measured by FreeType alone. */
struct Measure
{
    int width = 0;
    int ascent = 0;
    int tracking = 0;
};
Measure MeasureText(const fs::path& content, const fs::path& fontFolder, const std::string& font,
                    const std::string& utf8);

} // namespace contentc

#endif
