/*
 * Turns an art group's SVG picture sources into straight-alpha RGBA pixels put on a canvas.
 * ArtGroup resolves a name to a source: either a file of that exact name, or, for a name ending in
 * a locale suffix, a common base file whose {{ID}} placeholders are filled with that language's
 * XML-escaped text. draw then runs WordsToPaths over the source, replaces each <include> with a
 * nested, id-prefixed copy of another picture, and renders through librsvg onto a cairo surface.
 * checkNames can reject a recipe's names up front: each needs a source, and each localised name
 * needs every language variant listed beside it.
 */
#include "Art.h"

#include "Texts.h"
#include "Words.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace contentc
{

namespace
{

// Deleter that lets unique_ptr drop the RsvgHandle's GObject reference.
struct GObjectRelease
{
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

// The line of text[at], counted from 1.
int LineAt(const std::string& text, size_t at)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

// The inside of an included picture's root element, its ids made unique with
// the prefix, and the root's viewBox.
std::string IncludedPicture(const fs::path& file, const fs::path& source, const std::string& prefix,
                            const fs::path& fonts, std::string& viewBox)
{
    // The included picture's words become paths here, just as the including picture's do in draw.
    const std::string svg = WordsToPaths(source, ReadSource(source), fonts);
    const size_t open = svg.find("<svg");
    // When no "<svg" is found, openEnd stays npos and the check below rejects it along with a
    // missing "</svg>".
    const size_t openEnd = open == std::string::npos ? open : svg.find('>', open);
    const size_t close = svg.rfind("</svg>");
    if (openEnd == std::string::npos || close == std::string::npos || close < openEnd)
        throw SourceError(source.string(), 0, "the SVG does not parse: no <svg> ... </svg> element (included by " +
                                                  file.string() + ")");
    viewBox.clear();
    // Parses the attributes between "<svg" (four characters) and ">"; only viewBox is kept, and a
    // later one replaces an earlier one.
    for (const XmlAttribute& a : ParseXmlAttributes(source, 0, svg.substr(open + 4, openEnd - open - 4)))
        if (a.name == "viewBox")
            viewBox = a.value;
    if (viewBox.empty())
        throw SourceError(file.string(), 0, "the included picture " + source.string() + " has no viewBox");
    std::string inner = svg.substr(openEnd + 1, close - openEnd - 1);
    // The prefix goes right after each pattern, so ids and their references change together: with
    // "inc1-", id="a" becomes id="inc1-a" and url(#a) becomes url(#inc1-inc1-a)? No: url(#a)
    // becomes url(#inc1-a). Skipping past the inserted prefix keeps the same spot from matching
    // twice.
    for (const char* pattern : {"id=\"", "url(#", "href=\"#"})
    {
        const std::string from = pattern;
        size_t at = 0;
        while ((at = inner.find(from, at)) != std::string::npos)
        {
            inner.insert(at + from.size(), prefix);
            at += from.size() + prefix.size();
        }
    }
    return inner;
}

// Replaces every <include href="GROUP/NAME" x y width height/> by the picture
// content/art/GROUP/NAME.svg placed in that box, its words drawn as paths.
std::string Includes(const fs::path& file, const std::string& svg, const fs::path& fonts)
{
    // Pictures with no include come back unchanged.
    if (svg.find("<include") == std::string::npos)
        return svg;
    // file lies in content/art/GROUP, so two parents up is the art folder that GROUP/NAME is
    // resolved against.
    const fs::path artRoot = file.parent_path().parent_path();
    std::string out;
    size_t at = 0;
    int count = 0;
    for (;;)
    {
        const size_t open = svg.find("<include", at);
        if (open == std::string::npos)
            break;
        const int line = LineAt(svg, open);
        // Only the first "/>" after the tag counts, so an include must be a self-closing element.
        const size_t end = svg.find("/>", open);
        if (end == std::string::npos)
            throw SourceError(file.string(), line, "an <include> is an empty element: <include .../>");
        std::string href, box;
        for (const XmlAttribute& a : ParseXmlAttributes(file, line, svg.substr(open + 8, end - open - 8)))
        {
            if (a.name == "href")
                href = a.value;
            else if (a.name == "x" || a.name == "y" || a.name == "width" || a.name == "height")
            {
                // Each box value must lie within ±1e5 and is rewritten through to_string, so x="3"
                // becomes x="3.000000".
                const double v = ParseNumber(file, line, a.value, -1e5, 1e5, a.name.c_str());
                box += " " + a.name + "=\"" + std::to_string(v) + "\"";
            }
            else
                throw SourceError(file.string(), line, "an <include> takes href, x, y, width and height, not " + a.name);
        }
        // Exactly one slash, no "..", no leading slash: "icons/star" passes, "a/b/c" and "/star"
        // throw.
        if (href.empty() || href.find("..") != std::string::npos || href.front() == '/' ||
            std::count(href.begin(), href.end(), '/') != 1)
            throw SourceError(file.string(), line, "an <include> names a picture as GROUP/NAME: " + href);
        const fs::path source = artRoot / (href + ".svg");
        std::error_code ec;
        if (!fs::is_regular_file(source, ec))
            throw SourceError(file.string(), line, "the included picture " + href + " has no source (" + source.string() + ")");
        std::string viewBox;
        // Numbering the prefix per include (inc1-, inc2-, ...) keeps the ids of two includes, even
        // of the same picture, apart.
        const std::string inner = IncludedPicture(file, source, "inc" + std::to_string(++count) + "-", fonts, viewBox);
        out += svg.substr(at, open - at);
        // The nested svg takes the include's box and the picture's viewBox, so the picture is
        // scaled to fit, centred, with its aspect ratio kept.
        out += "<svg" + box + " viewBox=\"" + viewBox + "\" preserveAspectRatio=\"xMidYMid meet\">" + inner + "</svg>";
        // Resumes past the "/>" that ends this include.
        at = end + 2;
    }
    out += svg.substr(at);
    return out;
}

} // namespace

// Escapes &, <, > and " so a filled text can neither close an element nor a double-quoted
// attribute.
std::string EscapeXml(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Returns width * height * 4 bytes, row by row, in R, G, B, A order with straight alpha.
std::vector<uint8_t> RenderSvg(const fs::path& file, const std::string& svg, int width, int height)
{
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectRelease> handle(
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error));
    if (!handle)
    {
        const std::string reason = error != nullptr ? error->message : "unknown error";
        if (error != nullptr)
            g_error_free(error);
        throw SourceError(file.string(), 0, "the SVG does not parse: " + reason);
    }

    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle.get(), &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    // With a viewBox both its sides must be positive; without one, both width and height must be
    // given and positive. The !(v > 0.0) form also rejects NaN.
    const bool zero = (hasViewBox && (!(viewBox.width > 0.0) || !(viewBox.height > 0.0))) ||
                      (!hasViewBox && (!hasWidth || !hasHeight || !(w.length > 0.0) || !(h.length > 0.0)));
    if (zero)
        throw SourceError(file.string(), 0, "the SVG's size is zero (give it a viewBox of positive width and height)");

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    // The viewport is the whole surface, so the document is fitted to the requested size.
    const gboolean drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
    // The context is destroyed and the surface flushed before its memory is read below.
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (!drawn)
    {
        const std::string reason = error != nullptr ? error->message : "unknown error";
        if (error != nullptr)
            g_error_free(error);
        cairo_surface_destroy(surface);
        throw SourceError(file.string(), 0, "the SVG does not render: " + reason);
    }

    // Cairo's ARGB32 is premultiplied, one native-endian 32-bit word a pixel.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    bool ink = false;
    for (int y = 0; y < height; ++y)
    {
        // Rows are stepped by cairo's stride, which may be larger than width * 4.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            uint8_t* out = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Fully transparent pixels keep the vector's zeros.
            if (a == 0)
                continue;
            ink = true;
            // Undoes premultiplication with rounding: a colour of 64 at alpha 128 gives (64*255 +
            // 64) / 128 = 128; the min caps results at 255.
            auto unpremultiply = [a](uint32_t c) { return static_cast<uint8_t>(std::min(255u, (c * 255u + a / 2) / a)); };
            // In the native word red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
            out[0] = unpremultiply((p >> 16) & 0xFF);
            out[1] = unpremultiply((p >> 8) & 0xFF);
            out[2] = unpremultiply(p & 0xFF);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    // A picture that leaves every pixel transparent at this size is an error, not an empty image.
    if (!ink)
        throw SourceError(file.string(), 0,
                          "the SVG draws nothing at " + std::to_string(width) + " x " + std::to_string(height));
    return pixels;
}

// A locale longer than two characters keeps its tail from the third character on as the suffix,
// e.g. "en_GB" gives "_GB"; a two-letter one like "de" gives "_de". Suffixes share their index
// with texts->locales.
ArtGroup::ArtGroup(const fs::path& content, const std::string& group, const TextSet* texts, const fs::path& fontFolder)
    : m_folder(content / "art" / group), m_fonts(fontFolder), m_group(group), m_texts(texts)
{
    if (texts != nullptr)
        for (const std::string& locale : texts->locales)
            m_suffixes.push_back(locale.size() > 2 ? locale.substr(2) : "_" + locale);
}

// The first suffix that ends the name wins and its index is the language; the name must be longer
// than the suffix, so base is never empty.
int ArtGroup::languageOf(const std::string& name, std::string& base) const
{
    for (size_t l = 0; l < m_suffixes.size(); ++l)
    {
        const std::string& suffix = m_suffixes[l];
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        {
            base = name.substr(0, name.size() - suffix.size());
            return static_cast<int>(l);
        }
    }
    return -1;
}

// An exact file wins and must hold no placeholder; otherwise a localised name falls back to its
// base file, filled for its language.
bool ArtGroup::source(const std::string& name, Source& out) const
{
    std::error_code ec;
    out.file = m_folder / (name + ".svg");
    if (fs::is_regular_file(out.file, ec))
    {
        out.text = ReadSource(out.file);
        // Only a localised name's common source is filled: a placeholder
        // left in would draw nothing where its words belong.
        const size_t open = out.text.find("{{");
        if (open != std::string::npos)
        {
            const size_t close = out.text.find("}}", open);
            // Quotes the placeholder up to its "}}", or just "{{" when it is never closed.
            throw SourceError(out.file.string(), LineAt(out.text, open),
                              out.text.substr(open, close == std::string::npos ? 2 : close + 2 - open) +
                                  " in the picture of " + name +
                                  ", which names no language: a picture of no language takes no words from the "
                                  "texts (only NAME_EN, NAME_DE, ... fill them)");
        }
        return true;
    }
    std::string base;
    const int language = languageOf(name, base);
    // A name with no file of its own and no language suffix has no source.
    if (language < 0)
        return false;
    out.file = m_folder / (base + ".svg");
    if (!fs::is_regular_file(out.file, ec))
        return false;
    const std::string text = ReadSource(out.file);
    // Fill "{{TEXT_ID}}" with the language's text.
    out.text.clear();
    size_t at = 0;
    for (;;)
    {
        const size_t open = text.find("{{", at);
        if (open == std::string::npos)
            break;
        const size_t close = text.find("}}", open + 2);
        if (close == std::string::npos)
            throw SourceError(out.file.string(), LineAt(text, open), "a \"{{\" without its \"}}\"");
        out.text += text.substr(at, open - at);
        // Errors from fill report the line where the placeholder starts.
        out.text += fill(out.file, LineAt(text, open), text.substr(open + 2, close - open - 2), language);
        at = close + 2;
    }
    out.text += text.substr(at);
    return true;
}

// Only reached through a matched suffix, and suffixes exist only when texts were given, so m_texts
// is not null here; ids are searched in order.
std::string ArtGroup::fill(const fs::path& file, int line, const std::string& id, int language) const
{
    size_t index = 0;
    while (index < m_texts->ids.size() && m_texts->ids[index] != id)
        ++index;
    if (index == m_texts->ids.size())
        throw SourceError(file.string(), line, "no text " + id + " in the texts (\"{{" + id + "}}\")");
    // Texts are indexed by language first, then by the id's position.
    return EscapeXml(m_texts->texts[static_cast<size_t>(language)][index]);
}

void ArtGroup::checkNames(const fs::path& recipe, const std::vector<std::string>& names,
                          const std::vector<int>& lines) const
{
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string& name = names[i];
        const int line = i < lines.size() ? lines[i] : 0;
        Source found;
        if (!source(name, found))
            throw SourceError(recipe.string(), line,
                              "no picture source for " + name + " (" + (m_folder / (name + ".svg")).string() + ")");
        std::string base;
        // Every suffix's variant must appear among names, this one included: names {logo_de} with
        // suffixes _de and _fr throw that logo lacks logo_fr.
        if (languageOf(name, base) >= 0)
        {
            for (const std::string& suffix : m_suffixes)
            {
                bool named = false;
                for (const std::string& other : names)
                    named = named || other == base + suffix;
                if (!named)
                    throw SourceError(recipe.string(), line,
                                      "the localised picture " + base + " lacks its variant " + base + suffix);
            }
        }
    }
}

void ArtGroup::draw(Canvas& canvas, const std::string& name, int x, int y, int width, int height) const
{
    Source found;
    if (!source(name, found))
        throw SourceError(m_folder.string(), 0, "no picture source for " + name);
    // Words become paths in the picture itself first; Includes then needs found.file to locate the
    // art folder and converts each included picture's words on its own.
    const std::string svg = Includes(found.file, WordsToPaths(found.file, found.text, m_fonts), m_fonts);
    const std::vector<uint8_t> pixels = RenderSvg(found.file, svg, width, height);
    // The pixel block is exactly width by height, matching what RenderSvg was asked for.
    canvas.put(x, y, pixels.data(), width, height);
}

} // namespace contentc
