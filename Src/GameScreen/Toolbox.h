#ifndef GW_TOOLBOX_H
#define GW_TOOLBOX_H

#include "Simulation/CountedArray.h"
#include "Simulation/GameItem.h"
#include "GameScreen/SpritePage.h"

#include <Math/Rect.h>
#include <Math/Vec2.h>

#include <type_traits>

namespace gw
{

struct GameProgress;
struct GameResources;

// One slot of the tray.
struct ToolboxSlot
{
    ItemType::Enum type = ItemType::None;
    int amount = 0;        // pieces left; -1 unlimited
    float width = 64.0f;   // 2 * padding + max(50, the kind's icon width)
    float height = 64.0f;  // the kind's icon height
    float scale = 1.0f;

    ToolboxSlot() = default;
    // A slot of `type` holding `amount` pieces, sized from the kind's icon
    // (ToolboxUtils::ButtonWidths and ButtonHeights).
    ToolboxSlot(ItemType::Enum type, float padding, int amount);
};

// The tray: the strip at the right edge of the game screen from which the
// player takes the pieces of a level. All geometry is in native screen
// pixels with y measured from the bottom. Plain data: it is part of the
// byte-copied world record.
struct Toolbox
{
    enum { MaxSlots = 64 };

    float buttonY = 0.0f;      // centre of the tray button
    float buttonX = 0.0f;      // the strip extends to the button's left
    float scroll = 0.0f;       // pixels the slots are scrolled; positive moves them left
    int open = 1;              // 1 when the player wants the tray open, 0 closed
    int slotCount = 0;
    bool buttonPressed = false;
    float buttonScale = 1.0f;
    float ejectLength = 0.0f;  // how far the strip is pulled out left of the button
    ToolboxSlot slots[MaxSlots];

    float getEjectLength() const { return ejectLength; }
    void setEjectLength(float length) { ejectLength = length; }
    float getDisplayWidth() const;
    float ejectLengthFromDisplayLength(float displayLength) const;
    float totalSlotsWidth() const;
    bool isScrollable() const;
    float getPaddingAroundItems() const;
    Rect getToolboxButtonRectangle() const;
    Rect getToolboxRectangle() const;
    Rect getDropRectangle() const;

    // The slot position of a distance x along the strip from its left end:
    // 0 for x <= 0; the left edge of slot k maps to k and its right edge to
    // k + 1; beyond the last slot, slotCount.
    float screenToUniform(float x) const;
};

static_assert(std::is_trivially_copyable<Toolbox>::value, "the tray is copied as bytes with the world");

namespace ToolboxUtils
{

// Sizes measured from the "UIElements" frames (all 0 until measured).
extern int ButtonWidths[ItemType::Count];   // per kind: the icon frame's width, truncated
extern int ButtonHeights[ItemType::Count];  // per kind: the icon frame's height, truncated
extern Vec2 ToolboxButtonSize;              // width and height of the tray button's frame
extern float ToolboxSlideEndSize;           // width of the strip's end piece: the padding around items

// Frame indexes on the "UIElements" page.
enum { ToolboxButtonFrame = 71, ToolboxSlideEndFrame = 76 };

// Measures the sizes above from the "UIElements" frame list. A frame that
// the list does not hold measures 0.
void InitializeButtonSizesFromFrames(const CountedArray<Frame>& frames);

// Gives one piece of `type` back to the tray at screen position p: an
// existing slot of the kind gains one unless it is unlimited; otherwise a new
// slot with one piece is inserted where p falls along the strip (a drop on
// the left half of a slot goes before it, on its right half after it). Opens
// the tray. At most one slot holds a kind, so a tray never needs more slots
// than there are kinds.
void AddItem(Toolbox& tray, ItemType::Enum type, const Vec2& p);

// Takes one piece of `type`: nothing for a kind without a slot or an
// unlimited slot; a slot whose amount falls to 0 is removed.
void RemoveItem(Toolbox& tray, ItemType::Enum type);

// Removes slot i; the later slots move down by one. An index outside the
// slots in use changes nothing.
void RemoveSlot(Toolbox& tray, int i);
void RemoveAllSlots(Toolbox& tray);

// Whether p lies strictly inside the tray's rectangle.
bool IsOverToolbox(const Toolbox& tray, const Vec2& p);

// The first slot of the kind, or -1.
int GetSlotIndexForType(ItemType::Enum type, const Toolbox& tray);

// The sum of the amounts of the slots in use (an unlimited slot counts -1).
int GetItemCount(const Toolbox& tray);

// The centre of slot i relative to the tray button's centre (y 0).
Vec2 GetCenterForSlot(const Toolbox& tray, int i);

// The slot whose centre is nearest to p in x among those whose centre lies
// less than max(50, half the slot's width) from p.x; the lower index wins a
// tie; -1 when there is none. p is in the frame of GetCenterForSlot
// (relative to the tray button's centre).
int GetSlotForPos(const Toolbox& tray, const Vec2& p);

// Fills the editor's tray: a star slot of starCount pieces first when
// starCount >= 1, then a slot of `amount` pieces for every unlocked kind in
// the tray's fixed order.
void SetFull(Toolbox& tray, const GameProgress& progress, int amount, int starCount);

// Measures the sizes from the game resources' "UIElements" page.
void InitializeButtonSizesFromTextures(const GameResources& resources);

} // namespace ToolboxUtils

// The tray's own animation. Nothing starts it: it is created inactive and
// Update does nothing while it is inactive.
struct ToolboxAnimationState
{
    bool active = false;
    float time = 0.0f;
};

namespace ToolboxAnimationUtils
{
void Update(float dt, ToolboxAnimationState& state, Toolbox& tray);
} // namespace ToolboxAnimationUtils

} // namespace gw

#endif
