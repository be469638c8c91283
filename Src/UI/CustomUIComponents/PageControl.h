#ifndef UI_CUSTOMUICOMPONENTS_PAGECONTROL_H
#define UI_CUSTOMUICOMPONENTS_PAGECONTROL_H

#include "WDGeometry.h"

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

} // namespace UI

#endif
