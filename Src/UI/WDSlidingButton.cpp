/*
 * Drives a main button with a menu container behind it that grows out above or below it to reveal
 * a column of added buttons, and shrinks back again. SlidingMenuGeometry supplies the container's
 * closed and open frames and each button's centre for the container's current size. SlidingButton
 * feeds these frames to the Animator, which resizes the container, while Update re-centres the
 * buttons on every frame until AnimationFinished settles the open state. Presses on the main
 * button reach ButtonPressed, which starts the opposite movement when none is running and then
 * forwards the press. BuildParts must run before any layout or animation, and both Init overloads
 * call it first.
 */
#include "WDSlidingButton.h"

#include <DataDictionary/DataDictionary.h>

#include <lang/Math.h>
#include <lang/assert.h>

#include <algorithm>

namespace UI
{

namespace
{

/** Seconds the menu takes to open or close. */
const float kSlideDuration = 0.3f;

/** A layout key of the main button's images, the state it sets and whether it is localized. */
struct SlidingImageKey
{
    const char* key;
    Button::ButtonState state;
    bool localized;
};

const SlidingImageKey kSlidingImageKeys[] = {
    {"ImageStateNormal", Button::BUTTON_STATE_NORMAL, false},
    {"ImageStateSelected", Button::BUTTON_STATE_SELECTED, false},
    {"ImageStateHighlighted", Button::BUTTON_STATE_HIGHLIGHTED, false},
    {"ImageStateDisabled", Button::BUTTON_STATE_DISABLED, false},
    {"LocalizedImageStateNormal", Button::BUTTON_STATE_NORMAL, true},
    {"LocalizedImageStateSelected", Button::BUTTON_STATE_SELECTED, true},
    {"LocalizedImageStateHighlighted", Button::BUTTON_STATE_HIGHLIGHTED, true},
    {"LocalizedImageStateDisabled", Button::BUTTON_STATE_DISABLED, true},
};

} // namespace

UIRect SlidingMenuGeometry::ClosedFrame(float width, float height)
{
    // A zero-height strip at the main button's vertical middle, so a closed menu covers nothing.
    // For example, W 60 and H 40 give (0, 20, 60, 0).
    return UIRect(0.0f, height * 0.5f, width, 0.0f);
}

UIRect SlidingMenuGeometry::OpenFrame(int direction, int buttons, float spacing, float width, float height)
{
    // The container always ends at the main button's middle, so growing it uncovers buttons from
    // under the main button. For example, up with n 3, S 40 and H 40 gives length 140 and frame
    // (0, -120, 60, 140), spanning y -120 to 20.
    const float length = buttons * spacing + height * 0.5f;
    if (direction == DIRECTION_DOWN)
        return UIRect(0.0f, height * 0.5f, width, length);
    return UIRect(0.0f, -buttons * spacing, width, length);
}

UIPoint SlidingMenuGeometry::ButtonCentre(int direction, int index, float spacing, const UISize& container)
{
    // Buttons sit one spacing apart, with index 0 farthest from the main button. Up with container
    // height 140 and S 40 puts indices 0, 1 and 2 at y 20, 60 and 100. While the height is only
    // 60, index 2 is clamped to 60, which is the container's edge under the main button.
    const float along = (index + 0.5f) * spacing;
    if (direction == DIRECTION_DOWN)
        return UIPoint(container.width * 0.5f, std::max(0.0f, container.height - along));
    return UIPoint(container.width * 0.5f, std::min(along, container.height));
}

SlidingButton::SlidingButton()
    : _direction(SlidingMenuGeometry::DIRECTION_UP), _animationId(0), _turnAnimationId(0), _open(false),
      _opening(false), _laidOut(false), _delegate(nullptr)
{
}

SlidingButton::~SlidingButton()
{
    // The animator keeps plain pointers to the container, the main button
    // and this delegate; it may already be gone while the program shuts down.
    CancelAnimations();
}

void SlidingButton::BuildParts()
{
    const float w = _frame.width;
    const float h = _frame.height;
    // The main button fills the sliding button's whole frame, which View::Init has already set.
    _mainButton.Init(UIRect(0.0f, 0.0f, w, h));
    _mainButton.SetDelegate(this);
    _mainButton.SetAnimateOnlyBackground(true);
    // The container starts closed, hidden and without interaction; ShowMenu or Place makes it
    // visible.
    _menuContainer.Init(SlidingMenuGeometry::ClosedFrame(w, h));
    _menuContainer.SetInteraction(false);
    _menuContainer.SetVisible(false);
    // The container is added before the main button, so the main button is drawn over it and
    // hit-tested first. This covers buttons that are waiting at the container's edge.
    AddSubview(_menuContainer);
    AddSubview(_mainButton);
    // Cleared so that the next Update places any buttons against the container's frame.
    _laidOut = false;
}

void SlidingButton::Init(const UIRect& frame)
{
    View::Init(frame);
    BuildParts();
}

void SlidingButton::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    BuildParts();

    // The main button's size after taking the background replaces the layout's W and H. Place and
    // Animate recompute the container's frames from _frame.
    if (item->ContainsKey("ImageBackground"))
    {
        _mainButton.SetBackground(item->GetValueString("ImageBackground"));
        _frame.width = _mainButton.GetFrame().width;
        _frame.height = _mainButton.GetFrame().height;
    }
    for (const SlidingImageKey& k : kSlidingImageKeys)
    {
        if (!item->ContainsKey(k.key))
            continue;
        const lang::String name = item->GetValueString(k.key);
        _mainButton.SetImageForState(name, k.state, k.localized);
        // A localized normal image also fills the disabled state. A localized disabled key comes
        // later in the table and is set after it.
        if (k.localized && k.state == Button::BUTTON_STATE_NORMAL)
            _mainButton.SetImageForState(name, Button::BUTTON_STATE_DISABLED, true);
    }
    if (item->ContainsKey("Direction"))
    {
        const lang::String direction = item->GetValueString("Direction");
        // Any other value leaves the direction as it was, which is up unless set earlier.
        if (direction == "DOWN")
            _direction = SlidingMenuGeometry::DIRECTION_DOWN;
        else if (direction == "UP")
            _direction = SlidingMenuGeometry::DIRECTION_UP;
    }
    _laidOut = false;
}

void SlidingButton::Draw(gr::Context* context, const UIRect& rect)
{
    View::Draw(context, rect);
}

void SlidingButton::Update(float dt)
{
    View::Update(dt);
    if (!_laidOut)
    {
        LayoutMenuButtons();
        _laidOut = true;
    }
    // While the slide runs, the animator changes the container's frame, so the buttons are
    // re-centred on every frame to follow it.
    if (_animationId != 0)
        LayoutMenuButtons();
}

bool SlidingButton::IsPointInView(const UIPoint& point) const
{
    if (View::IsPointInView(point))
        return true;
    // Converts the point into the container's coordinates. The container's visibility and
    // interaction are not checked.
    const UIPoint origin = _menuContainer.GetPosition();
    return _menuContainer.IsPointInView(UIPoint(point.x - origin.x, point.y - origin.y));
}

UIRect SlidingButton::ClosedFrame() const
{
    return SlidingMenuGeometry::ClosedFrame(_frame.width, _frame.height);
}

UIRect SlidingButton::OpenFrame() const
{
    // The spacing is the sliding button's height, so menu buttons are stacked one main-button
    // height apart.
    return SlidingMenuGeometry::OpenFrame(_direction, _menuContainer.GetSubviews().size(), _frame.height,
                                          _frame.width, _frame.height);
}

void SlidingButton::AddMenuButton(Button& button)
{
    _menuContainer.AddSubview(button);
    // Laid out against the container's current size. While the menu is closed (height 0), every
    // button waits at the container's edge.
    LayoutMenuButtons();
}

void SlidingButton::LayoutMenuButtons()
{
    const lang::Array<View*>& buttons = _menuContainer.GetSubviews();
    const UISize size = _menuContainer.GetSize();
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->SetCenter(SlidingMenuGeometry::ButtonCentre(_direction, i, _frame.height, size));
}

void SlidingButton::CancelAnimations()
{
    // ExistingInstance may return null. The ids are cleared either way, so IsMenuMoving and
    // AnimationFinished see no running slide.
    Animator* animator = Animator::ExistingInstance();
    for (int* id : {&_animationId, &_turnAnimationId})
    {
        if (*id != 0 && animator)
            animator->CancelAnimation(*id);
        *id = 0;
    }
}

void SlidingButton::Animate(const UIRect& from, const UIRect& to, int easing, float angle)
{
    // Starts from the given frame rather than the current one, so a movement that was cut short
    // begins again from the fully closed or fully open frame.
    _menuContainer.SetFrame(from);

    AnimationParameters slide;
    slide.frame = to;
    // Angle, alpha, scale and pivot are copied from the container, so only its frame changes.
    slide.angle = _menuContainer.GetAngle();
    slide.alpha = _menuContainer.GetAlpha();
    slide.scale = _menuContainer.GetScale();
    slide.pivot = _menuContainer.GetPivot();
    slide.easing = easing;
    slide.duration = kSlideDuration;
    slide.repeat = 1;
    // This object is the slide's delegate, so AnimationFinished learns when the slide ends.
    _animationId = Animator::Instance()->Animate(&_menuContainer, slide, this);

    AnimationParameters turn;
    // The main button keeps its frame and only turns. It has no delegate, so _turnAnimationId
    // stays set after the turn ends, until the next CancelAnimations.
    turn.frame = _mainButton.GetFrame();
    turn.angle = angle;
    turn.alpha = _mainButton.GetAlpha();
    turn.scale = _mainButton.GetScale();
    turn.pivot = _mainButton.GetPivot();
    turn.easing = Interpolator::EASING_LINEAR;
    turn.duration = kSlideDuration;
    turn.repeat = 1;
    _turnAnimationId = Animator::Instance()->Animate(&_mainButton, turn, nullptr);
}

void SlidingButton::Place(bool open)
{
    _menuContainer.SetFrame(open ? OpenFrame() : ClosedFrame());
    LayoutMenuButtons();
    _open = open;
    _menuContainer.SetInteraction(open);
    _menuContainer.SetVisible(open);
    // An open menu shows the main button turned by pi, the same angle the animated opening turns
    // it to.
    _mainButton.SetAngle(open ? static_cast<float>(lang::Math::PI) : 0.0f);
}

void SlidingButton::ShowMenu(bool animated)
{
    // A turn left running would fight the new one, or leave the main
    // button turned against the menu it shows.
    CancelAnimations();
    if (!animated)
    {
        Place(true);
        return;
    }
    // Made visible before it grows so that the growth can be seen. Interaction stays off until
    // AnimationFinished.
    _menuContainer.SetVisible(true);
    _opening = true;
    Animate(ClosedFrame(), OpenFrame(), Interpolator::EASING_EASE_OUT, static_cast<float>(lang::Math::PI));
}

void SlidingButton::HideMenu(bool animated)
{
    CancelAnimations();
    if (!animated)
    {
        Place(false);
        return;
    }
    // The container stays visible while it shrinks and is hidden only in AnimationFinished; _open
    // stays true until then.
    _opening = false;
    Animate(OpenFrame(), ClosedFrame(), Interpolator::EASING_EASE_IN, 0.0f);
}

void SlidingButton::AnimationFinished(int id)
{
    // The turn animation and any cancelled slide report other ids and are ignored.
    if (id == 0 || id != _animationId)
        return;
    // The menu is where the finished animation took it, also when that
    // animation replaced one going the other way.
    _open = _opening;
    _animationId = 0;
    _menuContainer.SetInteraction(_open);
    _menuContainer.SetVisible(_open);
}

void SlidingButton::ButtonPressed(int id)
{
    // A press during a slide still reaches the delegate below but does not reverse the slide.
    if (_animationId == 0)
    {
        if (_open)
            HideMenu(true);
        else
            ShowMenu(true);
    }
    if (_delegate)
        _delegate->ButtonPressed(id);
}

} // namespace UI
