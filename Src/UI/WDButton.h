#ifndef UI_WDBUTTON_H
#define UI_WDBUTTON_H

#include "WDAnimator.h"
#include "WDImageView.h"
#include "WDView.h"
#include "CustomUIComponents/OutlineLabelView.h"

#include <cstdint>

namespace UI
{

#define UI_BUTTON_NUMBER_OF_STATES 4

/** Hears of a button's press; buttons are told apart by their view identifier. */
class ButtonDelegate
{
public:
    virtual ~ButtonDelegate() = default;
    /** The release zoom ended on a released press. */
    virtual void ButtonPressed(int) {}
    /** The touch was released on the button; the press follows when the zoom ends. */
    virtual void ButtonAboutToBePressed(int) {}
};

/**
 * The toolkit's pressable control: an image per state (optionally in the
 * active language's form of its name), an optional background image, an
 * optional overlay per state and an optional outlined text per state.
 * Touching it zooms it up by 0.15 in 0.1 s with a push sound; releasing it
 * on itself zooms it back in 0.05 s with a release sound, and when that
 * zoom ends the delegate hears of the press. While pressed, its hit area
 * reaches twice its half size from its centre.
 *
 * At most one touch in the whole program is held by a button at a time:
 * _processedTouchId names it, -1 when no button holds one. While it is
 * held, the game screen's own touch handlers leave every touch event alone,
 * so a press on a button over the game world never also edits the level.
 * A button takes the reservation when a touch starts on it while none is
 * held and frees it when that touch ends, leaves and ends outside, is
 * cancelled or is taken back by a back key, and when its release zoom ends.
 *
 * A button destroyed while a zoom runs cancels it. Buttons may be destroyed
 * while the process tears its singletons down, so they reach the animator
 * through Animator::ExistingInstance().
 */
class Button : public View, public AnimatorDelegate
{
public:
    enum ButtonState
    {
        BUTTON_STATE_DISABLED = 0,
        BUTTON_STATE_NORMAL = 1,
        BUTTON_STATE_HIGHLIGHTED = 2,
        BUTTON_STATE_SELECTED = 3
    };

    /** Sound identifiers of the push and the release, played at 0.2. */
    static constexpr int PushSound = 3;
    static constexpr int ReleaseSound = 4;

    Button();
    ~Button() override;

    void TouchesStarted(const Event& event) override;
    void TouchesFinishedInside(const Event& event) override;
    void TouchesFinishedOutside(const Event& event) override;
    void TouchesMovedEnter(const Event& event) override;
    void TouchesMovedExit(const Event& event) override;
    /** The back keys: taken while selected; cancel the press while highlighted. */
    bool KeyDown(const Event& event) override;
    void Init(const UIRect& frame) override;
    /**
     * Layout keys after the view's: "ResizeParent", "ImageBackground",
     * "ImageState..." and "LocalizedImageState..." for Normal, Selected,
     * Highlighted and Disabled, "TextFont", "TextState..." for the same
     * states. The disabled state falls back on the normal image and every
     * state on the normal text.
     */
    void Init(Containers::DataDictionary* item) override;
    void Draw(gr::Context* context, const UIRect& rect) override;
    /** Rebuilds the parts when needed. */
    void Update(float dt) override;
    void SetScale(float scale) override;
    void TouchesCancel(const Event& event) override;
    bool IsPointInView(const UIPoint& point) const override;
    /** The frame (position, 0 x 0). */
    virtual void Init(const UIPoint& position);
    /** Called just before the delegate hears of a press. */
    virtual void DelegateCalled() {}
    void AnimationFinished(int id) override;
    /** The release zoom: back to the button's scale. */
    virtual void ZoomIn();
    /** The press zoom: up to the button's scale plus 0.15. */
    virtual void ZoomOut();

    void SetDelegate(ButtonDelegate* delegate) { _delegate = delegate; }
    void SetAnimateOnlyBackground(bool only) { _animateOnlyBackground = only; }
    void SetChangeAlpha(bool change) { _changeAlpha = change; }
    void SetSilent(bool silent) { _silent = silent; }
    ButtonState GetState() const { return _state; }
    void SetState(ButtonState state);
    void SetImageForState(const lang::String& name, ButtonState state, bool localized);
    /** The overlay of a state, offset by percent of the button's current size. */
    void SetOverlayForState(const lang::String& name, ButtonState state, const UIPoint& percent);
    /** Sizes the button to a state's image (resize) or centres the image in it. */
    void ResizeFrameToImage(ButtonState state, bool resize);
    void SetBackground(const lang::String& name);
    void SetTextForState(const lang::String& key, ButtonState state);

    const lang::String& GetImageForState(ButtonState state) const { return _stateImages[state]; }
    const lang::String& GetTextForState(ButtonState state) const { return _texts[state]; }
    UIPoint GetOverlayOffset(ButtonState state) const { return _overlayOffsets[state]; }
    ImageView& GetStateImageView() { return _stateImage; }
    ImageView& GetBackgroundView() { return _background; }
    ImageView& GetOverlayView() { return _overlay; }
    OutlineLabelView& GetTitle() { return _title; }
    bool HasBackground() const { return _hasBackground; }

    /** Whether some button holds a touch. */
    static bool TouchEventsReservedForButton();

    /**
     * Frees the reservation, so that a touch held when the program was
     * interrupted does not keep the buttons and the game screen blocked.
     */
    static void StopReservingTouchEventsForButton();

protected:
    static int32_t _processedTouchId;

    int32_t _releaseZoom;
    int32_t _pressZoom;
    lang::Array<View*> _zoomViews;
    ButtonState _state;
    ButtonDelegate* _delegate;
    bool _needsRefresh;
    int32_t _touch;
    ImageView _background;
    bool _hasBackground;
    bool _animateOnlyBackground;
    bool _changeAlpha;
    bool _silent;
    lang::String _stateImages[UI_BUTTON_NUMBER_OF_STATES];
    bool _localized[UI_BUTTON_NUMBER_OF_STATES];
    ImageView _stateImage;
    lang::String _overlayNames[UI_BUTTON_NUMBER_OF_STATES];
    ImageView _overlay;
    UIPoint _overlayOffsets[UI_BUTTON_NUMBER_OF_STATES];
    lang::String _texts[UI_BUTTON_NUMBER_OF_STATES];
    OutlineLabelView _title;
    float _selectedDelay;

private:
    void InitParts();
    void PlaySound(int sound) const;
    void CancelZoom(int32_t& zoom);
    void Zoom(int32_t& zoom, float scaleOffset, float duration);
};

} // namespace UI

#endif
