#include "support/LayoutCheck.h"

#include <UI/CustomUIComponents/LevelSelectorButton.h>
#include <UI/CustomUIComponents/OutlineLabelView.h>
#include <UI/WDButton.h>
#include <UI/WDImageView.h>
#include <UI/WDLabelView.h>
#include <UI/WDResourceProxy.h>
#include <UI/WDScrollView.h>
#include <UI/WDTextFieldView.h>
#include <UI/WDView.h>

#include <game/BitmapFont.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <typeinfo>

namespace testsupport
{

ScreenBox ScreenBox::Intersect(const ScreenBox& o) const
{
    ScreenBox r;
    r.x0 = std::max(x0, o.x0);
    r.y0 = std::max(y0, o.y0);
    r.x1 = std::min(x1, o.x1);
    r.y1 = std::min(y1, o.y1);
    return r;
}

ScreenBox ScreenBox::Union(const ScreenBox& o) const
{
    if (Empty())
        return o;
    if (o.Empty())
        return *this;
    ScreenBox r;
    r.x0 = std::min(x0, o.x0);
    r.y0 = std::min(y0, o.y0);
    r.x1 = std::max(x1, o.x1);
    r.y1 = std::max(y1, o.y1);
    return r;
}

bool ScreenBox::Contains(const ScreenBox& o, float tolerance) const
{
    return o.x0 >= x0 - tolerance && o.y0 >= y0 - tolerance && o.x1 <= x1 + tolerance && o.y1 <= y1 + tolerance;
}

std::string ScreenBox::Text() const
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%.0f, %.0f)-(%.0f, %.0f)", x0, y0, x1, y1);
    return text;
}

namespace
{

float TotalAngle(const UI::View& view)
{
    float angle = 0.0f;
    for (const UI::View* v = &view; v; v = v->GetParent())
        angle += v->GetAngle();
    return angle;
}

/**
 * A rectangle of the view's own coordinates on the screen, as the view
 * draws it: turned and scaled about the pivot, the pivot at the view's
 * absolute position plus the pivot.
 */
ScreenBox Transform(const UI::View& view, const ScreenBox& local)
{
    const UIPoint a = view.GetAbsolutePosition();
    const UIPoint p = view.GetPivot();
    const float s = view.GetScale();
    const float angle = TotalAngle(view);
    const float c = std::cos(angle), sn = std::sin(angle);
    ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (int corner = 0; corner < 4; ++corner)
    {
        const float u = (corner & 1) ? local.x1 : local.x0;
        const float v = (corner & 2) ? local.y1 : local.y0;
        const float du = u - p.x, dv = v - p.y;
        const float x = a.x + p.x + s * (c * du - sn * dv);
        const float y = a.y + p.y + s * (sn * du + c * dv);
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
    }
    return box;
}

bool IsControl(const UI::View& view)
{
    return dynamic_cast<const UI::Button*>(&view) != nullptr || dynamic_cast<const UI::TextFieldView*>(&view) != nullptr;
}

/** Whether the view lies on a scrolled strip: its other pages lie off the screen by design. */
bool OnStrip(const UI::View& view)
{
    for (const UI::View* v = view.GetParent(); v; v = v->GetParent())
        if (dynamic_cast<const UI::ScrollView*>(v))
            return true;
    return false;
}

/**
 * Whether the control is a tap-anywhere area: a button that draws nothing
 * of its own and takes touches all over the screen (a comic's "tap for the
 * next panel"). The controls drawn over it take their own touches; the
 * area takes the rest, so lying under them is its purpose, not an overlap.
 */
bool IsTapAnywhereArea(UI::View& view, const ScreenBox& screen)
{
    UI::Button* button = dynamic_cast<UI::Button*>(&view);
    if (!button)
        return false;
    for (UI::ImageView* part : {&button->GetBackgroundView(), &button->GetStateImageView()})
        if (part->IsVisible() && part->GetImageName().length() > 0)
            return false;
    if (button->GetTitle().IsVisible() && button->GetTitle().GetText().length() > 0)
        return false;
    return LayoutCheck::TouchBox(view).Contains(screen, 0.5f);
}

/**
 * The part of the screen where a label on a freely scrolled strip (a list
 * without pages, longer than its scroll view) may pass out of sight: along
 * the axes the list scrolls, its rows move in and out at the edges by
 * design; across them nothing is spared. Unbounded elsewhere.
 */
ScreenBox Passing(const UI::View& view, const ScreenBox& ink, const ScreenBox& shown)
{
    ScreenBox spared = ink;
    for (const UI::View* v = view.GetParent(); v; v = v->GetParent())
    {
        const UI::ScrollView* strip = dynamic_cast<const UI::ScrollView*>(v);
        if (!strip)
            continue;
        if (strip->IsPaging())
            break;
        const UISize content = strip->GetContentSize();
        const UIRect frame = strip->GetFrame();
        if (content.height > frame.height + 0.5f)
        {
            spared.y0 = std::max(spared.y0, shown.y0);
            spared.y1 = std::min(spared.y1, shown.y1);
        }
        if (content.width > frame.width + 0.5f)
        {
            spared.x0 = std::max(spared.x0, shown.x0);
            spared.x1 = std::min(spared.x1, shown.x1);
        }
        break;
    }
    return spared;
}

bool IsAncestor(const UI::View& ancestor, const UI::View& view)
{
    for (const UI::View* v = view.GetParent(); v; v = v->GetParent())
        if (v == &ancestor)
            return true;
    return false;
}

/** Whether touches reach the view: it and every view above it take touches. */
bool Touchable(const UI::View& view)
{
    for (const UI::View* v = &view; v; v = v->GetParent())
        if (!v->IsInteractable() || !v->IsVisible())
            return false;
    return true;
}

/** What a touch at a screen point reaches in the tree of root. */
UI::View* Hit(UI::View& root, float x, float y)
{
    const UIPoint origin = root.GetAbsolutePosition();
    return UI::View::HitTest(&root, UIPoint(x - origin.x, y - origin.y));
}

bool Reaches(UI::View& root, const UI::View& control, float x, float y)
{
    const UI::View* hit = Hit(root, x, y);
    return hit == &control || (hit && IsAncestor(control, *hit));
}

// The least opacity of a dialog's cover: enough that what lies under it
// does not read as the screen's.
const unsigned CoverAlpha = 200;

void Collect(UI::View& view, std::vector<UI::View*>& out)
{
    if (!view.IsVisible() || view.GetAlpha() <= 0.01f)
        return;
    out.push_back(&view);
    const lang::Array<UI::View*>& subviews = view.GetSubviews();
    for (int i = 0; i < subviews.size(); ++i)
        Collect(*subviews[i], out);
}

double Linear(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t rgb)
{
    return 0.2126 * Linear((rgb >> 16) & 0xFF) + 0.7152 * Linear((rgb >> 8) & 0xFF) + 0.0722 * Linear(rgb & 0xFF);
}

int ChannelDifference(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

/** The text a label shows: its rows when it wraps, else its text. */
std::vector<lang::String> ShownRows(const UI::LabelView& label)
{
    std::vector<lang::String> rows;
    if (label.IsWordWrapping())
    {
        for (int i = 0; i < label.GetRows().size(); ++i)
            rows.push_back(label.GetRows()[i]);
    }
    else
        rows.push_back(label.GetText());
    return rows;
}

bool HasText(const UI::LabelView& label)
{
    for (const lang::String& row : ShownRows(label))
        if (row.trim().length() > 0)
            return true;
    return false;
}

/** The label whose name a fault gives: an outline's inner text is named by its outline. */
const UI::View& Named(const UI::View& view)
{
    const UI::View* parent = view.GetParent();
    return parent && dynamic_cast<const UI::OutlineLabelView*>(parent) ? *parent : view;
}

std::string Quoted(const UI::LabelView& label)
{
    std::string text;
    for (const lang::String& row : ShownRows(label))
        text += (text.empty() ? "" : " | ") + std::string(row.c_str());
    return "\"" + text + "\"";
}

} // namespace

ScreenBox LayoutCheck::DrawnBox(const UI::View& view)
{
    const UIRect f = view.GetFrame();
    return Transform(view, ScreenBox{0.0f, 0.0f, f.width, f.height});
}

ScreenBox LayoutCheck::TouchBox(const UI::View& view)
{
    const UIPoint a = view.GetAbsolutePosition();
    const UIRect f = view.GetFrame();
    return ScreenBox{a.x, a.y, a.x + f.width, a.y + f.height};
}

ScreenBox LayoutCheck::ClipBox(const UI::View& view)
{
    // As the views draw: each clipping view's box at its own absolute position.
    ScreenBox box{-10000.0f, -10000.0f, 10000.0f, 10000.0f};
    const UIPoint a = view.GetAbsolutePosition();
    float ox = a.x, oy = a.y;
    for (const UI::View* v = &view; v; v = v->GetParent())
    {
        if (v->GetClipSubviews())
        {
            box.x0 = std::max(box.x0, ox);
            box.y0 = std::max(box.y0, oy);
            box.x1 = std::min(box.x1, ox + std::ceil(v->GetFrame().width * v->GetScale()) + v->GetPadding().right);
            box.y1 = std::min(box.y1, oy + std::ceil(v->GetFrame().height * v->GetScale()) + v->GetPadding().bottom);
        }
        ox -= v->GetFrame().x;
        oy -= v->GetFrame().y;
    }
    return box;
}

ScreenBox LayoutCheck::InkBoxLocal(const UI::View& view)
{
    ScreenBox ink;
    const UI::LabelView* label = dynamic_cast<const UI::LabelView*>(&view);
    if (!label || label->GetFontName().length() == 0)
        return ink;
    const game::IFont* font = UI::ResourceProxy::Instance()->GetFont(label->GetFontName());
    const game::BitmapFont* bitmap = dynamic_cast<const game::BitmapFont*>(font);
    const std::vector<lang::String> rows = ShownRows(*label);
    const int ascent = font->getMaxAscending(), descent = font->getMaxDescending(), leading = font->getLeading();
    const game::Anchor anchor = label->GetAnchor();
    const UIRect f = label->GetFrame();
    const bool wrapping = label->IsWordWrapping();
    const int count = static_cast<int>(rows.size());
    // The pen as LabelView::Draw and BitmapFont::drawString place it.
    float x = anchor.horizontal == game::Anchor::HCENTER ? f.width * 0.5f
              : anchor.horizontal == game::Anchor::RIGHT ? f.width
                                                         : 0.0f;
    float y = 0.0f;
    if (anchor.vertical == game::Anchor::VCENTER)
        y = f.height * 0.5f - (wrapping ? static_cast<float>(((count - 1) * leading) / 2) : 0.0f);
    else if (anchor.vertical == game::Anchor::BOTTOM)
        y = f.height - (wrapping ? static_cast<float>((count - 1) * leading) : 0.0f);
    for (const lang::String& row : rows)
    {
        std::vector<short> units(static_cast<size_t>(row.length()) + 2);
        const int n = row.length() > 0 ? row.getUTF16(units.data(), static_cast<int>(units.size())) : 0;
        float baseline = y;
        if (anchor.vertical == game::Anchor::TOP)
            baseline += static_cast<float>(ascent);
        else if (anchor.vertical == game::Anchor::VCENTER)
            baseline += static_cast<float>(ascent - ((ascent + descent) >> 1));
        else if (anchor.vertical == game::Anchor::BOTTOM)
            baseline -= static_cast<float>(descent);
        const int width = n > 0 ? font->getStringWidth(row, 0, n) : 0;
        float pen = x;
        if (anchor.horizontal == game::Anchor::HCENTER)
            pen -= static_cast<float>(width >> 1);
        else if (anchor.horizontal == game::Anchor::RIGHT)
            pen -= static_cast<float>(width);
        if (bitmap)
        {
            for (int i = 0; i < n; ++i)
            {
                const game::Sprite* glyph = bitmap->getGlyph(static_cast<unsigned short>(units[static_cast<size_t>(i)]));
                if (!glyph)
                    continue;
                const float left = pen - static_cast<float>(glyph->getPivotX());
                const float top = baseline - static_cast<float>(glyph->getPivotY());
                if (units[static_cast<size_t>(i)] != ' ')
                    ink = ink.Union(ScreenBox{left, top, left + static_cast<float>(glyph->getWidth()),
                                              top + static_cast<float>(glyph->getHeight())});
                pen += static_cast<float>(glyph->getWidth() + bitmap->getTracking());
            }
        }
        else if (n > 0)
        {
            ink = ink.Union(ScreenBox{pen, baseline - static_cast<float>(ascent), pen + static_cast<float>(width),
                                      baseline + static_cast<float>(descent)});
        }
        y += static_cast<float>(leading);
    }
    return ink;
}

bool LayoutCheck::Shown(const UI::View& view)
{
    float alpha = 1.0f;
    for (const UI::View* v = &view; v; v = v->GetParent())
    {
        if (!v->IsVisible())
            return false;
        alpha *= v->GetAlpha();
    }
    return alpha > 0.01f;
}

std::string LayoutCheck::Path(const UI::View& view)
{
    std::vector<std::string> names;
    for (const UI::View* v = &view; v && v->GetParent(); v = v->GetParent())
    {
        std::string name = v->GetViewName().c_str();
        if (name.empty())
            name = v->GetName().c_str();
        if (name.empty())
        {
            // The parts of a control are told apart by their class.
            int status = 0;
            char* type = abi::__cxa_demangle(typeid(*v).name(), nullptr, nullptr, &status);
            name = status == 0 && type ? type : typeid(*v).name();
            std::free(type);
        }
        names.push_back(name);
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        path += (path.empty() ? "" : "/") + *it;
    return path.empty() ? std::string("(root)") : path;
}

double LayoutCheck::ContrastRatio(uint32_t a, uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int LayoutCheck::FontPixelSize(const std::string& font)
{
    static const std::map<std::string, int> sizes = [] {
        std::map<std::string, int> table;
        std::map<std::string, std::string> outlines;
        std::ifstream in(ZO_TEST_DATA_DIR "/../../content/fonts/fonts.txt");
        for (std::string line; std::getline(in, line);)
        {
            std::istringstream words(line);
            std::string file, word;
            if (line.empty() || line[0] == '#' || !(words >> file))
                continue;
            while (words >> word)
            {
                if (word.rfind("size=", 0) == 0)
                    table[file] = std::atoi(word.c_str() + 5);
                else if (word.rfind("outline-of=", 0) == 0)
                    outlines[file] = word.substr(11);
            }
        }
        for (const auto& o : outlines)
            if (table.count(o.second))
                table[o.first] = table[o.second];
        return table;
    }();
    const size_t slash = font.find_last_of('/');
    const auto found = sizes.find(slash == std::string::npos ? font : font.substr(slash + 1));
    return found == sizes.end() ? 0 : found->second;
}

LayoutCheck::LayoutCheck(const LayoutPlace& place, int width, int height)
    : m_place(place), m_width(width), m_height(height)
{
}

void LayoutCheck::Fault(int check, const std::string& text)
{
    m_faults.push_back(m_place.screen + ", " + m_place.state + ", " + m_place.language + ": [" +
                       std::to_string(check) + "] " + text);
}

std::string LayoutCheck::Report(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& f : faults)
        text += "\n  " + f;
    return text;
}

std::vector<std::string> LayoutCheck::Run(UI::View& root, const std::vector<UI::View*>& tiles, const Capture& capture)
{
    m_faults.clear();
    const ScreenBox screen{0.0f, 0.0f, static_cast<float>(m_width), static_cast<float>(m_height)};
    std::vector<UI::View*> views;
    Collect(root, views);
    // A dialog's cover (a view over the whole screen whose own colour hides
    // what lies under it) hides what it covers: the views drawn before the
    // last one are no longer the screen's, and only it and what it holds
    // are checked.
    for (size_t i = views.size(); i-- > 1;)
    {
        const UI::View& cover = *views[i];
        if ((cover.GetBackgroundColor() >> 24) >= CoverAlpha && TouchBox(cover).Contains(screen, 1.0f))
        {
            views.erase(views.begin(), views.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }

    // The labels and where their text is drawn.
    struct Text
    {
        UI::LabelView* label;
        ScreenBox ink;     // on the screen, unclipped
        ScreenBox visible; // clipped and on the screen
        bool outline;      // the outline under an outlined text
    };
    std::vector<Text> texts;
    for (UI::View* v : views)
    {
        UI::LabelView* label = dynamic_cast<UI::LabelView*>(v);
        if (!label || !Shown(*label) || !HasText(*label))
            continue;
        const ScreenBox local = InkBoxLocal(*label);
        if (local.Empty())
            continue;
        const ScreenBox ink = Transform(*label, local);
        if (ink.Intersect(screen).Empty() && OnStrip(*label))
            continue;
        const bool outline = dynamic_cast<UI::OutlineLabelView*>(label) != nullptr;
        // A row of a scrolled list passing out, less than half of it in view, shows too little to measure.
        const ScreenBox visible = ink.Intersect(ClipBox(*label)).Intersect(screen);
        const bool passingOut = Passing(*label, ink, ClipBox(*label).Intersect(screen)).Area() < ink.Area() * 0.99f;
        texts.push_back({label, ink, passingOut && visible.Area() < ink.Area() * 0.5f ? ScreenBox() : visible, outline});

        // 3: the text inside its frame, not cut by a clipping view, not shortened.
        const UIRect f = label->GetFrame();
        const std::string name = Path(Named(*label)) + " " + Quoted(*label);
        if (!ScreenBox{0.0f, 0.0f, f.width, f.height}.Contains(local, 1.0f))
        {
            char size[64];
            std::snprintf(size, sizeof(size), "%.0f x %.0f", f.width, f.height);
            Fault(3, name + ": text " + ScreenBox(local).Text() + " does not fit its frame " + size + " in " +
                         label->GetFontName().c_str());
        }
        // A row of a scrolled list may pass out at the list's or the screen's edge.
        const ScreenBox passing = Passing(*label, ink, ClipBox(*label).Intersect(screen));
        const ScreenBox clipped = passing.Intersect(ClipBox(*label));
        if (!clipped.Empty() && clipped.Area() < passing.Area() * 0.99f)
            Fault(3, name + ": text " + passing.Text() + " is cut by a clipping view to " + clipped.Text());
        const std::string shownText = Quoted(*label);
        const std::string whole = label->GetText().c_str();
        if (shownText.find("...") != std::string::npos && whole.find("...") == std::string::npos)
            Fault(3, name + ": text cut short");
        else if (label->IsWordWrapping())
        {
            std::string joined;
            for (const lang::String& row : ShownRows(*label))
                joined += row.c_str();
            std::string letters;
            for (char c : whole)
                if (c != ' ' && c != '\n')
                    letters += c;
            std::string shown;
            for (char c : joined)
                if (c != ' ' && c != '\n')
                    shown += c;
            if (shown.size() < letters.size() && whole.find("\\n") == std::string::npos)
                Fault(3, name + ": rows show " + std::to_string(shown.size()) + " of " +
                             std::to_string(letters.size()) + " letters");
        }
        // 1: the text on the screen.
        if (!clipped.Empty() && !screen.Contains(clipped, 0.5f))
            Fault(1, name + ": text " + clipped.Text() + " leaves the screen");
    }

    // The controls: 1 on the screen; which of them touches reach.
    struct Control
    {
        UI::View* view;
        ScreenBox box; // touch area, clipped and on the screen
    };
    std::vector<Control> live;
    for (UI::View* v : views)
    {
        if (!IsControl(*v) || !Shown(*v))
            continue;
        const ScreenBox touch = TouchBox(*v).Intersect(ClipBox(*v));
        if (touch.Empty() || (touch.Intersect(screen).Empty() && OnStrip(*v)))
            continue;
        if (!screen.Contains(Passing(*v, touch, screen), 0.5f))
            Fault(1, Path(*v) + ": control " + touch.Text() + " leaves the screen");
        const ScreenBox box = touch.Intersect(screen);
        if (box.Empty() || !Touchable(*v))
            continue;
        bool reached = false;
        for (int j = 0; j < 5 && !reached; ++j)
            for (int i = 0; i < 5 && !reached; ++i)
                reached = Reaches(root, *v, box.x0 + (box.x1 - box.x0) * (i + 0.5f) / 5.0f,
                                  box.y0 + (box.y1 - box.y0) * (j + 0.5f) / 5.0f);
        if (reached)
        {
            live.push_back({v, box});
            continue;
        }
        // Never reached: under a modal cover (a view that is no control
        // takes some of its touches; the cover's own controls may lie over
        // the rest), or under other controls only (the worst overlap, which
        // the pairs below would miss).
        auto controlAt = [&](float x, float y) {
            const UI::View* c = Hit(root, x, y);
            while (c && !IsControl(*c))
                c = c->GetParent();
            return c;
        };
        bool covered = false;
        for (int j = 0; j < 5 && !covered; ++j)
            for (int i = 0; i < 5 && !covered; ++i)
                covered = controlAt(box.x0 + (box.x1 - box.x0) * (i + 0.5f) / 5.0f,
                                    box.y0 + (box.y1 - box.y0) * (j + 0.5f) / 5.0f) == nullptr;
        const UI::View* over = controlAt((box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f);
        if (!covered && over && over != v && !IsAncestor(*v, *over) && !IsAncestor(*over, *v))
            Fault(2, Path(*v) + " lies under " + Path(*over) + ": no touch reaches it");
    }

    // 2: no two touchable controls overlap (a tap-anywhere area lies under the rest by design).
    for (size_t a = 0; a < live.size(); ++a)
        for (size_t b = a + 1; b < live.size(); ++b)
        {
            if (IsAncestor(*live[a].view, *live[b].view) || IsAncestor(*live[b].view, *live[a].view))
                continue;
            if (IsTapAnywhereArea(*live[a].view, screen) || IsTapAnywhereArea(*live[b].view, screen))
                continue;
            const ScreenBox both = live[a].box.Intersect(live[b].box);
            if (both.Area() > 1.0f)
                Fault(2, Path(*live[a].view) + " and " + Path(*live[b].view) + " overlap in " + both.Text());
        }

    // 5: a button's picture inside its touch area, its centre reaching it.
    for (const Control& c : live)
    {
        UI::Button* button = dynamic_cast<UI::Button*>(c.view);
        if (!button)
            continue;
        ScreenBox picture;
        for (UI::ImageView* part : {&button->GetBackgroundView(), &button->GetStateImageView()})
            if (Shown(*part) && part->GetImageName().length() > 0)
                picture = picture.Union(DrawnBox(*part));
        if (picture.Empty())
            continue;
        const ScreenBox touch = TouchBox(*button);
        if (!touch.Contains(picture, 2.0f))
            Fault(5, Path(*button) + ": picture " + picture.Text() + " leaves its touch area " + touch.Text());
        const float cx = (picture.x0 + picture.x1) * 0.5f, cy = (picture.y0 + picture.y1) * 0.5f;
        if (screen.Contains(ScreenBox{cx, cy, cx, cy}, 0.0f) && !Reaches(root, *button, cx, cy))
        {
            const UI::View* hit = Hit(root, cx, cy);
            char at[64];
            std::snprintf(at, sizeof(at), "(%.0f, %.0f)", cx, cy);
            Fault(5, Path(*button) + ": a touch at its picture's centre " + at + " reaches " +
                         (hit ? Path(*hit) : std::string("nothing")));
        }
    }

    // 6: each book and tile shows a picture of its own, over no other.
    struct Tile
    {
        UI::View* view;
        ScreenBox picture;
        std::string name;
    };
    std::vector<Tile> shownTiles;
    for (UI::View* t : tiles)
    {
        if (!t || !Shown(*t) || TouchBox(*t).Intersect(ClipBox(*t)).Intersect(screen).Empty())
            continue;
        std::vector<UI::View*> below;
        Collect(*t, below);
        ScreenBox picture;
        for (UI::View* v : below)
        {
            UI::ImageView* image = dynamic_cast<UI::ImageView*>(v);
            if (image && Shown(*image) && image->GetImageName().length() > 0 && !image->IsMissing())
                picture = picture.Union(DrawnBox(*image).Intersect(ClipBox(*image)));
        }
        picture = picture.Intersect(screen);
        std::string name;
        // A tile without a picture of its own shows the shared placeholder.
        if (auto* level = dynamic_cast<UI::LevelSelectorButton*>(t))
            name = level->GetThumbName() == UI::LevelSelectorButton::DefaultThumbnail ||
                           level->GetThumbName() == UI::LevelSelectorButton::DefaultThumbnailSmall
                       ? ""
                       : level->GetThumbName().c_str();
        else if (auto* button = dynamic_cast<UI::Button*>(t))
            name = button->GetStateImageView().GetImageName().c_str();
        if (picture.Empty())
            Fault(6, Path(*t) + ": shows no picture");
        else
            shownTiles.push_back({t, picture, name});
    }
    for (size_t a = 0; a < shownTiles.size(); ++a)
        for (size_t b = a + 1; b < shownTiles.size(); ++b)
        {
            const ScreenBox both = shownTiles[a].picture.Intersect(shownTiles[b].picture);
            if (both.Area() > 4.0f)
                Fault(6, Path(*shownTiles[a].view) + " and " + Path(*shownTiles[b].view) +
                             ": pictures drawn over each other in " + both.Text());
            if (!shownTiles[a].name.empty() && shownTiles[a].name == shownTiles[b].name)
                Fault(6, Path(*shownTiles[a].view) + " and " + Path(*shownTiles[b].view) + " show the same picture " +
                             shownTiles[a].name);
        }

    // 4: contrast on the rendered frames, with the texts hidden and shown.
    // An outlined text is measured by its inner text against its outline.
    std::vector<UI::LabelView*> hidden;
    for (const Text& t : texts)
        if (!t.outline && !t.visible.Empty())
            hidden.push_back(t.label);
    if (hidden.empty())
        return m_faults;
    // The screen before and after the frame without texts: pixels that
    // change between those two move on their own (a pulse, a drift) and
    // tell nothing of the texts.
    const std::vector<uint32_t> before = capture();
    for (UI::LabelView* label : hidden)
        label->SetVisible(false);
    std::vector<uint32_t> behind = capture();
    for (UI::LabelView* label : hidden)
        label->SetVisible(true);
    // A label's own plate (its background colour) lies behind its text,
    // though hiding the label hid it too: laid back over what lies behind.
    for (UI::LabelView* label : hidden)
    {
        const unsigned int plate = label->GetBackgroundColor();
        const double a = static_cast<double>(plate >> 24) / 255.0 * label->GetAlpha();
        const ScreenBox box = DrawnBox(*label).Intersect(ClipBox(*label)).Intersect(screen);
        if (plate == 0 || a <= 0.0 || box.Empty() || behind.size() != static_cast<size_t>(m_width) * m_height)
            continue;
        for (int y = static_cast<int>(std::ceil(box.y0)); y < static_cast<int>(std::ceil(box.y1)); ++y)
            for (int x = static_cast<int>(std::ceil(box.x0)); x < static_cast<int>(std::ceil(box.x1)); ++x)
            {
                uint32_t& px = behind[static_cast<size_t>(y) * m_width + x];
                uint32_t mixed = px & 0xFF000000u;
                for (int shift : {0, 8, 16})
                {
                    const double over = static_cast<double>((plate >> shift) & 0xFF);
                    const double under = static_cast<double>((px >> shift) & 0xFF);
                    mixed |= static_cast<uint32_t>(std::lround(a * over + (1.0 - a) * under)) << shift;
                }
                px = mixed;
            }
    }
    const std::vector<uint32_t> frame = capture();
    const size_t pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    if (before.size() != pixels || behind.size() != pixels || frame.size() != pixels)
    {
        Fault(4, "no frame captured to measure the texts' contrast");
        return m_faults;
    }
    auto still = [&](size_t i) { return ChannelDifference(before[i], frame[i]) < 24; };
    for (const Text& t : texts)
    {
        if (t.outline || t.visible.Empty())
            continue;
        const int x0 = static_cast<int>(std::floor(t.visible.x0)), y0 = static_cast<int>(std::floor(t.visible.y0));
        const int x1 = static_cast<int>(std::ceil(t.visible.x1)), y1 = static_cast<int>(std::ceil(t.visible.y1));
        int most = 0;
        size_t strongest = 0;
        for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(m_width, x1); ++x)
            {
                const size_t i = static_cast<size_t>(y) * m_width + x;
                const int d = still(i) ? ChannelDifference(frame[i], behind[i]) : 0;
                if (d > most)
                    most = d, strongest = i;
            }
        const std::string name = Path(Named(*t.label)) + " " + Quoted(*t.label);
        if (most < 24)
        {
            Fault(4, name + ": the text cannot be seen: no pixel of " + t.visible.Text() +
                         " differs from what lies behind it");
            continue;
        }
        // The text's colour is where drawing it changed the frame most; its
        // strokes are the pixels of that colour that it changed, and for a
        // plain text also those where the colour behind is the text's own
        // (there it is lost). An outlined text brings its own background.
        const uint32_t ink = frame[strongest] & 0xFFFFFF;
        const bool outlined = t.label->GetParent() && dynamic_cast<UI::OutlineLabelView*>(t.label->GetParent());
        std::vector<double> ratios;
        for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(m_width, x1); ++x)
            {
                const size_t i = static_cast<size_t>(y) * m_width + x;
                const bool stroke = ChannelDifference(frame[i], ink) <= 40 && ChannelDifference(frame[i], behind[i]) >= 24;
                const bool lost = !outlined && ChannelDifference(frame[i], ink) <= 16 && ChannelDifference(behind[i], ink) <= 16;
                if ((stroke || lost) && still(i))
                    ratios.push_back(ContrastRatio(ink, behind[i] & 0xFFFFFF));
            }
        std::sort(ratios.begin(), ratios.end());
        const double ratio = ratios[ratios.size() / 2];
        int size = FontPixelSize(t.label->GetFontName().c_str());
        if (size == 0)
        {
            const game::IFont* font = UI::ResourceProxy::Instance()->GetFont(t.label->GetFontName());
            size = static_cast<int>((font->getMaxAscending() + font->getMaxDescending()) / 1.2f);
        }
        // Whole pixels: a zoom of a few hundredths (a pulsing tile) draws the same text.
        const float drawnSize = std::round(static_cast<float>(size) * t.label->GetScale());
        const double needed = drawnSize > 24.0f ? 3.0 : 4.5;
        if (ratio < needed)
        {
            char line[160];
            std::snprintf(line, sizeof(line), ": contrast %.2f : 1 against what lies behind it, below %.1f : 1 (%.0f px text)",
                          ratio, needed, drawnSize);
            Fault(4, name + line);
        }
    }
    return m_faults;
}

} // namespace testsupport
