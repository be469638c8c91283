#ifndef GR_FRAMEDAMAGE_H
#define GR_FRAMEDAMAGE_H

namespace gr
{

/** A box of framebuffer pixels as OpenGL counts them: the lower left corner, width and height. */
struct FrameBox
{
    int x;
    int y;
    int w;
    int h;

    bool empty() const { return w <= 0 || h <= 0; }
    long area() const { return empty() ? 0 : static_cast<long>(w) * h; }
    /** The smallest box holding both (an empty one adds nothing). */
    FrameBox unionWith(const FrameBox& o) const;
    /** The part of this box inside the other; empty when they do not meet. */
    FrameBox intersection(const FrameBox& o) const;
    bool operator==(const FrameBox& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

/**
 * Where a frame's picture may differ from the last presented one's: a few
 * boxes of framebuffer pixels. Drawing the whole frame with the scissor
 * limited to them gives the same picture as drawing it all.
 *
 * Areas arrive as the bounds of what changed, in framebuffer pixels (any
 * fraction); each is grown to whole pixels and by one pixel more on every
 * side, and cut to the framebuffer. Boxes that meet, or whose union is not
 * much larger than the two, become one; past MAX_BOXES the two whose union
 * grows least are merged. Nothing is allocated.
 */
class FrameDamage
{
public:
    enum
    {
        MAX_BOXES = 4
    };

    /** No damage in a framebuffer of width x height. */
    FrameDamage(int width = 0, int height = 0);

    /** Forgets the boxes; the framebuffer becomes width x height. */
    void reset(int width, int height);

    /**
     * The whole pixels that bounds (x0, y0) to (x1, y1) touch, and one more
     * on every side; bounds that are not finite or lie far outside any
     * framebuffer give a box that holds every framebuffer, reversed bounds
     * an empty box.
     */
    static FrameBox boxOf(float x0, float y0, float x1, float y1);
    /** Adds boxOf(x0, y0, x1, y1); nothing when empty or outside the framebuffer. */
    void addBounds(float x0, float y0, float x1, float y1);
    /** Adds a box of whole pixels as it is (cut to the framebuffer). */
    void addBox(const FrameBox& box);

    int count() const { return m_count; }
    const FrameBox& box(int i) const { return m_boxes[i]; }
    bool empty() const { return m_count == 0; }
    /** The pixels of all boxes (they do not overlap once merged). */
    long area() const;
    const FrameBox& framebuffer() const { return m_framebuffer; }

private:
    FrameBox m_framebuffer;
    FrameBox m_boxes[MAX_BOXES + 1];
    int m_count;

    void mergeInto(int i, int j);
};

/** The bounds of a set of points, empty until the first point. */
struct FrameBounds
{
    float x0 = 1.0f;
    float y0 = 1.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;

    bool empty() const { return x0 > x1 || y0 > y1; }
    void add(float x, float y)
    {
        if (empty())
        {
            x0 = x1 = x;
            y0 = y1 = y;
            return;
        }
        x0 = x < x0 ? x : x0;
        x1 = x > x1 ? x : x1;
        y0 = y < y0 ? y : y0;
        y1 = y > y1 ? y : y1;
    }
    /** Grows the bounds by d on every side. */
    void grow(float d)
    {
        if (empty())
            return;
        x0 -= d;
        y0 -= d;
        x1 += d;
        y1 += d;
    }
    /** Adds the bounds to the damage when there are any. */
    void addTo(FrameDamage& damage) const
    {
        if (!empty())
            damage.addBounds(x0, y0, x1, y1);
    }
};

} // namespace gr

#endif
