/*
 * Turns the <text> elements of an SVG picture into <path> elements built from font glyph outlines,
 * after first splicing in any <include>d pictures. SvgWordsToPaths runs Includes only when the
 * source mentions "<include", so texts inside included pictures are converted in the same later
 * pass. For each <text> it parses the start tag, hands attributes and characters to WordsPath, and
 * writes the returned path data in the element's place. WordsPath decodes entities, maps
 * characters to glyphs of a face from a FreeType cache, measures and kerns the line, and walks
 * each outline through the MoveTo/LineTo/ConicTo/CubicTo callbacks into a PathSink.
 */
#include "SvgWords.h"

#include "Texts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace contentc
{

namespace
{

// Set by SetSvgWordFontFolder; while it is empty, FreeType::face refuses to open any font.
fs::path g_fontFolder;

// The font-file of a <text> that names none; it is looked up in g_fontFolder like any other name.
const char* const DefaultFace = "ComicNeue-Bold.otf";

// One attribute as written between its quotes, entities not resolved; WordsPath passes such values
// on to the path unchanged.
struct Attribute
{
    std::string name;
    std::string value;
};

// XML white space; used to skip between attributes and to tell "<text " apart from longer element
// names such as "<textPath".
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The attributes of a start tag's inside (after the element name).
std::vector<Attribute> ParseAttributes(const fs::path& file, const std::string& tag)
{
    std::vector<Attribute> out;
    size_t i = 0;
    // Parsing stops at the end of the text or at a '/' where a name would start, which ends a
    // self-closing tag; e.g. ` x="4" y='8'` gives (x, 4) and (y, 8).
    for (;;)
    {
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] == '/')
            break;
        const size_t nameStart = i;
        while (i < tag.size() && tag[i] != '=' && !IsBlank(tag[i]))
            ++i;
        Attribute a;
        a.name = tag.substr(nameStart, i - nameStart);
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            throw SourceError(file.string(), 0, "a <text> attribute without a value: " + a.name);
        ++i;
        while (i < tag.size() && IsBlank(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            throw SourceError(file.string(), 0, "a <text> attribute without quotes: " + a.name);
        const char quote = tag[i++];
        // The value runs to the next quote of the same kind, so title="it's" keeps its apostrophe.
        const size_t end = tag.find(quote, i);
        if (end == std::string::npos)
            throw SourceError(file.string(), 0, "an unclosed <text> attribute: " + a.name);
        a.value = tag.substr(i, end - i);
        i = end + 1;
        out.push_back(a);
    }
    return out;
}

// Character data with its entities resolved.
std::string DecodeEntities(const fs::path& file, const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '&')
        {
            out += text[i];
            continue;
        }
        // Every '&' must end at the next ';'; the name between is looked up among the five
        // predefined entities first, then read as a numeric character reference.
        const size_t end = text.find(';', i);
        if (end == std::string::npos)
            throw SourceError(file.string(), 0, "an unclosed entity in a <text>");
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
        // Only "#ddd" (decimal) and "#xhh" (lower-case x, hexadecimal) are read; for any other
        // name rest stays null and the error below follows. The whole remainder must be digits and
        // the code 1 to 0xFFFF.
        if (name.size() > 1 && name[0] == '#')
            code = name[1] == 'x' ? std::strtoul(name.c_str() + 2, &rest, 16) : std::strtoul(name.c_str() + 1, &rest, 10);
        if (rest == nullptr || *rest != '\0' || code == 0 || code > 0xFFFF)
            throw SourceError(file.string(), 0, "an unknown entity &" + name + "; in a <text>");
        // The code point is re-encoded as UTF-8 in one to three bytes; e.g. &#233; (0xE9) gives
        // 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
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

// Reads the value with strtod and refuses text that does not start with a number, as well as
// infinities and NaN.
double Number(const fs::path& file, const std::string& name, const std::string& value)
{
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    if (end == value.c_str() || !std::isfinite(v))
        throw SourceError(file.string(), 0, "the <text> attribute " + name + " is no number: " + value);
    return v;
}

// Formats a coordinate in the C locale with two decimals.
void Put(std::string& d, double v)
{
    char buffer[32];
    // Values smaller than half a hundredth print as 0.00, so a tiny negative never prints as
    // "-0.00".
    std::snprintf(buffer, sizeof buffer, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
    // The process keeps the "C" locale; guard against a decimal comma anyway.
    for (char* c = buffer; *c; ++c)
        if (*c == ',')
            *c = '.';
    d += buffer;
}

// Owns one FreeType library and the faces opened through it, keyed by font-file name; the
// destructor closes each face before the library. SvgWordsToPaths creates it only at the first
// <text>, so a picture without words never needs the font folder.
struct FreeType
{
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;

    ~FreeType()
    {
        for (auto& entry : faces)
            FT_Done_Face(entry.second);
        if (library)
            FT_Done_FreeType(library);
    }

    FT_Face face(const fs::path& file, const std::string& name)
    {
        // Only a bare file name is accepted, so a font-file cannot reach outside g_fontFolder
        // through '/' or "..".
        if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
            throw SourceError(file.string(), 0, "a font-file is a file name of the fonts folder: " + name);
        auto found = faces.find(name);
        if (found != faces.end())
            return found->second;
        // The library starts lazily on the first uncached face; a second request for the same name
        // returns the cached face without opening the file again.
        if (!library && FT_Init_FreeType(&library) != 0)
            throw SourceError(file.string(), 0, "cannot start FreeType");
        if (g_fontFolder.empty())
            throw SourceError(file.string(), 0, "a <text> needs the fonts folder, and none was given");
        const fs::path path = g_fontFolder / name;
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.string().c_str(), 0, &face) != 0)
            throw SourceError(file.string(), 0, "cannot open the font file " + path.string());
        faces.emplace(name, face);
        return face;
    }
};

// Collects one glyph's outline in user units.
struct PathSink
{
    // d holds the current glyph's path only, so its emptiness tells MoveTo whether a contour came
    // before. The origin is the glyph's pen point in user units, scale turns font units into user
    // units, and point() subtracts y because outlines grow upward while SVG y grows downward.
    std::string* d;
    double originX;
    double originY;
    double scale;

    void point(const FT_Vector* v)
    {
        Put(*d, originX + v->x * scale);
        *d += ' ';
        Put(*d, originY - v->y * scale);
    }
};

int MoveTo(const FT_Vector* to, void* user)
{
    // The first contour of a glyph opens with "M"; each later one first closes the previous
    // contour with "Z", and WordsPath adds the final "Z" of the glyph.
    PathSink* sink = static_cast<PathSink*>(user);
    *sink->d += sink->d->empty() ? "M" : "ZM";
    sink->point(to);
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    PathSink* sink = static_cast<PathSink*>(user);
    *sink->d += 'L';
    sink->point(to);
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    // FreeType's conic segments are quadratic Béziers, so each maps directly to SVG "Q" with one
    // control point.
    PathSink* sink = static_cast<PathSink*>(user);
    *sink->d += 'Q';
    sink->point(control);
    *sink->d += ' ';
    sink->point(to);
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    PathSink* sink = static_cast<PathSink*>(user);
    *sink->d += 'C';
    sink->point(control1);
    *sink->d += ' ';
    sink->point(control2);
    *sink->d += ' ';
    sink->point(to);
    return 0;
}

// The path data of a line of text, and the attributes left for the path.
std::string WordsPath(const fs::path& file, FreeType& fonts, const std::vector<Attribute>& attributes,
                      const std::string& characters, std::string& rest)
{
    double x = 0.0, y = 0.0, size = 16.0, fitWidth = 0.0;
    std::string anchor = "start";
    std::string faceName = DefaultFace;
    // Layout attributes are consumed here; font-family, font-weight and xml:space are dropped
    // because the glyphs come from font-file, and every other attribute is appended to rest as `
    // name="value"` for the path. A repeated attribute keeps its last value.
    for (const Attribute& a : attributes)
    {
        if (a.name == "x")
            x = Number(file, a.name, a.value);
        else if (a.name == "y")
            y = Number(file, a.name, a.value);
        else if (a.name == "font-size")
            size = Number(file, a.name, a.value);
        else if (a.name == "fit-width")
            fitWidth = Number(file, a.name, a.value);
        else if (a.name == "text-anchor")
            anchor = a.value;
        else if (a.name == "font-file")
            faceName = a.value;
        else if (a.name != "font-family" && a.name != "font-weight" && a.name != "xml:space")
            rest += " " + a.name + "=\"" + a.value + "\"";
    }
    // Negative sizes fail this test as well as zero.
    if (!(size > 0.0))
        throw SourceError(file.string(), 0, "a <text> with a font-size of zero");
    if (anchor != "start" && anchor != "middle" && anchor != "end")
        throw SourceError(file.string(), 0, "text-anchor is start, middle or end, not " + anchor);

    std::vector<uint16_t> codes;
    // Entities are resolved before UTF-8 decoding, so &#233; and a literal é yield the same code
    // unit.
    if (!DecodeUtf8(DecodeEntities(file, characters), codes))
        throw SourceError(file.string(), 0, "a <text> that is no UTF-8 text of the Basic Multilingual Plane");
    FT_Face face = fonts.face(file, faceName);
    std::vector<FT_UInt> glyphs;
    for (uint16_t code : codes)
    {
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Only the space may lack a glyph; it keeps index 0.
        if (index == 0 && code != ' ')
        {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", code);
            throw SourceError(file.string(), 0, faceName + " has no glyph of the character " + hex + " of a <text>");
        }
        glyphs.push_back(index);
    }

    // Pen positions in font units, kerned where the font says so.
    std::vector<long> pen;
    long width = 0;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        // Kerning is read unscaled, in font units like the advances, so pen and width share one
        // unit until scale is applied; a failed kerning lookup adds nothing.
        if (i > 0 && FT_HAS_KERNING(face))
        {
            FT_Vector kern{};
            if (FT_Get_Kerning(face, glyphs[i - 1], glyphs[i], FT_KERNING_UNSCALED, &kern) == 0)
                width += kern.x;
        }
        pen.push_back(width);
        // Loading without scaling or hinting leaves advance.x in font units.
        if (FT_Load_Glyph(face, glyphs[i], FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            throw SourceError(file.string(), 0, "cannot load a glyph of " + faceName);
        width += face->glyph->advance.x;
    }
    // E.g. font-size 16 on a 1000-unit em gives scale 0.016, so a 5000-unit line is 80 wide; with
    // fit-width 60, scale becomes 60/5000 = 0.012 and the line is exactly 60 wide. fit-width only
    // shrinks the text, never enlarges it.
    double scale = size / face->units_per_EM;
    if (fitWidth > 0.0 && width * scale > fitWidth)
        scale = fitWidth / width;
    const double lineWidth = width * scale;
    // text-anchor moves the start left by the whole or half the line width; e.g. middle at x = 100
    // with a 60-wide line starts at 70.
    const double startX = anchor == "start" ? x : (anchor == "middle" ? x - lineWidth / 2.0 : x - lineWidth);

    std::string d;
    FT_Outline_Funcs funcs{};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    for (size_t i = 0; i < glyphs.size(); ++i)
    {
        // Each glyph is loaded again because the face holds one loaded glyph at a time; the first
        // pass kept only the pen positions.
        if (FT_Load_Glyph(face, glyphs[i], FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
            throw SourceError(file.string(), 0, "cannot load a glyph of " + faceName);
        // A glyph without outline points, such as the space, draws nothing, but its advance was
        // already counted in pen.
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0)
            continue;
        std::string glyphPath;
        // y is the baseline for every glyph; only x moves, by the kerned pen position.
        PathSink sink{&glyphPath, startX + pen[i] * scale, y, scale};
        if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
            throw SourceError(file.string(), 0, "cannot read a glyph outline of " + faceName);
        // Each glyph's path is closed with its own "Z"; an empty d makes SvgWordsToPaths drop the
        // element altogether.
        if (!glyphPath.empty())
            d += glyphPath + "Z";
    }
    return d;
}

// The inside of an included picture's root element, its ids made unique with
// the prefix, and the root's viewBox.
std::string IncludedPicture(const fs::path& file, const fs::path& source, const std::string& prefix,
                            std::string& viewBox)
{
    const std::string svg = ReadSource(source);
    // The root is found by plain text search, the first "<svg" and the last "</svg>"; everything
    // between becomes the inner content, and root attributes other than viewBox are discarded.
    const size_t open = svg.find("<svg");
    const size_t openEnd = open == std::string::npos ? open : svg.find('>', open);
    const size_t close = svg.rfind("</svg>");
    if (openEnd == std::string::npos || close == std::string::npos || close < openEnd)
        throw SourceError(source.string(), 0, "the SVG does not parse: no <svg> ... </svg> element (included by " +
                                                  file.string() + ")");
    viewBox.clear();
    for (const Attribute& a : ParseAttributes(source, svg.substr(open + 4, openEnd - open - 4)))
        if (a.name == "viewBox")
            viewBox = a.value;
    // The viewBox is needed because the wrapper <svg> built by Includes maps this coordinate space
    // into the include's box.
    if (viewBox.empty())
        throw SourceError(file.string(), 0, "the included picture " + source.string() + " has no viewBox");
    std::string inner = svg.substr(openEnd + 1, close - openEnd - 1);
    // Prefixing ids and both kinds of reference keeps a gradient or clip of the included picture
    // apart from ids of the host or another include; e.g. id="g" becomes id="inc2-g" and url(#g)
    // becomes url(#inc2-g). Only these three spellings are rewritten.
    for (const char* pattern : {"id=\"", "url(#", "href=\"#"})
    {
        const std::string from = pattern;
        size_t at = 0;
        while ((at = inner.find(from, at)) != std::string::npos)
        {
            inner.insert(at + from.size(), prefix);
            // Skipping past the inserted prefix keeps the search from finding the same place
            // again.
            at += from.size() + prefix.size();
        }
    }
    return inner;
}

// Replaces every <include href="GROUP/NAME" x y width height/> by the picture
// content/art/GROUP/NAME.svg placed in that box.
std::string Includes(const fs::path& file, const std::string& svg)
{
    // The including file is expected at content/art/GROUP/NAME.svg, so two parents up is the art
    // folder that href is resolved against.
    const fs::path artRoot = file.parent_path().parent_path();
    std::string out;
    size_t at = 0;
    int count = 0;
    for (;;)
    {
        const size_t open = svg.find("<include", at);
        if (open == std::string::npos)
            break;
        // An include must self-close; the next "/>" after it ends the tag.
        const size_t end = svg.find("/>", open);
        if (end == std::string::npos)
            throw SourceError(file.string(), 0, "an <include> is an empty element: <include .../>");
        std::string href, box;
        for (const Attribute& a : ParseAttributes(file, svg.substr(open + 8, end - open - 8)))
        {
            if (a.name == "href")
                href = a.value;
            else if (a.name == "x" || a.name == "y" || a.name == "width" || a.name == "height")
                box += " " + a.name + "=\"" + std::to_string(Number(file, a.name, a.value)) + "\"";
            else
                throw SourceError(file.string(), 0, "an <include> takes href, x, y, width and height, not " + a.name);
        }
        // href must be exactly GROUP/NAME: non-empty, one '/', not starting with '/', and without
        // "..", so it stays inside the art folder.
        if (href.empty() || href.find("..") != std::string::npos || href.front() == '/' ||
            std::count(href.begin(), href.end(), '/') != 1)
            throw SourceError(file.string(), 0, "an <include> names a picture as GROUP/NAME: " + href);
        const fs::path source = artRoot / (href + ".svg");
        std::error_code ec;
        if (!fs::is_regular_file(source, ec))
            throw SourceError(file.string(), 0, "the included picture " + href + " has no source (" + source.string() + ")");
        std::string viewBox;
        // count numbers this picture's includes from 1, giving each its own id prefix "inc1-",
        // "inc2-" and so on.
        const std::string inner = IncludedPicture(file, source, "inc" + std::to_string(++count) + "-", viewBox);
        out += svg.substr(at, open - at);
        // A nested <svg> carrying the include's box and the included viewBox scales the picture
        // into that box, centred with its aspect kept. The included picture's own <include>
        // elements are not expanded.
        out += "<svg" + box + " viewBox=\"" + viewBox + "\" preserveAspectRatio=\"xMidYMid meet\">" + inner + "</svg>";
        at = end + 2;
    }
    out += svg.substr(at);
    return out;
}

} // namespace

// The folder is read only when a face is first opened, so it must be set before the first picture
// holding a <text> is converted.
void SetSvgWordFontFolder(const fs::path& folder)
{
    g_fontFolder = folder;
}

std::string SvgWordsToPaths(const fs::path& file, const std::string& source)
{
    const std::string svg = source.find("<include") == std::string::npos ? source : Includes(file, source);
    std::string out;
    std::unique_ptr<FreeType> fonts;
    size_t at = 0;
    for (;;)
    {
        // A match counts only when a blank, '>' or '/' follows "<text", so longer element names
        // such as "<textPath" are skipped.
        size_t open = svg.find("<text", at);
        while (open != std::string::npos && open + 5 < svg.size() && !IsBlank(svg[open + 5]) && svg[open + 5] != '>' &&
               svg[open + 5] != '/')
            open = svg.find("<text", open + 5);
        if (open == std::string::npos)
            break;
        const size_t tagEnd = svg.find('>', open);
        if (tagEnd == std::string::npos)
            throw SourceError(file.string(), 0, "an unclosed <text> tag");
        // A '/' before '>' marks a self-closing <text/>; with no characters WordsPath returns
        // empty path data and the element is removed, though its font-file must still open.
        const bool empty = svg[tagEnd - 1] == '/';
        const std::string inside = svg.substr(open + 5, tagEnd - (open + 5) - (empty ? 1 : 0));
        size_t close = tagEnd + 1;
        std::string characters;
        if (!empty)
        {
            close = svg.find("</text>", tagEnd);
            if (close == std::string::npos)
                throw SourceError(file.string(), 0, "a <text> without its </text>");
            characters = svg.substr(tagEnd + 1, close - tagEnd - 1);
            // Any '<' inside means a child element such as <tspan>, or a comment, and is refused.
            if (characters.find('<') != std::string::npos)
                throw SourceError(file.string(), 0, "a <text> holds characters only (no elements inside it)");
            // 7 is the length of "</text>", so copying resumes after the close tag.
            close += 7;
        }
        if (!fonts)
            fonts = std::make_unique<FreeType>();
        std::string rest;
        const std::string d = WordsPath(file, *fonts, ParseAttributes(file, inside), characters, rest);
        out += svg.substr(at, open - at);
        if (!d.empty())
            out += "<path d=\"" + d + "\"" + rest + "/>";
        at = close;
    }
    out += svg.substr(at);
    return out;
}

} // namespace contentc
