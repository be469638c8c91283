#ifndef UI_CREDITSSCENE_H
#define UI_CREDITSSCENE_H

#include "Views/CreditsView.h"
#include "WDScene.h"

namespace UI
{

/** The credits screen, "CreditsScene", pushed by the main menu; it changes no music. */
class CreditsScene : public Scene
{
public:
    CreditsScene();
    ~CreditsScene() override;

    /** Once: the base, then the view on the root view's frame, visible. */
    void Init(gr::Context* context, gw::AudioSystem* audioSystem) override;
    /** The base, then the view's animated Show. */
    void Activate() override;
    lang::String GetName() const override { return "CreditsScene"; }

    CreditsView& GetCreditsView() { return _view; }

private:
    CreditsView _view;
};

} // namespace UI

#endif
