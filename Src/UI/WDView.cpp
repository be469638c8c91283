/*
 * Provides the base of the UI tree. A view holds a frame, padding, visual attributes and an
 * ordered list of pointers to its subviews, and passes updates, locale changes, key presses and
 * drawing down that list. Init reads a layout dictionary into frame, colour, relative sizing,
 * padding and anchor settings. UpdateViewAnchors later turns the anchor settings into a position,
 * finding the named views among its ancestors' subviews. Later subviews are drawn over earlier
 * ones, and KeyDown and HitTest try them first. BaseDraw walks the parent chain for the
 * accumulated angle, alpha and clipping before drawing a view and then its visible subviews.
 */
#include "WDView.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>

#include <gr/Context.h>
#include <gr/RenderState2D.h>
#include <lang/assert.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace UI
{

// Each view takes the next value as its id, starting at 1000.
int32_t View::_idCounter = 1000;

namespace
{

float ScreenWidth()
{
    return static_cast<float>(gw::GameParams::NativeScreenWidth);
}

float ScreenHeight()
{
    return static_cast<float>(gw::GameParams::NativeScreenHeight);
}

} // namespace

View::View()
    : _angle(0.0f), _scale(1.0f), _alpha(1.0f), _backgroundColor(0), _parent(nullptr), _scene(nullptr),
      _clipSubviews(false), _horizontalAnchorView(nullptr), _verticalAnchorView(nullptr), _relativeX(false),
      _relativeY(false), _relativeWidth(false), _relativeHeight(false), _id(_idCounter++), _visible(true),
      _interaction(true)
{
}

View::View(Scene* scene) : View()
{
    _scene = scene;
    // Only this constructor sets a name.
    _name = "DefaultName";
}

View::~View() = default;

bool View::KeyDown(const Event& event)
{
    // Goes from the last subview to the first, which is topmost in drawing order. The first
    // subview that takes the key ends the search.
    for (int i = _subviews.size() - 1; i >= 0; --i)
    {
        // A view that took no key may have changed the list.
        if (i >= _subviews.size())
            continue;
        View* s = _subviews[i];
        if (s->IsInteractable() && s->IsVisible() && s->KeyDown(event))
            return true;
    }
    return false;
}

void View::Init(const UIRect& frame)
{
    SetFrame(frame);
}

namespace
{

int IntegerOr(Containers::DataDictionary* d, const char* key, int fallback)
{
    // A missing key gives the fallback, which Init passes as the current value.
    return d->ContainsKey(key) ? d->GetValueInteger(key) : fallback;
}

float RealOr(Containers::DataDictionary* d, const char* key)
{
    return d->ContainsKey(key) ? d->GetValueFloat(key) : 0.0f;
}

lang::String StringAt(Containers::DataDictionary* d, const char* key)
{
    // Accepts a null dictionary, so Init can look up nested anchor entries that may be absent;
    // each absent entry yields an empty string.
    return d && d->ContainsKey(key) ? d->GetValueString(key) : lang::String();
}

Containers::DataDictionary* DictionaryAt(Containers::DataDictionary* d, const char* key)
{
    return d && d->ContainsKey(key) ? d->GetValueDictionary(key) : nullptr;
}

} // namespace

void View::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);

    if (Containers::DataDictionary* c = DictionaryAt(item, "BackgroundColor"))
    {
        // All four channels are needed. Each is cut to its low byte and packed as 0xAARRGGBB, so R
        // 255, G 128, B 0 and A 255 give 0xFFFF8000.
        if (c->ContainsKey("R") && c->ContainsKey("G") && c->ContainsKey("B") && c->ContainsKey("A"))
        {
            const unsigned int r = static_cast<unsigned int>(c->GetValueInteger("R")) & 0xFFu;
            const unsigned int g = static_cast<unsigned int>(c->GetValueInteger("G")) & 0xFFu;
            const unsigned int b = static_cast<unsigned int>(c->GetValueInteger("B")) & 0xFFu;
            const unsigned int a = static_cast<unsigned int>(c->GetValueInteger("A")) & 0xFFu;
            SetBackgroundColor((a << 24) | (r << 16) | (g << 8) | b);
        }
    }

    // Layout positions and sizes are whole numbers already: stored as given.
    _frame.x = static_cast<float>(IntegerOr(item, "X", static_cast<int>(_frame.x)));
    _frame.y = static_cast<float>(IntegerOr(item, "Y", static_cast<int>(_frame.y)));
    // A missing W or H keeps the current size, truncated to a whole number.
    _frame.width = static_cast<float>(IntegerOr(item, "W", static_cast<int>(_frame.width)));
    _frame.height = static_cast<float>(IntegerOr(item, "H", static_cast<int>(_frame.height)));

    if (Containers::DataDictionary* rel = DictionaryAt(item, "Relative"))
    {
        // An axis counts as relative when its key exists. The flags are set first because
        // SetRelativePosition and SetRelativeSize apply only to flagged axes.
        SetRelative(rel->ContainsKey("X"), rel->ContainsKey("Y"), rel->ContainsKey("W"), rel->ContainsKey("H"));
        SetRelativePosition(UIPoint(RealOr(rel, "X"), RealOr(rel, "Y")));
        SetRelativeSize(UISize(RealOr(rel, "W"), RealOr(rel, "H")));
        // Relative padding is in percent of the screen. The plain Padding below is in pixels and
        // replaces it when both are given.
        if (Containers::DataDictionary* p = DictionaryAt(rel, "Padding"))
            SetRelativePadding(
                UIPadding(RealOr(p, "Left"), RealOr(p, "Right"), RealOr(p, "Top"), RealOr(p, "Bottom")));
    }

    if (Containers::DataDictionary* p = DictionaryAt(item, "Padding"))
        SetPadding(UIPadding(static_cast<float>(IntegerOr(p, "Left", 0)), static_cast<float>(IntegerOr(p, "Right", 0)),
                             static_cast<float>(IntegerOr(p, "Top", 0)), static_cast<float>(IntegerOr(p, "Bottom", 0))));

    if (Containers::DataDictionary* anchor = DictionaryAt(item, "Anchor"))
    {
        Containers::DataDictionary* h = DictionaryAt(anchor, "H");
        Containers::DataDictionary* v = DictionaryAt(anchor, "V");
        // A missing H, V or View entry gives null and then empty strings, so an absent part reads
        // as an empty view name.
        Containers::DataDictionary* hView = DictionaryAt(h, "View");
        Containers::DataDictionary* vView = DictionaryAt(v, "View");
        UIAnchor own;
        own.fromString(StringAt(h, "Self"), StringAt(v, "Self"));
        UIAnchor target;
        target.fromString(StringAt(hView, "Target"), StringAt(vView, "Target"));
        SetViewAnchor(own, target, StringAt(hView, "Name"), StringAt(vView, "Name"));
    }
}

void View::UpdateLocale()
{
    for (int i = 0; i < _subviews.size(); ++i)
        _subviews[i]->UpdateLocale();
}

void View::Draw(gr::Context*, const UIRect&) {}

void View::Update(float dt)
{
    for (int i = 0; i < _subviews.size(); ++i)
        _subviews[i]->Update(dt);
}

void View::AddSubview(View& view)
{
    // A view that is already in the list is not added twice.
    if (_subviews.indexOf(&view) >= 0)
        return;
    view._parent = this;
    _subviews.add(&view);
    // This view's scene goes to every descendant, the new view included.
    UpdateParentScenes(_scene);
}

void View::RemoveSubview(View& view)
{
    // Removes the first match found from the end; AddSubview's duplicate check leaves at most one.
    // The view is detached and its subtree loses its scene even if it was not found here.
    for (int i = _subviews.size() - 1; i >= 0; --i)
    {
        if (_subviews[i] == &view)
        {
            _subviews.remove(i);
            break;
        }
    }
    view._parent = nullptr;
    view._scene = nullptr;
    view.UpdateParentScenes(nullptr);
}

void View::ClearSubviews()
{
    // Detaches the whole subtree below, depth first, and leaves the scenes as they were.
    for (int i = 0; i < _subviews.size(); ++i)
    {
        View* s = _subviews[i];
        s->_parent = nullptr;
        s->ClearSubviews();
    }
    _subviews.clear();
}

void View::Show(bool)
{
    SetVisible(true);
}

void View::Hide(bool)
{
    SetVisible(false);
}

void View::SetScale(float scale)
{
    _scale = scale;
}

void View::SetAlpha(float alpha)
{
    _alpha = alpha;
}

void View::SetBackgroundColor(unsigned int colour)
{
    _backgroundColor = colour;
}

void View::SetAngle(float angle)
{
    _angle = angle;
}

void View::SetFrame(const UIRect& frame)
{
    SetPosition(UIPoint(frame.x, frame.y));
    SetSize(UISize(frame.width, frame.height));
}

void View::SetCenter(const UIPoint& centre)
{
    // Rounds the top-left corner up: centre (50, 50) and size 41 x 41 give (30, 30).
    SetPosition(UIPoint(std::ceil(centre.x - _frame.width * 0.5f), std::ceil(centre.y - _frame.height * 0.5f)));
}

void View::SetPivot(const UIPoint& pivot)
{
    _pivot = UIPoint(std::ceil(pivot.x), std::ceil(pivot.y));
}

void View::SetVisible(bool visible)
{
    _visible = visible;
}

void View::SetInteraction(bool interaction)
{
    _interaction = interaction;
}

void View::SetClipSubviews(bool clip)
{
    _clipSubviews = clip;
}

void View::SetPosition(const UIPoint& position)
{
    // Positions are rounded up to whole pixels: 10.2 becomes 11 and -2.7 becomes -2.
    _frame.x = std::ceil(position.x);
    _frame.y = std::ceil(position.y);
}

void View::SetSize(const UISize& size)
{
    // Sizes are rounded half up: 10.5 becomes 11 and 10.4 becomes 10.
    _frame.width = std::floor(size.width + 0.5f);
    _frame.height = std::floor(size.height + 0.5f);
}

void View::SetPadding(const UIPadding& padding)
{
    _padding = padding;
}

void View::SetRelativePadding(const UIPadding& percent)
{
    // Percent of the native screen: a left value of 2 on a 1000-wide screen is 20 pixels.
    const float w = ScreenWidth() * 0.01f;
    const float h = ScreenHeight() * 0.01f;
    _padding = UIPadding(percent.left * w, percent.right * w, percent.top * h, percent.bottom * h);
}

void View::SetViewAnchor(const UIAnchor& own, const UIAnchor& target, lang::String horizontalView,
                         lang::String verticalView)
{
    _ownAnchor = own;
    _targetAnchor = target;
    _horizontalAnchorViewName = horizontalView;
    _verticalAnchorViewName = verticalView;
}

void View::SetRelative(bool x, bool y, bool width, bool height)
{
    _relativeX = x;
    _relativeY = y;
    _relativeWidth = width;
    _relativeHeight = height;
}

void View::SetRelativePosition(const UIPoint& percent)
{
    // The percentages are kept for anchoring even on axes that are not relative. Relative axes are
    // set directly, without SetPosition's rounding: 50 percent of 1000 is 500.
    _relativePosition = percent;
    if (_relativeX)
        _frame.x = percent.x * ScreenWidth() * 0.01f;
    if (_relativeY)
        _frame.y = percent.y * ScreenHeight() * 0.01f;
}

void View::SetRelativeSize(const UISize& percent)
{
    _relativeSize = percent;
    if (_relativeWidth)
        _frame.width = percent.width * ScreenWidth() * 0.01f;
    if (_relativeHeight)
        _frame.height = percent.height * ScreenHeight() * 0.01f;
}

void View::SetViewName(const lang::String& name)
{
    _name = name;
}

lang::String View::GetName() const
{
    return _name;
}

bool View::IsPointInView(const UIPoint& p) const
{
    // Uses local coordinates and includes the edges. Scale and padding are not applied.
    return p.x >= 0.0f && p.x <= _frame.width && p.y >= 0.0f && p.y <= _frame.height;
}

UIPoint View::GetCenter() const
{
    return UIPoint(std::ceil(_frame.width * 0.5f), std::ceil(_frame.height * 0.5f));
}

UIRect View::GetRealFrame() const
{
    // The left and top padding move the origin, while the right and bottom padding widen the
    // scaled size.
    return UIRect(std::ceil(_frame.x) + _padding.left, std::ceil(_frame.y) + _padding.top,
                  std::ceil(_frame.width * _scale) + _padding.right, std::ceil(_frame.height * _scale) + _padding.bottom);
}

UIPoint View::GetAbsolutePosition() const
{
    UIPoint p;
    // Sums the frame origins up to the root, ignoring angle, scale and padding.
    for (const View* v = this; v; v = v->_parent)
    {
        p.x += v->_frame.x;
        p.y += v->_frame.y;
    }
    return p;
}

UIPoint View::ConvertPointFromView(const UIPoint& point, const View& from) const
{
    const UIPoint a = from.GetAbsolutePosition();
    const UIPoint b = GetAbsolutePosition();
    // Maps a point from the other view's coordinates into this view's through their absolute
    // positions.
    return UIPoint(a.x + point.x - b.x, a.y + point.y - b.y);
}

View* View::HitTest(View* root, const UIPoint& point)
{
    ZO_ASSERT(root != nullptr);
    // A point outside root still returns root, never null.
    if (!root->IsPointInView(point))
        return root;
    View* current = root;
    for (;;)
    {
        View* found = nullptr;
        const lang::Array<View*>& subviews = current->_subviews;
        // Tries subviews from last to first, so the topmost wins. Only interactive, visible
        // subviews count; root's own flags are not checked.
        for (int i = subviews.size() - 1; i >= 0; --i)
        {
            View* s = subviews[i];
            if (s->_interaction && s->_visible && s->IsPointInView(s->ConvertPointFromView(point, *root)))
            {
                found = s;
                break;
            }
        }
        // When no subview takes the point, the deepest view containing it is the result. A found
        // view without subviews ends the descent at once.
        if (!found)
            return current;
        if (found->_subviews.empty())
            return found;
        current = found;
    }
}

void View::UpdateParentScenes(Scene* scene)
{
    for (int i = 0; i < _subviews.size(); ++i)
    {
        // Sets the scene on descendants only; the view itself keeps its scene.
        _subviews[i]->_scene = scene;
        _subviews[i]->UpdateParentScenes(scene);
    }
}

void View::BaseDraw(gr::Context* context, const UIRect& rect)
{
    ZO_ASSERT(_scale > 0.0f);
    if (!_visible)
        return;

    // Angles add and alphas multiply over the view and all its ancestors: alphas 0.5 and 0.8 give
    // 0.4.
    float totalAngle = 0.0f;
    float totalAlpha = 1.0f;
    for (const View* v = this; v; v = v->_parent)
    {
        totalAngle += v->_angle;
        totalAlpha *= v->_alpha;
    }

    // The clip box of every clipping view up the chain, each found at its
    // own absolute position.
    float left = -10000.0f, top = -10000.0f, right = 10000.0f, bottom = 10000.0f;
    // rect's corner is this view's position as accumulated by BaseDraw's recursion. Walking up, ox
    // and oy become each ancestor's origin, where its clip box is intersected. With no clipping
    // view, the bounds stay at plus or minus 10000.
    float ox = rect.x, oy = rect.y;
    for (const View* v = this; v; v = v->_parent)
    {
        if (v->_clipSubviews)
        {
            left = std::max(left, ox);
            top = std::max(top, oy);
            right = std::min(right, ox + std::ceil(v->_frame.width * v->_scale) + v->_padding.right);
            bottom = std::min(bottom, oy + std::ceil(v->_frame.height * v->_scale) + v->_padding.bottom);
        }
        ox -= std::ceil(v->_frame.x) + v->_padding.left;
        oy -= std::ceil(v->_frame.y) + v->_padding.top;
    }

    gr::RenderState2D& state = context->getRenderState2D();
    const int clipLeft = static_cast<int>(left);
    const int clipTop = static_cast<int>(top);
    // Built from the clip's left and top and its whole-pixel width and height.
    state.clip = gr::Rect(clipLeft, clipTop, clipLeft + static_cast<int>(right - left),
                          clipTop + static_cast<int>(bottom - top));
    const float c = std::cos(totalAngle);
    const float s = std::sin(totalAngle);
    // The rotation matrix for the total angle.
    state.rotation[0] = c;
    state.rotation[1] = s;
    state.rotation[2] = -s;
    state.rotation[3] = c;
    // For example, rect.x 100, pivot.x 20 and scale 2 give ceil(60 - 20) = 40.
    state.translation = math::float2(std::ceil((rect.x + _pivot.x) / _scale - _pivot.x),
                                     std::ceil((rect.y + _pivot.y) / _scale - _pivot.y));
    state.scale = math::float2(_scale, _scale);
    state.pivot = math::float2(_pivot.x, _pivot.y);
    state.secondPivot = state.pivot;
    state.angle = totalAngle;

    if (_backgroundColor != 0)
    {
        // alphaFactor is zero during the fill. The colour's alpha byte is scaled by this view's
        // own alpha only, not its ancestors': 0x80 at alpha 0.5 gives 0x40.
        state.alphaFactor = 0.0f;
        const unsigned int alphaByte = static_cast<unsigned int>(static_cast<int>((_backgroundColor >> 24) * _alpha));
        const unsigned int colour = (_backgroundColor & 0x00FFFFFFu) | ((alphaByte & 0xFFu) << 24);
        context->fillRect2D(colour, 0, 0, static_cast<int>(_frame.width), static_cast<int>(_frame.height));
    }

    // Draw runs with the accumulated alpha.
    state.alphaFactor = totalAlpha;
    Draw(context, rect);

    for (int i = 0; i < _subviews.size(); ++i)
    {
        View* sv = _subviews[i];
        if (sv->_visible)
            sv->BaseDraw(context, UIRect(sv->_frame.x + rect.x, sv->_frame.y + rect.y, sv->_frame.width,
                                         sv->_frame.height));
    }
}

} // namespace UI

namespace UI
{

namespace
{

/** One axis of the anchored layout, in the letters of either direction. */
struct AnchorAxis
{
    float position;
    float size;
    float paddingLow;
    float paddingHigh;
    float pivot;
    // The percent from SetRelativePosition for this axis.
    float relative;
    // Set by UpdateViewAnchors for the view being placed; stays false for a reference view.
    bool isRelative;
};

AnchorAxis HorizontalAxis(const View& v)
{
    return {v.GetFrame().x, v.GetFrame().width, v.GetPadding().left, v.GetPadding().right, v.GetPivot().x,
            v.GetRelativePosition().x, false};
}

AnchorAxis VerticalAxis(const View& v)
{
    return {v.GetFrame().y, v.GetFrame().height, v.GetPadding().top, v.GetPadding().bottom, v.GetPivot().y,
            v.GetRelativePosition().y, false};
}

// Anchor values shared by both directions: 1 low edge, 2 centre, 3 high
// edge, 4 pivot (5, the baseline, is placed as the pivot).
float AnchorBase(int target, int own, const AnchorAxis& v, const AnchorAxis* r, float referenceSize)
{
    switch (target)
    {
    case 1:
        // The reference's low edge after its padding. With no reference view (the screen or the
        // parent), this is 0.
        return r ? r->position + r->paddingLow : 0.0f;
    case 2:
        // A reference at x 100 with padding 0 and width 200 gives a centre of 200. Without one, it
        // is half the reference size: 500 on a 1000-wide screen.
        return r ? r->position + r->paddingLow + (r->size + r->paddingHigh) * 0.5f : referenceSize * 0.5f;
    case 3:
        return r ? r->position + r->paddingLow + r->size + r->paddingHigh : referenceSize;
    case 4:
    case 5:
        return r ? r->pivot : 0.0f;
    default:
    {
        // With no target anchor, the position is measured from the view's own position (0 if
        // relative), offset by the edge its own anchor names.
        const float o = v.isRelative ? 0.0f : v.position;
        if (own == 2)
            return referenceSize * 0.5f + o;
        if (own == 3)
            return referenceSize + o;
        return o;
    }
    }
}

float AnchoredPosition(int own, float c, const AnchorAxis& v, float referenceSize, float k)
{
    const float percent = referenceSize * v.relative * 0.01f;
    switch (own)
    {
    case 1:
        // At the low edge, a relative view moves in by its percent, scaled by the aspect factor k,
        // plus its low padding.
        return v.isRelative ? c + referenceSize * v.relative * k * 0.01f + v.paddingLow : c;
    case 2:
        return v.isRelative ? c - v.size * 0.5f + percent + (v.paddingHigh - v.paddingLow) * 0.5f
                            : c - (v.size + v.paddingHigh) * 0.5f;
    case 3:
        // At the high edge, reference 1000, relative 5, k 1, width 200 and c 1000 give 1000 - 200
        // - 50 = 750.
        return v.isRelative ? c - v.size - referenceSize * v.relative * k * 0.01f - v.paddingHigh
                            : c - (v.size + v.paddingHigh);
    case 4:
    case 5:
        return v.isRelative ? c - v.pivot + percent + (v.paddingHigh - v.paddingLow) * 0.5f
                            : c + (v.pivot - (v.size + v.paddingHigh)) * 0.5f;
    default:
        return c;
    }
}

} // namespace

void View::ResolveAnchorViews()
{
    // Names that are already resolved, or empty, need no search. Unresolved names are tried again
    // on each call with resolve set.
    const bool needH = _horizontalAnchorViewName.size() > 0 && !_horizontalAnchorView;
    const bool needV = _verticalAnchorViewName.size() > 0 && !_verticalAnchorView;
    if (!needH && !needV)
        return;
    bool foundH = !needH;
    bool foundV = !needV;
    // Searches the parent's subviews first, then each higher ancestor's, so the nearest match
    // wins; within one list, the earliest match wins.
    for (View* ancestor = _parent; ancestor && !(foundH && foundV); ancestor = ancestor->_parent)
    {
        // A copy: nothing may change the list under the scan, but the scan
        // must not depend on that.
        const lang::Array<View*> subviews = ancestor->_subviews;
        for (int i = 0; i < subviews.size() && !(foundH && foundV); ++i)
        {
            View* s = subviews[i];
            if (!foundH && s->_name == _horizontalAnchorViewName)
            {
                _horizontalAnchorView = s;
                foundH = true;
            }
            if (!foundV && s->_name == _verticalAnchorViewName)
            {
                _verticalAnchorView = s;
                foundV = true;
            }
        }
    }
}

void View::UpdateViewAnchors(bool recurse, bool resolve)
{
    // The flag is set for the whole of this view's own placement. Finding it already set means the
    // anchor views lead back to this view.
    if (_anchorLayoutRunning)
    {
        // Our own layout data names views that place each other: a fault
        // in the layout, not in the player's input.
        std::fprintf(stderr, "Layout reference cycle through view \"%s\"\n", _name.c_str());
        ZO_ASSERT(!"layout references form a cycle");
    }
    _anchorLayoutRunning = true;

    if (resolve)
        ResolveAnchorViews();

    float refW = ScreenWidth();
    float refH = ScreenHeight();
    // Anchor views are placed first, without their subviews, so their frames are current when they
    // are read.
    if (_horizontalAnchorView)
    {
        if (resolve)
            _horizontalAnchorView->UpdateViewAnchors(false, true);
        // When anchored to the parent, the reference is the parent's size in its own coordinates,
        // starting at 0, rather than the screen's size.
        if (_horizontalAnchorView == _parent)
            refW = _parent->_frame.width;
    }
    if (_verticalAnchorView)
    {
        if (resolve)
            _verticalAnchorView->UpdateViewAnchors(false, true);
        if (_verticalAnchorView == _parent)
            refH = _parent->_frame.height;
    }

    AnchorAxis h = HorizontalAxis(*this);
    h.isRelative = _relativeX;
    AnchorAxis v = VerticalAxis(*this);
    v.isRelative = _relativeY;

    AnchorAxis rh;
    AnchorAxis rv;
    // The parent's frame is not read as a reference axis, so AnchorBase measures from 0 to refW or
    // refH.
    const bool hasH = _horizontalAnchorView && _horizontalAnchorView != _parent;
    const bool hasV = _verticalAnchorView && _verticalAnchorView != _parent;
    if (hasH)
        rh = HorizontalAxis(*_horizontalAnchorView);
    if (hasV)
        rv = VerticalAxis(*_verticalAnchorView);

    const float c = AnchorBase(_targetAnchor.horizontal, _ownAnchor.horizontal, h, hasH ? &rh : nullptr, refW);
    const float e = AnchorBase(_targetAnchor.vertical, _ownAnchor.vertical, v, hasV ? &rv : nullptr, refH);

    // The aspect correction applies only when the view is anchored to a view, the parent included.
    const float kx = _horizontalAnchorView ? gw::GameParams::AnchorAspectCorrectionFactor.x : 1.0f;
    const float ky = _verticalAnchorView ? gw::GameParams::AnchorAspectCorrectionFactor.y : 1.0f;
    const float x = AnchoredPosition(_ownAnchor.horizontal, c, h, refW, kx);
    const float y = AnchoredPosition(_ownAnchor.vertical, e, v, refH, ky);

    // With both own anchors at 0, the position is left alone. Otherwise both axes are set, and an
    // axis whose own anchor is 0 takes the base value c or e.
    if (_ownAnchor.horizontal != 0 || _ownAnchor.vertical != 0)
        SetPosition(UIPoint(x, y));

    // Cleared before the recursion, so subviews that anchor to this view do not trip the guard.
    _anchorLayoutRunning = false;

    if (recurse)
    {
        // Goes through the subviews from last to first, each resolving its own anchors. The bound
        // check covers a list that was shortened in the meantime.
        for (int i = _subviews.size() - 1; i >= 0; --i)
        {
            if (i < _subviews.size())
                _subviews[i]->UpdateViewAnchors(true, true);
        }
    }
}

} // namespace UI
