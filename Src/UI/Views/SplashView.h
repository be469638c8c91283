#ifndef UI_SPLASHVIEW_H
#define UI_SPLASHVIEW_H

#include "CustomUIComponents/OutlineLabelView.h"
#include "WDAnimator.h"
#include "WDButton.h"
#include "WDImageView.h"
#include "WDView.h"

namespace UI
{

/**
 * The splash's two pages, from the layout "SplashScene" entry "SplashView":
 * the legal page "Page0" (a silent button covering the screen, with the
 * legal text "ImageLegalText" on it) and the loading page "Page1" with its
 * outlined text "LoadingText" (entry "Page1/LabelLoading").
 *
 * The view counts the seconds since it was last shown; from 2.0 s on it
 * shows the loading page. A tap on the legal page sets the count to 2.0 s
 * at once. It is the boot's clock: page p counts as complete once more than
 * 2p seconds have passed.
 */
class SplashView : public View, public ButtonDelegate, public AnimatorDelegate
{
public:
    SplashView();
    ~SplashView() override;

    void Init(const UIRect& frame) override;
    using View::Init;
    /** Advances the count; from 2.0 s the loading page shows. */
    void Update(float dt) override;
    /** The legal page, the count restarted from 0. */
    void Show(bool animated) override;
    /** Both pages hidden. */
    void Hide(bool animated) override;
    lang::String GetName() const override { return "SplashView"; }
    /** A press of the legal page skips to the loading page. */
    void ButtonPressed(int id) override;
    void AnimationFinished(int) override {}

    /** More than 2 x page seconds shown. */
    bool IsPageCompleted(int page) const { return _elapsed > 2.0f * static_cast<float>(page); }
    float GetElapsed() const { return _elapsed; }

    Button& GetPage0() { return _page0; }
    ImageView& GetPage1() { return _page1; }
    OutlineLabelView& GetLoadingText() { return _loadingText; }

private:
    float _elapsed;
    Button _page0;
    ImageView _legalText;
    ImageView _page1;
    OutlineLabelView _loadingText;

    /** Page 0 and its picture over the whole screen. */
    void CoverScreen();
};

} // namespace UI

#endif
