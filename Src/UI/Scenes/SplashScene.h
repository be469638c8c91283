#ifndef UI_SPLASHSCENE_H
#define UI_SPLASHSCENE_H

#include "Views/SplashView.h"
#include "WDScene.h"

namespace UI
{

/**
 * The first screen, "SplashScene": the legal page, then the loading page
 * while the boot builds the game. The boot asks it whether a page has been
 * shown long enough (page 1: more than 2 s, the build may start; page 2:
 * more than 4 s, the main menu may replace it). Activation restarts the
 * legal page.
 */
class SplashScene : public Scene
{
public:
    SplashScene();
    ~SplashScene() override;

    /** Once: the base, then the view on the root view's frame, visible. */
    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    /** The base, then the view's Show. */
    void Activate() override;
    lang::String GetName() const override { return "SplashScene"; }

    /** The view's count is above 2 x page seconds (strictly). */
    bool IsPageCompleted(int page) const { return _view.IsPageCompleted(page); }
    SplashView& GetSplashView() { return _view; }

private:
    SplashView _view;
};

} // namespace UI

#endif
