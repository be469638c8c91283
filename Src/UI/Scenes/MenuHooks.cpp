#include "Scenes/MenuHooks.h"

#include <App/GameApp.h>
#include <GameScreen/AudioId.h>
#include <GameScreen/AudioSystem.h>

#include <framework/App.h>

namespace UI
{

void PlayMenuMusic()
{
    if (!framework::App::initialized())
        return;
    GameApp* app = static_cast<GameApp*>(framework::App::get());
    if (app->getBackgroundMusic() && app->getAudioSystem())
        gw::BackgroundMusicUtils::Play(*app->getBackgroundMusic(), gw::AudioId::Theme, *app->getAudioSystem());
}

bool ShowChapterBeginComic(int)
{
    // The comic screens are not part of the game yet: no comic to show.
    return false;
}

} // namespace UI
