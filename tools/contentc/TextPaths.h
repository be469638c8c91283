#ifndef CONTENTC_TEXTPATHS_H
#define CONTENTC_TEXTPATHS_H

// Words in pictures drawn as outlines: the glyphs of a font file turned into
// SVG path data, so that an SVG source shows text without an SVG <text>
// element (which librsvg would lay out through fontconfig).
//
// In an art source (Art.h) the placeholder
//
//   {{path TEXT_ID FACE WIDTH HEIGHT}}
//
// becomes the path data of the text TEXT_ID in the picture's language, set
// in FACE (a font file of the fonts folder), as large as fits a WIDTH x
// HEIGHT box centred on the origin: on one line, or on two lines broken at a
// space (or at a "\n" of the text) when that sets it larger. Place it with a
// transform: <path transform="translate(X Y)" d="{{path ...}}" .../>.

#include "Source.h"

#include <string>

namespace contentc
{

/**
 * The path data of UTF-8 text in the font file, fitted into a width x height
 * box centred on (0, 0), in SVG's coordinates (y down). A font that does not
 * open, a character the font lacks, text that is not UTF-8 or a box without
 * area throws std::runtime_error with the reason.
 */
std::string TextPathData(const fs::path& fontFile, const std::string& text, double width, double height);

} // namespace contentc

#endif
