/*
 * Wraps one FreeType face for font-unit metrics and outlines (used for drawn words) and for
 * pixel-sized rasterised glyphs, then builds the bundle's bitmap fonts from
 * content/fonts/fonts.txt. ReadFontRecipes checks the recipe lines and completes outline fonts
 * from their base font. BuildFont renders each needed character into a fixed-height cell, packs
 * the cells with ShelfPack, and writes a FONT container and its PNG atlas. BuildFonts also writes
 * Fonts.xml, which links each base font to its outline font. Through OpenFace, setPixelSize runs
 * before any pixel metric, advance or render call, since those read the scaled size.
 */
#include "Fonts.h"

#include "Canvas.h"
#include "Texts.h"

#include <DataDictionary/DataDictionary.h>
#include <game/ContainerWriter.h>

#include <lang/Array.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <map>
#include <memory>

namespace contentc
{

// Frees the face before the library that created it, as FreeType requires.
struct FontFace::FreeType
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~FreeType()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// A constructor that throws never runs its destructor, so m_ft is deleted here; its own destructor
// releases whatever FreeType had already made.
FontFace::FontFace(const fs::path& file) : m_ft(new FreeType), m_path(file.string())
{
    if (FT_Init_FreeType(&m_ft->library) != 0)
    {
        delete m_ft;
        throw std::runtime_error("cannot start FreeType");
    }
    if (FT_New_Face(m_ft->library, m_path.c_str(), 0, &m_ft->face) != 0 || !FT_IS_SCALABLE(m_ft->face))
    {
        delete m_ft;
        throw std::runtime_error("cannot open the outline font " + m_path);
    }
}

FontFace::~FontFace()
{
    delete m_ft;
}

bool FontFace::has(uint16_t code) const
{
    // FreeType reports a missing glyph as index 0.
    return FT_Get_Char_Index(m_ft->face, code) != 0;
}

int FontFace::unitsPerEm() const
{
    return m_ft->face->units_per_EM;
}

int FontFace::ascender() const
{
    return m_ft->face->ascender;
}

int FontFace::descender() const
{
    // FreeType gives the descender as a negative distance below the baseline; this returns the
    // depth as a positive number.
    return -m_ft->face->descender;
}

long FontFace::advance(uint16_t code) const
{
    // Loads without scaling, so the advance is in font units and does not depend on setPixelSize.
    if (FT_Load_Char(m_ft->face, code, FT_LOAD_NO_SCALE) != 0)
        throw std::runtime_error("cannot load a glyph of " + m_path);
    return m_ft->face->glyph->advance.x;
}

long FontFace::kerning(uint16_t left, uint16_t right) const
{
    FT_Face face = m_ft->face;
    FT_Vector kern{0, 0};
    // Zero when the face has no kerning data or the lookup fails.
    if (!FT_HAS_KERNING(face) ||
        FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNSCALED,
                       &kern) != 0)
        return 0;
    return kern.x;
}

namespace
{

// Collects a glyph's outline commands with the pen added.
struct OutlineSink
{
    std::vector<OutlineCommand>* out;
    double x;
    double y;
    bool open = false;

    // Adds the pen position to each point; slots a command does not use stay 0, such as the second
    // and third points of 'M' or 'L'.
    void add(char op, std::initializer_list<const FT_Vector*> points)
    {
        OutlineCommand c{op, {0, 0, 0}, {0, 0, 0}};
        int i = 0;
        for (const FT_Vector* p : points)
        {
            c.x[i] = x + static_cast<double>(p->x);
            c.y[i] = y + static_cast<double>(p->y);
            ++i;
        }
        out->push_back(c);
    }

    static OutlineSink& of(void* user) { return *static_cast<OutlineSink*>(user); }

    // A new contour closes the open one with 'Z' first, so every contour ends closed.
    static int moveTo(const FT_Vector* to, void* user)
    {
        OutlineSink& s = of(user);
        if (s.open)
            s.add('Z', {});
        s.add('M', {to});
        s.open = true;
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user)
    {
        of(user).add('L', {to});
        return 0;
    }
    // FreeType's conic segments are quadratic Béziers, hence 'Q'.
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        of(user).add('Q', {control, to});
        return 0;
    }
    static int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        of(user).add('C', {control1, control2, to});
        return 0;
    }
};

int Ceil26(long v)
{
    // Rounds a 26.6 fixed-point value up to whole pixels: 650 (10.16 pixels) gives (650+63)>>6=11.
    return static_cast<int>((v + 63) >> 6);
}

} // namespace

void FontFace::outline(uint16_t code, double x, double y, std::vector<OutlineCommand>& out) const
{
    FT_Face face = m_ft->face;
    if (FT_Load_Char(face, code, FT_LOAD_NO_SCALE) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        throw std::runtime_error("cannot load the outline of a glyph of " + m_path);
    // Shift and delta of 0 pass the font-unit points through unchanged.
    static const FT_Outline_Funcs funcs{OutlineSink::moveTo, OutlineSink::lineTo, OutlineSink::conicTo,
                                        OutlineSink::cubicTo, 0, 0};
    OutlineSink sink{&out, x, y};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
        throw std::runtime_error("cannot read the outline of a glyph of " + m_path);
    // Decompose never closes the last contour itself.
    if (sink.open)
        sink.add('Z', {});
}

void FontFace::setPixelSize(int pixels)
{
    FT_Face face = m_ft->face;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0)
        throw std::runtime_error("cannot set the size of the font " + m_path);
    // Pixel ascent and descent are cached here, so they hold only after a successful call.
    m_pixelAscent = Ceil26(face->size->metrics.ascender);
    m_pixelDescent = Ceil26(-face->size->metrics.descender);
}

int FontFace::pixelAdvance(uint16_t code) const
{
    FT_Face face = m_ft->face;
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0)
        throw std::runtime_error("cannot load a glyph of " + m_path);
    // Rounds the 26.6 advance to the nearest pixel: 600 gives (600+32)>>6=9.
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

GlyphImage FontFace::render(uint16_t code, int outlineRadius) const
{
    FT_Face face = m_ft->face;
    if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0)
        throw std::runtime_error("cannot load a glyph of " + m_path);
    GlyphImage image;
    // The advance is taken before stroking, so an outline never widens it; BuildFont adds the
    // border width itself.
    image.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);

    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0)
        throw std::runtime_error("cannot copy a glyph of " + m_path);
    FT_Stroker stroker = nullptr;
    bool ok = true;
    // Empty outlines, such as a space, are not stroked.
    if (outlineRadius > 0 && glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
        reinterpret_cast<FT_OutlineGlyph>(glyph)->outline.n_points > 0)
    {
        ok = FT_Stroker_New(m_ft->library, &stroker) == 0;
        if (ok)
        {
            // The radius is in pixels, so it is multiplied by 64 for 26.6; passing 0 and 1 to
            // FT_Glyph_StrokeBorder keeps the outer border and replaces the glyph with it.
            FT_Stroker_Set(stroker, static_cast<FT_Fixed>(outlineRadius) * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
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
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.mask[static_cast<size_t>(y) * image.width + x] = bitmap.buffer[y * bitmap.pitch + x];
    }
    // The stroker and glyph are released before any throw, so a failed render leaks neither.
    if (stroker)
        FT_Stroker_Done(stroker);
    FT_Done_Glyph(glyph);
    if (!ok)
        throw std::runtime_error("cannot render a glyph of " + m_path);
    return image;
}

namespace
{

struct FontRecipe
{
    std::string file;
    int line = 0;
    std::string face;
    int size = 0;
    int tracking = 0;
    int leading = -1; // the line height when not given
    Color color{255, 255, 255, 255};
    bool hasChars = false;
    std::vector<uint16_t> chars;
    std::string outlineOf;
    int radius = 0;
};

// Each line names a .dat file first and then key=value settings; an outline font copies face,
// size, chars and leading from its base, and its tracking becomes the base's minus 2*radius (base
// 1, radius 2 gives -3) because each of its cells is 2*radius wider.
std::vector<FontRecipe> ReadFontRecipes(const fs::path& path)
{
    std::vector<FontRecipe> fonts;
    std::map<std::string, size_t> byName;
    for (const SourceLine& line : ReadRecipe(path))
    {
        FontRecipe font;
        font.file = line.words[0];
        font.line = line.number;
        // At least five characters, so something precedes ".dat".
        if (font.file.size() < 5 || font.file.compare(font.file.size() - 4, 4, ".dat") != 0 ||
            font.file.find('/') != std::string::npos)
            throw SourceError(path.string(), line.number, "a font's file name ends in .dat and names no folder");
        for (size_t i = 1; i < line.words.size(); ++i)
        {
            const auto [key, value] = ParseSetting(path, line.number, line.words[i]);
            if (key == "face")
                font.face = value;
            else if (key == "size")
                font.size = ParseInt(path, line.number, value, 4, 200, "size");
            else if (key == "tracking")
                font.tracking = ParseInt(path, line.number, value, -100, 100, "tracking");
            else if (key == "leading")
                font.leading = ParseInt(path, line.number, value, 0, 500, "leading");
            else if (key == "color")
                font.color = ParseColor(path, line.number, value);
            else if (key == "chars")
            {
                font.hasChars = true;
                if (!DecodeUtf8(value, font.chars) || font.chars.empty())
                    throw SourceError(path.string(), line.number, "chars must be UTF-8 text within the Basic Multilingual Plane");
            }
            else if (key == "outline-of")
                font.outlineOf = value;
            else if (key == "radius")
                font.radius = ParseInt(path, line.number, value, 1, 16, "radius");
            else
                throw SourceError(path.string(), line.number, "unknown setting \"" + key + "\"");
        }
        if (byName.count(font.file))
            throw SourceError(path.string(), line.number, "font " + font.file + " given twice");
        if (font.outlineOf.empty())
        {
            if (font.face.empty() || font.size == 0 || font.radius != 0)
                throw SourceError(path.string(), line.number, "a font needs face= and size= (radius= belongs to outline fonts)");
            // The face must be a file directly in the fonts folder, with no path of its own.
            if (font.face.find('/') != std::string::npos || font.face.find("..") != std::string::npos)
                throw SourceError(path.string(), line.number, "face names a file of the fonts folder");
        }
        else
        {
            auto base = byName.find(font.outlineOf);
            // The base must appear on an earlier line and must not itself be an outline font, so
            // outlines never chain.
            if (base == byName.end() || !fonts[base->second].outlineOf.empty())
                throw SourceError(path.string(), line.number,
                                  "outline-of must name a font of its own given on an earlier line");
            if (font.radius == 0 || !font.face.empty() || font.size != 0 || font.hasChars)
                throw SourceError(path.string(), line.number,
                                  "an outline font needs radius= and takes face, size and chars from its base");
            const FontRecipe& b = fonts[base->second];
            font.face = b.face;
            font.size = b.size;
            font.hasChars = b.hasChars;
            font.chars = b.chars;
            font.tracking = b.tracking - 2 * font.radius;
            font.leading = b.leading;
        }
        byName[font.file] = fonts.size();
        fonts.push_back(font);
    }
    return fonts;
}

// Turns FreeType failures into SourceErrors at the font's recipe line, and sets the pixel size
// that later metric and render calls depend on.
std::unique_ptr<FontFace> OpenFace(const fs::path& recipePath, const FontRecipe& font, const fs::path& fontFolder)
{
    const fs::path facePath = fontFolder / font.face;
    std::error_code ec;
    if (!fs::is_regular_file(facePath, ec))
        throw SourceError(recipePath.string(), font.line, "font file " + facePath.string() + " not found");
    try
    {
        auto face = std::make_unique<FontFace>(facePath);
        face->setPixelSize(font.size);
        return face;
    }
    catch (const std::runtime_error& e)
    {
        throw SourceError(recipePath.string(), font.line, e.what());
    }
}

std::set<uint16_t> CharactersOf(const FontRecipe& font, const std::set<uint16_t>& textCharacters)
{
    std::set<uint16_t> codes;
    // chars= gives the exact set; otherwise printable ASCII, the printable Latin-1 range and every
    // character the texts use.
    if (font.hasChars)
    {
        codes.insert(font.chars.begin(), font.chars.end());
        return codes;
    }
    for (uint16_t c = 0x20; c <= 0x7E; ++c)
        codes.insert(c);
    for (uint16_t c = 0xA0; c <= 0xFF; ++c)
        codes.insert(c);
    codes.insert(textCharacters.begin(), textCharacters.end());
    return codes;
}

struct Cell
{
    uint16_t code;
    GlyphImage glyph;
    PackItem box;
};

void BuildFont(const fs::path& recipePath, const FontRecipe& font, const fs::path& fontFolder,
               const std::set<uint16_t>& textCharacters, const Output& out)
{
    const std::unique_ptr<FontFace> face = OpenFace(recipePath, font, fontFolder);
    const int r = font.radius;
    const int ascent = face->pixelAscent() + r;
    const int cellHeight = face->pixelAscent() + face->pixelDescent() + 2 * r;

    std::vector<Cell> cells;
    std::vector<PackItem> boxes;
    for (uint16_t code : CharactersOf(font, textCharacters))
    {
        // Line breaks and other controls of the texts are no glyphs.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            continue;
        if (!face->has(code))
        {
            // A glyph is required only when chars= lists it or a text uses it; the default ranges
            // skip glyphs the face lacks.
            if (font.hasChars || textCharacters.count(code))
            {
                char hex[8];
                std::snprintf(hex, sizeof(hex), "%04X", code);
                throw SourceError(recipePath.string(), font.line,
                                  font.face + " has no glyph for U+" + hex + ", which " + font.file + " must hold");
            }
            continue;
        }
        Cell cell;
        cell.code = code;
        cell.glyph = face->render(code, r);
        // The cell is the glyph's advance wide (the font keeps no advance of its own).
        cell.box.width = cell.glyph.advance + 2 * r;
        cell.box.height = cellHeight;
        cells.push_back(std::move(cell));
        boxes.push_back(cells.back().box);
    }
    int width = 0;
    int height = 0;
    // boxes runs parallel to cells, so boxes[i] holds the position ShelfPack found for cells[i].
    if (!ShelfPack(boxes, 1, 4096, width, height))
        throw SourceError(recipePath.string(), font.line, "the glyphs of " + font.file + " do not fit a 4096 x 4096 image");

    Canvas canvas(width, height);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        Cell& cell = cells[i];
        cell.box = boxes[i];
        const GlyphImage& g = cell.glyph;
        // Clip the glyph to its cell: ink beyond the advance is cut.
        for (int y = 0; y < g.height; ++y)
        {
            // The baseline sits r+pixelAscent below the cell top: with ascent 20, r 2 and a bitmap
            // top of 15, the glyph's first row lands on cell row 7.
            const int cy = r + face->pixelAscent() - g.top + y;
            if (cy < 0 || cy >= cellHeight)
                continue;
            for (int x = 0; x < g.width; ++x)
            {
                const int cx = r + g.left + x;
                if (cx < 0 || cx >= cell.box.width)
                    continue;
                // The mask value becomes the coverage of the font's single colour.
                canvas.blend(cell.box.x + cx, cell.box.y + cy, font.color, g.mask[static_cast<size_t>(y) * g.width + x] / 255.0f);
            }
        }
    }

    const std::string stem = font.file.substr(0, font.file.size() - 4);
    const std::string image = stem + ".png";
    // Without leading= the line height is ascent plus descent, with no outline radius added.
    const int leading = font.leading >= 0 ? font.leading : face->pixelAscent() + face->pixelDescent();
    game::ContainerWriter w;
    w.beginContainer();
    // Header: version 1, image name, leading, tracking and glyph count; then six 16-bit values per
    // glyph, with the baseline offset (ascent including radius) repeated in each.
    w.beginChunk("FONT").i16(1).utf(image).i16(leading).i16(font.tracking).i16(static_cast<int>(cells.size()));
    for (const Cell& cell : cells)
        w.i16(cell.code).i16(cell.box.x).i16(cell.box.y).i16(cell.box.width).i16(cell.box.height).i16(ascent);
    w.endChunk();
    out.write("1024X768/" + font.file, w.end());
    out.write("1024X768/" + image, canvas.encodePng());
}

} // namespace

void BuildFonts(const fs::path& content, const fs::path& fontFolder, const std::set<uint16_t>& textCharacters,
                const Output& out)
{
    const fs::path recipePath = content / "fonts" / "fonts.txt";
    const std::vector<FontRecipe> fonts = ReadFontRecipes(recipePath);
    Containers::DataDictionary* outlines = new Containers::DataDictionary();
    Containers::DataDictionary layout;
    layout.AddValueDictionary("Fonts", outlines);
    for (const FontRecipe& font : fonts)
    {
        BuildFont(recipePath, font, fontFolder, textCharacters, out);
        if (!font.outlineOf.empty())
        {
            // Labels name fonts by file: the base font's entry names its outline font and offsets.
            Containers::DataDictionary* entry = new Containers::DataDictionary();
            entry->AddValueInteger("OutlineOffsetX", font.radius);
            entry->AddValueInteger("OutlineOffsetY", font.radius);
            entry->AddValueString("OutlineFont", font.file.c_str());
            outlines->AddValueDictionary(font.outlineOf.c_str(), entry);
        }
    }
    lang::Array<unsigned char> cipher;
    layout.Encipher(cipher);
    out.write("1024X768/XML/Fonts.xml", cipher.data(), static_cast<size_t>(cipher.size()));
}

Measure MeasureText(const fs::path& content, const fs::path& fontFolder, const std::string& fontName,
                    const std::string& utf8)
{
    const fs::path recipePath = content / "fonts" / "fonts.txt";
    // Rereads the recipes on each call and measures with the first font whose file matches.
    for (const FontRecipe& font : ReadFontRecipes(recipePath))
    {
        if (font.file != fontName)
            continue;
        const std::unique_ptr<FontFace> face = OpenFace(recipePath, font, fontFolder);
        std::vector<uint16_t> units;
        if (!DecodeUtf8(utf8, units))
            throw std::runtime_error("the text to measure is not UTF-8");
        Measure m;
        m.tracking = font.tracking;
        m.ascent = face->pixelAscent() + font.radius;
        // Each character adds its pixel advance plus the outline border on both sides, and
        // tracking goes between characters: advances 9 and 10 with tracking 1 and no radius give
        // 20.
        for (uint16_t code : units)
            m.width += face->pixelAdvance(code) + 2 * font.radius;
        m.width += font.tracking * (static_cast<int>(units.size()) - 1);
        return m;
    }
    throw std::runtime_error("no font " + fontName + " in " + recipePath.string());
}

} // namespace contentc
