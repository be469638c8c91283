#ifndef UI_MAINMENUVIEW_H
#define UI_MAINMENUVIEW_H

#include "CustomUIComponents/MessageDialog.h"
#include "Views/MainThreadHandoff.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDSlidingButton.h"
#include "WDToggleButton.h"
#include "WDView.h"

#include <lang/Array.h>
#include <lang/Ptr.h>

#include <functional>

namespace UI
{

class Scene;

/**
 * The title screen's view, from the layout "MainMenuScene" entry
 * "MainMenuView": the background, the logo, the play button, a top panel
 * with two sliding menus (settings: automatic sharing, sound, credits;
 * links: trailer, Facebook, Twitter) and the exit dialog of the back key.
 *
 * The toggles show the off state when checked and are set from the
 * settings on the first update after each Show. The credits button slides
 * the panel up and pushes "CreditsScene" when it is gone. Main thread only.
 */
class MainMenuView : public View, public ButtonDelegate, public AnimatorDelegate, public MessageDialogDelegate
{
public:
    /** One row of the link menu: layout path below "PanelTop", element name, analytics event. */
    struct SocialButton
    {
        const char* path;
        const char* name;
        const char* event;
    };
    static const SocialButton socialButtons[3];

    /**
     * What the play button asks of the chapter selection before it shows
     * (its view, by the name "ChapterSelectionView", or null): whether new
     * featured levels wait, and then turning to the featured book. Empty
     * until the chapter selection's screen installs it.
     */
    static std::function<void(View* chapterSelectionView)>& FeaturedLevelsCheck();

    MainMenuView();
    ~MainMenuView() override;

    /** Back keys show the exit dialog, or quit while it shows; a key a child takes goes no further. */
    bool KeyDown(const Event& event) override;
    void Init(const UIRect& frame) override;
    using View::Init;
    /** Sets the toggles from the settings once after each Show, while visible. */
    void Update(float dt) override;
    /** Visible and touchable; the panel slides back to the top (0.3 s); both menus close at once. */
    void Show(bool animated) override;
    /** Touches off; the panel slides up by its height (0.3 s). */
    void Hide(bool animated) override;
    lang::String GetName() const override { return "MainMenuView"; }

    void ButtonPressed(int id) override;
    /** The end of the panel's slide up pushes the credits. */
    void AnimationFinished(int id) override;
    /** Quits the program. */
    void MessageConfirmed(int id) override;
    /** Hides the exit dialog. */
    void MessageCanceled(int id) override;

    /** The toggles are set from the settings at the next visible update. */
    void SetRefresh() { _refresh = true; }

    Button& GetPlayButton() { return _buttonPlay; }
    ToggleButton& GetAutoShareButton() { return _buttonAutoShare; }
    ToggleButton& GetAudioButton() { return _buttonAudio; }
    Button& GetCreditsButton() { return _buttonCredits; }
    SlidingButton& GetSettingsSlider() { return _settingsSlider; }
    SlidingButton& GetLinkSlider() { return _linkSlider; }
    View& GetPanelTop() { return _panelTop; }
    MessageDialog& GetExitDialog() { return _exitDialog; }
    MessageDialog& GetLinkDialog() { return _linkDialog; }
    const lang::Array<lang::Ptr<Button>>& GetLinkButtons() const { return _linkButtons; }

private:
    bool _refresh;
    int _panelHideAnimation;
    ImageView _background;
    ImageView _imageLogo;
    Button _buttonPlay;
    View _panelTop;
    SlidingButton _settingsSlider;
    ToggleButton _buttonAutoShare;
    ToggleButton _buttonAudio;
    Button _buttonCredits;
    SlidingButton _linkSlider;
    lang::Array<lang::Ptr<Button>> _linkButtons;
    MessageDialog _exitDialog;
    // Says why a link opened nothing.
    MessageDialog _linkDialog{true};
    // A browser that fails after taking a link tells the dialog while the view lives.
    MainThreadHandoff _linkHandoff;

    /** The panel towards its current frame with the top at y, in 0.3 s. */
    int SlidePanel(float y, AnimatorDelegate* delegate);
    /** Flips a setting's switch by the button and saves the settings. */
    void ChangeSetting(int id);
    /** The first-play road or the chapter selection. */
    void Play();
    /** Address of a link row. */
    static lang::String LinkAddress(int row);
};

} // namespace UI

#endif
