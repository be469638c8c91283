#ifndef GAME_SPRITE_H
#define GAME_SPRITE_H

#include <game/Anchor.h>

#include <lang/Object.h>
#include <math/float2.h>

#include <cstdint>

namespace gr
{
class Context;
}

namespace game
{

class SpriteSheet;

/**
 * One named rectangle of a sprite sheet's image, with a pivot relative to
 * its top-left corner. All values are image pixels, kept as 16-bit numbers
 * as the sheet file stores them.
 *
 * The sheet's table holds the one counted reference: a sprite is valid only
 * while its sheet lives, and every other holder keeps a plain pointer. A
 * sprite never changes after construction.
 */
class Sprite : public lang::Object
{
public:
    /**
     * Stores the values (each narrowed to 16 bits). When the sheet's image
     * has a texture, also computes the texture coordinates of the four
     * corners from the texture's own size; otherwise none are kept.
     */
    Sprite(SpriteSheet* sheet, int x, int y, int width, int height, int pivotX, int pivotY);
    ~Sprite() override;

    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    SpriteSheet* getSheet() const { return m_sheet; }
    int getX() const { return m_x; }
    int getY() const { return m_y; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getPivotX() const { return m_pivotX; }
    int getPivotY() const { return m_pivotY; }

    /**
     * The texture coordinates of the corners top-left, top-right,
     * bottom-left and bottom-right; meaningful only when the image had a
     * texture when the sprite was made.
     */
    const math::float2* getTextureCoordinates() const { return m_textureCoordinates; }

    /** Draws the sprite scaled to width x height through its sheet (SpriteSheet::drawSprite). */
    void draw(gr::Context* context, float x, float y, float width, float height, Anchor anchor) const;

    /** Draws the sprite at its own size. */
    void draw(gr::Context* context, float x, float y, Anchor anchor) const;

private:
    SpriteSheet* m_sheet;
    int16_t m_x;
    int16_t m_y;
    int16_t m_width;
    int16_t m_height;
    int16_t m_pivotX;
    int16_t m_pivotY;
    math::float2 m_textureCoordinates[4];
};

} // namespace game

#endif
