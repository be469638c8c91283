#include "Art.h"

#include "TextPaths.h"
#include "SvgWords.h"
#include "Glyphs.h"
#include "Texts.h"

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

std::string UnescapeXml(const std::string& text)
{
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        bool replaced = false;
        for (const auto& [entity, c] : entities)
        {
            const size_t n = std::char_traits<char>::length(entity);
            if (text.compare(i, n, entity) == 0)
            {
                out += c;
                i += n;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

/** The attributes of the tag around text[at], name to (still escaped) value. */
std::map<std::string, std::string> TagAttributes(const std::string& text, size_t at)
{
    std::map<std::string, std::string> attributes;
    const size_t open = text.rfind('<', at);
    const size_t close = text.find('>', at);
    if (open == std::string::npos || close == std::string::npos)
        return attributes;
    size_t i = text.find_first_of(" \t\r\n", open);
    while (i != std::string::npos && i < close)
    {
        const size_t nameStart = text.find_first_not_of(" \t\r\n/", i);
        if (nameStart == std::string::npos || nameStart >= close)
            break;
        const size_t eq = text.find('=', nameStart);
        if (eq == std::string::npos || eq >= close)
            break;
        const size_t quote = text.find_first_of("\"'", eq);
        if (quote == std::string::npos || quote >= close)
            break;
        const size_t end = text.find(text[quote], quote + 1);
        if (end == std::string::npos || end >= close)
            break;
        std::string name = text.substr(nameStart, eq - nameStart);
        name.erase(name.find_last_not_of(" \t\r\n") + 1);
        attributes[name] = text.substr(quote + 1, end - quote - 1);
        i = end + 1;
    }
    return attributes;
}

/** Numbers separated by spaces or commas; false unless there are exactly count finite ones. */
bool ParseNumbers(const std::string& text, size_t count, std::vector<double>& out)
{
    out.clear();
    const char* p = text.c_str();
    for (;;)
    {
        while (*p == ' ' || *p == ',' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        if (*p == '\0')
            break;
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v))
            return false;
        out.push_back(v);
        p = end;
    }
    return out.size() == count;
}

/** One speech mark of a drawing. */
struct SpeechMark
{
    std::vector<uint16_t> text;
    double x = 0, y = 0, w = 0, h = 0; // viewBox units
    double size = 0;
    Color color{0x2b, 0x22, 0x33, 255};
    std::string face = "DejaVuSans-Bold.ttf";
};

std::vector<SpeechMark> FindSpeechMarks(const fs::path& file, const std::string& svg)
{
    std::vector<SpeechMark> marks;
    const std::string key = "data-speech=";
    for (size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + key.size()))
    {
        std::map<std::string, std::string> a = TagAttributes(svg, at);
        const auto fail = [&file](const std::string& reason) { throw SourceError(file.string(), 0, reason); };
        if (!a.count("data-speech") || !a.count("data-box") || !a.count("data-size"))
            fail("a speech mark needs data-speech, data-box and data-size");
        SpeechMark mark;
        const std::string text = UnescapeXml(a["data-speech"]);
        if (text.find("{{") != std::string::npos)
            fail("the speech \"" + text + "\" is in a picture of no language (name it with a language suffix)");
        if (!DecodeUtf8(text, mark.text))
            fail("a speech is UTF-8 text within the Basic Multilingual Plane");
        std::vector<double> numbers;
        if (!ParseNumbers(a["data-box"], 4, numbers) || !(numbers[2] > 0.0) || !(numbers[3] > 0.0))
            fail("a speech box is \"X Y W H\" of positive width and height");
        mark.x = numbers[0];
        mark.y = numbers[1];
        mark.w = numbers[2];
        mark.h = numbers[3];
        if (!ParseNumbers(a["data-size"], 1, numbers) || !(numbers[0] >= 4.0) || numbers[0] > 500.0)
            fail("a speech size is a number from 4 to 500");
        mark.size = numbers[0];
        if (a.count("data-color"))
            mark.color = ParseColor(file, 0, a["data-color"]);
        if (a.count("data-face"))
        {
            mark.face = a["data-face"];
            if (mark.face.find('/') != std::string::npos || mark.face.find("..") != std::string::npos)
                fail("a speech face is a file name of the fonts folder");
        }
        marks.push_back(mark);
    }
    return marks;
}

/** The lines of a text wrapped at spaces to a width; false when a single word is wider. */
bool WrapText(const GlyphFace& face, const std::vector<uint16_t>& text, int width,
              std::vector<std::vector<uint16_t>>& lines)
{
    lines.clear();
    // Paragraphs end at a line feed or at the two characters "\n" of the texts files.
    std::vector<std::vector<uint16_t>> paragraphs(1);
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' || (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n'))
        {
            i += text[i] == '\\' ? 1 : 0;
            paragraphs.emplace_back();
            continue;
        }
        paragraphs.back().push_back(text[i]);
    }
    const int space = face.advance(' ');
    for (const std::vector<uint16_t>& paragraph : paragraphs)
    {
        std::vector<uint16_t> line;
        int lineWidth = 0;
        size_t i = 0;
        while (i < paragraph.size())
        {
            if (paragraph[i] == ' ')
            {
                ++i;
                continue;
            }
            std::vector<uint16_t> word;
            int wordWidth = 0;
            for (; i < paragraph.size() && paragraph[i] != ' '; ++i)
            {
                word.push_back(paragraph[i]);
                wordWidth += face.advance(paragraph[i]);
            }
            if (wordWidth > width)
                return false;
            if (!line.empty() && lineWidth + space + wordWidth > width)
            {
                lines.push_back(line);
                line.clear();
                lineWidth = 0;
            }
            if (!line.empty())
            {
                line.push_back(' ');
                lineWidth += space;
            }
            line.insert(line.end(), word.begin(), word.end());
            lineWidth += wordWidth;
        }
        lines.push_back(line);
    }
    return true;
}

// The drawing's viewBox (x, y, w, h) from the root element; false when it has none.
bool RootViewBox(const std::string& svg, std::vector<double>& box)
{
    const size_t root = svg.find("<svg");
    if (root == std::string::npos)
        return false;
    std::map<std::string, std::string> a = TagAttributes(svg, root + 1);
    return a.count("viewBox") && ParseNumbers(a["viewBox"], 4, box) && box[2] > 0.0 && box[3] > 0.0;
}

void DrawSpeech(Canvas& canvas, const fs::path& file, const std::string& svg, const std::vector<SpeechMark>& marks,
                const fs::path& fonts, int x, int y, int width, int height)
{
    std::vector<double> view;
    if (!RootViewBox(svg, view))
        throw SourceError(file.string(), 0, "a picture with speech needs a viewBox");
    // The placement RenderSvg gives the drawing: scaled to fit, centred.
    const double scale = std::min(width / view[2], height / view[3]);
    const double left = x + (width - view[2] * scale) / 2.0 - view[0] * scale;
    const double top = y + (height - view[3] * scale) / 2.0 - view[1] * scale;
    for (const SpeechMark& mark : marks)
    {
        const std::string text = [&mark] {
            std::string t;
            for (uint16_t c : mark.text)
                t += c < 0x80 ? static_cast<char>(c) : '?';
            return t;
        }();
        if (mark.x < view[0] || mark.y < view[1] || mark.x + mark.w > view[0] + view[2] ||
            mark.y + mark.h > view[1] + view[3])
            throw SourceError(file.string(), 0, "the speech box of \"" + text + "\" lies outside the drawing");
        if (fonts.empty())
            throw SourceError(file.string(), 0, "speech in a picture of a recipe that draws no words");
        const fs::path facePath = fonts / mark.face;
        std::error_code ec;
        if (!fs::is_regular_file(facePath, ec))
            throw SourceError(file.string(), 0, "font file " + facePath.string() + " not found");
        const int boxX = static_cast<int>(std::lround(left + mark.x * scale));
        const int boxY = static_cast<int>(std::lround(top + mark.y * scale));
        const int boxW = static_cast<int>(std::floor(mark.w * scale));
        const int boxH = static_cast<int>(std::floor(mark.h * scale));
        const int largest = std::max(1, static_cast<int>(std::lround(mark.size * scale)));
        bool drawn = false;
        for (int size = largest; size * 2 >= largest && size >= 1 && !drawn; --size)
        {
            GlyphFace face(facePath.string(), size);
            for (uint16_t code : mark.text)
                if (code >= ' ' && !face.has(code))
                    throw SourceError(file.string(), 0, mark.face + " has no glyph of a character of \"" + text + "\"");
            std::vector<std::vector<uint16_t>> lines;
            const int lineHeight = face.ascent() + face.descent();
            if (!WrapText(face, mark.text, boxW, lines) || static_cast<int>(lines.size()) * lineHeight > boxH)
                continue;
            const int firstY = boxY + (boxH - static_cast<int>(lines.size()) * lineHeight) / 2;
            for (size_t l = 0; l < lines.size(); ++l)
                face.drawCentred(canvas, lines[l], boxX, firstY + static_cast<int>(l) * lineHeight, boxW, lineHeight,
                                 mark.color);
            drawn = true;
        }
        if (!drawn)
            throw SourceError(file.string(), 0, "the speech \"" + text + "\" does not fit its box");
    }
}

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
    const std::vector<SpeechMark> speech = FindSpeechMarks(found.file, found.text);
    std::string base;
    if (!speech.empty() && languageOf(name, base) < 0)
        throw SourceError(found.file.string(), 0,
                          "speech in " + name + ", a picture of no language (name it with a language suffix)");
    const std::vector<uint8_t> pixels = RenderSvg(found.file, SvgWordsToPaths(found.file, found.text), width, height);
    canvas.put(x, y, pixels.data(), width, height);
    if (!speech.empty())
        DrawSpeech(canvas, found.file, found.text, speech, m_fonts, x, y, width, height);
}

} // namespace contentc
