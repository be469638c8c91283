#ifndef UI_CREDITSVIEW_H
#define UI_CREDITSVIEW_H

#include "CustomUIComponents/MessageDialog.h"
#include "CustomUIComponents/OutlineLabelView.h"
#include "Views/MainThreadHandoff.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDScrollView.h"
#include "WDView.h"

#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>

namespace UI
{

/**
 * The credits, from the layout "CreditsScene" entry "CreditsView": a
 * vertical panel "PanelScroll" that scrolls by itself and wraps around (a
 * header, title, version and legal labels, the licence and privacy buttons,
 * a sub-header, a title and a text label for each credits section whose
 * entries "LabelTitle<key>" and "Label<key>" the layout has, and a footer),
 * and a back button that slides in from above the screen.
 *
 * The panel starts at offset 5 and moves by 6.5 % of the screen height per
 * second while the screen shows, stops while the player flings it and wraps
 * at both ends. Main thread only.
 */
class CreditsView : public View, public ButtonDelegate, public AnimatorDelegate, public ScrollViewDelegate
{
public:
    /** The credits sections, in the order they may appear. */
    static const char* const SectionKeys[29];

    CreditsView();
    ~CreditsView() override;

    void Init(const UIRect& frame) override;
    using View::Init;
    /** Auto-scrolls and wraps the panel while auto-scrolling is on. */
    void Update(float dt) override;
    /** Visible; the back button slides in (0.3 s), then touches and auto-scroll start. */
    void Show(bool animated) override;
    /** Touches off; the back button slides out (0.3 s), then the scene pops. */
    void Hide(bool animated) override;
    lang::String GetName() const override { return "CreditsView"; }

    void ButtonPressed(int id) override;
    void AnimationFinished(int id) override;
    void ScrollViewStartedDecelerating(int) override { _autoScroll = false; }
    void ScrollViewFinishedDecelerating(int) override { _autoScroll = true; }

    bool IsAutoScrolling() const { return _autoScroll; }
    ScrollView& GetPanel() { return _panelScroll; }
    Button& GetBackButton() { return _buttonBack; }
    Button& GetEulaButton() { return _buttonEula; }
    MessageDialog& GetLinkDialog() { return _linkDialog; }
    Button& GetPrivacyPolicyButton() { return _buttonPrivacyPolicy; }
    const lang::Array<lang::Ptr<OutlineLabelView>>& GetSectionLabels() const { return _sectionLabels; }
    UIPoint GetBackShownPosition() const { return _backShown; }
    UIPoint GetBackHiddenPosition() const { return _backHidden; }

private:
    int _scrollStart;
    int _hideAnimation;
    int _showAnimation;
    ImageView _background;
    Button _buttonBack;
    UIPoint _backShown;
    UIPoint _backHidden;
    ScrollView _panelScroll;
    ImageView _imageHeader;
    OutlineLabelView _labelTitle;
    OutlineLabelView _labelVersion;
    OutlineLabelView _labelCopyright;
    Button _buttonPrivacyPolicy;
    Button _buttonEula;
    ImageView _imageSubHeader;
    ImageView _imageFooter;
    bool _autoScroll;
    lang::Array<lang::String> _sectionKeys;
    lang::Array<lang::Ptr<OutlineLabelView>> _sectionLabels;
    // Says why a licence page opened nothing (a layout without the entry
    // "LinkDialog" has none, and its links fail silently).
    MessageDialog _linkDialog{true};
    // A browser that fails after taking a link tells the dialog while the view lives.
    MainThreadHandoff _linkHandoff;

    /** The back button towards a position in 0.3 s; the animation's identifier. */
    int SlideBackButton(const UIPoint& to);
    /** The content offset (0, scroll start), not animated. */
    void ResetOffset();
};

} // namespace UI

#endif
