#ifndef UI_MAINMENUSCENE_H
#define UI_MAINMENUSCENE_H

#include "Scenes/ScreenScene.h"
#include "Views/MainMenuView.h"

namespace UI
{

/**
 * The title screen, "MainMenuScene": the root scene once the splash is done,
 * below every other menu screen. Activation loads the menus' loading group,
 * starts the menu music and shows the view.
 */
class MainMenuScene : public ScreenScene<MainMenuView>
{
public:
    /** Loads the menus' group, then the base. */
    void AboutToActivate() override;
    /** The base, the menu music, the toggles refreshed and the view shown. */
    void Activate() override;
    lang::String GetName() const override { return "MainMenuScene"; }

    MainMenuView& GetMainMenuView() { return _view; }
};

} // namespace UI

#endif
