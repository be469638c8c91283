#ifndef UI_WDGEOMETRY_H
#define UI_WDGEOMETRY_H

#include <lang/String.h>

// Plain geometry records of the toolkit: floats in screen pixels, origin at
// the top left of the screen, y growing downwards.

struct UIPoint
{
    float x = 0.0f;
    float y = 0.0f;

    UIPoint() = default;
    UIPoint(float x_, float y_) : x(x_), y(y_) {}
};

struct UISize
{
    float width = 0.0f;
    float height = 0.0f;

    UISize() = default;
    UISize(float w, float h) : width(w), height(h) {}
};

/** Position of the top-left corner and size. */
struct UIRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    UIRect() = default;
    UIRect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
};

/**
 * Not an inner margin: left and top move a view's effective box right and
 * down, right and bottom enlarge it.
 */
struct UIPadding
{
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    UIPadding() = default;
    UIPadding(float l, float r, float t, float b) : left(l), right(r), top(t), bottom(b) {}
};

/**
 * Which edge of a view is placed, or which edge of a reference it is placed
 * against. Horizontal: 0 "HNONE", 1 "LEFT", 2 "HCENTER", 3 "RIGHT",
 * 4 "HPIVOT". Vertical: 0 "VNONE", 1 "TOP", 2 "VCENTER", 3 "BOTTOM",
 * 4 "VPIVOT", 5 "BASELINE".
 */
struct UIAnchor
{
    int horizontal = 0;
    int vertical = 0;

    UIAnchor() = default;
    UIAnchor(int h, int v) : horizontal(h), vertical(v) {}

    /**
     * Sets both parts from layout words, compared exactly (case matters);
     * an empty or unknown word leaves its part at 0.
     */
    void fromString(const lang::String& horizontalWord, const lang::String& verticalWord);
};

#endif
