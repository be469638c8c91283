#ifndef UI_MYWIDGETRONSSCENE_H
#define UI_MYWIDGETRONSSCENE_H

#include "Scenes/LevelLoadingTargets.h"
#include "Views/MyWidgetronsView.h"
#include "WDScene.h"

namespace UI
{

/**
 * The own-levels screen "MyWidgetronsScene": made and registered once while
 * the game is built. Every activation reloads the list; coming back from the
 * editor releases the game's loading group.
 */
class MyWidgetronsScene : public Scene, public ParsingErrorTarget
{
public:
    MyWidgetronsScene() = default;
    ~MyWidgetronsScene() override = default;

    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    /** A refresh pending, the view shown, the menu music. */
    void Activate() override;
    /** Releases the game's loading group. */
    void ActivationComplete() override;
    /** Hides the view. */
    void InactivationComplete() override;
    lang::String GetName() const override { return "MyWidgetronsScene"; }

    /** An own level could not be read: the view shows its message. */
    void ShowParsingError() override { _view.ShowParsingError(); }

    MyWidgetronsView& GetView() { return _view; }

private:
    MyWidgetronsView _view;
};

} // namespace UI

#endif
