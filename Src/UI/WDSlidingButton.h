#ifndef UI_WDSLIDINGBUTTON_H
#define UI_WDSLIDINGBUTTON_H

#include "WDGeometry.h"

namespace UI
{

/**
 * Geometry of a sliding button's menu. The menu container runs from the
 * middle of the main button (W x H) to n spacings S beyond its top edge
 * (direction up) or its bottom edge (down); closed it is an empty strip
 * through the main button's middle. Menu button 0 is the farthest from the
 * main button; while the container grows or shrinks, buttons that do not
 * fit yet wait at its edge in the middle of the main button, under it.
 */
struct SlidingMenuGeometry
{
    enum Direction
    {
        DIRECTION_UP = 0,
        DIRECTION_DOWN = 1
    };

    /** (0, H / 2, W, 0) in the sliding button's coordinates. */
    static UIRect ClosedFrame(float width, float height);

    /** Up: (0, -n S, W, n S + H / 2); down: (0, H / 2, W, n S + H / 2). */
    static UIRect OpenFrame(int direction, int buttons, float spacing, float width, float height);

    /** Centre of menu button i in a container of the given size. */
    static UIPoint ButtonCentre(int direction, int index, float spacing, const UISize& container);
};

} // namespace UI

#endif
