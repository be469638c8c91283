/*
 * Sets a short text in the glyph outlines of one font file and returns SVG path data that fits it
 * into a width × height box, centred on the origin. TextPathData decodes the text, opens the face
 * and builds the candidate line breaks. LayOut sets each candidate in font units, feeding every
 * outline through the FreeType decompose callbacks into a Decomposer, which records commands and
 * the bounds of all points in a Layout. The candidate allowing the largest scale wins, and its
 * commands are printed centred, flipped to SVG's downward y and scaled.
 */
#include "TextPaths.h"

#include "Texts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace contentc
{

namespace
{

// One outline command in font units, y up: 'M', 'L', 'Q' (one control
// point, then the end), 'C' (two, then the end) or 'Z'.
struct Command
{
    char op;
    double x[3];
    double y[3];
};

struct Layout
{
    std::vector<Command> commands;
    // Bounds start inverted so the first point sets them; they cover control points as well as
    // on-curve points, so they can exceed the ink slightly.
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = std::numeric_limits<double>::lowest();
};

struct Decomposer
{
    Layout* layout;
    double penX;
    double penY;
    // open means a contour has begun and is not yet closed, so the next 'M' or the end of the
    // glyph adds its 'Z'.
    bool open = false;

    void add(char op, std::initializer_list<const FT_Vector*> points)
    {
        Command c{op, {0, 0, 0}, {0, 0, 0}};
        int i = 0;
        for (const FT_Vector* p : points)
        {
            // Points are shifted by the pen but stay in font units with y up; TextPathData scales
            // and flips them later.
            c.x[i] = penX + static_cast<double>(p->x);
            c.y[i] = penY + static_cast<double>(p->y);
            layout->minX = std::min(layout->minX, c.x[i]);
            layout->maxX = std::max(layout->maxX, c.x[i]);
            layout->minY = std::min(layout->minY, c.y[i]);
            layout->maxY = std::max(layout->maxY, c.y[i]);
            ++i;
        }
        layout->commands.push_back(c);
    }
};

Decomposer& Of(void* user)
{
    return *static_cast<Decomposer*>(user);
}

int MoveTo(const FT_Vector* to, void* user)
{
    Decomposer& d = Of(user);
    if (d.open)
        d.add('Z', {});
    d.add('M', {to});
    d.open = true;
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    Of(user).add('L', {to});
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    Of(user).add('Q', {control, to});
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    Of(user).add('C', {control1, control2, to});
    return 0;
}

// Frees the face before the library on every way out of TextPathData, including the throws after
// FreeType has started.
struct FaceRelease
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FaceRelease()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// Lays the lines out in font units: each line centred on x = 0, baselines one
// line height apart.
Layout LayOut(FT_Face face, const std::vector<std::vector<uint16_t>>& lines, const std::string& file)
{
    Layout layout;
    const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    for (size_t l = 0; l < lines.size(); ++l)
    {
        // The line's advance first, to centre it.
        double advance = 0.0;
        // previous is 0 before the first glyph, so kerning is read only between two glyphs of the
        // same line.
        FT_UInt previous = 0;
        for (uint16_t code : lines[l])
        {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            // Every character, the space included, must have a glyph in this font.
            if (index == 0)
                throw std::runtime_error(file + " has no glyph of U+" + [code] {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "%04X", code);
                    return std::string(hex);
                }());
            FT_Vector kerning{0, 0};
            if (previous != 0 && FT_HAS_KERNING(face))
                FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &kerning);
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
                throw std::runtime_error("cannot load a glyph of " + file);
            // advance ends as the kerned line width in font units; e.g. 3000 units puts the pen at
            // -1500, so the line centres on x = 0.
            advance += static_cast<double>(kerning.x + face->glyph->advance.x);
            previous = index;
        }
        // Line l's baseline sits l face heights below the first; y grows upward here, hence the
        // minus.
        Decomposer d{&layout, -advance / 2.0, -static_cast<double>(l) * face->height};
        previous = 0;
        for (uint16_t code : lines[l])
        {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            FT_Vector kerning{0, 0};
            if (previous != 0 && FT_HAS_KERNING(face))
                FT_Get_Kerning(face, previous, index, FT_KERNING_UNSCALED, &kerning);
            d.penX += static_cast<double>(kerning.x);
            if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
                face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                throw std::runtime_error("cannot load the outline of a glyph of " + file);
            // open is reset for each glyph so a contour never spans two glyphs; the check after
            // decomposing closes the glyph's last contour.
            d.open = false;
            if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &d) != 0)
                throw std::runtime_error("cannot read the outline of a glyph of " + file);
            if (d.open)
                d.add('Z', {});
            d.penX += static_cast<double>(face->glyph->advance.x);
            previous = index;
        }
    }
    return layout;
}

std::vector<std::vector<uint16_t>> Split(const std::vector<uint16_t>& text, size_t at, size_t skip)
{
    // The first line is the units before at; the second starts after the skip units of the break
    // marker.
    return {std::vector<uint16_t>(text.begin(), text.begin() + static_cast<long>(at)),
            std::vector<uint16_t>(text.begin() + static_cast<long>(at + skip), text.end())};
}

} // namespace

std::string TextPathData(const fs::path& fontFile, const std::string& text, double width, double height)
{
    if (!(width > 0.0) || !(height > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        throw std::runtime_error("a text box needs a positive width and height");
    std::vector<uint16_t> units;
    if (!DecodeUtf8(text, units))
        throw std::runtime_error("the text is not UTF-8 within the Basic Multilingual Plane");

    FaceRelease font;
    const std::string file = fontFile.string();
    if (FT_Init_FreeType(&font.library) != 0)
        throw std::runtime_error("cannot start FreeType");
    if (FT_New_Face(font.library, file.c_str(), 0, &font.face) != 0 || !FT_IS_SCALABLE(font.face))
        throw std::runtime_error("cannot open the outline font " + file);

    // The ways to set it: as written when it holds a line break ("\n" as the
    // texts write it), else on one line or on two broken at any space.
    std::vector<std::vector<std::vector<uint16_t>>> choices;
    // The literal pair backslash and 'n' marks an explicit break.
    for (size_t i = 0; i + 1 < units.size(); ++i)
        if (units[i] == '\\' && units[i + 1] == 'n')
            choices.push_back(Split(units, i, 2));
    if (choices.size() > 1)
        throw std::runtime_error("a text drawn as a path breaks once at most");
    if (choices.empty())
    {
        choices.push_back({units});
        // A break is tried at every space except the first and last unit; the unbroken line stays
        // first among the choices.
        for (size_t i = 1; i + 1 < units.size(); ++i)
            if (units[i] == ' ')
                choices.push_back(Split(units, i, 1));
    }

    Layout best;
    double bestScale = -1.0;
    for (const auto& lines : choices)
    {
        Layout layout = LayOut(font.face, lines, file);
        if (layout.commands.empty())
            continue;
        // The ink box is at least one unit each way, so a flat or narrow text cannot divide by
        // zero.
        const double inkWidth = std::max(1.0, layout.maxX - layout.minX);
        const double inkHeight = std::max(1.0, layout.maxY - layout.minY);
        // E.g. a 200 × 50 box with one-line ink 4000 × 700 gives min(0.05, 0.071) = 0.05; two
        // lines of 2100 × 1500 give min(0.095, 0.033) = 0.033, so the single line wins. A later
        // choice replaces the best only when it gains more than 2%, so close calls keep the
        // earlier one.
        const double scale = std::min(width / inkWidth, height / inkHeight);
        // Ties keep the fewer lines.
        if (scale > bestScale * 1.02)
        {
            bestScale = scale;
            best = std::move(layout);
        }
    }
    // bestScale is still -1 only when every choice drew nothing, as for a text of spaces.
    if (bestScale <= 0.0)
        throw std::runtime_error("the text draws nothing");

    // Centring on the middle of the bounds and negating y puts the text's centre at (0, 0) in SVG
    // coordinates; e.g. a point at cy + 100 prints at y = -100 × bestScale.
    const double cx = (best.minX + best.maxX) / 2.0;
    const double cy = (best.minY + best.maxY) / 2.0;
    std::string out;
    char buffer[64];
    for (const Command& c : best.commands)
    {
        // The points each command carries: none for 'Z', control and end for 'Q', three for 'C',
        // one for 'M' and 'L'.
        const int points = c.op == 'Z' ? 0 : c.op == 'Q' ? 2 : c.op == 'C' ? 3 : 1;
        out += c.op;
        for (int i = 0; i < points; ++i)
        {
            std::snprintf(buffer, sizeof buffer, " %.2f %.2f", (c.x[i] - cx) * bestScale, -(c.y[i] - cy) * bestScale);
            out += buffer;
        }
        out += ' ';
    }
    return out;
}

} // namespace contentc
