/*
 * Lays out and updates a row of page dots with an optional page number. PageDotLayout holds the
 * pure geometry and state arithmetic, and PageControl applies it to its fixed set of image views.
 * Init reads the sprites, padding and label, then adds the label and the dots. SetPageCount and
 * SetNewContentIndicator lay the row out at once. SetActivePage swaps two looks and leaves the
 * full layout to the next Update through _refreshNeeded.
 */
#include "CustomUIComponents/PageControl.h"

#include "WDResourceProxy.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>

#include <game/Sprite.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <algorithm>

namespace UI
{

namespace
{

/** Where the page number sits over a dot: 20/41 of the reference height down from the label's bottom. */
const float kLabelDrop = 0.48780487804878053f;

/** Width and height of a sprite of the loaded sheets; it must exist, as for an image view. */
UISize SpriteSize(const lang::String& name)
{
    const game::Sprite* sprite = ResourceProxy::Instance()->GetSprite(name);
    // The sprite must exist in the loaded sheets; its size is read without a null check.
    ZO_ASSERT(sprite != nullptr);
    return UISize(static_cast<float>(sprite->getWidth()), static_cast<float>(sprite->getHeight()));
}

} // namespace

PageState PageDotLayout::StateOf(bool newContent, bool active)
{
    // Example: new content and not active gives 2 + 0, UI_PAGE_STATE_NEW_CONTENT_INACTIVE.
    return static_cast<PageState>((newContent ? 2 : 0) + (active ? 1 : 0));
}

int PageDotLayout::DotCount(int pageCount)
{
    // Example: -4 gives 0, and 45 gives UI_PAGE_CONTROL_MAX_PAGES, 30.
    return std::max(0, std::min(pageCount, UI_PAGE_CONTROL_MAX_PAGES));
}

int PageDotLayout::ShownActivePage(int activePage, int pageCount)
{
    // Example: page 5 of 3 gives 0. Page 35 of 40 gives min(35, 29) = 29, the last of the 30 dots.
    if (activePage < 0 || activePage >= pageCount)
        return 0;
    return std::min(activePage, DotCount(pageCount) - 1);
}

float PageDotLayout::FirstSlotLeft(float centreX, int n, float w, float g)
{
    // Example: centreX 240, n 3, w 20, g 10 gives 240 - 30 - 10 = 200. The slots start at 200, 230
    // and 260, so the row spans 200 to 280, centred on 240.
    return centreX - n * w / 2.0f - (n - 1) * g / 2.0f;
}

float PageDotLayout::SlotLeft(float firstSlotLeft, int i, float w, float g)
{
    return firstSlotLeft + i * (w + g);
}

UIPoint PageDotLayout::DotPosition(float slotLeft, const UISize& dot, float w, float h, float controlHeight)
{
    // Example: a 24x24 dot with w 20, h 20 in a control 60 high sits at (slot - 2, 38). Its centre
    // is at y 50, which is h / 2 above the bottom.
    return UIPoint(slotLeft - (dot.width - w) / 2.0f, controlHeight - dot.height - (h - dot.height) / 2.0f);
}

UIPoint PageDotLayout::LabelPosition(float slotLeft, const UISize& label, float w, float h, float dotY)
{
    // Example: with h 41 the label's bottom is 20 points below the dot's top, whatever the label's
    // height.
    return UIPoint(slotLeft - (label.width - w) / 2.0f, dotY - label.height + h * kLabelDrop);
}

PageControl::PageControl()
    : _refreshNeeded(true), _activePage(0), _pageCount(0), _imagePadding(0.0f), _showPageNumber(true)
{
    for (int i = 0; i < UI_PAGE_CONTROL_MAX_PAGES; ++i)
    {
        _pageImages[i].SetVisible(false);
        _pageImages[i].SetInteraction(false);
        _newContent[i] = false;
    }
}

PageControl::~PageControl() = default;

void PageControl::Init(const UIRect& frame)
{
    View::Init(frame);
}

void PageControl::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);

    const struct
    {
        const char* key;
        PageState state;
    } sprites[] = {
        {"ImageActive", UI_PAGE_STATE_ACTIVE},
        {"ImageInactive", UI_PAGE_STATE_INACTIVE},
        {"ImageNewContentActive", UI_PAGE_STATE_NEW_CONTENT_ACTIVE},
        {"ImageNewContentInactive", UI_PAGE_STATE_NEW_CONTENT_INACTIVE},
    };
    // Each sprite key is optional, but RefreshPages asserts that the active and inactive names are
    // set.
    for (const auto& s : sprites)
    {
        if (item->ContainsKey(s.key))
        {
            _stateSpriteNames[s.state] = item->GetValueString(s.key);
            _refreshNeeded = true;
        }
    }
    if (item->ContainsKey("ImagePadding"))
    {
        // Example: 2 percent of a native width of 1000 gives 20 points between slots.
        _imagePadding = item->GetValueFloat("ImagePadding") * gw::GameParams::NativeScreenWidth * 0.01f;
        _refreshNeeded = true;
    }
    if (item->ContainsKey("Label"))
    {
        // The label's view name is "Label" followed by this control's view name.
        _pageNumberLabel.SetViewName(lang::Format("Label{0}", GetViewName()).format());
        _pageNumberLabel.Init(item->GetValueDictionary("Label"));
    }
    if (item->ContainsKey("ShowPageNumber"))
    {
        _showPageNumber = item->GetValueBool("ShowPageNumber");
        // The row is laid out only once there is a page, because RefreshPages asserts a positive
        // count.
        if (_pageCount >= 1)
            RefreshPages();
    }

    // The label is added before the dots; RefreshPages later moves it back to the end of the
    // subviews.
    AddSubview(_pageNumberLabel);
    for (int i = 0; i < UI_PAGE_CONTROL_MAX_PAGES; ++i)
    {
        _pageImages[i].SetVisible(false);
        _pageImages[i].SetInteraction(false);
        AddSubview(_pageImages[i]);
        _newContent[i] = false;
    }
}

void PageControl::Draw(gr::Context* context, const UIRect& rect)
{
    View::Draw(context, rect);
}

void PageControl::Update(float dt)
{
    View::Update(dt);
    if (_refreshNeeded)
    {
        // The flag is cleared before the layout, and the layout itself can set it again only
        // through SetActivePage.
        _refreshNeeded = false;
        RefreshPages();
    }
}

void PageControl::SetPageCount(int count)
{
    _pageCount = count;
    // RefreshPages asserts a positive count, so the count must be at least 1.
    RefreshPages();
}

const lang::String& PageControl::SpriteOf(int page, bool active) const
{
    return _stateSpriteNames[PageDotLayout::StateOf(_newContent[page], active)];
}

bool PageControl::SetActivePage(int page)
{
    // A page beyond the dots (a list longer than the row) shows on the last dot.
    const int dots = PageDotLayout::DotCount(_pageCount);
    // Example: with 30 dots, page 45 becomes 29 and page -3 becomes 0. With no dots only the lower
    // bound applies.
    page = std::max(0, dots > 0 ? std::min(page, dots - 1) : page);
    if (page == _activePage)
        return false;
    if (dots > 0)
    {
        // Only the two dots involved change look here; their positions wait for the next Update.
        if (_activePage >= 0 && _activePage < dots)
            _pageImages[_activePage].SetImage(SpriteOf(_activePage, false), false);
        _pageImages[page].SetImage(SpriteOf(page, true), false);
    }
    _activePage = page;
    _refreshNeeded = true;
    return true;
}

void PageControl::SetNewContentIndicator(int page, bool newContent)
{
    // Pages outside the dot array are ignored.
    if (page < 0 || page >= UI_PAGE_CONTROL_MAX_PAGES)
        return;
    _newContent[page] = newContent;
    if (_pageCount >= 1)
        RefreshPages();
}

void PageControl::RefreshPages()
{
    ZO_ASSERT(_pageCount > 0);
    ZO_ASSERT(!_stateSpriteNames[UI_PAGE_STATE_INACTIVE].empty());
    ZO_ASSERT(!_stateSpriteNames[UI_PAGE_STATE_ACTIVE].empty());

    // The active page is clamped first, so the number and the active look match a dot that is
    // shown.
    _activePage = PageDotLayout::ShownActivePage(_activePage, _pageCount);
    for (int i = 0; i < UI_PAGE_CONTROL_MAX_PAGES; ++i)
        _pageImages[i].SetVisible(false);

    _pageNumberLabel.SetNonLocalizedText(lang::Format("{0}", _activePage + 1).format());
    _pageNumberLabel.SetVisible(_showPageNumber);

    // Every slot uses the inactive sprite's width and the active sprite's height, whatever each
    // dot's own sprite is.
    const float w = SpriteSize(_stateSpriteNames[UI_PAGE_STATE_INACTIVE]).width;
    const float h = SpriteSize(_stateSpriteNames[UI_PAGE_STATE_ACTIVE]).height;
    const int n = PageDotLayout::DotCount(_pageCount);
    const float first = PageDotLayout::FirstSlotLeft(GetCenter().x, n, w, _imagePadding);
    for (int i = 0; i < n; ++i)
    {
        const bool active = i == _activePage;
        const float slot = PageDotLayout::SlotLeft(first, i, w, _imagePadding);
        ImageView& dot = _pageImages[i];
        // Each dot is re-initialised at the origin and sized to its sprite before it is placed, so
        // a change of look also changes its size.
        dot.Init(UIPoint(0.0f, 0.0f));
        dot.SetImage(SpriteOf(i, active), false);
        dot.ResizeFrameToImage(true, true);
        const UIPoint p = PageDotLayout::DotPosition(slot, dot.GetSize(), w, h, _frame.height);
        dot.SetPosition(p);
        dot.SetVisible(true);
        if (active)
            _pageNumberLabel.SetPosition(PageDotLayout::LabelPosition(slot, _pageNumberLabel.GetSize(), w, h, p.y));
    }

    // Removing and adding the label puts it after all the dots in the subview list.
    RemoveSubview(_pageNumberLabel);
    AddSubview(_pageNumberLabel);
}

} // namespace UI
