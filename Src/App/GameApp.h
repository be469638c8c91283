#ifndef GW_GAMEAPP_H
#define GW_GAMEAPP_H

#include <App/DoubleTap.h>
#include <AppServices/ActivationServices.h>
#include <AppServices/AppServices.h>
#include <GameScreen/AudioId.h>
#include <Simulation/ActionQueue.h>

#include <UI/WDEvent.h>
#include <framework/App.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <memory>

class GameScreenController;
class WeloAds;

namespace gw
{
struct AudioSystem;
struct BackgroundMusic;
struct GameResources;
struct GameState;
class GraphicsDevice;
class LevelUploader;
} // namespace gw

namespace pf
{
class AppSettings;
}

/** The context's orientation, kept current by the application object. */
extern gr::Context::OrientationType gCurrentOrientation;

namespace pf
{
class OrientationObserver;
}
/** Told by orientationChanged when the screen turned; the web views' dispatcher unless replaced. Not owned. */
extern pf::OrientationObserver* gOrientationObserver;

/**
 * Picks the asset profile and the level and solution thumbnail edges for a
 * native landscape screen size (gw::DeviceParams).
 */
void selectAssetProfile(int width, int height);

/**
 * Derives the portrait device screen, the scales and the game world's
 * layout (gw::DeviceParams, gw::GameParams) from a context and a device
 * model name. The world is laid out on a stage 1024 units wide whose scene
 * is 638 units tall above a floor strip of 39 to 130 units.
 */
void setScreenParameters(const gr::Context& context, const lang::String& model);

/** Creates, below the application data, the folders the game writes into. */
void CreateRequiredDirs();

/**
 * The game's application object: the one framework::App of the program.
 *
 * The constructor fixes everything that depends on the device (first run,
 * ad policy, screen values, asset profile, the run-time keys) and starts the
 * analytics session. Frames then walk the boot states 0 to 6, one step per
 * frame: resolution, splash, splash showing, building the game, to the main
 * menu, splash leaving, running. Every frame from state 2 on updates and
 * draws the scenes. Touches become UI events with a double-tap decision;
 * keys other than the pointer button go to the scene manager.
 *
 * Owns the game state, audio system, settings reader and ad policy; the
 * screens and the subsystems below them reach these through
 * gw::AppServices, which this object implements. Constructed, used and
 * destroyed on the main thread.
 */
class GameApp : public framework::App, public gw::AppServices
{
public:
    enum
    {
        BOOT_RESOLUTION = 0,
        BOOT_SPLASH = 1,
        BOOT_SPLASH_SHOWING = 2,
        BOOT_BUILDING = 3,
        BOOT_TO_MENU = 4,
        BOOT_SPLASH_LEAVING = 5,
        BOOT_RUNNING = 6
    };

    /**
     * Notes the first run ("Settings.plist" missing), builds the run-time
     * keys (gw::GameKeys::Setup; a key setting of the wrong form throws),
     * then the ad policy, screen values, asset profile and the analytics
     * start. The context may be null (tests of the model alone): then no
     * screen value is set. The platform interface must outlive the application.
     */
    GameApp(gr::Context* context, framework::OSInterface* os);
    /**
     * Deletes what exists, the game's sounds released and the audio output
     * shut down first, the scene manager and localisation last; saves nothing.
     */
    ~GameApp() override;

    /** One frame: the boot step of the current state, then the scenes, then the sounds. */
    void update(float dt, gr::Context* context, int flags) override;

    void keyDown(KeyType key) override;
    void keyUp(KeyType key) override;
    void mouseMove(int x, int y) override;
    void mouseWheel(int delta) override;
    void touchBegan(const framework::TouchEvent& e) override;
    void touchMoved(const framework::TouchEvent& e) override;
    void touchEnded(const framework::TouchEvent& e) override;
    void touchCancel() override;
    void orientationChanged() override;

    /**
     * The shell's activation change: keys and touches cleared; when active
     * the featured-levels refresh (from boot state 2, no link waiting), the
     * analytics session and the launch record; the texts reloaded when the
     * "locale" setting changed; when active after the first boot state the
     * rating prompt's notice and the Game Center login; the scenes paused or
     * resumed; no button keeps holding the touches.
     */
    void activate(bool active) override;
    /** Starts (true: its result) or stops (true) the audio output; false without one. */
    bool activateAudio(bool on) override;
    /**
     * A level link from outside: checked with gw::CheckLevelLink; a refused
     * link changes nothing. An accepted one waits, as its web address, for
     * boot state 6, replacing any link still waiting, and "Open URL" is logged.
     */
    void loadFromUrl(const lang::String& url) override;
    /**
     * Reads the level at index of the current chapter or list (the bundle
     * when fromBundle, else the application data) and builds it in set-up
     * mode; the chapter progress's current level becomes index. False, with
     * the world and the current level untouched, when the level cannot be
     * read or built.
     */
    bool selectLevel(int index, bool fromBundle) override;
    /**
     * Builds the world of a solution file (application-data path): set-up
     * mode for an own solution, simulation for a friend's. A file that
     * cannot be read or built leaves an empty world.
     */
    void createWorldFromSolution(const lang::String& path, bool own) override;
    /** Background music (a gw::AudioId music piece); both expect the boot to have built the game (no audio: nothing). */
    void playMusic(int audioId) override;
    void stopMusic() override;
    /** While suspended every frame returns at once (the e-mail composer is open). */
    void suspendUpdates(bool on) override { m_suspended = on; }
    bool updatesSuspended() const { return m_suspended; }

    /** The online services started here; null restores the ones that do nothing. Not owned. */
    void setActivationServices(ActivationServices* services);
    /** Where the game screen's uploads go; without one they are only recorded. */
    void setLevelUploader(gw::LevelUploader* uploader);
    bool isLinkPending() const { return m_linkPending; }
    const lang::String& pendingLink() const { return m_pendingLink; }

    /** Boot state 1: folders, the common and splash groups, scene manager, the splash as root scene. */
    void initializeSplash();
    /** Boot state 3: builds the game over several calls; true when done. */
    bool initializeGame();

    /**
     * Creates the game state when it does not exist yet. The localisation
     * must hold its texts (the state's level information takes its default
     * title from them).
     */
    void createGameState();

    /** The game state, or null before boot state 3. */
    gw::GameState* getGameState() const override { return m_gameState.get(); }
    /** The platform's settings store ("locale", "notifications"); never null. */
    pf::AppSettings* getAppSettings() const override { return m_appSettings.get(); }

    /**
     * The audio system (its output started), the graphics device (with the
     * screen's frame buffer registered) and the game-screen resources (their
     * sounds loaded): null until the boot builds the game, which creates and
     * owns them; tests may hand in
     * parts of their own (not owned).
     */
    gw::AudioSystem* getAudioSystem() const override { return m_audioSystem; }
    gw::GraphicsDevice* getGraphicsDevice() const override { return m_graphicsDevice; }
    gw::GameResources* getGameScreenResources() const override { return m_gameScreenResources; }
    /** The background-music state, created with the audio system; null before. */
    gw::BackgroundMusic* getBackgroundMusic() const { return m_music.get(); }
    void setGameParts(gw::AudioSystem* audio, gw::GraphicsDevice* device, gw::GameResources* resources)
    {
        m_audioSystem = audio;
        m_graphicsDevice = device;
        m_gameScreenResources = resources;
    }
    WeloAds* ads() const override { return m_ads.get(); }

    /** The game-screen controller, or null before the game is built. */
    GameScreenController* getGameScreenController() const { return m_gameScreenController.get(); }
    /**
     * Creates the game-screen controller on the heap (it holds several
     * worlds) when it does not exist yet and binds it to the action queue,
     * the graphics device and the audio system, which must exist. Returns it.
     */
    GameScreenController* createGameScreenController();

    /** The game's action queue. */
    gw::ActionQueue& getActionQueue() { return m_actionQueue; }

    /** The rendering context given to the constructor; not owned. */
    gr::Context* getContext() const { return m_context; }

    /** Whether "Settings.plist" was missing when the application started. */
    bool isFirstRun() const { return m_firstRun; }

    int bootState() const { return m_bootState; }
    /** Puts the boot at a state without walking the states before it (tests of what depends on it). */
    void setBootState(int state) { m_bootState = state; }
    /** Seconds of the interface clock, which stamps touch events. */
    float interfaceClock() const { return m_interfaceClock; }
    /** Lets interface time pass without a frame (scripted input in tests). */
    void advanceInterfaceClock(float seconds) { m_interfaceClock += seconds; }
    bool isDoubleTap() const { return m_doubleTap; }

private:
    int m_bootState;
    gw::ActionQueue m_actionQueue;
    std::unique_ptr<gw::GameState> m_gameState;
    std::unique_ptr<gw::AudioSystem> m_audio;
    std::unique_ptr<gw::BackgroundMusic> m_music;
    std::unique_ptr<gw::GameResources> m_resources;
    std::unique_ptr<gw::GraphicsDevice> m_device;
    gw::AudioSystem* m_audioSystem = nullptr;
    gw::GraphicsDevice* m_graphicsDevice = nullptr;
    gw::GameResources* m_gameScreenResources = nullptr;
    gr::Context* m_context;
    std::unique_ptr<pf::AppSettings> m_appSettings;
    DoubleTap m_tapMemory;
    bool m_doubleTap;
    float m_interfaceClock;
    float m_totalTime;
    bool m_bootToSplashLogged;
    bool m_splashToMenuLogged;
    bool m_firstRun;
    bool m_buildStarted;
    std::unique_ptr<WeloAds> m_ads;
    std::unique_ptr<GameScreenController> m_gameScreenController;
    bool m_suspended;
    UI::Event m_beganEvent;
    UI::Event m_movedEvent;
    UI::Event m_endedEvent;
    UI::Event m_keyEvent;
    bool m_linkPending = false;
    lang::String m_pendingLink;
    ActivationServices m_noServices;
    ActivationServices* m_services = &m_noServices;
    gw::LevelUploader* m_levelUploader = nullptr;

    /** The step of the current boot state; false when the frame ends at once. */
    bool bootStep();
    /** Advances the interface clock and updates and draws the scenes in one render scene. */
    void drawScenes(float dt, gr::Context* context);
    /** Touch id, kind, interface-clock time and position of a touch event. */
    void fillTouch(UI::Event& ev, const framework::TouchEvent& e) const;
};

#endif
