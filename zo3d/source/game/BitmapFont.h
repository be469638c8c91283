#ifndef GAME_BITMAPFONT_H
#define GAME_BITMAPFONT_H

#include <game/IFont.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>

#include <io/InputStream.h>
#include <lang/Hashtable.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{

class ContainerReader;

/**
 * A font of glyphs on one image: each UTF-16 code unit the font has is a
 * sprite of the font's sheet, named by the code in decimal, with its
 * rectangle in the image and its pivot (0, ascent) on the baseline.
 *
 * A font file is the asset container (see ContainerReader) with a chunk
 * "FONT" of version 1: the glyph image's file name (relative to the folder
 * of the font file), leading, tracking, a glyph count (0 or less: none) and
 * per glyph its code (unsigned 16-bit), x, y, width, height and ascent
 * (signed 16-bit). A file without the magic is the headerless layout: that
 * payload without its version, from the first byte.
 *
 * Each "FONT" chunk makes a new sheet over its image and replaces the
 * glyphs, maximum ascent and descent, leading and tracking whole, so the
 * glyph table never points at the sprites of a released sheet. A file
 * without a readable chunk gives a font without sheet or glyphs whose four
 * values are 0; it measures and draws nothing but trackings.
 *
 * Measuring: the sum of the glyph widths of the units in the range, plus
 * one tracking per unit less one; a unit without a glyph adds no width but
 * its tracking, so an empty range measures minus the tracking. Drawing
 * places each glyph's baseline point at the pen and moves the pen by the
 * glyph's width and the tracking; a unit without a glyph neither draws nor
 * moves the pen. A from below 0 counts as 0, and ranges are clamped to the
 * text. The UTF-16 copies come from the scratch stack (lang::ByteTempBuffer),
 * which holds texts of up to about 32,000 bytes.
 *
 * Reading failures are those of SpriteSheet's reader: a missing file,
 * "Malformed ZO3D file: {0}", "Unexpected end of file in {0}.", "Invalid
 * UTF-8 data in {0}." and the image's own.
 */
class BitmapFont : public IFont
{
public:
    /** Reads a font file, container or headerless. */
    BitmapFont(gr::Context* context, const lang::String& fileName);

    /**
     * Reads a font from a copy of size bytes at data. name stands for the
     * file: it is named in messages and the image is looked for in its
     * folder.
     */
    BitmapFont(gr::Context* context, const lang::String& name, const void* data, int size);

    ~BitmapFont() override;

    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    void drawString(gr::Context* context, const lang::String& text, float x, float y,
                    Anchor anchor) const override;
    void drawString(gr::Context* context, const lang::String& text, int from, int count, float x, float y,
                    Anchor anchor) const override;

    /**
     * Draws count UTF-16 units of text from position from (text must not be
     * null). TOP, VCENTER and BOTTOM move y to the baseline by the maximum
     * ascent A and descent D (VCENTER: y += A - ((A + D) >> 1)); HCENTER and
     * RIGHT move x by the width of the range. Nothing is drawn for a count of
     * 0 or less.
     */
    void drawString(gr::Context* context, const unsigned short* text, int from, int count, float x, float y,
                    Anchor anchor) const;

    lang::String filter(const lang::String& text) const override;
    int getStringWidth(const lang::String& text, int from, int count) const override;

    int getMaxAscending() const override { return m_maxAscent; }
    int getMaxDescending() const override { return m_maxDescent; }
    int getLeading() const override { return m_leading; }
    int getTracking() const override { return m_tracking; }

    /** Whether the font has a glyph for the code (taken as unsigned 16-bit). */
    bool isCharacterSupported(short code) const;

    /** The sheet of the glyph image; null when the file had no font chunk. */
    SpriteSheet* getSheet() const { return m_sheet; }

    /** The glyph of a code, or null. */
    const Sprite* getGlyph(unsigned short code) const { return m_glyphs[code]; }

private:
    lang::Hashtable<unsigned short, Sprite*> m_glyphs;
    lang::Ptr<SpriteSheet> m_sheet;
    int m_tracking;
    int m_maxAscent;
    int m_maxDescent;
    int m_leading;

    void read(gr::Context* context, io::InputStream* memory, const lang::String& fileName);
    void readGlyphs(gr::Context* context, ContainerReader& reader);
    int getStringWidth(const unsigned short* text, int from, int count) const;
};

} // namespace game

#endif
