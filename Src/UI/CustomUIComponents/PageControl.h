#ifndef UI_CUSTOMUICOMPONENTS_PAGECONTROL_H
#define UI_CUSTOMUICOMPONENTS_PAGECONTROL_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "WDGeometry.h"
#include "WDImageView.h"
#include "WDView.h"

#include <lang/String.h>

namespace UI
{

/** Number of page dots a page control has. */
#define UI_PAGE_CONTROL_MAX_PAGES 30

/** Looks of a page dot: the new-content flag adds 2, being the active page adds 1. */
enum PageState
{
    UI_PAGE_STATE_INACTIVE = 0,
    UI_PAGE_STATE_ACTIVE = 1,
    UI_PAGE_STATE_NEW_CONTENT_INACTIVE = 2,
    UI_PAGE_STATE_NEW_CONTENT_ACTIVE = 3
};

/**
 * Where the row of page dots goes. Every page has a slot of the reference
 * width w (the inactive dot's width), slots are g apart and the row is
 * centred on the control; a dot of any size is centred on its slot and on
 * the reference height h (the active dot's height) along the bottom of the
 * control, and the page number sits over the active dot.
 *
 * A control has UI_PAGE_CONTROL_MAX_PAGES dots: a longer list (its length
 * may come from a server reply) shows that many dots, and the active page
 * is kept among the dots shown.
 */
struct PageDotLayout
{
    /** The dot state of a page. */
    static PageState StateOf(bool newContent, bool active);

    /** Dots shown for a page count: at most UI_PAGE_CONTROL_MAX_PAGES. */
    static int DotCount(int pageCount);

    /**
     * The active page to show: the first page when it is at or beyond the
     * page count (or negative), and never beyond the last dot shown.
     */
    static int ShownActivePage(int activePage, int pageCount);

    /** Left edge of the first of n slots: centreX - n w / 2 - (n - 1) g / 2. */
    static float FirstSlotLeft(float centreX, int n, float w, float g);

    /** Left edge of slot i. */
    static float SlotLeft(float firstSlotLeft, int i, float w, float g);

    /** Top left of a dot of the given size in its slot, in a control of height controlHeight. */
    static UIPoint DotPosition(float slotLeft, const UISize& dot, float w, float h, float controlHeight);

    /** Top left of the page-number label over a dot whose top is at dotY. */
    static UIPoint LabelPosition(float slotLeft, const UISize& label, float w, float h, float dotY);
};

/**
 * The row of page dots under a paged list: one dot per page, the active
 * page's dot in its active look, pages with something new in a new-content
 * look, and optionally the active page's number over its dot.
 *
 * A screen builds it from its layout entry ("ImageActive" and
 * "ImageInactive" are required) and sets a page count of at least 1 before
 * the first update; it then moves the active dot as its list scrolls. The
 * dots are laid out again at the next update after a change of the active
 * page and at once after a change of the page count or of a page's
 * new-content flag.
 */
class PageControl : public View
{
public:
    /** No pages; the dots hidden and not touchable. */
    PageControl();
    ~PageControl() override;

    /** The view's frame only; the dots and the label are not added. */
    void Init(const UIRect& frame) override;
    /**
     * The view's keys, then "ImageActive", "ImageInactive",
     * "ImageNewContentActive", "ImageNewContentInactive", "ImagePadding"
     * (percent of the screen width), "Label" (the page number's entry) and
     * "ShowPageNumber"; adds the label and the dots.
     */
    void Init(Containers::DataDictionary* item) override;
    void Draw(gr::Context* context, const UIRect& rect) override;
    /** Lays the dots out when that is due. */
    void Update(float dt) override;

    /** Stores the count and lays the dots out. */
    void SetPageCount(int count);
    /**
     * Swaps the looks of the old and the new active dot at once; false when
     * the page is already the active one. The page is kept among the dots.
     */
    bool SetActivePage(int page);
    /** Flags the page as holding new content (or not) and lays the dots out. */
    void SetNewContentIndicator(int page, bool newContent);

    int GetPageCount() const { return _pageCount; }
    int GetActivePage() const { return _activePage; }
    float GetImagePadding() const { return _imagePadding; }
    ImageView& GetPageImage(int page) { return _pageImages[page]; }
    OutlineLabelView& GetPageNumberLabel() { return _pageNumberLabel; }

protected:
    bool _refreshNeeded;
    int _activePage;
    int _pageCount;
    float _imagePadding;
    ImageView _pageImages[UI_PAGE_CONTROL_MAX_PAGES];
    bool _newContent[UI_PAGE_CONTROL_MAX_PAGES];
    OutlineLabelView _pageNumberLabel;
    lang::String _stateSpriteNames[4];
    bool _showPageNumber;

    /** Places the dots and the page number. */
    void RefreshPages();

private:
    /** The sprite of a page's dot for its flags. */
    const lang::String& SpriteOf(int page, bool active) const;
};

} // namespace UI

#endif
