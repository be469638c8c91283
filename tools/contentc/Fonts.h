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
#include <vector>

namespace contentc
{

/** One command of a glyph outline: 'M', 'L', 'Q' (a control point, then the end), 'C' (two, then the end) or 'Z'. */
struct OutlineCommand
{
    char op;
    double x[3];
    double y[3];
};

/** One rendered glyph: a coverage mask placed relative to the pen's origin on the baseline. */
struct GlyphImage
{
    int advance = 0; // whole pixels
    int left = 0;    // from the origin to the mask's left column
    int top = 0;     // from the baseline up to the mask's top row
    int width = 0;
    int height = 0;
    std::vector<uint8_t> mask; // width x height bytes, rows top first
};

/**
 * A font file opened through FreeType, the one place the tool reads fonts:
 * unhinted outlines and metrics in the font's own units (y up) for words
 * drawn as paths, and hinted, anti-aliased glyph images at a pixel size for
 * the bitmap fonts.
 */
class FontFace
{
public:
    /** Opens the file; a file that is no outline font throws std::runtime_error naming it. */
    explicit FontFace(const fs::path& file);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool has(uint16_t code) const;

    // Font units: the em square, the line's extent above and below the
    // baseline (both positive), a character's advance and the kerning
    // between two characters.
    int unitsPerEm() const;
    int ascender() const;
    int descender() const;
    long advance(uint16_t code) const;
    long kerning(uint16_t left, uint16_t right) const;

    /** Appends the outline of a character with its pen at (x, y), in font units. */
    void outline(uint16_t code, double x, double y, std::vector<OutlineCommand>& out) const;

    /** Sets the size of the pixel glyphs below; until then they are not available. */
    void setPixelSize(int pixels);
    /** Pixels from the baseline up to the top of the line and down to its bottom, rounded up. */
    int pixelAscent() const { return m_pixelAscent; }
    int pixelDescent() const { return m_pixelDescent; }
    /** Whole-pixel advance of a character. */
    int pixelAdvance(uint16_t code) const;
    /**
     * The glyph of a character; with a radius above 0 the glyph grown by an
     * outline of that many pixels (round joins) instead.
     */
    GlyphImage render(uint16_t code, int outlineRadius) const;

private:
    struct FreeType;
    FreeType* m_ft;
    std::string m_path;
    int m_pixelAscent = 0;
    int m_pixelDescent = 0;
};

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
