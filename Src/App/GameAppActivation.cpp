// The application object's operations outside the frame: activation
// changes, level links, level start and music.

#include <App/GameApp.h>

#include <App/GameStarnag.h>
#include <App/LaunchRecord.h>
#include <App/LevelLink.h>
#include <AppServices/AnalyticsUtils.h>
#include <GameScreen/AudioSystem.h>
#include <GameScreen/VisualWorldState.h>
#include <Simulation/GameState.h>
#include <Simulation/Levels/LevelLayout.h>
#include <Simulation/Levels/LevelLayoutUtils.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/WorldState.h>
#include <UI/WDButton.h>
#include <UI/WDLocalization.h>
#include <UI/WDResourceProxy.h>
#include <UI/WDSceneManager.h>

#include <audio/AudioOutput.h>
#include <pf/AppSettings.h>

#include <memory>
#include <new>

// A null pointer falls back to m_noServices, so m_services is never null and the calls through it
// below need no check.
void GameApp::setActivationServices(ActivationServices* services)
{
    m_services = services ? services : &m_noServices;
}

void GameApp::activate(bool active)
{
    // The framework's base activation runs first, before any of the game's own handling.
    framework::App::activate(active);
    if (active)
    {
        // This relies on the boot-state enum's order: featured levels refresh only once the boot
        // has reached the splash, and not while a level link waits. A pending link takes priority
        // over the refresh.
        if (m_bootState >= BOOT_SPLASH_SHOWING && !m_linkPending)
            m_services->refreshFeaturedLevels();
        gw::AnalyticsUtils::StartSession();
        // This reads and rewrites the launch record on every activation. A new day logs the "Daily
        // Active" event.
        gw::LaunchRecord::Update();
    }
    else
        gw::AnalyticsUtils::EndSession();

    pf::AppSettings* settings = getAppSettings();
    // This check runs on deactivation as well as activation. Localization reloads only when the
    // stored "locale" text differs from the active language and a resource proxy already exists.
    if (settings->isString("locale") && settings->getString("locale") != UI::Localization::Instance()->GetActiveLanguage())
    {
        if (UI::ResourceProxy* proxy = UI::ResourceProxy::ExistingInstance())
            proxy->LoadLocalization();
    }

    // Both the rating notice and the Game Center login are skipped while the boot is still in
    // BOOT_RESOLUTION.
    if (active && m_bootState != BOOT_RESOLUTION)
    {
        GameStarnag::appBecameActive(true);
        m_services->logInToGameCenter();
    }
    if (UI::SceneManager* manager = UI::SceneManager::ExistingInstance())
        manager->Pause(!active);
    UI::Button::StopReservingTouchEventsForButton();
}

bool GameApp::activateAudio(bool on)
{
    // Without an audio system or an output there is nothing to switch, and the result is false.
    // Starting returns whatever startOutput reports, while stopping always returns true.
    if (!m_audioSystem || !m_audioSystem->output)
        return false;
    if (on)
        return m_audioSystem->output->startOutput();
    m_audioSystem->output->stopOutput();
    return true;
}

void GameApp::loadFromUrl(const lang::String& url)
{
    std::string address;
    // A link that fails the check is dropped without touching any state. An accepted one is stored
    // in its http form.
    if (!gw::CheckLevelLink(url.c_str(), &address))
        return;
    // The flag also keeps activate() from refreshing the featured levels while the link is
    // pending.
    m_linkPending = true;
    m_pendingLink = address.c_str();
    gw::AnalyticsUtils::LogEvent("Open URL");
}

bool GameApp::selectLevel(int index, bool fromBundle)
{
    gw::GameState& state = *m_gameState;
    // Indices outside 0..count-1 are refused before any file is read.
    if (index < 0 || index >= state.locationInfo.count)
        return false;
    lang::String path = gw::LocationInfoUtils::CreateLevelPathName(state.locationInfo, index);
    path += ".plist";
    // The unique_ptr frees the layout on every return path below.
    const std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout());
    if (!gw::LevelLayoutUtils::LoadPlist(path, *layout, index, fromBundle))
        return false;
    if (!gw::LevelLayoutUtils::CanApply(*layout))
        return false;
    // The level counts as the current one only once it is known to build,
    // so a level that cannot be read is never scored in the old world.
    state.locationState.currentLevel = index;
    // The result is CreateNew's result. If CreateNew fails, currentLevel already holds the new
    // index.
    return gw::GameStateUtils::CreateNew(state, m_actionQueue, *layout);
}

void GameApp::createWorldFromSolution(const lang::String& path, bool own)
{
    gw::GameState& state = *m_gameState;
    const std::unique_ptr<gw::LevelLayout> layout(new gw::LevelLayout());
    // A file that cannot be read leaves the layout at its defaults (an empty
    // world), not half filled by the reader.
    if (!gw::LevelLayoutUtils::LoadPlist(path, *layout, 0, false))
    {
        // The layout is destroyed and rebuilt in place, so the unique_ptr keeps owning the same
        // valid object.
        layout->~LevelLayout();
        new (layout.get()) gw::LevelLayout();
    }
    // The visual state is too large for a temporary: renewed in place, which
    // also drops the tutorial's entries.
    state.visualWorldState.~VisualWorldState();
    new (&state.visualWorldState) gw::VisualWorldState();
    // The old physics world goes before the partial reset and the new layout is applied. The reset
    // and the new layout then start from a world with no bodies.
    gw::GamePhysicsUtils::DestroyWorld(state.world);
    gw::WorldStateUtils::PartialReset(state.world);
    // If Apply fails, no physics is created, and the world stays reset and empty of bodies.
    if (gw::LevelLayoutUtils::Apply(state, *layout))
    {
        // Owned solutions open in Setup mode, others in Simulation. The same mode serves both the
        // world and its dynamic physics.
        const gw::PhysicsMode::Enum mode = own ? gw::PhysicsMode::Setup : gw::PhysicsMode::Simulation;
        gw::GamePhysicsUtils::CreateWorld(state, m_actionQueue, mode);
        gw::GamePhysicsUtils::CreateDynamicPhysics(state.world, mode);
        gw::GamePhysicsUtils::CreateAttachments(state.world);
    }
}

void GameApp::playMusic(int audioId)
{
    // Music calls do nothing when either the music state or the audio system is missing.
    if (m_music && m_audioSystem)
        gw::BackgroundMusicUtils::Play(*m_music, static_cast<gw::AudioId::Enum>(audioId), *m_audioSystem);
}

void GameApp::stopMusic()
{
    if (m_music && m_audioSystem)
        gw::BackgroundMusicUtils::Stop(*m_music, *m_audioSystem);
}
