#ifndef UI_WDSLIDINGBUTTON_H
#define UI_WDSLIDINGBUTTON_H

#include "WDAnimator.h"
#include "WDButton.h"
#include "WDGeometry.h"
#include "WDView.h"

namespace UI
{

/**
 * Geometry of a sliding button's menu. The menu container runs from the
 * middle of the main button (W x H) to n spacings S beyond its top edge
 * (direction up) or its bottom edge (down); closed it is an empty strip
 * through the main button's middle. Menu button 0 is the farthest from the
 * main button; while the container grows or shrinks, buttons that do not
 * fit yet wait at its edge in the middle of the main button, under it.
 */
struct SlidingMenuGeometry
{
    enum Direction
    {
        DIRECTION_UP = 0,
        DIRECTION_DOWN = 1
    };

    /** (0, H / 2, W, 0) in the sliding button's coordinates. */
    static UIRect ClosedFrame(float width, float height);

    /** Up: (0, -n S, W, n S + H / 2); down: (0, H / 2, W, n S + H / 2). */
    static UIRect OpenFrame(int direction, int buttons, float spacing, float width, float height);

    /** Centre of menu button i in a container of the given size. */
    static UIPoint ButtonCentre(int direction, int index, float spacing, const UISize& container);
};

/**
 * A main button that slides a column of further buttons out above or below
 * itself when pressed, or back, in 0.3 s (opening eases out, closing eases
 * in) while the main button turns half a turn and back; the press then goes
 * on to the sliding button's own delegate. The menu buttons are spaced by
 * the sliding button's height and belong to whoever adds them.
 *
 * While the menu moves, presses still reach the delegate but neither
 * reverse nor restart the movement. The menu's area counts as part of the
 * sliding button even while it is closed. Destroying a sliding button
 * cancels its running animations.
 */
class SlidingButton : public View, public AnimatorDelegate, public ButtonDelegate
{
public:
    SlidingButton();
    ~SlidingButton() override;

    void Init(const UIRect& frame) override;
    /**
     * The view's keys; the parts; then "ImageBackground" (the main button's
     * background, whose size the sliding button takes), "ImageStateNormal",
     * "ImageStateSelected", "ImageStateHighlighted", "ImageStateDisabled",
     * their "Localized..." forms (a localized normal image also serves the
     * disabled state) and "Direction" ("UP" or "DOWN").
     */
    void Init(Containers::DataDictionary* item) override;
    void Draw(gr::Context* context, const UIRect& rect) override;
    /** Lays the menu out on the first update after Init and while it moves. */
    void Update(float dt) override;
    /** Inside the sliding button or inside its menu container, open or not. */
    bool IsPointInView(const UIPoint& point) const override;

    /** The menu finished opening or closing. */
    void AnimationFinished(int id) override;
    /** The main button was pressed: opens or closes the menu unless it moves, then tells the delegate. */
    void ButtonPressed(int id) override;

    void SetDelegate(ButtonDelegate* delegate) { _delegate = delegate; }
    /** Appends a button to the menu (not owned) and lays the menu out. */
    void AddMenuButton(Button& button);
    void ShowMenu(bool animated);
    void HideMenu(bool animated);

    bool IsMenuOpen() const { return _open; }
    bool IsMenuMoving() const { return _animationId != 0; }
    int GetDirection() const { return _direction; }
    Button& GetMainButton() { return _mainButton; }
    View& GetMenuContainer() { return _menuContainer; }

protected:
    Button _mainButton;
    View _menuContainer;
    int _direction;
    /** The menu container's running animation, 0 for none. */
    int _animationId;
    /** The main button's running turn, 0 for none. */
    int _turnAnimationId;
    bool _open;
    /** Where the running container animation goes: true when it opens the menu. */
    bool _opening;
    bool _laidOut;
    ButtonDelegate* _delegate;

    /** Places every menu button in the container as it is now. */
    void LayoutMenuButtons();

private:
    void BuildParts();
    UIRect ClosedFrame() const;
    UIRect OpenFrame() const;
    /** Cancels the container's animation and the main button's turn. */
    void CancelAnimations();
    /** Moves the container to the frame with the easing and turns the main button to the angle. */
    void Animate(const UIRect& from, const UIRect& to, int easing, float angle);
    /** Gives the menu its final look at once. */
    void Place(bool open);
};

} // namespace UI

#endif
