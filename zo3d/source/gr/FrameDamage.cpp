#include <gr/FrameDamage.h>

#include <cmath>

namespace gr
{

namespace
{

/**
 * Two boxes whose union covers at most this many pixels more than the two
 * become one: a box drawn on its own costs the frame's whole geometry
 * again, which outweighs filling a small gap.
 */
const long MERGE_SLACK = 128 * 128;

bool meet(const FrameBox& a, const FrameBox& b)
{
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

} // namespace

FrameBox FrameBox::unionWith(const FrameBox& o) const
{
    if (o.empty())
        return *this;
    if (empty())
        return o;
    const int x0 = x < o.x ? x : o.x;
    const int y0 = y < o.y ? y : o.y;
    const int x1 = x + w > o.x + o.w ? x + w : o.x + o.w;
    const int y1 = y + h > o.y + o.h ? y + h : o.y + o.h;
    return FrameBox{x0, y0, x1 - x0, y1 - y0};
}

FrameBox FrameBox::intersection(const FrameBox& o) const
{
    const int x0 = x > o.x ? x : o.x;
    const int y0 = y > o.y ? y : o.y;
    const int x1 = x + w < o.x + o.w ? x + w : o.x + o.w;
    const int y1 = y + h < o.y + o.h ? y + h : o.y + o.h;
    if (x1 <= x0 || y1 <= y0)
        return FrameBox{x0, y0, 0, 0};
    return FrameBox{x0, y0, x1 - x0, y1 - y0};
}

FrameDamage::FrameDamage(int width, int height) : m_framebuffer{0, 0, width, height}, m_boxes(), m_count(0)
{
}

void FrameDamage::reset(int width, int height)
{
    m_framebuffer = FrameBox{0, 0, width, height};
    m_count = 0;
}

long FrameDamage::area() const
{
    long a = 0;
    for (int i = 0; i < m_count; ++i)
        a += m_boxes[i].area();
    return a;
}

FrameBox FrameDamage::boxOf(float x0, float y0, float x1, float y1)
{
    // Bounds that are not finite, or far outside any framebuffer, stand
    // for everything.
    const float limit = 1.0e6f;
    if (!(x0 > -limit && y0 > -limit && x1 < limit && y1 < limit))
        return FrameBox{-2000000, -2000000, 4000000, 4000000};
    if (x0 > x1 || y0 > y1)
        return FrameBox{0, 0, 0, 0};
    const int left = static_cast<int>(std::floor(x0)) - 1;
    const int bottom = static_cast<int>(std::floor(y0)) - 1;
    const int right = static_cast<int>(std::ceil(x1)) + 1;
    const int top = static_cast<int>(std::ceil(y1)) + 1;
    return FrameBox{left, bottom, right - left, top - bottom};
}

void FrameDamage::addBounds(float x0, float y0, float x1, float y1)
{
    addBox(boxOf(x0, y0, x1, y1));
}

void FrameDamage::addBox(const FrameBox& box)
{
    FrameBox b = box.intersection(m_framebuffer);
    if (b.empty())
        return;
    // Whatever the new box meets, or nearly fills a union with, joins it,
    // until it meets nothing more.
    bool merged = true;
    while (merged)
    {
        merged = false;
        for (int i = 0; i < m_count; ++i)
        {
            const FrameBox& o = m_boxes[i];
            if (meet(o, b) || o.unionWith(b).area() <= o.area() + b.area() + MERGE_SLACK)
            {
                b = o.unionWith(b);
                m_boxes[i] = m_boxes[--m_count];
                merged = true;
                break;
            }
        }
    }
    m_boxes[m_count++] = b;
    if (m_count <= MAX_BOXES)
        return;
    // One box too many: the pair whose union adds least becomes one.
    int bi = 0, bj = 1;
    long best = -1;
    for (int i = 0; i < m_count; ++i)
    {
        for (int j = i + 1; j < m_count; ++j)
        {
            const long growth = m_boxes[i].unionWith(m_boxes[j]).area() - m_boxes[i].area() - m_boxes[j].area();
            if (best < 0 || growth < best)
            {
                best = growth;
                bi = i;
                bj = j;
            }
        }
    }
    mergeInto(bi, bj);
}

void FrameDamage::mergeInto(int i, int j)
{
    // i < j: j goes first, so that i still names its box. The union is
    // added again, so that it joins whatever it now meets.
    const FrameBox u = m_boxes[i].unionWith(m_boxes[j]);
    m_boxes[j] = m_boxes[--m_count];
    m_boxes[i] = m_boxes[--m_count];
    addBox(u);
}

} // namespace gr
