/*
 * Implements a pressable view built from four child views: background, state image, title and
 * overlay. Update rebuilds their look from per-state tables of image, overlay offset and text
 * whenever _needsRefresh is set. The touch handlers move _state between normal, highlighted and
 * selected, play sounds, and start scale zooms through the shared animator with the button as
 * delegate. AnimationFinished turns the end of the release zoom into the delegate's press.
 * _pressZoom and _releaseZoom hold the running zoom identifiers, with 0 meaning none, and one
 * static touch identifier shared by every button holds the program-wide reservation.
 */
#include "WDButton.h"

#include "WDLocalization.h"
#include "WDResourceProxy.h"
#include "WDScene.h"
#include "WDSceneManager.h"

#include <DataDictionary/DataDictionary.h>
#include <GameScreen/AudioSystem.h>

#include <lang/assert.h>

namespace UI
{

// The value -1 means no button holds a touch; every button reads and writes this one value.
int32_t Button::_processedTouchId = -1;

namespace
{

const float ZoomUp = 0.15f;
const float PressZoomSeconds = 0.1f;
const float ReleaseZoomSeconds = 0.05f;
// While the button is selected, Update counts this down, and the crossing below zero forces one
// more refresh.
const float SelectedRefreshDelay = 0.1f;
const float SoundVolume = 0.2f;

} // namespace

bool Button::TouchEventsReservedForButton()
{
    return _processedTouchId != -1;
}

void Button::StopReservingTouchEventsForButton()
{
    _processedTouchId = -1;
}

// A _touch of -1 means this button follows no touch, and no state image starts as localized.
Button::Button()
    : _releaseZoom(0), _pressZoom(0), _state(BUTTON_STATE_NORMAL), _delegate(nullptr), _needsRefresh(true),
      _touch(-1), _hasBackground(false), _animateOnlyBackground(false), _changeAlpha(true), _silent(false),
      _localized{false, false, false, false}, _selectedDelay(0.0f)
{
    _overlay.SetVisible(false);
    _title.SetVisible(false);
}

Button::~Button()
{
    // The animator would keep pointers to the parts of a destroyed button.
    CancelZoom(_pressZoom);
    CancelZoom(_releaseZoom);
}

// The parts take no touches of their own, so hits reach the button itself. The children are added
// with the background first and the overlay last.
void Button::InitParts()
{
    _background.SetInteraction(false);
    _stateImage.SetInteraction(false);
    _overlay.SetInteraction(false);
    _title.SetInteraction(false);
    _overlay.SetVisible(false);
    _title.SetVisible(false);
    AddSubview(_background);
    AddSubview(_stateImage);
    AddSubview(_title);
    AddSubview(_overlay);
}

// The parts get empty frames here, and Update sizes them from their images.
void Button::Init(const UIRect& frame)
{
    View::Init(frame);
    _background.Init(UIRect());
    _stateImage.Init(UIRect());
    _overlay.Init(UIRect());
    _title.Init(UIRect());
    InitParts();
}

void Button::Init(const UIPoint& position)
{
    View::Init(UIRect(position.x, position.y, 0, 0));
    _background.Init(UIPoint(0, 0));
    _stateImage.Init(UIPoint(0, 0));
    _overlay.Init(UIPoint(0, 0));
    _title.Init(UIRect());
    InitParts();
}

void Button::Init(Containers::DataDictionary* item)
{
    ZO_ASSERT(item);
    View::Init(item);
    _background.Init(UIRect());
    _stateImage.Init(UIRect());
    _overlay.Init(UIRect());
    _title.Init(UIRect());
    _title.SetAutoResize(false, true);
    InitParts();

    // ResizeParent defaults to true.
    const bool resizeParent = item->ContainsKey("ResizeParent") ? item->GetValueBool("ResizeParent") : true;
    if (item->ContainsKey("ImageBackground"))
        SetBackground(item->GetValueString("ImageBackground"));

    // Plain keys are read first and localized keys second, so a localized image for a state
    // replaces the plain one. A normal image also serves as the disabled image when that prefix
    // has no disabled key.
    for (bool localized : {false, true})
    {
        const char* prefix = localized ? "LocalizedImageState" : "ImageState";
        const lang::String normalKey = lang::String(prefix) + "Normal";
        const lang::String disabledKey = lang::String(prefix) + "Disabled";
        if (item->ContainsKey(normalKey))
        {
            const lang::String name = item->GetValueString(normalKey);
            SetImageForState(name, BUTTON_STATE_NORMAL, localized);
            if (!item->ContainsKey(disabledKey))
                SetImageForState(name, BUTTON_STATE_DISABLED, localized);
            // The frame follows the normal image only without a background, since SetBackground
            // has already sized the button.
            if (!_hasBackground)
                ResizeFrameToImage(BUTTON_STATE_NORMAL, resizeParent);
        }
        const struct
        {
            const char* word;
            ButtonState state;
        } others[] = {{"Selected", BUTTON_STATE_SELECTED},
                      {"Highlighted", BUTTON_STATE_HIGHLIGHTED},
                      {"Disabled", BUTTON_STATE_DISABLED}};
        for (const auto& other : others)
        {
            const lang::String key = lang::String(prefix) + other.word;
            if (item->ContainsKey(key))
                SetImageForState(item->GetValueString(key), other.state, localized);
        }
    }

    if (item->ContainsKey("TextFont"))
    {
        _title.SetFont(item->GetValueString("TextFont"));
        _title.SetAnchor(game::Anchor(game::Anchor::VCENTER, game::Anchor::HCENTER));
    }
    // The normal text fills each other state that has no key of its own, and the lines below set
    // those that do.
    if (item->ContainsKey("TextStateNormal"))
    {
        const lang::String key = item->GetValueString("TextStateNormal");
        _texts[BUTTON_STATE_NORMAL] = key;
        if (!item->ContainsKey("TextStateDisabled"))
            _texts[BUTTON_STATE_DISABLED] = key;
        if (!item->ContainsKey("TextStateSelected"))
            _texts[BUTTON_STATE_SELECTED] = key;
        if (!item->ContainsKey("TextStateHighlighted"))
            _texts[BUTTON_STATE_HIGHLIGHTED] = key;
    }
    if (item->ContainsKey("TextStateSelected"))
        _texts[BUTTON_STATE_SELECTED] = item->GetValueString("TextStateSelected");
    if (item->ContainsKey("TextStateHighlighted"))
        _texts[BUTTON_STATE_HIGHLIGHTED] = item->GetValueString("TextStateHighlighted");
    if (item->ContainsKey("TextStateDisabled"))
        _texts[BUTTON_STATE_DISABLED] = item->GetValueString("TextStateDisabled");
    _needsRefresh = true;
}

void Button::SetImageForState(const lang::String& name, ButtonState state, bool localized)
{
    ZO_ASSERT(state >= 0 && state < UI_BUTTON_NUMBER_OF_STATES);
    _stateImages[state] = name;
    _localized[state] = localized;
    _needsRefresh = true;
}

void Button::SetOverlayForState(const lang::String& name, ButtonState state, const UIPoint& percent)
{
    ZO_ASSERT(state >= 0 && state < UI_BUTTON_NUMBER_OF_STATES);
    _overlayNames[state] = name;
    // The offset is taken from the frame size at the time of the call. For example, percent (10,
    // -20) on a 200 x 100 button gives (20, -20), and later resizes leave it unchanged.
    _overlayOffsets[state] = UIPoint(percent.x * _frame.width * 0.01f, percent.y * _frame.height * 0.01f);
    _needsRefresh = true;
}

void Button::SetTextForState(const lang::String& key, ButtonState state)
{
    ZO_ASSERT(state >= 0 && state < UI_BUTTON_NUMBER_OF_STATES);
    _texts[state] = key;
    _needsRefresh = true;
}

void Button::ResizeFrameToImage(ButtonState state, bool resize)
{
    ZO_ASSERT(_stateImages[static_cast<int>(state)].size() > 0);
    // With the localized flag, the name is passed through the localization table before the image
    // is measured.
    const lang::String& name = _localized[state]
                                   ? *Localization::Instance()->GetLocalizedImageString(_stateImages[state])
                                   : _stateImages[state];
    const ResourceProxy::ImageGeometry image = ResourceProxy::Instance()->GetImageGeometry(name);
    const float width = static_cast<float>(image.width);
    const float height = static_cast<float>(image.height);
    UIPoint offset;
    // With resize, the frame takes the image size and the parts sit at (0, 0). Otherwise the image
    // is centred and truncated to whole pixels: a frame 101 wide with an image 60 wide gives 41 *
    // 0.5 = 20.5, which becomes 20.
    if (resize)
        SetFrame(UIRect(_frame.x, _frame.y, width, height));
    else
        offset = UIPoint(static_cast<float>(static_cast<int>((_frame.width - width) * 0.5f)),
                         static_cast<float>(static_cast<int>((_frame.height - height) * 0.5f)));
    _stateImage.SetFrame(UIRect(offset.x, offset.y, width, height));
    _overlay.SetFrame(UIRect(offset.x, offset.y, width, height));
    if (_hasBackground)
        _background.SetFrame(UIRect(0, 0, _frame.width, _frame.height));
}

void Button::SetBackground(const lang::String& name)
{
    // The background image decides the button's frame size.
    _background.SetImage(name, false);
    const UISize size = _background.GetImageSize();
    SetFrame(UIRect(_frame.x, _frame.y, size.width, size.height));
    _background.ResizeFrameToImage(true, true);
    _hasBackground = true;
    _needsRefresh = true;
}

void Button::SetScale(float scale)
{
    // The scale is passed to the three image parts, but not to the title.
    View::SetScale(scale);
    _overlay.SetScale(scale);
    _stateImage.SetScale(scale);
    _background.SetScale(scale);
    _needsRefresh = true;
}

void Button::SetState(ButtonState state)
{
    _state = state;
    // Disabled dims the button only when _changeAlpha is set and turns off its interaction. Any
    // other state cancels the press zoom and starts a zoom back to the button's scale, unless one
    // is already running.
    if (state == BUTTON_STATE_DISABLED)
    {
        if (_changeAlpha)
            SetAlpha(0.5f);
        SetInteraction(false);
    }
    else
    {
        if (_changeAlpha)
            SetAlpha(1.0f);
        CancelZoom(_pressZoom);
        ZoomIn();
        SetInteraction(true);
    }
    _needsRefresh = true;
}

void Button::PlaySound(int sound) const
{
    // A silent button, or one outside a scene, plays nothing.
    if (_silent || !_scene)
        return;
    if (gw::AudioSystem* audio = _scene->GetAudioSystem())
        gw::SoundSystemUtils::Play(sound, SoundVolume, gw::Vec2{0.0f, 0.0f}, *audio);
}

void Button::CancelZoom(int32_t& zoom)
{
    if (zoom == 0)
        return;
    // The holder is cleared before the cancel. Without an animator there is nothing to cancel, and
    // none is created here.
    const int32_t id = zoom;
    zoom = 0;
    if (Animator* animator = Animator::ExistingInstance())
        animator->CancelAnimation(id);
}

void Button::Zoom(int32_t& zoom, float scaleOffset, float duration)
{
    // The member list is reused for each zoom; Animate copies it into the animation item.
    _zoomViews.clear();
    _zoomViews.add(&_background);
    if (!_animateOnlyBackground)
    {
        _zoomViews.add(&_stateImage);
        _zoomViews.add(&_overlay);
    }
    AnimationParameters offsets;
    // Only the scale changes; the other offsets stay at 0, below epsilon, so those values keep
    // their current ones. With repeat 1 the zoom makes one pass and is removed.
    offsets.scale = scaleOffset;
    offsets.easing = Interpolator::EASING_CUBIC;
    offsets.repeat = 1;
    offsets.duration = duration;
    zoom = Animator::Instance()->Animate(_zoomViews, offsets, this);
}

void Button::ZoomOut()
{
    if (_pressZoom != 0)
        return;
    // The offset is measured from the background, so the background always ends at the button's
    // scale plus 0.15. From 1.0 the offset is 0.15, and from a zoom back cut off at 1.05 it is
    // 0.1, both reaching 1.15.
    Zoom(_pressZoom, (GetScale() + ZoomUp) - _background.GetScale(), PressZoomSeconds);
}

void Button::ZoomIn()
{
    if (_releaseZoom != 0)
        return;
    // The target for the background is the button's own scale, for example an offset of -0.15 from
    // 1.15 back to 1.0.
    Zoom(_releaseZoom, GetScale() - _background.GetScale(), ReleaseZoomSeconds);
}

void Button::TouchesStarted(const Event& event)
{
    // A touch is taken only when no button holds one and this button is in the normal state, not
    // disabled and not mid-press.
    if (_processedTouchId != -1 || _state != BUTTON_STATE_NORMAL)
        return;
    _processedTouchId = event.identifier;
    _touch = event.identifier;
    _needsRefresh = true;
    _state = BUTTON_STATE_HIGHLIGHTED;
    ZoomOut();
    PlaySound(PushSound);
}

void Button::TouchesMovedExit(const Event& event)
{
    // Only this button's own reserved touch counts; the reservation stays, so the touch can come
    // back in.
    if (event.identifier != _processedTouchId || _state == BUTTON_STATE_DISABLED || event.identifier != _touch)
        return;
    _needsRefresh = true;
    _state = BUTTON_STATE_NORMAL;
    CancelZoom(_pressZoom);
    ZoomIn();
}

void Button::TouchesMovedEnter(const Event& event)
{
    if (event.identifier != _processedTouchId || _state == BUTTON_STATE_DISABLED || event.identifier != _touch)
        return;
    _needsRefresh = true;
    // A selected button stays selected; only a normal one becomes highlighted again.
    if (_state == BUTTON_STATE_NORMAL)
        _state = BUTTON_STATE_HIGHLIGHTED;
    CancelZoom(_releaseZoom);
    ZoomOut();
    PlaySound(PushSound);
}

void Button::TouchesFinishedInside(const Event& event)
{
    if (event.identifier != _processedTouchId)
        return;
    if (_state == BUTTON_STATE_DISABLED)
    {
        _processedTouchId = -1;
        return;
    }
    // A touch that left the button and came back still matches _touch, because the exit keeps it.
    const bool own = event.identifier == _touch;
    _touch = -1;
    _needsRefresh = true;
    // A touch that left and was released here frees the reservation without a press.
    if (_state == BUTTON_STATE_NORMAL)
    {
        if (own)
            _processedTouchId = -1;
        return;
    }
    // The extra refresh is scheduled only when a selected image exists.
    if (_stateImages[BUTTON_STATE_SELECTED].size() > 0)
        _selectedDelay = SelectedRefreshDelay;
    _state = BUTTON_STATE_SELECTED;
    // With the zoom up still running, the zoom back follows when it ends.
    if (_pressZoom == 0)
        ZoomIn();
    PlaySound(ReleaseSound);
    // The delegate hears ButtonAboutToBePressed now and ButtonPressed when the release zoom ends.
    if (_delegate)
        _delegate->ButtonAboutToBePressed(GetID());
}

void Button::TouchesFinishedOutside(const Event& event)
{
    if (event.identifier != _processedTouchId)
        return;
    // The reservation is freed even for a disabled button or a touch that is not this button's.
    _processedTouchId = -1;
    if (_state == BUTTON_STATE_DISABLED || event.identifier != _touch)
        return;
    _touch = -1;
    _needsRefresh = true;
    _state = BUTTON_STATE_NORMAL;
    CancelZoom(_pressZoom);
    ZoomIn();
}

void Button::TouchesCancel(const Event& event)
{
    if (event.identifier != _processedTouchId)
        return;
    // SetState cancels the press zoom and starts the zoom back.
    SetState(BUTTON_STATE_NORMAL);
    _processedTouchId = -1;
    _touch = -1;
}

bool Button::KeyDown(const Event& event)
{
    if (!IsBackKey(event.key))
        return false;
    // A selected button swallows the back key until its press is delivered, and a highlighted one
    // gives up the press.
    if (_state == BUTTON_STATE_SELECTED)
        return true;
    if (_state == BUTTON_STATE_HIGHLIGHTED)
    {
        SetState(BUTTON_STATE_NORMAL);
        _processedTouchId = -1;
        _touch = -1;
        return true;
    }
    return false;
}

bool Button::IsPointInView(const UIPoint& point) const
{
    const UIPoint c = GetCenter();
    // The distance from the centre is halved while pressed, so a point 40 px right of centre is
    // tested as 20 px.
    const float f = (_state == BUTTON_STATE_HIGHLIGHTED || _state == BUTTON_STATE_SELECTED) ? 2.0f : 1.0f;
    return View::IsPointInView(UIPoint(c.x + (point.x - c.x) / f, c.y + (point.y - c.y) / f));
}

void Button::AnimationFinished(int id)
{
    SceneManager* manager = SceneManager::Instance();
    // Scene-manager user interaction is switched off while the zoom end is handled and back on
    // afterwards.
    manager->SetUserInteractionEnabled(false);
    if (id == _releaseZoom)
    {
        // The reservation is freed at the end of each release zoom, whether or not a press was
        // delivered.
        _releaseZoom = 0;
        if (_state == BUTTON_STATE_SELECTED)
        {
            _state = BUTTON_STATE_NORMAL;
            if (_delegate)
            {
                DelegateCalled();
                _delegate->ButtonPressed(GetID());
            }
        }
        _processedTouchId = -1;
    }
    else if (id == _pressZoom)
    {
        // If the touch was released or left while the zoom up ran, the zoom back starts here.
        _pressZoom = 0;
        if (_state != BUTTON_STATE_HIGHLIGHTED)
            ZoomIn();
    }
    _needsRefresh = true;
    manager->SetUserInteractionEnabled(true);
}

void Button::Draw(gr::Context* context, const UIRect& rect)
{
    // The background is turned against the button's angle before drawing.
    _background.SetAngle(-GetAngle());
    View::Draw(context, rect);
}

void Button::Update(float dt)
{
    View::Update(dt);
    if (_needsRefresh)
    {
        _needsRefresh = false;
        const int s = _state;
        if (_stateImages[s].size() > 0)
        {
            // The state image is sized to its image and placed at the button's centre minus its
            // pivot.
            _stateImage.SetImage(_stateImages[s], _localized[s]);
            _stateImage.ResizeFrameToImage(true, true);
            const UIPoint c = GetCenter();
            const UIPoint p = _stateImage.GetPivot();
            _stateImage.SetPosition(UIPoint(c.x - p.x, c.y - p.y));
        }
        if (_overlayNames[s].size() == 0)
        {
            _overlay.SetVisible(false);
        }
        else
        {
            _overlay.SetImage(_overlayNames[s], false);
            _overlay.ResizeFrameToImage(true, true);
            _overlay.SetPivot(_overlay.GetCenter());
            if (_stateImages[s].size() > 0)
            {
                const UIPoint c = _stateImage.GetCenter();
                _overlay.SetCenter(UIPoint(c.x + _overlayOffsets[s].x, c.y + _overlayOffsets[s].y));
            }
            _overlay.SetVisible(true);
        }
        // With a background, the state image is placed against the background's centre and the
        // overlay against the button's centre plus the state offset, replacing the placement
        // above.
        if (_hasBackground)
        {
            _background.ResizeFrameToImage(true, true);
            _background.SetPivot(GetCenter());
            const UIPoint bc = _background.GetCenter();
            const UIPoint p = _stateImage.GetPivot();
            _stateImage.SetPosition(UIPoint(bc.x - p.x, bc.y - p.y));
            const UIPoint c = GetCenter();
            _overlay.SetCenter(UIPoint(c.x + _overlayOffsets[s].x, c.y + _overlayOffsets[s].y));
        }
        if (_texts[s].size() == 0)
        {
            _title.SetVisible(false);
        }
        else
        {
            // The title is 80 % of the button's width, so a button 200 wide gives 160.
            _title.SetSize(UISize(0.8f * _frame.width, -1.0f));
            _title.SetText(_texts[s], lang::String());
            _title.SetCenter(GetCenter());
            _title.SetVisible(true);
        }
    }
    if (_state == BUTTON_STATE_SELECTED)
    {
        // With dt of 0.016, a delay of 0.1 is still 0.004 after six updates and -0.012 after the
        // seventh, which forces the refresh.
        if (_selectedDelay > 0.0f)
            _selectedDelay -= dt;
        if (_selectedDelay < 0.0f)
        {
            _needsRefresh = true;
            _selectedDelay = 0.0f;
        }
    }
}

} // namespace UI
