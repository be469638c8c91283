#ifndef UI_ZORIZOVIROZEZORIRSCENE_H
#define UI_ZORIZOVIROZEZORIRSCENE_H

#include "Scenes/LevelListScene.h"
#include "Views/ZorizOvIrozezorirView.h"

namespace UI
{

/**
 * The downloaded-levels screen "ZorizOvIrozezorirScene": made and
 * registered once while the game is built; a level link makes it the root
 * scene. Every activation reloads the list; coming back from a level
 * releases the game's loading group.
 */
class ZorizOvIrozezorirScene : public LevelListScene<ZorizOvIrozezorirView>
{
public:
    lang::String GetName() const override { return "ZorizOvIrozezorirScene"; }
};

} // namespace UI

#endif
