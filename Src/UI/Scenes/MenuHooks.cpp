#include "Scenes/MenuHooks.h"

#include <App/GameApp.h>
#include <GameScreen/AudioId.h>

#include <framework/App.h>

namespace UI
{

void PlayMenuMusic()
{
    if (!framework::App::initialized())
        return;
    static_cast<GameApp*>(framework::App::get())->playMusic(gw::AudioId::Theme);
}

bool ShowChapterBeginComic(int)
{
    // The comic screens are not part of the game yet: no comic to show.
    return false;
}

} // namespace UI
