#include "GameScreen/Toolbox.h"

#include "Simulation/ItemInfos.h"

#include <lang/assert.h>

#include <algorithm>
#include <cmath>

namespace gw
{

namespace ToolboxUtils
{
int ButtonWidths[ItemType::Count] = {};
int ButtonHeights[ItemType::Count] = {};
Vec2 ToolboxButtonSize = {0.0f, 0.0f};
float ToolboxSlideEndSize = 0.0f;
} // namespace ToolboxUtils

ToolboxSlot::ToolboxSlot(ItemType::Enum kind, float padding, int pieces)
{
    ZO_ASSERT(kind >= 0 && kind < ItemType::Count);
    type = kind;
    amount = pieces;
    width = 2.0f * padding + std::max(50.0f, static_cast<float>(ToolboxUtils::ButtonWidths[kind]));
    height = static_cast<float>(ToolboxUtils::ButtonHeights[kind]);
    scale = 1.0f;
}

float Toolbox::getDisplayWidth() const
{
    return ejectLength - ToolboxUtils::ToolboxButtonSize.x / 2.0f;
}

float Toolbox::ejectLengthFromDisplayLength(float displayLength) const
{
    return displayLength + ToolboxUtils::ToolboxButtonSize.x / 2.0f;
}

float Toolbox::totalSlotsWidth() const
{
    float total = 0.0f;
    for (int i = 0; i < slotCount; ++i)
        total += slots[i].width;
    return total;
}

bool Toolbox::isScrollable() const
{
    return totalSlotsWidth() > getDisplayWidth();
}

float Toolbox::getPaddingAroundItems() const
{
    return ToolboxUtils::ToolboxSlideEndSize;
}

Rect Toolbox::getToolboxButtonRectangle() const
{
    const float w = ToolboxUtils::ToolboxButtonSize.x;
    const float h = ToolboxUtils::ToolboxButtonSize.y;
    return Rect{buttonY + h / 2.0f, buttonY - h / 2.0f, buttonX - w / 2.0f, buttonX + w / 2.0f};
}

Rect Toolbox::getToolboxRectangle() const
{
    const float w = ToolboxUtils::ToolboxButtonSize.x;
    const float h = ToolboxUtils::ToolboxButtonSize.y;
    const float p = getPaddingAroundItems();
    return Rect{buttonY + 0.65f * h, buttonY - 0.65f * h, buttonX - ejectLength - p, buttonX + w / 2.0f};
}

Rect Toolbox::getDropRectangle() const
{
    const float w = ToolboxUtils::ToolboxButtonSize.x;
    const float h = ToolboxUtils::ToolboxButtonSize.y;
    const float p = getPaddingAroundItems();
    return Rect{buttonY + 0.65f * h, buttonY - 0.65f * h, buttonX + w / 2.0f - 2.0f * p - ejectLength,
                buttonX + w / 2.0f};
}

float Toolbox::screenToUniform(float x) const
{
    if (x <= 0.0f)
        return 0.0f;
    float sum = 0.0f;
    for (int k = 0; k < slotCount; ++k)
    {
        sum += slots[k].width;
        if (sum >= x)
            return static_cast<float>(k + 1) + (x - sum) / slots[k].width;
    }
    return static_cast<float>(slotCount);
}

namespace ToolboxUtils
{

namespace
{
// Width and height of frame `index`, or zero when the list does not hold it.
void FrameSize(const CountedArray<Frame>& frames, int index, float* width, float* height)
{
    if (index < 0 || index >= frames.count)
    {
        *width = 0.0f;
        *height = 0.0f;
        return;
    }
    const Rect& r = frames[index].rect;
    *width = std::fabs(r.right - r.left);
    *height = std::fabs(r.top - r.bottom);
}
} // namespace

void InitializeButtonSizesFromFrames(const CountedArray<Frame>& frames)
{
    for (int kind = 0; kind < ItemType::Count; ++kind)
    {
        float w, h;
        FrameSize(frames, ItemInfos[kind].iconFrame, &w, &h);
        ButtonWidths[kind] = static_cast<int>(w);
        ButtonHeights[kind] = static_cast<int>(h);
    }
    float w, h;
    FrameSize(frames, ToolboxButtonFrame, &w, &h);
    ToolboxButtonSize = Vec2{w, h};
    FrameSize(frames, ToolboxSlideEndFrame, &w, &h);
    ToolboxSlideEndSize = w;
}

void AddItem(Toolbox& tray, ItemType::Enum type, const Vec2& p)
{
    tray.open = 1;
    for (int i = 0; i < tray.slotCount; ++i)
    {
        if (tray.slots[i].type == type)
        {
            if (tray.slots[i].amount != -1)
                tray.slots[i].amount += 1;
            return;
        }
    }

    // A new slot. The tray holds one slot per kind at most, so it never
    // needs more than the 64 it has.
    ZO_ASSERT(tray.slotCount < Toolbox::MaxSlots);
    const float x = tray.scroll + p.x + tray.ejectLength - tray.buttonX;
    int index = static_cast<int>(std::floor(tray.screenToUniform(x) + 0.5f));
    index = std::min(std::max(index, 0), tray.slotCount);
    for (int i = tray.slotCount; i > index; --i)
        tray.slots[i] = tray.slots[i - 1];
    tray.slots[index] = ToolboxSlot(type, tray.getPaddingAroundItems(), 1);
    tray.slotCount += 1;
}

} // namespace ToolboxUtils

} // namespace gw
