#include <App/GameApp.h>

#include <Simulation/Storage/GameKeys.h>
#include <Simulation/Physics/GamePhysicsWorld.h>
#include <Simulation/GameState.h>
#include <Simulation/Storage/Settings.h>

#include <io/AppData.h>
#include <pf/AppSettings.h>

GameApp::GameApp(gr::Context* context, framework::OSInterface* os)
    : framework::App(os),
      m_actionQueue(),
      m_context(context),
      m_firstRun(false),
      m_appSettings(new pf::AppSettings)
{
    // The first application-data call of the run, on the main thread.
    m_firstRun = !io::AppData::Exists(gw::SettingsUtils::SettingsFile);
    gw::GameKeys::Setup();
}

GameApp::~GameApp()
{
    // The physics world belongs to the state's live world and is freed by
    // the physics code; nothing is saved.
    if (m_gameState)
        gw::GamePhysicsUtils::DestroyWorld(m_gameState->world);
    m_gameState.reset();
}

void GameApp::update(float dt, gr::Context* context, int flags)
{
    (void)dt;
    (void)context;
    (void)flags;
}

void GameApp::createGameState()
{
    if (!m_gameState)
        m_gameState.reset(new gw::GameState);
}
