#ifndef TESTS_ZO3D_GAME_ASSETTESTSUPPORT_H
#define TESTS_ZO3D_GAME_ASSETTESTSUPPORT_H

// Fixtures of the sprite-sheet, font and composite-sprite tests: container
// bytes of each kind from test::Zo3dWriter, a context whose images need no
// files (with or without a texture) and whose draws land in its log, and
// one-line descriptions of what a reader built.

#include <support/TestContext.h>
#include <support/Zo3dWriter.h>

#include <game/BitmapFont.h>
#include <game/CompoSpriteSet.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>

#include <gr/RenderState2D.h>
#include <gr/Texture.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace assettest
{

using Bytes = std::vector<uint8_t>;

inline std::string message(const lang::Exception& e)
{
    return e.getMessage().format().c_str();
}

/** A texture of a size; nothing else. */
class TestTexture : public gr::Texture
{
public:
    TestTexture(int w, int h) : m_width(w), m_height(h) {}
    void blt(int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const void*,
             const gr::SurfaceFormat&) override
    {
    }
    void clear() override {}
    gr::Rect rect() const override { return gr::Rect(m_width, m_height); }
    void getData(void** data, int* pitch) const override
    {
        *data = nullptr;
        *pitch = 0;
    }
    lang::String getName() const override { return ""; }
    void setName(const lang::String&) override {}
    int width() const override { return m_width; }
    int height() const override { return m_height; }
    gr::SurfaceFormat format() const override { return gr::SurfaceFormat::SURFACE_A8R8G8B8; }

private:
    int m_width;
    int m_height;
};

/**
 * An image named by its path. Draws write "<name> x y sx sy sw sh w h" (the
 * source-rectangle form) or "<name> uv x y w h" (the corner form) to the
 * test context's log; under a turned render state " about px py" (the
 * state's pivot) follows.
 */
class NamedImage : public test::TestImage
{
public:
    NamedImage(const std::string& name, int w, int h, int textureW, int textureH)
        : test::TestImage(w, h, gr::SurfaceFormat::SURFACE_A8R8G8B8), m_name(name)
    {
        if (textureW > 0)
            m_texture = new TestTexture(textureW, textureH);
    }

    gr::Texture* getTexture() const override { return m_texture; }

    void draw(gr::Context* context, float x, float y, int srcX, int srcY, int srcW, int srcH, float w,
              float h) override
    {
        std::ostringstream line;
        line << m_name << ' ' << x << ' ' << y << ' ' << srcX << ' ' << srcY << ' ' << srcW << ' ' << srcH << ' '
             << w << ' ' << h;
        log(context, line.str());
    }

    void draw(gr::Context* context, float x, float y, float w, float h, const math::float2*) override
    {
        std::ostringstream line;
        line << m_name << " uv " << x << ' ' << y << ' ' << w << ' ' << h;
        log(context, line.str());
    }

private:
    std::string m_name;
    lang::Ptr<gr::Texture> m_texture;

    static void log(gr::Context* context, std::string line)
    {
        const gr::RenderState2D& state = context->getRenderState2D();
        uint32_t bits;
        std::memcpy(&bits, &state.angle, sizeof bits);
        if (bits != 0)
        {
            std::ostringstream about;
            about << " about " << state.pivot.x << ' ' << state.pivot.y;
            line += about.str();
        }
        static_cast<test::TestContext*>(context)->log.push_back(line);
    }
};

/**
 * A test context whose createImage(path) makes a NamedImage named by the
 * path's last segment, of 256 x 128 pixels, textured (256 x 128) when
 * `textured` is set; the paths asked for are kept in `imagePaths`.
 */
class AssetContext : public test::TestContext
{
public:
    bool textured = false;
    std::vector<std::string> imagePaths;

    AssetContext()
    {
        onCreateImageFile = [this](const lang::String& path) -> gr::Image* {
            imagePaths.push_back(path.c_str());
            std::string name = path.c_str();
            name = name.substr(name.find_last_of('/') + 1);
            return new NamedImage(name, 256, 128, textured ? 256 : 0, textured ? 128 : 0);
        };
    }
};

/** One sprite of a sheet file. */
struct SpriteRow
{
    std::string name;
    int x, y, w, h, px, py;
};

/** The payload of "SPRT" after its version (also the headerless sheet file). */
inline Bytes sheetPayload(const std::string& image, const std::vector<SpriteRow>& sprites)
{
    test::Zo3dWriter w;
    w.utf(image).i16(static_cast<int>(sprites.size()));
    for (const auto& s : sprites)
        w.utf(s.name).i16(s.x).i16(s.y).i16(s.w).i16(s.h).i16(s.px).i16(s.py);
    return w.bytes();
}

/** A container of one "SPRT" chunk of version 1. */
inline Bytes sheetFile(const std::string& image, const std::vector<SpriteRow>& sprites)
{
    test::Zo3dWriter w;
    w.beginContainer().chunk("SPRT", 1, sheetPayload(image, sprites));
    return w.end();
}

/** One glyph of a font file. */
struct GlyphRow
{
    int code, x, y, w, h, ascent;
};

/** The payload of "FONT" after its version (also the headerless font file). */
inline Bytes fontPayload(const std::string& image, int leading, int tracking, const std::vector<GlyphRow>& glyphs)
{
    test::Zo3dWriter w;
    w.utf(image).i16(leading).i16(tracking).i16(static_cast<int>(glyphs.size()));
    for (const auto& g : glyphs)
        w.i16(g.code).i16(g.x).i16(g.y).i16(g.w).i16(g.h).i16(g.ascent);
    return w.bytes();
}

/** A container of one "FONT" chunk of version 1. */
inline Bytes fontFile(const std::string& image, int leading, int tracking, const std::vector<GlyphRow>& glyphs)
{
    test::Zo3dWriter w;
    w.beginContainer().chunk("FONT", 1, fontPayload(image, leading, tracking, glyphs));
    return w.end();
}

/** One part of a composite sprite. */
struct PartRow
{
    std::string sprite;
    int x, y;
};

/** One composite sprite of a set file. */
struct CompoRow
{
    std::string name;
    std::vector<PartRow> parts;
};

/**
 * The payload of "COMP" after its version; version 2 gives every composite
 * sprite `extras` extra entries.
 */
inline Bytes compoPayload(const std::vector<CompoRow>& compos, int version = 1, int extras = 0)
{
    test::Zo3dWriter w;
    w.i16(static_cast<int>(compos.size()));
    for (const auto& c : compos)
    {
        w.utf(c.name).i16(static_cast<int>(c.parts.size()));
        for (const auto& p : c.parts)
            w.utf(p.sprite).i16(p.x).i16(p.y);
        if (version == 2)
        {
            w.i16(extras);
            for (int i = 0; i < extras; ++i)
                w.utf("extra").i16(i).i16(-i);
        }
    }
    return w.bytes();
}

/** A container of one "COMP" chunk. */
inline Bytes compoFile(const std::vector<CompoRow>& compos, int version = 1, int extras = 0)
{
    test::Zo3dWriter w;
    w.beginContainer().chunk("COMP", version, compoPayload(compos, version, extras));
    return w.end();
}

/** Sprites by name over a sheet of its own: the provider of set tests. */
class TableProvider : public game::SpriteProvider
{
public:
    TableProvider() : m_sheet(new game::SpriteSheet(new NamedImage("parts.png", 64, 64, 0, 0))) {}

    game::Sprite* add(const std::string& name, int w, int h, int px, int py)
    {
        return m_sheet->createSprite(name.c_str(), 0, 0, w, h, px, py);
    }

    game::Sprite* getSprite(const lang::String& name) override
    {
        return m_sheet->getSprites()[name];
    }

private:
    lang::Ptr<game::SpriteSheet> m_sheet;
};

/** "image NAME|none; name(x,y,w,h,px,py) ..." in name order. */
inline std::string describe(const game::SpriteSheet& sheet)
{
    std::map<std::string, std::string> rows;
    for (const auto& pair : sheet.getSprites())
    {
        const game::Sprite* s = pair.value;
        std::ostringstream row;
        row << pair.key.c_str() << '(' << s->getX() << ',' << s->getY() << ',' << s->getWidth() << ','
            << s->getHeight() << ',' << s->getPivotX() << ',' << s->getPivotY() << ')';
        rows[pair.key.c_str()] = row.str();
    }
    std::string text = sheet.getImage() ? "image" : "no image";
    for (const auto& row : rows)
        text += " " + row.second;
    return text;
}

/** "L leading T tracking A ascent D descent; code(x,y,w,h,ascent) ..." in code order. */
inline std::string describe(const game::BitmapFont& font)
{
    std::ostringstream text;
    text << (font.getSheet() ? "sheet" : "no sheet") << " L" << font.getLeading() << " T" << font.getTracking()
         << " A" << font.getMaxAscending() << " D" << font.getMaxDescending();
    if (!font.getSheet())
        return text.str();
    std::map<int, std::string> rows;
    for (const auto& pair : font.getSheet()->getSprites())
    {
        const int code = std::stoi(pair.key.c_str());
        const game::Sprite* s = font.getGlyph(static_cast<unsigned short>(code));
        if (s != pair.value.ptr())
            return "glyph table and sheet differ at " + std::string(pair.key.c_str());
        std::ostringstream row;
        row << code << '(' << s->getX() << ',' << s->getY() << ',' << s->getWidth() << ',' << s->getHeight() << ','
            << s->getPivotY() << ')';
        rows[code] = row.str();
    }
    for (const auto& row : rows)
        text << ' ' << row.second;
    return text.str();
}

/** "name[sprite@x,y ...] ..." in name order. */
inline std::string describe(const game::CompoSpriteSet& set)
{
    std::map<std::string, std::string> rows;
    for (const auto& pair : set.getCompoSprites())
    {
        const game::CompoSprite* c = pair.value;
        std::ostringstream row;
        row << pair.key.c_str() << '[';
        for (int i = 0; i < c->getSpriteCount(); ++i)
            row << (i ? " " : "") << c->getSprite(i).name.c_str() << '@' << c->getSprite(i).x << ','
                << c->getSprite(i).y;
        row << ']';
        rows[pair.key.c_str()] = row.str();
    }
    std::string text = "set";
    for (const auto& row : rows)
        text += " " + row.second;
    return text;
}

} // namespace assettest

#endif
