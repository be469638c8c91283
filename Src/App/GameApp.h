#ifndef GW_GAMEAPP_H
#define GW_GAMEAPP_H

#include <Simulation/ActionQueue.h>

#include <framework/App.h>

#include <memory>

namespace gw
{
struct GameState;
struct AudioSystem;
struct GameResources;
class GraphicsDevice;
}

namespace pf
{
class AppSettings;
}

/**
 * The game's application object: the one framework::App of the program.
 *
 * It owns, for the whole run, the game's one action queue and its one game
 * state; every subsystem reaches them through framework::App::get() cast to
 * GameApp. The game state is created during start-up, once the texts are
 * loaded (createGameState); before that getGameState returns null.
 *
 * Constructed, used and destroyed on the main thread.
 */
class GameApp : public framework::App
{
public:
    /**
     * Notes whether this is the first run ("Settings.plist" does not exist
     * in the application data yet) and builds the program's two run-time keys
     * from their settings (gw::GameKeys::Setup), before any enciphered file is
     * read. A key setting of the wrong form throws lang::Exception and stops
     * start-up. The context is not owned; the platform interface must outlive
     * the application.
     */
    GameApp(gr::Context* context, framework::OSInterface* os);
    /** Destroys the game state's physics world, then the state. Saves nothing. */
    ~GameApp() override;

    /**
     * One frame. The boot states and the per-frame work come with the rest of
     * the application; for now a frame changes nothing.
     */
    void update(float dt, gr::Context* context, int flags) override;

    /**
     * Creates the game state when it does not exist yet. The localisation
     * must hold its texts (the state's level information takes its default
     * title from them).
     */
    void createGameState();

    /** The game state, or null before createGameState. */
    gw::GameState* getGameState() const { return m_gameState.get(); }

    /** The game's action queue. */
    gw::ActionQueue& getActionQueue() { return m_actionQueue; }

    /** The rendering context given to the constructor; not owned. */
    gr::Context* getContext() const { return m_context; }

    /** Whether "Settings.plist" was missing when the application started. */
    bool isFirstRun() const { return m_firstRun; }

    /** The platform's settings store ("locale", "notifications"); never null. */
    pf::AppSettings* getAppSettings() const { return m_appSettings.get(); }

    /**
     * The audio system, the graphics device and the game-screen resources:
     * null until the boot builds the game and hands them in (not owned
     * here); the toolkit skips the game screen's set-up while they are null.
     */
    gw::AudioSystem* getAudioSystem() const { return m_audioSystem; }
    gw::GraphicsDevice* getGraphicsDevice() const { return m_graphicsDevice; }
    gw::GameResources* getGameScreenResources() const { return m_gameScreenResources; }
    void setGameParts(gw::AudioSystem* audio, gw::GraphicsDevice* device, gw::GameResources* resources)
    {
        m_audioSystem = audio;
        m_graphicsDevice = device;
        m_gameScreenResources = resources;
    }

private:
    gw::ActionQueue m_actionQueue;
    std::unique_ptr<gw::GameState> m_gameState;
    gr::Context* m_context;
    bool m_firstRun;
    std::unique_ptr<pf::AppSettings> m_appSettings;
    gw::AudioSystem* m_audioSystem = nullptr;
    gw::GraphicsDevice* m_graphicsDevice = nullptr;
    gw::GameResources* m_gameScreenResources = nullptr;
};

#endif
