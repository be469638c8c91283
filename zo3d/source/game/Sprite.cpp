/*
 * A Sprite keeps a pixel rectangle and pivot on its sheet's image, each narrowed to 16 bits. When
 * the sheet's image has a texture, the constructor also turns the rectangle into normalised
 * texture coordinates. Drawing goes back through the sheet, which applies the anchor and draws
 * with either these coordinates or the pixel rectangle.
 */
#include <game/Sprite.h>

#include <game/SpriteSheet.h>

#include <gr/Image.h>
#include <gr/Texture.h>

namespace game
{

Sprite::Sprite(SpriteSheet* sheet, int x, int y, int width, int height, int pivotX, int pivotY)
    : m_sheet(sheet), m_x(static_cast<int16_t>(x)), m_y(static_cast<int16_t>(y)),
      m_width(static_cast<int16_t>(width)), m_height(static_cast<int16_t>(height)),
      m_pivotX(static_cast<int16_t>(pivotX)), m_pivotY(static_cast<int16_t>(pivotY))
{
    gr::Image* image = sheet ? sheet->getImage() : nullptr;
    const gr::Texture* texture = image ? image->getTexture() : nullptr;
    if (!texture)
        return;
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    // The coordinates are divided by the texture's size, not the image's. For example, x 32 and
    // width 16 on a 128-wide texture give left 32/128 = 0.25 and right 48/128 = 0.375.
    const float left = static_cast<float>(m_x) / w;
    const float top = static_cast<float>(m_y) / h;
    const float right = static_cast<float>(m_x + m_width) / w;
    const float bottom = static_cast<float>(m_y + m_height) / h;
    m_textureCoordinates[0] = math::float2(left, top);
    m_textureCoordinates[1] = math::float2(right, top);
    m_textureCoordinates[2] = math::float2(left, bottom);
    m_textureCoordinates[3] = math::float2(right, bottom);
}

Sprite::~Sprite() = default;

void Sprite::draw(gr::Context* context, float x, float y, float width, float height, Anchor anchor) const
{
    m_sheet->drawSprite(context, this, x, y, width, height, anchor);
}

void Sprite::draw(gr::Context* context, float x, float y, Anchor anchor) const
{
    // The sprite's own pixel size becomes the destination size, so the sprite is drawn unscaled.
    draw(context, x, y, static_cast<float>(m_width), static_cast<float>(m_height), anchor);
}

} // namespace game
