#ifndef UI_MYWIDGETRONSSCENE_H
#define UI_MYWIDGETRONSSCENE_H

#include "Scenes/LevelListScene.h"
#include "Views/MyWidgetronsView.h"

namespace UI
{

/**
 * The own-levels screen "MyWidgetronsScene" (see LevelListScene): every
 * activation reloads the list; coming back from the editor releases the
 * game's loading group.
 */
class MyWidgetronsScene : public LevelListScene<MyWidgetronsView>
{
public:
    lang::String GetName() const override { return "MyWidgetronsScene"; }
};

} // namespace UI

#endif
