#include "Art.h"

#include "TextPaths.h"
#include "SvgWords.h"
#include "Texts.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace contentc
{

namespace
{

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

struct GObjectRelease
{
    void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

} // namespace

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
    const bool zero = (hasViewBox && (!(viewBox.width > 0.0) || !(viewBox.height > 0.0))) ||
                      (!hasViewBox && (!hasWidth || !hasHeight || !(w.length > 0.0) || !(h.length > 0.0)));
    if (zero)
        throw SourceError(file.string(), 0, "the SVG's size is zero (give it a viewBox of positive width and height)");

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    const gboolean drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error);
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
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
        {
            const uint32_t p = row[x];
            const int a = static_cast<int>(p >> 24);
            uint8_t* out = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            if (a == 0)
                continue;
            ink = true;
            auto unpremultiply = [a](uint32_t c) { return static_cast<uint8_t>(std::min(255u, (c * 255u + a / 2) / a)); };
            out[0] = unpremultiply((p >> 16) & 0xFF);
            out[1] = unpremultiply((p >> 8) & 0xFF);
            out[2] = unpremultiply(p & 0xFF);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    cairo_surface_destroy(surface);
    if (!ink)
        throw SourceError(file.string(), 0,
                          "the SVG draws nothing at " + std::to_string(width) + " x " + std::to_string(height));
    return pixels;
}

ArtGroup::ArtGroup(const fs::path& content, const std::string& group, const TextSet* texts, const fs::path& fontFolder)
    : m_folder(content / "art" / group), m_fonts(fontFolder), m_group(group), m_texts(texts)
{
    if (texts != nullptr)
        for (const std::string& locale : texts->locales)
            m_suffixes.push_back(locale.size() > 2 ? locale.substr(2) : "_" + locale);
}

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

bool ArtGroup::source(const std::string& name, Source& out) const
{
    std::error_code ec;
    out.file = m_folder / (name + ".svg");
    if (fs::is_regular_file(out.file, ec))
    {
        out.text = ReadSource(out.file);
        // Only a localised name's common source is filled: a placeholder
        // left in would draw nothing where its words belong.
        if (out.text.find("{{") != std::string::npos)
            throw SourceError(out.file.string(), 0,
                              "a \"{{...}}\" placeholder in the picture of " + name +
                                  ", which names no language: only NAME_EN, NAME_DE, ... fill them");
        return true;
    }
    std::string base;
    const int language = languageOf(name, base);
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
            throw SourceError(out.file.string(), 0, "a \"{{\" without its \"}}\"");
        out.text += text.substr(at, open - at);
        out.text += fill(out.file, text.substr(open + 2, close - open - 2), language);
        at = close + 2;
    }
    out.text += text.substr(at);
    return true;
}

std::string ArtGroup::fill(const fs::path& file, const std::string& placeholder, int language) const
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < placeholder.size())
    {
        const size_t end = std::min(placeholder.find(' ', at), placeholder.size());
        if (end > at)
            words.push_back(placeholder.substr(at, end - at));
        at = end + 1;
    }
    const bool isPath = !words.empty() && words[0] == "path";
    if (words.size() != (isPath ? 5u : 1u))
        throw SourceError(file.string(), 0,
                          "\"{{" + placeholder + "}}\" is neither {{TEXT_ID}} nor {{path TEXT_ID FACE WIDTH HEIGHT}}");
    const std::string& id = words[isPath ? 1 : 0];
    size_t index = 0;
    while (index < m_texts->ids.size() && m_texts->ids[index] != id)
        ++index;
    if (index == m_texts->ids.size())
        throw SourceError(file.string(), 0, "no text " + id + " in the texts");
    const std::string& value = m_texts->texts[static_cast<size_t>(language)][index];
    if (!isPath)
        return EscapeXml(value);

    const std::string& face = words[2];
    if (m_fonts.empty() || face.find('/') != std::string::npos || face.find("..") != std::string::npos)
        throw SourceError(file.string(), 0, "the font " + face + " is no file of the fonts folder");
    char* end = nullptr;
    const double width = std::strtod(words[3].c_str(), &end);
    const bool widthOk = end != nullptr && *end == '\0';
    const double height = std::strtod(words[4].c_str(), &end);
    if (!widthOk || *end != '\0' || !(width > 0.0 && width <= 4096.0) || !(height > 0.0 && height <= 4096.0))
        throw SourceError(file.string(), 0, "a text path's box is WIDTH HEIGHT, each above 0 and up to 4096");
    try
    {
        return TextPathData(m_fonts / face, value, width, height);
    }
    catch (const std::runtime_error& e)
    {
        throw SourceError(file.string(), 0, "text " + id + ": " + e.what());
    }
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
    const std::vector<uint8_t> pixels = RenderSvg(found.file, SvgWordsToPaths(found.file, found.text), width, height);
    canvas.put(x, y, pixels.data(), width, height);
}

} // namespace contentc
