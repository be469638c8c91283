#ifndef CONTENTC_SVGWORDS_H
#define CONTENTC_SVGWORDS_H

// Words in SVG pictures, drawn with the tool's own font code.
//
// librsvg lays <text> out through Pango and fontconfig: the result hangs on
// the fonts the machine happens to have, and fontconfig's caches are never
// released (the leak checker of the test build stops the tool). So before a
// picture is rendered, every <text> element becomes a <path> holding the
// outlines of its glyphs, read by FreeType from a font file of the fonts
// folder. A text element holds characters only (no <tspan>); its attributes:
//
//   x, y           the pen's start on the baseline (0 0 when not given)
//   font-size      the em size in user units (16 when not given)
//   text-anchor    start, middle or end
//   font-file      a file of the fonts folder (ComicNeue-Bold.otf when not given)
//   fit-width      the widest the words may be: a longer line is set smaller
//                  (the font size scaled down until it fits)
//
// Every other attribute (fill, stroke, stroke-width, paint-order, transform,
// opacity, ...) passes to the path, so an outlined word is one path with
// paint-order="stroke". A character the font lacks, or a text element that
// holds elements, is a SourceError naming the picture.
//
// A picture may show another picture of the art folder, e.g. a tray icon
// showing its item: <include href="items/balloon" x="4" y="4" width="64"
// height="64"/> places content/art/items/balloon.svg in that box (its aspect
// kept, centred; its ids made unique). A missing picture is a SourceError.

#include "Source.h"

#include <string>

namespace contentc
{

/** The folder whose font files the pictures' words use (set once, before any picture is drawn). */
void SetSvgWordFontFolder(const fs::path& folder);

/** The SVG text with its includes in place and every <text> element replaced by the path of its glyph outlines. */
std::string SvgWordsToPaths(const fs::path& file, const std::string& svg);

} // namespace contentc

#endif
