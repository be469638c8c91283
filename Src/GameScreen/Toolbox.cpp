/*
 * Lays out the item tray as a row of slots, each as wide as its item's icon plus padding, placed
 * using ejectLength, scroll and the button position. The button and icon sizes are global tables
 * filled by InitializeButtonSizesFromFrames, and ToolboxSlot reads them. Slots built before that
 * call get the minimum width of 50 plus padding and zero height. AddItem adds to an existing slot
 * of the same kind before it makes a new one. An amount of -1 is never changed by adding or
 * removing. screenToUniform, GetCenterForSlot and GetSlotForPos map between slot indices and tray
 * x coordinates.
 */
#include "GameScreen/Toolbox.h"

#include "GameScreen/GameResources.h"
#include "Simulation/ItemInfos.h"
#include "Simulation/Storage/GameProgress.h"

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
    // Example: padding 6 with a 40-wide icon gives width 62; an 80-wide icon gives 92.
    width = 2.0f * padding + std::max(50.0f, static_cast<float>(ToolboxUtils::ButtonWidths[kind]));
    height = static_cast<float>(ToolboxUtils::ButtonHeights[kind]);
    scale = 1.0f;
}

float Toolbox::getDisplayWidth() const
{
    // The display width leaves out half the button; ejectLengthFromDisplayLength below reverses
    // this.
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
    // The values are given in the order top, bottom, left, right, centred on the button.
    return Rect{buttonY + h / 2.0f, buttonY - h / 2.0f, buttonX - w / 2.0f, buttonX + w / 2.0f};
}

Rect Toolbox::getToolboxRectangle() const
{
    const float w = ToolboxUtils::ToolboxButtonSize.x;
    const float h = ToolboxUtils::ToolboxButtonSize.y;
    const float p = getPaddingAroundItems();
    // The tray spans 0.65 button heights above and below buttonY. It runs from ejectLength plus
    // padding left of the button to the button's right edge.
    return Rect{buttonY + 0.65f * h, buttonY - 0.65f * h, buttonX - ejectLength - p, buttonX + w / 2.0f};
}

Rect Toolbox::getDropRectangle() const
{
    const float w = ToolboxUtils::ToolboxButtonSize.x;
    const float h = ToolboxUtils::ToolboxButtonSize.y;
    const float p = getPaddingAroundItems();
    // The left edge lies w / 2 - p to the right of the tray rectangle's left edge.
    return Rect{buttonY + 0.65f * h, buttonY - 0.65f * h, buttonX + w / 2.0f - 2.0f * p - ejectLength,
                buttonX + w / 2.0f};
}

float Toolbox::screenToUniform(float x) const
{
    // Example: with widths 60 and 80, x 30 gives 1 + (30 - 60) / 60 = 0.5 and x 100 gives 2 - 40 /
    // 80 = 1.5. Any x past the total width gives slotCount.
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

void InitializeButtonSizesFromFrames(const CountedArray<Frame>& frames)
{
    for (int kind = 0; kind < ItemType::Count; ++kind)
    {
        // A frame the page lacks measures zero, and fractional sizes are truncated to int.
        const Vec2 size = FrameSize(frames, ItemInfos[kind].iconFrame);
        ButtonWidths[kind] = static_cast<int>(size.x);
        ButtonHeights[kind] = static_cast<int>(size.y);
    }
    ToolboxButtonSize = FrameSize(frames, ToolboxButtonFrame);
    ToolboxSlideEndSize = FrameSize(frames, ToolboxSlideEndFrame).x;
}

void AddItem(Toolbox& tray, ItemType::Enum type, const Vec2& p)
{
    // The tray opens even when only an existing slot's amount changes.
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
    // The drop point is converted to the tray's content coordinates with the scroll included.
    const float x = tray.scroll + p.x + tray.ejectLength - tray.buttonX;
    // Rounding inserts after a slot once the point passes its centre. With a first slot 60 wide, x
    // 30 gives uniform 0.5 and index 1, while x 29 gives index 0.
    int index = static_cast<int>(std::floor(tray.screenToUniform(x) + 0.5f));
    index = std::min(std::max(index, 0), tray.slotCount);
    // Slots are shifted right from the end, into index slotCount, which the assert keeps within
    // the array.
    for (int i = tray.slotCount; i > index; --i)
        tray.slots[i] = tray.slots[i - 1];
    tray.slots[index] = ToolboxSlot(type, tray.getPaddingAroundItems(), 1);
    tray.slotCount += 1;
}

void RemoveSlot(Toolbox& tray, int i)
{
    if (i < 0 || i >= tray.slotCount)
        return;
    // The following slots move left one place and keep their order.
    for (int k = i; k + 1 < tray.slotCount; ++k)
        tray.slots[k] = tray.slots[k + 1];
    tray.slotCount -= 1;
}

void RemoveAllSlots(Toolbox& tray)
{
    tray.slotCount = 0;
}

void RemoveItem(Toolbox& tray, ItemType::Enum type)
{
    const int i = GetSlotIndexForType(type, tray);
    // Unknown kinds and slots with amount -1 are left alone. A slot whose amount reaches zero is
    // removed.
    if (i < 0 || tray.slots[i].amount == -1)
        return;
    tray.slots[i].amount -= 1;
    if (tray.slots[i].amount <= 0)
        RemoveSlot(tray, i);
}

bool IsOverToolbox(const Toolbox& tray, const Vec2& p)
{
    const Rect r = tray.getToolboxRectangle();
    // The comparisons are strict, so a point exactly on the border is outside.
    return p.x > r.left && p.x < r.right && p.y > r.bottom && p.y < r.top;
}

int GetSlotIndexForType(ItemType::Enum type, const Toolbox& tray)
{
    for (int i = 0; i < tray.slotCount; ++i)
        if (tray.slots[i].type == type)
            return i;
    return -1;
}

int GetItemCount(const Toolbox& tray)
{
    int total = 0;
    for (int i = 0; i < tray.slotCount; ++i)
        total += tray.slots[i].amount;
    return total;
}

Vec2 GetCenterForSlot(const Toolbox& tray, int i)
{
    float x = 0.0f;
    // Example: widths 60 and 80 with i = 1 give 60 + 40 = 100, then 100 - ejectLength - scroll. y
    // is always 0.
    for (int k = 0; k < i && k < tray.slotCount; ++k)
        x += tray.slots[k].width;
    if (i >= 0 && i < Toolbox::MaxSlots)
        x += tray.slots[i].width / 2.0f;
    return Vec2{x - tray.ejectLength - tray.scroll, 0.0f};
}

int GetSlotForPos(const Toolbox& tray, const Vec2& p)
{
    int best = -1;
    float bestDistance = 0.0f;
    // This starts at the first slot's left edge, in the same coordinates as GetCenterForSlot.
    float left = -tray.ejectLength - tray.scroll;
    for (int i = 0; i < tray.slotCount; ++i)
    {
        const float width = tray.slots[i].width;
        const float distance = std::fabs(left + width / 2.0f - p.x);
        left += width;
        // A slot catches p only within max(50, width / 2) of its centre. The nearest slot wins,
        // and on a tie the lower index is kept.
        if (distance >= std::max(50.0f, width / 2.0f))
            continue;
        if (best < 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void SetFull(Toolbox& tray, const GameProgress& progress, int amount, int starCount)
{
    static const ItemType::Enum Order[] = {
        ItemType::Shelf,        ItemType::TennisBall,  ItemType::SoccerBall, ItemType::Book,
        ItemType::MediumBox,    ItemType::SmallBox,    ItemType::Basket,     ItemType::Balloon,
        ItemType::Scissors,     ItemType::BilliardsBall, ItemType::Pipe,     ItemType::Pipe90,
        ItemType::BoxingGlove,  ItemType::Hook,        ItemType::Rope,       ItemType::Bucket,
        ItemType::BowlingBall,  ItemType::Seesaw,      ItemType::Slingshot,  ItemType::Dart,
        ItemType::Spring,       ItemType::Skateboard,  ItemType::Pinball,    ItemType::Bumper,
        ItemType::Doll,         ItemType::Trapdoor,    ItemType::Piggy,      ItemType::Truck,
        ItemType::Lamp,         ItemType::Plane,       ItemType::Magnet,     ItemType::BouncyBall,
        ItemType::Helicopter,   ItemType::ZipLine,
    };
    const float padding = tray.getPaddingAroundItems();
    tray.slotCount = 0;
    // A star slot comes first, with starCount pieces, and only when there is at least one star.
    // Each unlocked kind then follows in the fixed order with amount pieces, 35 slots at most.
    if (starCount >= 1)
        tray.slots[tray.slotCount++] = ToolboxSlot(ItemType::Star, padding, starCount);
    for (ItemType::Enum kind : Order)
        if (progress.items[kind].unlocked)
            tray.slots[tray.slotCount++] = ToolboxSlot(kind, padding, amount);
}

void InitializeButtonSizesFromTextures(const GameResources& resources)
{
    InitializeButtonSizesFromFrames(resources.uiPage.frames);
}

} // namespace ToolboxUtils

namespace ToolboxAnimationUtils
{

// Time advances only while the animation is active; the tray itself is not touched.
void Update(float dt, ToolboxAnimationState& state, Toolbox&)
{
    if (!state.active)
        return;
    state.time += dt;
}

} // namespace ToolboxAnimationUtils

} // namespace gw
