#include "Fonts.h"

#include "Canvas.h"
#include "Glyphs.h"
#include "Texts.h"

#include <DataDictionary/DataDictionary.h>
#include <game/ContainerWriter.h>

#include <lang/Array.h>

#include <map>
#include <memory>

namespace contentc
{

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

std::vector<FontRecipe> ReadFontRecipes(const fs::path& path)
{
    std::vector<FontRecipe> fonts;
    std::map<std::string, size_t> byName;
    for (const SourceLine& line : ReadRecipe(path))
    {
        FontRecipe font;
        font.file = line.words[0];
        font.line = line.number;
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
            if (font.face.find('/') != std::string::npos || font.face.find("..") != std::string::npos)
                throw SourceError(path.string(), line.number, "face names a file of the fonts folder");
        }
        else
        {
            auto base = byName.find(font.outlineOf);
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

std::unique_ptr<GlyphFace> OpenFace(const fs::path& recipePath, const FontRecipe& font, const fs::path& fontFolder)
{
    const fs::path facePath = fontFolder / font.face;
    std::error_code ec;
    if (!fs::is_regular_file(facePath, ec))
        throw SourceError(recipePath.string(), font.line, "font file " + facePath.string() + " not found");
    try
    {
        return std::make_unique<GlyphFace>(facePath.string(), font.size);
    }
    catch (const std::runtime_error& e)
    {
        throw SourceError(recipePath.string(), font.line, e.what());
    }
}

std::set<uint16_t> CharactersOf(const FontRecipe& font, const std::set<uint16_t>& textCharacters)
{
    std::set<uint16_t> codes;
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
    const std::unique_ptr<GlyphFace> face = OpenFace(recipePath, font, fontFolder);
    const int r = font.radius;
    const int ascent = face->ascent() + r;
    const int cellHeight = face->ascent() + face->descent() + 2 * r;

    std::vector<Cell> cells;
    std::vector<PackItem> boxes;
    for (uint16_t code : CharactersOf(font, textCharacters))
    {
        // Line breaks and other controls of the texts are no glyphs.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0))
            continue;
        if (!face->has(code))
        {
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
            const int cy = r + face->ascent() - g.top + y;
            if (cy < 0 || cy >= cellHeight)
                continue;
            for (int x = 0; x < g.width; ++x)
            {
                const int cx = r + g.left + x;
                if (cx < 0 || cx >= cell.box.width)
                    continue;
                canvas.blend(cell.box.x + cx, cell.box.y + cy, font.color, g.mask[static_cast<size_t>(y) * g.width + x] / 255.0f);
            }
        }
    }

    const std::string stem = font.file.substr(0, font.file.size() - 4);
    const std::string image = stem + ".png";
    const int leading = font.leading >= 0 ? font.leading : face->ascent() + face->descent();
    game::ContainerWriter w;
    w.beginContainer();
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
    for (const FontRecipe& font : ReadFontRecipes(recipePath))
    {
        if (font.file != fontName)
            continue;
        const std::unique_ptr<GlyphFace> face = OpenFace(recipePath, font, fontFolder);
        std::vector<uint16_t> units;
        if (!DecodeUtf8(utf8, units))
            throw std::runtime_error("the text to measure is not UTF-8");
        Measure m;
        m.tracking = font.tracking;
        m.ascent = face->ascent() + font.radius;
        for (uint16_t code : units)
            m.width += face->advance(code) + 2 * font.radius;
        m.width += font.tracking * (static_cast<int>(units.size()) - 1);
        return m;
    }
    throw std::runtime_error("no font " + fontName + " in " + recipePath.string());
}

} // namespace contentc
