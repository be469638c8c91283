#ifndef UI_WDVIEW_H
#define UI_WDVIEW_H

#include "WDEvent.h"
#include "WDGeometry.h"
#include "WDNonCopyable.h"

#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/String.h>

#include <cstdint>

namespace gr
{
class Context;
}

namespace Containers
{
class DataDictionary;
}

namespace UI
{

class Scene;

/**
 * The base of every visible element: a node of a retained tree with a frame
 * in its parent's coordinates, a scale, an opacity, an angle and a pivot, an
 * optional background fill, padding, relative-layout and anchor settings, a
 * name, a process-unique identifier and visibility and touchability flags.
 * Subviews are drawn in list order, the last on top.
 *
 * The tree owns nothing: AddSubview takes no reference, RemoveSubview and
 * ClearSubviews release nothing, and the destructor neither deletes the
 * subviews nor detaches the view from its parent. Whoever made a view keeps
 * it alive and deletes it. Main thread only.
 *
 * Positions and pivots snap to whole pixels upwards (ceil), sizes to the
 * nearest whole pixel with halves rounded up.
 */
class View : public EventReceiver, public NonCopyable, public lang::Object
{
public:
    /** Name "", no scene, the next identifier. */
    View();
    /** The root view of a scene: name "DefaultName". */
    explicit View(Scene* scene);
    ~View() override;

    void TouchesStarted(const Event&) override {}
    void TouchesFinishedInside(const Event&) override {}
    void TouchesFinishedOutside(const Event&) override {}
    void TouchesMovedInside(const Event&) override {}
    void TouchesMovedOutside(const Event&) override {}
    void TouchesMovedEnter(const Event&) override {}
    void TouchesMovedExit(const Event&) override {}
    /**
     * Offers the key to the visible, touchable subviews from the last to the
     * first; true as soon as one takes it.
     */
    bool KeyDown(const Event& event) override;

    /** SetFrame with the rectangle. */
    virtual void Init(const UIRect& frame);
    /**
     * Builds the view from a layout entry (which must exist): "BackgroundColor"
     * (all of "R", "G", "B", "A"), "X", "Y", "W", "H" (stored unrounded),
     * "Relative", "Padding" (after "Relative", replacing its padding) and
     * "Anchor". Absent keys leave their values. Controls call it first and
     * then read their own keys.
     */
    virtual void Init(Containers::DataDictionary* layout);
    /** UpdateLocale on every subview in list order. */
    virtual void UpdateLocale();
    /** Draws the view's own content in its own coordinates; nothing here. */
    virtual void Draw(gr::Context* context, const UIRect& rect);
    /** Update on every subview in list order. */
    virtual void Update(float dt);
    /** Appends the view (once), becomes its parent and hands the scene down. */
    virtual void AddSubview(View& view);
    /** Takes the view out of the list; its parent and scene become null. */
    virtual void RemoveSubview(View& view);
    /** Dismantles the whole subtree below this view; scenes are left alone. */
    virtual void ClearSubviews();
    virtual void Show(bool animated);
    virtual void Hide(bool animated);
    virtual void SetScale(float scale);
    virtual void SetAlpha(float alpha);
    /** 0xAARRGGBB; 0 draws no background. */
    virtual void SetBackgroundColor(unsigned int colour);
    virtual void SetAngle(float angle);
    virtual void SetFrame(const UIRect& frame);
    virtual void SetCenter(const UIPoint& centre);
    virtual void SetPivot(const UIPoint& pivot);
    virtual void SetVisible(bool visible);
    virtual void SetInteraction(bool interaction);
    virtual void SetClipSubviews(bool clip);
    virtual void SetPosition(const UIPoint& position);
    virtual void SetSize(const UISize& size);
    virtual void SetPadding(const UIPadding& padding);
    /** Padding in percent of the screen width (left, right) and height (top, bottom). */
    virtual void SetRelativePadding(const UIPadding& percent);
    virtual void SetViewAnchor(const UIAnchor& own, const UIAnchor& target, lang::String horizontalView,
                               lang::String verticalView);
    virtual void SetRelative(bool x, bool y, bool width, bool height);
    /** Stores the percentages; places the frame on the axes whose flags are set. */
    virtual void SetRelativePosition(const UIPoint& percent);
    /** Stores the percentages; sizes the frame on the axes whose flags are set. */
    virtual void SetRelativeSize(const UISize& percent);
    virtual void SetViewName(const lang::String& name);
    virtual lang::String GetName() const;
    virtual void TouchesCancel(const Event&) {}
    /** The point in the view's own coordinates lies in [0, width] x [0, height]. */
    virtual bool IsPointInView(const UIPoint& point) const;

    float GetScale() const { return _scale; }
    float GetAlpha() const { return _alpha; }
    float GetAngle() const { return _angle; }
    UIRect GetFrame() const { return _frame; }
    UIPoint GetPosition() const { return UIPoint(_frame.x, _frame.y); }
    UISize GetSize() const { return UISize(_frame.width, _frame.height); }
    UIPoint GetPivot() const { return _pivot; }
    UIPadding GetPadding() const { return _padding; }
    UIPoint GetRelativePosition() const { return _relativePosition; }
    UISize GetRelativeSize() const { return _relativeSize; }
    unsigned int GetBackgroundColor() const { return _backgroundColor; }
    bool GetClipSubviews() const { return _clipSubviews; }
    UIAnchor GetOwnAnchor() const { return _ownAnchor; }
    UIAnchor GetTargetAnchor() const { return _targetAnchor; }
    const lang::String& GetHorizontalAnchorViewName() const { return _horizontalAnchorViewName; }
    const lang::String& GetVerticalAnchorViewName() const { return _verticalAnchorViewName; }
    int GetID() const { return _id; }
    bool IsVisible() const { return _visible; }
    bool IsInteractable() const { return _interaction; }
    lang::String GetViewName() const { return _name; }
    Scene* GetParentScene() const { return _scene; }
    View* GetParent() const { return _parent; }
    const lang::Array<View*>& GetSubviews() const { return _subviews; }

    /** (ceil(width / 2), ceil(height / 2)) in the view's own coordinates. */
    UIPoint GetCenter() const;
    /** The effective box in the parent's coordinates, padding and scale applied. */
    UIRect GetRealFrame() const;
    /**
     * A point given in from's coordinates, in this view's: the frame
     * positions up both parent chains are added; scales and angles are not.
     */
    UIPoint ConvertPointFromView(const UIPoint& point, const View& from) const;
    /** Sum of the frame positions of the view and all its ancestors. */
    UIPoint GetAbsolutePosition() const;

    /**
     * The deepest visible, touchable view under point (in root's
     * coordinates); root itself when no subview is hit or the point lies
     * outside it. Never null.
     */
    static View* HitTest(View* root, const UIPoint& point);

    /** Gives every descendant (not the view itself) the scene, depth first. */
    void UpdateParentScenes(Scene* scene);

    /**
     * Draws the view and its subtree; rect is the frame moved to absolute
     * screen coordinates. Writes the context's 2-D render state for itself
     * (clip, rotation, translation, scale, pivot, opacity), never restoring
     * it. The scale must be above 0.
     */
    void BaseDraw(gr::Context* context, const UIRect& rect);

    /**
     * The anchored layout: places the view by its own and target anchors
     * against the screen, its parent or the named reference views, which are
     * laid out first. With resolve, unresolved reference names are looked up
     * among the subviews of the ancestors, nearest level first; with recurse
     * every subview, last to first, is laid out afterwards (resolving).
     * Only positions change. References that place each other in a cycle
     * are a fault of the layout: assertion, naming the view.
     */
    void UpdateViewAnchors(bool recurse, bool resolve);

    View* GetHorizontalAnchorView() const { return _horizontalAnchorView; }
    View* GetVerticalAnchorView() const { return _verticalAnchorView; }

    /** The identifier the next view will get. */
    static int32_t NextID() { return _idCounter; }

protected:
    static int32_t _idCounter;

    float _angle;
    float _scale;
    float _alpha;
    UIRect _frame;
    unsigned int _backgroundColor;
    View* _parent;
    Scene* _scene;
    UIPoint _pivot;
    bool _clipSubviews;
    UIPadding _padding;
    UIAnchor _ownAnchor;
    UIAnchor _targetAnchor;
    lang::String _horizontalAnchorViewName;
    lang::String _verticalAnchorViewName;
    View* _horizontalAnchorView;
    View* _verticalAnchorView;
    bool _relativeX;
    bool _relativeY;
    bool _relativeWidth;
    bool _relativeHeight;
    UIPoint _relativePosition;
    UISize _relativeSize;
    lang::Array<View*> _subviews;
    int32_t _id;
    bool _visible;
    bool _interaction;
    lang::String _name;

private:
    /** Set while this view's own placement runs, to catch reference cycles. */
    bool _anchorLayoutRunning = false;

    void ResolveAnchorViews();
};

} // namespace UI

#endif
