#ifndef TESTS_SUPPORT_LAYOUTCHECK_H
#define TESTS_SUPPORT_LAYOUTCHECK_H

// The layout check of a screen as the player sees it: the view tree of the
// scene on top and the frames the game renders. It walks the visible views
// and reports
//   1. a visible control or label that leaves the screen,
//   2. two touchable controls that overlap,
//   3. a label whose text does not fit its frame with its font (or is cut
//      by a clipping view, or cut short with "..."),
//   4. text whose contrast against the pixels behind it is below 4.5 : 1
//      (3 : 1 for text over 24 pixels), measured on rendered frames: as
//      the screen is, and with the texts hidden,
//   5. a button whose drawn picture leaves its touch area, or whose
//      picture centre does not reach the button by a touch,
//   6. books and tiles that do not each show their own picture (a picture
//      over another's, the same picture twice, or none).
// A dialog's cover (a view over the whole screen at least 200/255 opaque)
// hides what it covers: only the last cover and what it holds are checked.
// Each fault is one line naming the screen, the state, the language and the
// views (their layout names up the tree). A row of a list scrolled without
// pages may pass out at the list's or the screen's edge along the axis the
// list scrolls (1 and 3 spare it there); pages of a paged strip that lie off
// the screen are left out.
//
//   testsupport::LayoutCheck check({"Menus", "main menu", "en_EN"}, 1024, 768);
//   const std::vector<std::string> faults = check.Run(*root, tiles, capture);

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace UI
{
class View;
}

namespace testsupport
{

/** Where a check looks: names for its report. */
struct LayoutPlace
{
    std::string screen;
    std::string state;
    std::string language;
};

/** A rectangle of screen pixels: x0 <= x < x1, y0 <= y < y1. */
struct ScreenBox
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    float Area() const { return Empty() ? 0.0f : (x1 - x0) * (y1 - y0); }
    ScreenBox Intersect(const ScreenBox& o) const;
    ScreenBox Union(const ScreenBox& o) const;
    /** Whether o lies inside this box, give or take the tolerance on each side. */
    bool Contains(const ScreenBox& o, float tolerance) const;
    std::string Text() const;
};

class LayoutCheck
{
public:
    /** The screen's pixels of the next frame, 0xAARRGGBB, rows from the top. */
    typedef std::function<std::vector<uint32_t>()> Capture;

    LayoutCheck(const LayoutPlace& place, int width, int height);

    /**
     * Checks the tree below root (the scene's root view, at the screen's
     * origin). tiles are the books or tiles that must each show their own
     * picture. capture renders a frame; it is called three times when the
     * screen shows text (as the screen is, with the texts hidden, as the
     * screen is again), and the views are as before afterwards. Returns the
     * faults found, one line each.
     */
    std::vector<std::string> Run(UI::View& root, const std::vector<UI::View*>& tiles, const Capture& capture);

    /** The faults as one text for a failure message. */
    static std::string Report(const std::vector<std::string>& faults);

    // The geometry the checks use, for the tests of the check itself.

    /** Where the view's own drawing lands on the screen: frame, pivot, scale and angles applied. */
    static ScreenBox DrawnBox(const UI::View& view);
    /** Where the view takes touches: its frame at its absolute position. */
    static ScreenBox TouchBox(const UI::View& view);
    /** The part of the screen the clipping views above (and the view itself) let it draw in. */
    static ScreenBox ClipBox(const UI::View& view);
    /** The label's text as drawn: its glyphs' boxes in the label's own coordinates (unscaled). */
    static ScreenBox InkBoxLocal(const UI::View& label);
    /** Whether the view and all above it are shown and not fully transparent. */
    static bool Shown(const UI::View& view);
    /** The view's layout names from the root down, "A/B/C" (class names where a view has none). */
    static std::string Path(const UI::View& view);
    /** WCAG contrast ratio of two colours 0xRRGGBB (1 to 21). */
    static double ContrastRatio(uint32_t a, uint32_t b);
    /** The pixel size of a font file of the bundle ("FONT_3.dat"), from the content's font table; 0 when unknown. */
    static int FontPixelSize(const std::string& font);

private:
    LayoutPlace m_place;
    int m_width;
    int m_height;
    std::vector<std::string> m_faults;

    void Fault(int check, const std::string& text);
};

} // namespace testsupport

#endif
