/*
 * Loads a bitmap font from the asset container, then measures, draws and filters UTF-16 text with
 * its glyph sprites. Both constructors wrap the bytes in a memory stream and pass it to read,
 * which has ContainerReader call readGlyphs for the font data; readGlyphs builds a sheet over the
 * named image and fills the code-to-sprite table and the metrics. The String overloads copy the
 * text to UTF-16 on the scratch stack, clamp the range and forward to the unit-array versions,
 * which do the work.
 */
#include <game/BitmapFont.h>

#include <game/ContainerReader.h>

#include <gr/Context.h>
#include <io/ByteArrayInputStream.h>
#include <lang/ByteTempBuffer.h>
#include <lang/UTFConverter.h>
#include <lang/assert.h>

#include <algorithm>
#include <cstdio>

namespace game
{

namespace
{

/** A native-order UTF-16 copy of a text on the scratch stack. */
class Utf16Copy
{
public:
    // The buffer holds length plus one units of two bytes each, leaving room for a terminator;
    // m_units takes the count that getUTF16 returns.
    explicit Utf16Copy(const lang::String& text)
        : m_buffer((text.length() + 1) * 2),
          m_units(text.getUTF16(reinterpret_cast<short*>(m_buffer.data()), text.length() + 1))
    {
    }

    const unsigned short* units() const { return reinterpret_cast<const unsigned short*>(m_buffer.data()); }
    int count() const { return m_units; }

    /**
     * Clamps a range to the copy: a from below 0 counts as 0, and count
     * becomes min(max(n, from) - from, count).
     */
    void clamp(int* from, int* count) const
    {
        *from = std::max(*from, 0);
        *count = std::min(std::max(m_units, *from) - *from, *count);
    }

private:
    lang::ByteTempBuffer m_buffer;
    int m_units;
};

} // namespace

BitmapFont::BitmapFont(gr::Context* context, const lang::String& fileName)
    : m_tracking(0), m_maxAscent(0), m_maxDescent(0), m_leading(0)
{
    // readFile hands over the whole file as a memory stream, and its failures propagate out of the
    // constructor.
    lang::Ptr<io::ByteArrayInputStream> memory = ContainerReader::readFile(fileName);
    read(context, memory, fileName);
}

BitmapFont::BitmapFont(gr::Context* context, const lang::String& name, const void* data, int size)
    : m_tracking(0), m_maxAscent(0), m_maxDescent(0), m_leading(0)
{
    lang::Ptr<io::ByteArrayInputStream> memory = new io::ByteArrayInputStream(data, size);
    read(context, memory, name);
}

BitmapFont::~BitmapFont()
{
    // The table points into the sheet: empty it before the sheet goes.
    m_glyphs.clear();
}

void BitmapFont::read(gr::Context* context, io::InputStream* memory, const lang::String& fileName)
{
    ZO_ASSERT(context);
    ContainerReader reader(memory, fileName);
    // The callback ignores the version it is given and reads one font payload each time it is
    // called.
    reader.readVersion1OrHeaderless(ContainerReader::TAG_FONT, ContainerReader::LENGTH_UNSIGNED,
                                    [&](int) { readGlyphs(context, reader); });
}

void BitmapFont::readGlyphs(gr::Context* context, ContainerReader& reader)
{
    io::DataInputStream& in = reader.in();
    // The image name is the first field of the payload and is resolved through the font file's
    // name.
    lang::Ptr<gr::Image> image = SpriteSheet::createImage(context, reader.fileName(), in.readUTF());

    // A later chunk replaces the font whole: the old table would point at
    // the sprites of the sheet released below.
    m_glyphs.clear();
    m_sheet = new SpriteSheet(image);
    // Metrics restart at 0 for each chunk, so maxima never carry over from a replaced font.
    m_maxAscent = 0;
    m_maxDescent = 0;
    m_leading = in.readShort();
    m_tracking = in.readShort();

    // A count of 0 or less holds no glyphs.
    const int count = in.readShort();
    for (int i = 0; i < count; ++i)
    {
        // The code is read as signed 16-bit and reinterpreted, so -1 in the file becomes 65535.
        const unsigned short code = static_cast<unsigned short>(in.readShort());
        const int x = in.readShort();
        const int y = in.readShort();
        const int width = in.readShort();
        const int height = in.readShort();
        const int ascent = in.readShort();
        m_maxAscent = std::max(m_maxAscent, ascent);
        // Descent is the part below the baseline: a glyph 12 high with ascent 9 gives 3; since the
        // maximum starts at 0, a negative descent never counts.
        m_maxDescent = std::max(m_maxDescent, height - ascent);
        char name[8];
        // Eight bytes hold the longest decimal code, 65535, plus its terminator.
        std::snprintf(name, sizeof name, "%u", static_cast<unsigned>(code));
        // Pivot (0, ascent) is the glyph's baseline point at its left edge; a repeated code's
        // later glyph takes the table entry.
        m_glyphs.put(code, m_sheet->createSprite(name, x, y, width, height, 0, ascent));
    }
}

int BitmapFont::getStringWidth(const unsigned short* text, int from, int count) const
{
    ZO_ASSERT(text);
    from = std::max(from, 0);
    // An empty (or negative) range measures minus the tracking.
    count = std::max(count, 0);
    // Accumulates in 64 bits so the sum of widths does not overflow before the final narrowing.
    long long width = 0;
    for (int i = from; i < from + count; ++i)
    {
        // The lookup yields null for a code without a glyph; such a unit adds no width but still
        // counts in the tracking term below.
        if (const Sprite* glyph = m_glyphs[text[i]])
            width += glyph->getWidth();
    }
    // One tracking per gap: widths 5, 6 and 7 with tracking 1 give 18 + 2 = 20; a count of 0 gives
    // minus the tracking.
    width += static_cast<long long>(m_tracking) * (count - 1);
    return static_cast<int>(width);
}

int BitmapFont::getStringWidth(const lang::String& text, int from, int count) const
{
    // An empty text measures 0, unlike an empty range of a nonempty text.
    if (text.length() < 1)
        return 0;
    const Utf16Copy copy(text);
    // On a 5-unit text, from 3 and count 10 become count 2; from 7 gives count 0.
    copy.clamp(&from, &count);
    return getStringWidth(copy.units(), from, count);
}

void BitmapFont::drawString(gr::Context* context, const unsigned short* text, int from, int count, float x,
                            float y, Anchor anchor) const
{
    ZO_ASSERT(text);
    from = std::max(from, 0);
    // Moves y from the anchored edge to the baseline where glyph pivots sit: with A 10 and D 4,
    // TOP adds 10, VCENTER adds 10 - 7 = 3, BOTTOM subtracts 4; BASELINE and VPIVOT keep y.
    switch (anchor.vertical)
    {
    case Anchor::TOP:
        y += static_cast<float>(m_maxAscent);
        break;
    case Anchor::VCENTER:
        y += static_cast<float>(m_maxAscent - ((m_maxAscent + m_maxDescent) >> 1));
        break;
    case Anchor::BOTTOM:
        y -= static_cast<float>(m_maxDescent);
        break;
    default:
        break;
    }
    if (count <= 0)
        return;
    switch (anchor.horizontal)
    {
    case Anchor::HCENTER:
        // The shift halves downward for odd widths: a width of 21 moves x by 10.
        x -= static_cast<float>(getStringWidth(text, from, count) >> 1);
        break;
    case Anchor::RIGHT:
        x -= static_cast<float>(getStringWidth(text, from, count));
        break;
    default:
        break;
    }
    // Each glyph is placed by its pivot, so the pen stays on the baseline.
    const Anchor pivot(Anchor::VPIVOT, Anchor::HPIVOT);
    for (int i = from; i < from + count; ++i)
    {
        const Sprite* glyph = m_glyphs[text[i]];
        if (!glyph)
            continue;
        glyph->draw(context, x, y, pivot);
        // The advance matches the measurement, so with RIGHT the last glyph's right edge lands on
        // x when every unit has a glyph.
        x += static_cast<float>(glyph->getWidth() + m_tracking);
    }
}

void BitmapFont::drawString(gr::Context* context, const lang::String& text, int from, int count, float x,
                            float y, Anchor anchor) const
{
    if (text.length() < 1)
        return;
    const Utf16Copy copy(text);
    copy.clamp(&from, &count);
    drawString(context, copy.units(), from, count, x, y, anchor);
}

void BitmapFont::drawString(gr::Context* context, const lang::String& text, float x, float y,
                            Anchor anchor) const
{
    // 2147483647 means to the end: clamp cuts it to the text's unit count.
    drawString(context, text, 0, 2147483647, x, y, anchor);
}

lang::String BitmapFont::filter(const lang::String& text) const
{
    if (text.length() < 1)
        return lang::String();
    const Utf16Copy copy(text);
    // Filtering only drops units, so a buffer the size of the copy always suffices.
    lang::ByteTempBuffer keptBuffer((text.length() + 1) * 2);
    unsigned short* kept = reinterpret_cast<unsigned short*>(keptBuffer.data());
    int n = 0;
    for (int i = 0; i < copy.count(); ++i)
    {
        if (m_glyphs.containsKey(copy.units()[i]))
            kept[n++] = copy.units()[i];
    }
    // n kept units are 2n bytes of native-order UTF-16 for the converter.
    return lang::String(kept, n * 2, lang::UTFConverter(lang::UTFConverter::ENCODING_UTF16));
}

bool BitmapFont::isCharacterSupported(short code) const
{
    // Reinterpreting the short lets codes above 32767 match: -1 looks up 65535.
    return m_glyphs.containsKey(static_cast<unsigned short>(code));
}

} // namespace game
