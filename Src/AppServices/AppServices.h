#ifndef APPSERVICES_APPSERVICES_H
#define APPSERVICES_APPSERVICES_H

#include <lang/String.h>

class WeloAds;

namespace pf
{
class AppSettings;
}

namespace gw
{
struct AudioSystem;
struct GameResources;
struct GameState;
class GraphicsDevice;

/**
 * What the screens, the game screen and the online services ask of the
 * application: the game state, the settings store, the audio, graphics and
 * game-screen parts, the ad policy, the background music, building a level's
 * world, and pausing the frames. The application object implements it; code
 * below the application reaches it through AppServices::get() or current(),
 * never through the application's own class, so that the application can
 * create the screens without the screens depending on it.
 *
 * Main thread only.
 */
class AppServices
{
public:
    /**
     * The running application's services: null when no application object
     * exists or when it offers none (a bare framework::App in a test).
     */
    static AppServices* current();
    /** The running application's services, which must exist (asserted). */
    static AppServices& get();
    /** The running application's game state: null without services or before the boot builds the game. */
    static GameState* currentGameState()
    {
        AppServices* app = current();
        return app ? app->getGameState() : nullptr;
    }

    /** The game state, or null before the boot builds the game. */
    virtual GameState* getGameState() const = 0;
    /** The platform's settings store ("locale", "notifications"); never null. */
    virtual pf::AppSettings* getAppSettings() const = 0;
    /** The audio system, graphics device and game-screen resources: null until the game is built. */
    virtual AudioSystem* getAudioSystem() const = 0;
    virtual GraphicsDevice* getGraphicsDevice() const = 0;
    virtual GameResources* getGameScreenResources() const = 0;
    /** The ad policy, or null when there is none. */
    virtual WeloAds* ads() const = 0;

    /** Background music: audioId is a music piece of gw::AudioId (Theme or Music). Nothing without audio. */
    virtual void playMusic(int audioId) = 0;
    virtual void stopMusic() = 0;

    /**
     * Reads the level at index of the current chapter or list (the bundle
     * when fromBundle, else the application data) and builds it in set-up
     * mode. False, with the world untouched, when it cannot be read or built.
     */
    virtual bool selectLevel(int index, bool fromBundle) = 0;
    /** Builds the world of a solution file: set-up mode when own, simulation otherwise. */
    virtual void createWorldFromSolution(const lang::String& path, bool own) = 0;

    /** While suspended every frame returns at once (the e-mail composer is open). */
    virtual void suspendUpdates(bool on) = 0;

protected:
    AppServices() = default;
    AppServices(const AppServices&) = default;
    AppServices& operator=(const AppServices&) = default;
    ~AppServices() = default;
};

} // namespace gw

#endif
