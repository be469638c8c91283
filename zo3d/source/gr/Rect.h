#ifndef GR_RECT_H
#define GR_RECT_H

namespace gr
{

/**
 * Rectangle in pixels: left, top, right, bottom, with right and bottom
 * exclusive (width is right - left, height is bottom - top).
 * (-32000, -32000, 32000, 32000) stands for no clipping.
 */
class Rect
{
public:
    /** (0, 0, 0, 0). */
    Rect() : m_left(0), m_top(0), m_right(0), m_bottom(0) {}

    /** (0, 0, w, h). */
    Rect(int w, int h) : m_left(0), m_top(0), m_right(w), m_bottom(h) {}

    Rect(int left, int top, int right, int bottom) : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}

    int left() const { return m_left; }
    int top() const { return m_top; }
    int right() const { return m_right; }
    int bottom() const { return m_bottom; }
    int width() const { return m_right - m_left; }
    int height() const { return m_bottom - m_top; }

    void setLeft(int v) { m_left = v; }
    void setTop(int v) { m_top = v; }
    void setRight(int v) { m_right = v; }
    void setBottom(int v) { m_bottom = v; }

    bool operator==(const Rect& o) const
    {
        return m_left == o.m_left && m_top == o.m_top && m_right == o.m_right && m_bottom == o.m_bottom;
    }
    bool operator!=(const Rect& o) const { return !(*this == o); }

private:
    int m_left;
    int m_top;
    int m_right;
    int m_bottom;
};

} // namespace gr

#endif
