#ifndef CONTENTC_GLYPHS_H
#define CONTENTC_GLYPHS_H

// Glyphs rendered by FreeType from a font file at a pixel size.

#include "Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentc
{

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

/** A font file opened at one pixel size (hinted, anti-aliased). */
class GlyphFace
{
public:
    /** Opens the file; failure throws std::runtime_error naming it. */
    GlyphFace(const std::string& path, int pixelSize);
    ~GlyphFace();
    GlyphFace(const GlyphFace&) = delete;
    GlyphFace& operator=(const GlyphFace&) = delete;

    bool has(uint16_t code) const;

    /** Pixels from the baseline up to the top of the line, rounded up. */
    int ascent() const { return m_ascent; }
    /** Pixels from the baseline down to the bottom of the line, rounded up. */
    int descent() const { return m_descent; }

    /** Whole-pixel advance of a character. */
    int advance(uint16_t code) const;

    /**
     * The glyph of a character; with a radius above 0 the glyph grown by an
     * outline of that many pixels (round joins) instead.
     */
    GlyphImage render(uint16_t code, int outlineRadius) const;

    /**
     * Draws a line of text centred in the rectangle (x, y, w, h) of the
     * canvas in one colour.
     */
    void drawCentred(Canvas& canvas, const std::vector<uint16_t>& text, int x, int y, int w, int h, Color color) const;

private:
    struct Library;
    Library* m_library;
    void* m_face;
    std::string m_path;
    int m_ascent = 0;
    int m_descent = 0;
};

} // namespace contentc

#endif
