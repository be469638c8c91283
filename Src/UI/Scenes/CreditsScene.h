#ifndef UI_CREDITSSCENE_H
#define UI_CREDITSSCENE_H

#include "Scenes/ScreenScene.h"
#include "Views/CreditsView.h"

namespace UI
{

/** The credits screen, "CreditsScene", pushed by the main menu; it changes no music. */
class CreditsScene : public ScreenScene<CreditsView>
{
public:
    lang::String GetName() const override { return "CreditsScene"; }

    CreditsView& GetCreditsView() { return _view; }
};

} // namespace UI

#endif
