#include "WDSlidingButton.h"

#include <algorithm>

namespace UI
{

UIRect SlidingMenuGeometry::ClosedFrame(float width, float height)
{
    return UIRect(0.0f, height * 0.5f, width, 0.0f);
}

UIRect SlidingMenuGeometry::OpenFrame(int direction, int buttons, float spacing, float width, float height)
{
    const float length = buttons * spacing + height * 0.5f;
    if (direction == DIRECTION_DOWN)
        return UIRect(0.0f, height * 0.5f, width, length);
    return UIRect(0.0f, -buttons * spacing, width, length);
}

UIPoint SlidingMenuGeometry::ButtonCentre(int direction, int index, float spacing, const UISize& container)
{
    const float along = (index + 0.5f) * spacing;
    if (direction == DIRECTION_DOWN)
        return UIPoint(container.width * 0.5f, std::max(0.0f, container.height - along));
    return UIPoint(container.width * 0.5f, std::min(along, container.height));
}

} // namespace UI
