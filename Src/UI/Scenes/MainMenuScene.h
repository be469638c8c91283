#ifndef UI_MAINMENUSCENE_H
#define UI_MAINMENUSCENE_H

#include "Views/MainMenuView.h"
#include "WDScene.h"

namespace UI
{

/**
 * The title screen, "MainMenuScene": the root scene once the splash is done,
 * below every other menu screen. Activation loads the menus' loading group,
 * starts the menu music and shows the view.
 */
class MainMenuScene : public Scene
{
public:
    MainMenuScene();
    ~MainMenuScene() override;

    /** Once: the base, then the view on the root view's frame, visible. */
    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    /** Loads the menus' group, then the base. */
    void AboutToActivate() override;
    /** The base, the menu music, the toggles refreshed and the view shown. */
    void Activate() override;
    lang::String GetName() const override { return "MainMenuScene"; }

    MainMenuView& GetMainMenuView() { return _view; }

private:
    MainMenuView _view;
};

} // namespace UI

#endif
