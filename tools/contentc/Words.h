#ifndef CONTENTC_WORDS_H
#define CONTENTC_WORDS_H

// Words on pictures, drawn with the tool's own font code.
//
// librsvg lays <text> out through Pango and fontconfig: the result hangs on
// the fonts the machine happens to have, and fontconfig's caches are never
// released (the leak checker of the test build stops the tool). So before a
// picture is rendered, every <text> element of its SVG source becomes a
// <path> holding the outlines of its glyphs, read by FreeType from a font
// file of the fonts folder (FontFace, Fonts.h) and laid out here.
//
// A text element holds characters only (no <tspan>): literal words, or
// "{{TEXT_ID}}", which a localised picture fills with the text in its
// language (Art.h). A line break of the texts ("\n", written as a backslash
// and an n) or a line feed starts a new line. Attributes:
//
//   font-file    a file of the fonts folder (ComicNeue-Bold.otf when not given)
//   font-size    the em size in user units (16 when not given)
//   text-anchor  start, middle or end: how lines align (on the pen, or in the box)
//
// and where the words go, either on a baseline:
//
//   x, y         the pen's start on the first baseline (0 0 when not given);
//                further lines follow one line height below
//   fit-width    the widest a line may be: wider words are set smaller
//
// or in a box, centred in it from top to bottom:
//
//   box          "X Y WIDTH HEIGHT" in user units
//   fit          how the words fit the box:
//                wrap (the default): broken at spaces to the box's width, at
//                  font-size (rounded to a whole number) or, when the lines
//                  do not fit the box, a unit smaller at a time down to half
//                  of it; set on the grid of whole units, so that small words
//                  drawn at one pixel a unit stay crisp: advances and line
//                  height as the font's hinting gives them at that size, no
//                  kerning, each line starting on a whole unit; words that do
//                  not fit at half the size stop the build
//                fill: as large as the box allows (font-size is not used), on
//                  one line or, when that sets them larger, on two broken at a
//                  space; the ink (not the line height) fills the box
//
// Every other attribute (fill, stroke, stroke-width, paint-order, transform,
// opacity, ...) passes to the path, so outlined words are one path with
// paint-order="stroke", and a shadow is the same words once more beneath,
// moved and in the shadow's colour. A character the font lacks, a malformed
// attribute or a text element that holds elements is a SourceError naming the
// picture and the line.

#include "Source.h"

#include <string>

namespace contentc
{

/**
 * The SVG text with every <text> element replaced by the path of its glyph
 * outlines, set in the font files of the fonts folder. Faults name the file.
 */
std::string WordsToPaths(const fs::path& file, const std::string& svg, const fs::path& fontFolder);

} // namespace contentc

#endif
