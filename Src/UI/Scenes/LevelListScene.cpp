/*
 * Helpers kept out of the LevelListScene template: menu music through the running GameApp, and
 * release of the game loading group.
 */
#include "Scenes/LevelListScene.h"

#include "WDResourceProxy.h"

#include <App/GameApp.h>
#include <GameScreen/AudioId.h>

#include <framework/App.h>

namespace UI
{

void PlayMenuMusic()
{
    static_cast<GameApp*>(framework::App::get())->playMusic(gw::AudioId::Theme);
}

void ReleaseGameGroup()
{
    ResourceProxy::Instance()->Unload(ResourceProxy::LOADING_GROUP_GAME);
}

} // namespace UI
