/*
 * Replaces each <text> element of an SVG source with a <path> drawing its words as font outlines.
 * WordsToPaths scans for <text> tags. ReadRequest turns the tag's attributes and characters into a
 * Request, and WordsPath picks a face from the Faces cache and one of three placements:
 * OnBaseline, FillBox (fit="fill") or WrapInBox. Each placement builds a Layout with LayOut and a
 * Spacing in font units (y up), and PathData then scales it and flips it into SVG user units (y
 * down). Faces opens each font file name once per call and keeps it for later elements.
 */
#include "Words.h"

#include "Fonts.h"
#include "Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace contentc
{

namespace
{

// The face used when a <text> has no font-file attribute.
const char* const DefaultFace = "ComicNeue-Bold.otf";

using Line = std::vector<uint16_t>;

// The characters that may follow "<text" in a real text tag.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Character data with its entities resolved.
std::string DecodeEntities(const fs::path& file, int line, const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '&')
        {
            out += text[i];
            continue;
        }
        // An entity runs from '&' to the next ';'. The index jumps to the ';', so scanning resumes
        // after it.
        const size_t end = text.find(';', i);
        if (end == std::string::npos)
            throw SourceError(file.string(), line, "an unclosed entity in a <text>");
        const std::string name = text.substr(i + 1, end - i - 1);
        i = end;
        static const std::map<std::string, std::string> named = {
            {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
        auto found = named.find(name);
        if (found != named.end())
        {
            out += found->second;
            continue;
        }
        unsigned long code = 0;
        char* rest = nullptr;
        // Numeric entities may be decimal ("&#233;") or hex ("&#xE9;"). Any other unknown name
        // leaves rest null and is refused, as are zero and codes above 0xFFFF.
        if (name.size() > 1 && name[0] == '#')
            code = name[1] == 'x' ? std::strtoul(name.c_str() + 2, &rest, 16) : std::strtoul(name.c_str() + 1, &rest, 10);
        if (rest == nullptr || *rest != '\0' || code == 0 || code > 0xFFFF)
            throw SourceError(file.string(), line, "an unknown entity &" + name + "; in a <text>");
        // The code is written back as UTF-8. For example, 0xE9 becomes 0xC3 0xA9.
        if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// What a <text> element asks for.
struct Request
{
    int line = 0; // of the source, for messages
    std::string words; // UTF-8, as the message shows it
    // The code units of each line, with the line breaks removed.
    std::vector<Line> paragraphs;
    std::string face = DefaultFace;
    double size = 16.0;
    double align = 0.0; // 0 start, 0.5 middle, 1 end
    // x and y are the pen at the start of the first baseline. A fitWidth of 0 means no width
    // limit.
    double x = 0.0, y = 0.0, fitWidth = 0.0;
    bool inBox = false;
    bool fill = false;
    // X, Y, WIDTH and HEIGHT in user units. It is only meaningful when inBox is set.
    double box[4] = {0, 0, 0, 0};
    std::string rest; // the attributes that pass to the path
};

Request ReadRequest(const fs::path& file, int line, const std::vector<XmlAttribute>& attributes,
                    const std::string& characters)
{
    Request r;
    r.line = line;
    const std::string where = file.string();
    // These flags record which attributes were given, so that conflicting combinations can be
    // refused once all attributes are read.
    bool onBaseline = false;
    bool hasFit = false;
    bool hasAnchor = false;
    for (const XmlAttribute& a : attributes)
    {
        const std::string what = "the <text> attribute " + a.name;
        if (a.name == "x" || a.name == "y")
        {
            (a.name == "x" ? r.x : r.y) = ParseNumber(file, line, a.value, -1e5, 1e5, what.c_str());
            onBaseline = true;
        }
        else if (a.name == "font-size")
            r.size = ParseNumber(file, line, a.value, 0.01, 4096.0, what.c_str());
        else if (a.name == "fit-width")
        {
            r.fitWidth = ParseNumber(file, line, a.value, 0.0, 1e5, what.c_str());
            onBaseline = true;
        }
        else if (a.name == "text-anchor")
        {
            static const std::map<std::string, double> anchors = {{"start", 0.0}, {"middle", 0.5}, {"end", 1.0}};
            auto found = anchors.find(a.value);
            if (found == anchors.end())
                throw SourceError(where, line, "text-anchor is start, middle or end, not " + a.value);
            r.align = found->second;
            hasAnchor = true;
        }
        else if (a.name == "font-file")
        {
            r.face = a.value;
            if (r.face.empty() || r.face.find('/') != std::string::npos || r.face.find("..") != std::string::npos)
                throw SourceError(where, line, "a font-file is a file name of the fonts folder: " + r.face);
        }
        else if (a.name == "box")
        {
            const char* p = a.value.c_str();
            int count = 0;
            // Reads up to four numbers separated by spaces or commas, such as "10,20 100 40".
            // Afterwards p must rest on the end of the value, so extra or missing numbers are
            // refused.
            for (char* end = nullptr; count < 4; ++count, p = end)
            {
                r.box[count] = std::strtod(p, &end);
                if (end == p || !std::isfinite(r.box[count]))
                    break;
                while (*end == ' ' || *end == ',')
                    ++end;
            }
            if (count != 4 || *p != '\0' || !(r.box[2] > 0.0) || !(r.box[3] > 0.0))
                throw SourceError(where, line,
                                  "a <text> box is \"X Y WIDTH HEIGHT\" with a WIDTH and HEIGHT above 0, not \"" +
                                      a.value + "\"");
            r.inBox = true;
        }
        else if (a.name == "fit")
        {
            if (a.value != "wrap" && a.value != "fill")
                throw SourceError(where, line, "fit is wrap or fill, not " + a.value);
            r.fill = a.value == "fill";
            hasFit = true;
        }
        else if (a.name != "font-family" && a.name != "font-weight" && a.name != "xml:space")
            r.rest += " " + a.name + "=\"" + a.value + "\"";
    }
    if (r.inBox && onBaseline)
        throw SourceError(where, line, "a <text> goes in a box or on a baseline: box takes no x, y or fit-width");
    if (hasFit && !r.inBox)
        throw SourceError(where, line, "fit belongs to words in a box");
    // Words in a box are centred unless told otherwise.
    if (r.inBox && !hasAnchor)
        r.align = 0.5;

    r.words = DecodeEntities(file, line, characters);
    std::vector<uint16_t> codes;
    if (!DecodeUtf8(r.words, codes))
        throw SourceError(where, line, "a <text> that is no UTF-8 text of the Basic Multilingual Plane");
    // Lines end at a line feed or at the two characters "\n" of the texts files.
    r.paragraphs.emplace_back();
    for (size_t i = 0; i < codes.size(); ++i)
    {
        if (codes[i] == '\n' || (codes[i] == '\\' && i + 1 < codes.size() && codes[i + 1] == 'n'))
        {
            i += codes[i] == '\\' ? 1 : 0;
            r.paragraphs.emplace_back();
        }
        else if (codes[i] != '\r')
            r.paragraphs.back().push_back(codes[i]);
    }
    return r;
}

// How glyphs follow each other on a line: freely (the font's advances, kerned
// where the font says so) or on the grid of a whole size (advances hinted
// at that many pixels an em, whole units, no kerning). Font units.
class Spacing
{
public:
    explicit Spacing(FontFace& face) : m_face(face) {}
    // Calls setPixelSize on the shared face, so the size set by the last grid Spacing stays on
    // that FontFace.
    Spacing(FontFace& face, int gridSize) : m_face(face), m_grid(gridSize) { face.setPixelSize(gridSize); }

    const FontFace& face() const { return m_face; }

    // The pen's move before glyph i of a line and over it.
    double kerning(const Line& line, size_t i) const
    {
        // Kerning applies only to free spacing and only before every glyph but the first.
        return m_grid == 0 && i > 0 ? static_cast<double>(m_face.kerning(line[i - 1], line[i])) : 0.0;
    }
    double advance(uint16_t code) const
    {
        if (m_grid == 0)
            return static_cast<double>(m_face.advance(code));
        // A pixel advance is turned back into font units as pixels × unitsPerEm / grid. For
        // example, 9 pixels at size 12 with 1000 units per em gives 750 units.
        return static_cast<double>(m_face.pixelAdvance(code)) * m_face.unitsPerEm() / m_grid;
    }

    double width(const Line& line) const
    {
        double width = 0.0;
        for (size_t i = 0; i < line.size(); ++i)
            width += kerning(line, i) + advance(line[i]);
        return width;
    }

private:
    FontFace& m_face;
    int m_grid = 0;
};

// Words laid out in font units (y up): the first baseline at y = 0, lines
// one line height apart, the outlines and the box around their points.
struct Layout
{
    std::vector<OutlineCommand> commands;
    // The bounds start at the extremes so the first point sets them; with no commands they stay
    // there.
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = std::numeric_limits<double>::lowest();
    double widest = 0.0; // the widest line's advance
};

// Lays the lines out, each starting where start (given the line's width) says.
Layout LayOut(const Spacing& spacing, const std::vector<Line>& lines, double lineHeight,
              const std::function<double(double)>& start)
{
    Layout layout;
    for (size_t l = 0; l < lines.size(); ++l)
    {
        const double width = spacing.width(lines[l]);
        layout.widest = std::max(layout.widest, width);
        double pen = start(width);
        // Lines stack downward in y-up font units: line l has its baseline at -l × lineHeight.
        const double baseline = -static_cast<double>(l) * lineHeight;
        for (size_t i = 0; i < lines[l].size(); ++i)
        {
            pen += spacing.kerning(lines[l], i);
            spacing.face().outline(lines[l][i], pen, baseline, layout.commands);
            pen += spacing.advance(lines[l][i]);
        }
    }
    for (const OutlineCommand& c : layout.commands)
    {
        // Z carries no point, Q two, C three and any other op one; the bounds cover control points
        // as well as end points.
        const int points = c.op == 'Z' ? 0 : c.op == 'Q' ? 2 : c.op == 'C' ? 3 : 1;
        for (int i = 0; i < points; ++i)
        {
            layout.minX = std::min(layout.minX, c.x[i]);
            layout.maxX = std::max(layout.maxX, c.x[i]);
            layout.minY = std::min(layout.minY, c.y[i]);
            layout.maxY = std::max(layout.maxY, c.y[i]);
        }
    }
    return layout;
}

// Formats a coordinate in the C locale with two decimals.
void Put(std::string& d, double v)
{
    char buffer[32];
    // Magnitudes under 0.005 are printed as 0.00, so "-0.00" never appears.
    std::snprintf(buffer, sizeof buffer, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
    d += buffer;
}

// The path data of a layout scaled to user units (y down) with its origin at (x, y).
std::string PathData(const Layout& layout, double scale, double x, double y)
{
    std::string d;
    for (const OutlineCommand& c : layout.commands)
    {
        d += c.op;
        const int points = c.op == 'Z' ? 0 : c.op == 'Q' ? 2 : c.op == 'C' ? 3 : 1;
        for (int i = 0; i < points; ++i)
        {
            if (i > 0)
                d += ' ';
            Put(d, x + c.x[i] * scale);
            d += ' ';
            // y is subtracted because font units point up and SVG's point down.
            Put(d, y - c.y[i] * scale);
        }
    }
    return d;
}

// The words as large as the box allows: as the texts break them, else on one
// line or on two broken at a space, whichever sets them larger.
std::string FillBox(const fs::path& file, const Request& r, FontFace& face)
{
    const Spacing spacing(face);
    // Each line starts at -align × width, so the anchor sits at x = 0.
    const auto aligned = [&r](double width) { return -r.align * width; };
    std::vector<std::vector<Line>> choices;
    // With several paragraphs only the author's breaks are tried. A single line is tried whole and
    // then broken at each space that is neither first nor last.
    if (r.paragraphs.size() > 1)
        choices.push_back(r.paragraphs);
    else
    {
        const Line& text = r.paragraphs[0];
        choices.push_back({text});
        for (size_t i = 1; i + 1 < text.size(); ++i)
            if (text[i] == ' ')
                choices.push_back({Line(text.begin(), text.begin() + static_cast<long>(i)),
                                   Line(text.begin() + static_cast<long>(i) + 1, text.end())});
    }
    Layout best;
    double bestScale = -1.0;
    for (const std::vector<Line>& lines : choices)
    {
        Layout layout = LayOut(spacing, lines, face.ascender() + face.descender(), aligned);
        if (layout.commands.empty())
            continue;
        // Each ink extent is at least one unit, so a flat or empty extent never divides by zero.
        const double inkWidth = std::max(1.0, layout.maxX - layout.minX);
        const double inkHeight = std::max(1.0, layout.maxY - layout.minY);
        const double scale = std::min(r.box[2] / inkWidth, r.box[3] / inkHeight);
        // Ties keep the fewer lines.
        if (scale > bestScale * 1.02)
        {
            bestScale = scale;
            best = std::move(layout);
        }
    }
    // bestScale stays -1 when no choice produced any outline, for example text made only of
    // spaces.
    if (bestScale <= 0.0)
        throw SourceError(file.string(), r.line, "the <text> \"" + r.words + "\" draws nothing");
    // The ink aligned across the box and centred from top to bottom.
    const double x = r.box[0] + r.align * (r.box[2] - (best.maxX - best.minX) * bestScale) - best.minX * bestScale;
    // Maps the ink's vertical centre (y up) to the box's centre. PathData subtracts y × scale, so
    // adding the centre times scale cancels it.
    const double y = r.box[1] + r.box[3] / 2.0 + (best.minY + best.maxY) / 2.0 * bestScale;
    return PathData(best, bestScale, x, y);
}

// The lines of a paragraph broken at spaces to a width in font units; false
// when a single word is wider.
bool Wrap(const Spacing& spacing, const Line& paragraph, double width, std::vector<Line>& lines)
{
    // Widths on the grid are whole units: a hair over the box is no unit over it.
    width *= 1.0 + 1e-9;
    Line line;
    size_t i = 0;
    while (i < paragraph.size())
    {
        // Runs of spaces are skipped, so a line never starts with a space and gaps collapse to
        // one.
        if (paragraph[i] == ' ')
        {
            ++i;
            continue;
        }
        Line word;
        for (; i < paragraph.size() && paragraph[i] != ' '; ++i)
            word.push_back(paragraph[i]);
        if (spacing.width(word) > width)
            return false;
        Line longer = line;
        if (!longer.empty())
            longer.push_back(' ');
        longer.insert(longer.end(), word.begin(), word.end());
        // The word moves to a new line only when the current line is non-empty; a word that starts
        // a line always stays on it.
        if (!line.empty() && spacing.width(longer) > width)
        {
            lines.push_back(line);
            line = word;
        }
        else
            line = longer;
    }
    // The last line is pushed even when empty, so a blank paragraph keeps its line.
    lines.push_back(line);
    return true;
}

// The words broken to the box's width on the grid of the largest whole size
// from font-size down to half of it whose lines fit the box; each line starts
// on a whole unit.
std::string WrapInBox(const fs::path& file, const Request& r, FontFace& face)
{
    const double em = face.unitsPerEm();
    const double x = r.box[0], y = r.box[1], w = r.box[2], h = r.box[3];
    // Sizes run from the rounded font-size down to half of it. For example, 16 tries 16, 15 and so
    // on down to 8.
    const int largest = std::max(1, static_cast<int>(std::lround(r.size)));
    for (int size = largest; size * 2 >= largest; --size)
    {
        const Spacing spacing(face, size);
        const double scale = size / em;
        std::vector<Line> lines;
        bool fits = true;
        for (const Line& paragraph : r.paragraphs)
            fits = fits && Wrap(spacing, paragraph, w / scale, lines);
        // The line height is a whole number of pixels, so every baseline lands on a whole unit.
        const int lineHeight = face.pixelAscent() + face.pixelDescent();
        const double height = static_cast<double>(lines.size()) * lineHeight;
        if (!fits || height > h)
            continue;
        const auto aligned = [&](double width) {
            // Floors the aligned left edge to a whole user unit and converts it back to font units
            // relative to x. The 1e-6 keeps a value a hair under an integer from dropping a whole
            // unit.
            return (std::floor(x + r.align * (w - width * scale) + 1e-6) - x) / scale;
        };
        const Layout layout = LayOut(spacing, lines, lineHeight / scale, aligned);
        const double top = std::floor(y + (h - height) / 2.0 + 1e-6);
        // The first baseline lies one pixel ascent below the floored top of the centred block.
        return PathData(layout, scale, x, top + face.pixelAscent());
    }
    throw SourceError(file.string(), r.line, "the text \"" + r.words + "\" does not fit its box");
}

// The words from the pen on the baseline, set smaller when wider than fit-width.
std::string OnBaseline(const Request& r, FontFace& face)
{
    const Spacing spacing(face);
    const Layout layout = LayOut(spacing, r.paragraphs, face.ascender() + face.descender(),
                                 [&r](double width) { return -r.align * width; });
    // The scale comes from font-size and shrinks so that the widest line matches fitWidth when it
    // would otherwise exceed it.
    double scale = r.size / face.unitsPerEm();
    if (r.fitWidth > 0.0 && layout.widest * scale > r.fitWidth)
        scale = r.fitWidth / layout.widest;
    return PathData(layout, scale, r.x, r.y);
}

class Faces
{
public:
    explicit Faces(const fs::path& folder) : m_folder(folder) {}

    // Faces are cached by file name. An empty folder refuses words, and a failure to open the font
    // is reported at the element's file and line.
    FontFace& get(const fs::path& file, int line, const std::string& name)
    {
        auto found = m_faces.find(name);
        if (found != m_faces.end())
            return *found->second;
        if (m_folder.empty())
            throw SourceError(file.string(), line, "words in a picture of a recipe that draws no words");
        try
        {
            return *m_faces.emplace(name, std::make_unique<FontFace>(m_folder / name)).first->second;
        }
        catch (const std::runtime_error& e)
        {
            throw SourceError(file.string(), line, e.what());
        }
    }

private:
    fs::path m_folder;
    std::map<std::string, std::unique_ptr<FontFace>> m_faces;
};

std::string WordsPath(const fs::path& file, const Request& r, Faces& faces)
{
    FontFace& face = faces.get(file, r.line, r.face);
    // Every character is checked against the face first, so the error can name the missing
    // character.
    for (const Line& line : r.paragraphs)
        for (uint16_t code : line)
            if (!face.has(code))
            {
                char hex[16];
                std::snprintf(hex, sizeof hex, "U+%04X", code);
                throw SourceError(file.string(), r.line,
                                  r.face + " has no glyph of the character " + hex + " in \"" + r.words + "\"");
            }
    try
    {
        if (!r.inBox)
            return OnBaseline(r, face);
        return r.fill ? FillBox(file, r, face) : WrapInBox(file, r, face);
    }
    catch (const SourceError&)
    {
        throw;
    }
    catch (const std::runtime_error& e)
    {
        throw SourceError(file.string(), r.line, e.what());
    }
}

} // namespace

std::string WordsToPaths(const fs::path& file, const std::string& svg, const fs::path& fontFolder)
{
    std::string out;
    std::unique_ptr<Faces> faces;
    size_t at = 0;
    int line = 1;
    size_t counted = 0; // the line is that of svg[counted]
    for (;;)
    {
        size_t open = svg.find("<text", at);
        // Skips matches where "<text" continues with something other than a blank, '>' or '/',
        // such as "<textPath".
        while (open != std::string::npos && open + 5 < svg.size() && !IsBlank(svg[open + 5]) && svg[open + 5] != '>' &&
               svg[open + 5] != '/')
            open = svg.find("<text", open + 5);
        if (open == std::string::npos)
            break;
        // Counts only the newlines between the last counted position and this tag, so the source
        // is scanned once overall.
        line += static_cast<int>(
            std::count(svg.begin() + static_cast<long>(counted), svg.begin() + static_cast<long>(open), '\n'));
        counted = open;
        const size_t tagEnd = svg.find('>', open);
        if (tagEnd == std::string::npos)
            throw SourceError(file.string(), line, "an unclosed <text> tag");
        // A self-closing "<text .../>" has no characters, and the '/' is cut from the attributes.
        const bool empty = svg[tagEnd - 1] == '/';
        const std::string inside = svg.substr(open + 5, tagEnd - (open + 5) - (empty ? 1 : 0));
        size_t close = tagEnd + 1;
        std::string characters;
        if (!empty)
        {
            close = svg.find("</text>", tagEnd);
            if (close == std::string::npos)
                throw SourceError(file.string(), line, "a <text> without its </text>");
            characters = svg.substr(tagEnd + 1, close - tagEnd - 1);
            if (characters.find('<') != std::string::npos)
                throw SourceError(file.string(), line, "a <text> holds characters only (no elements inside it)");
            close += 7;
        }
        // Faces is created at the first <text>, so a source without words never reaches the font
        // folder.
        if (!faces)
            faces = std::make_unique<Faces>(fontFolder);
        const Request request = ReadRequest(file, line, ParseXmlAttributes(file, line, inside), characters);
        const std::string d = WordsPath(file, request, *faces);
        // Everything between the previous element's end and this tag is copied unchanged.
        out += svg.substr(at, open - at);
        // An empty path drops the element altogether.
        if (!d.empty())
            out += "<path d=\"" + d + "\"" + request.rest + "/>";
        at = close;
    }
    out += svg.substr(at);
    return out;
}

} // namespace contentc
