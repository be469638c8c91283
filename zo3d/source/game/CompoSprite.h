#ifndef GAME_COMPOSPRITE_H
#define GAME_COMPOSPRITE_H

#include <game/Anchor.h>
#include <game/Sprite.h>

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/String.h>

namespace gr
{
class Context;
}

namespace game
{

/**
 * One picture made of sprites placed with their pivots at offsets from a
 * common origin, drawn and anchored as a whole.
 *
 * The bounding box covers every part, with the offsets truncated toward
 * zero; the pivot is the origin's place in it, from its top-left corner. A
 * composite sprite without parts has width, height and pivot 0. The parts
 * only point at their sprites, which belong to their sheets.
 */
class CompoSprite : public lang::Object
{
public:
    /** One part: its name, its sprite and the offset of the sprite's pivot from the origin. */
    struct Entry
    {
        lang::String name;
        Sprite* sprite = nullptr;
        float x = 0.0f;
        float y = 0.0f;
    };

    /** No parts. */
    CompoSprite();
    ~CompoSprite() override;

    CompoSprite(const CompoSprite&) = delete;
    CompoSprite& operator=(const CompoSprite&) = delete;

    /**
     * Inserts a part at position index of the drawing order (0 to the part
     * count; anything else is a programming error) and recomputes the
     * bounding box. sprite must not be null.
     */
    void addSprite(int index, const lang::String& name, float x, float y, Sprite* sprite);

    /** Recomputes width, height and pivot from the parts. */
    void calculateBounds();

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getPivotX() const { return m_pivotX; }
    int getPivotY() const { return m_pivotY; }
    int getSpriteCount() const { return m_parts.size(); }

    /** The part at index, in drawing order. */
    const Entry& getSprite(int index) const { return m_parts[index]; }

    /**
     * Draws every part, with its pivot on its offset from the origin. TOP,
     * VCENTER and BOTTOM (LEFT, HCENTER and RIGHT) place the bounding box,
     * BASELINE and VPIVOT (HPIVOT) put the origin on the position. When the
     * render state is turned (any bits in its angle, -0.0 included) the
     * offsets turn with its matrix and each part turns about its own pivot;
     * the state's pivot is put back afterwards.
     */
    void draw(gr::Context* context, float x, float y, Anchor anchor) const;

private:
    lang::Array<Entry> m_parts;
    int m_width;
    int m_height;
    int m_pivotX;
    int m_pivotY;
};

} // namespace game

#endif
