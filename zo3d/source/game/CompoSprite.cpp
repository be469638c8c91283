/*
 * Builds composite sprites from parts and draws them as one picture. addSprite inserts a part and
 * has calculateBounds recompute the bounding box and pivot; draw turns the anchor into the
 * origin's position with those values, then draws each part at its pivot, turning the offsets with
 * the render state's matrix when an angle is set.
 */
#include <game/CompoSprite.h>

#include <gr/Context.h>
#include <gr/RenderState2D.h>
#include <lang/assert.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace game
{

CompoSprite::CompoSprite() : m_width(0), m_height(0), m_pivotX(0), m_pivotY(0) {}

CompoSprite::~CompoSprite() = default;

void CompoSprite::addSprite(int index, const lang::String& name, float x, float y, Sprite* sprite)
{
    ZO_ASSERT(sprite);
    Entry entry;
    entry.name = name;
    entry.sprite = sprite;
    entry.x = x;
    entry.y = y;
    m_parts.add(index, entry);
    calculateBounds();
}

void CompoSprite::calculateBounds()
{
    if (m_parts.size() == 0)
    {
        m_width = m_height = m_pivotX = m_pivotY = 0;
        return;
    }
    int minX = INT_MAX;
    int minY = INT_MAX;
    int maxX = INT_MIN;
    int maxY = INT_MIN;
    for (int i = 0; i < m_parts.size(); ++i)
    {
        const Entry& part = m_parts[i];
        const Sprite* sprite = part.sprite;
        // Truncation goes toward zero: 2.7 becomes 2 and -2.7 becomes -2.
        const int ix = static_cast<int>(part.x);
        const int iy = static_cast<int>(part.y);
        // A part spans from its offset minus its pivot to that plus the rest of its size: a 10x8
        // sprite with pivot (3, 2) at (5, 5) covers x 2 to 12 and y 3 to 11.
        minX = std::min(minX, ix - sprite->getPivotX());
        minY = std::min(minY, iy - sprite->getPivotY());
        maxX = std::max(maxX, ix + (sprite->getWidth() - sprite->getPivotX()));
        maxY = std::max(maxY, iy + (sprite->getHeight() - sprite->getPivotY()));
    }
    m_width = maxX - minX;
    m_height = maxY - minY;
    // The pivot is the origin's distance from the box's top-left corner: a part reaching 4 pixels
    // left of the origin (minX -4) gives pivot x 4.
    m_pivotX = -minX;
    m_pivotY = -minY;
}

void CompoSprite::draw(gr::Context* context, float x, float y, Anchor anchor) const
{
    // Each case moves the position from the named box edge to the origin: with pivot y 6 and
    // height 20, TOP adds 6, VCENTER adds 6 - 10 = -4, BOTTOM adds 6 - 20 = -14.
    switch (anchor.vertical)
    {
    case Anchor::TOP:
        y += static_cast<float>(m_pivotY);
        break;
    case Anchor::VCENTER:
        y += static_cast<float>(m_pivotY - (m_height >> 1));
        break;
    case Anchor::BOTTOM:
        y += static_cast<float>(m_pivotY - m_height);
        break;
    default:
        break;
    }
    switch (anchor.horizontal)
    {
    case Anchor::LEFT:
        x += static_cast<float>(m_pivotX);
        break;
    case Anchor::HCENTER:
        x += static_cast<float>(m_pivotX - (m_width >> 1));
        break;
    case Anchor::RIGHT:
        x += static_cast<float>(m_pivotX - m_width);
        break;
    default:
        break;
    }

    gr::RenderState2D& state = context->getRenderState2D();
    const Anchor pivot(Anchor::VPIVOT, Anchor::HPIVOT);
    uint32_t angleBits;
    // The bits are compared rather than the float, so only +0.0 takes the unturned path.
    std::memcpy(&angleBits, &state.angle, sizeof angleBits);
    if (angleBits == 0)
    {
        for (int i = 0; i < m_parts.size(); ++i)
        {
            const Entry& part = m_parts[i];
            part.sprite->draw(context, x + part.x, y + part.y, pivot);
        }
        return;
    }

    // The first two matrix entries turn an offset (x, y) to (a*x - b*y, b*x + a*y): with a 0 and b
    // 1, offset (10, 0) becomes (0, 10).
    const float a = state.rotation[0];
    const float b = state.rotation[1];
    const math::float2 savedPivot = state.pivot;
    for (int i = 0; i < m_parts.size(); ++i)
    {
        const Entry& part = m_parts[i];
        // Each part turns about its own pivot, so the state's pivot is set per part.
        state.pivot = math::float2(static_cast<float>(part.sprite->getPivotX()),
                                   static_cast<float>(part.sprite->getPivotY()));
        part.sprite->draw(context, x + a * part.x - b * part.y, y + b * part.x + a * part.y, pivot);
    }
    // Restoring the pivot keeps later draws with this state free of the last part's pivot.
    state.pivot = savedPivot;
}

} // namespace game
