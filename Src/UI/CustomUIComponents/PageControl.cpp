#include "CustomUIComponents/PageControl.h"

#include <algorithm>

namespace UI
{

namespace
{

/** Where the page number sits over a dot: 20/41 of the reference height down from the label's bottom. */
const float kLabelDrop = 0.48780487804878053f;

} // namespace

PageState PageDotLayout::StateOf(bool newContent, bool active)
{
    return static_cast<PageState>((newContent ? 2 : 0) + (active ? 1 : 0));
}

int PageDotLayout::DotCount(int pageCount)
{
    return std::max(0, std::min(pageCount, UI_PAGE_CONTROL_MAX_PAGES));
}

int PageDotLayout::ShownActivePage(int activePage, int pageCount)
{
    if (activePage < 0 || activePage >= pageCount)
        return 0;
    return std::min(activePage, DotCount(pageCount) - 1);
}

float PageDotLayout::FirstSlotLeft(float centreX, int n, float w, float g)
{
    return centreX - n * w / 2.0f - (n - 1) * g / 2.0f;
}

float PageDotLayout::SlotLeft(float firstSlotLeft, int i, float w, float g)
{
    return firstSlotLeft + i * (w + g);
}

UIPoint PageDotLayout::DotPosition(float slotLeft, const UISize& dot, float w, float h, float controlHeight)
{
    return UIPoint(slotLeft - (dot.width - w) / 2.0f, controlHeight - dot.height - (h - dot.height) / 2.0f);
}

UIPoint PageDotLayout::LabelPosition(float slotLeft, const UISize& label, float w, float h, float dotY)
{
    return UIPoint(slotLeft - (label.width - w) / 2.0f, dotY - label.height + h * kLabelDrop);
}

} // namespace UI
