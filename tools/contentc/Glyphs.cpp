/*
 * Wraps one FreeType library and one face opened at a single pixel size. The constructor starts
 * both and caches the line's ascent and descent. advance, render and drawCentred each load a glyph
 * into the face's one glyph slot, so each load overwrites the last. render copies that slot into
 * its own glyph, may stroke its border, turns it into a bitmap and copies the rows into a packed
 * mask. drawCentred adds up the advances to centre a line, then renders each glyph into the
 * canvas.
 */
#include "Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <stdexcept>

namespace contentc
{

struct GlyphFace::Library
{
    FT_Library library = nullptr;
};

namespace
{

FT_Face Face(void* face)
{
    return static_cast<FT_Face>(face);
}

// Rounds a 26.6 fixed-point value up to whole pixels, e.g. 1500 (23.4 px) gives (1563 >> 6) = 24.
int Ceil26(long v)
{
    return static_cast<int>((v + 63) >> 6);
}

} // namespace

// The constructor throws before the object exists, so the destructor never runs for a failed open;
// each failure path frees what it has made so far.
GlyphFace::GlyphFace(const std::string& path, int pixelSize) : m_library(new Library), m_face(nullptr), m_path(path)
{
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&m_library->library) != 0)
    {
        delete m_library;
        throw std::runtime_error("cannot start FreeType");
    }
    if (FT_New_Face(m_library->library, path.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0)
    {
        if (face)
            FT_Done_Face(face);
        FT_Done_FreeType(m_library->library);
        delete m_library;
        throw std::runtime_error("cannot open the font file " + path);
    }
    m_face = face;
    m_ascent = Ceil26(face->size->metrics.ascender);
    // FreeType gives the descender as negative, so it is negated to keep the descent positive.
    m_descent = Ceil26(-face->size->metrics.descender);
}

GlyphFace::~GlyphFace()
{
    FT_Done_Face(Face(m_face));
    FT_Done_FreeType(m_library->library);
    delete m_library;
}

bool GlyphFace::has(uint16_t code) const
{
    return FT_Get_Char_Index(Face(m_face), code) != 0;
}

int GlyphFace::advance(uint16_t code) const
{
    FT_Face face = Face(m_face);
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0)
        throw std::runtime_error("cannot load a glyph of " + m_path);
    // Rounds to the nearest pixel, unlike Ceil26: an advance of 1500 gives (1532 >> 6) = 23.
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

GlyphImage GlyphFace::render(uint16_t code, int outlineRadius) const
{
    FT_Face face = Face(m_face);
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0)
        throw std::runtime_error("cannot load a glyph of " + m_path);
    GlyphImage image;
    image.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);

    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        throw std::runtime_error("cannot copy a glyph of " + m_path);
    FT_Stroker stroker = nullptr;
    bool ok = true;
    // A glyph with no points, such as a space, is not stroked and keeps its plain advance and
    // empty mask.
    if (outlineRadius > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
        reinterpret_cast<FT_OutlineGlyph>(glyph)->outline.n_points > 0)
    {
        ok = FT_Stroker_New(m_library->library, &stroker) == 0;
        if (ok)
        {
            // The radius in pixels is turned into 26.6 units.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outlineRadius) * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // Keeps only the outer border and destroys the original glyph, so glyph now points at
            // the grown outline.
            ok = FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1) == 0;
        }
    }
    if (ok)
        ok = FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
    if (ok)
    {
        const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
        const FT_Bitmap& bitmap = bitmapGlyph->bitmap;
        image.left = bitmapGlyph->left;
        image.top = bitmapGlyph->top;
        image.width = static_cast<int>(bitmap.width);
        image.height = static_cast<int>(bitmap.rows);
        image.mask.resize(static_cast<size_t>(image.width) * image.height);
        // The bitmap's rows are pitch bytes apart and may be padded, so rows are copied one at a
        // time into a mask width bytes wide.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.mask[static_cast<size_t>(y) * image.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    }
    if (stroker)
        FT_Stroker_Done(stroker);
    // The stroker and the glyph are released on success and on failure alike, before any throw.
    FT_Done_Glyph(glyph);
    if (!ok)
        throw std::runtime_error("cannot render a glyph of " + m_path);
    return image;
}

void GlyphFace::drawCentred(Canvas& canvas, const std::vector<uint16_t>& text, int x, int y, int w, int h,
                            Color color) const
{
    int width = 0;
    for (uint16_t code : text)
        width += advance(code);
    // Only advances are summed, with no kerning. For example, a width of 100 in w = 80 gives penX
    // = x - 10.
    int penX = x + (w - width) / 2;
    // Centres the line's box (ascent + descent) in h: with h = 40, ascent 24 and descent 6, the
    // baseline is y + 5 + 24 = y + 29.
    const int baseline = y + (h - (m_ascent + m_descent)) / 2 + m_ascent;
    for (uint16_t code : text)
    {
        const GlyphImage glyph = render(code, 0);
        canvas.drawMask(penX + glyph.left, baseline - glyph.top, glyph.mask.data(), glyph.width, glyph.height,
                        glyph.width, color);
        penX += glyph.advance;
    }
}

} // namespace contentc
