#ifndef TESTS_SUPPORT_TESTGAMEAPP_H
#define TESTS_SUPPORT_TESTGAMEAPP_H

// The game's application object for tests, with a platform interface whose
// bundle folder is given, and the game state created:
//
//   test::TestGameApp app;               // registered as framework::App::get()
//   app.state().locationInfo.index = 1;
//
// The localisation must hold its texts first (test::initTestLocalization),
// because the game state's level information takes its default title from
// them. Only one application may exist at a time.
//
// The application builds the run-time keys at start-up; test::KeysScope puts
// the keys a test found back when it ends, so later tests of the same
// process see them unchanged.

#include <App/GameApp.h>
#include <Simulation/Storage/GameKeys.h>
#include <Simulation/GameParams.h>
#include <Simulation/GameState.h>

#include <framework/OSInterface.h>

#include <string>

namespace test
{

/** Builds the keys from their settings (GameKeys::Setup) and restores the previous keys when destroyed. */
class KeysScope
{
public:
    KeysScope() : m_fileKey(gw::GameParams::CryptingKey), m_uploadKey(gw::GameParams::UploadKey)
    {
        gw::GameKeys::Setup();
    }
    ~KeysScope()
    {
        gw::GameParams::CryptingKey = m_fileKey;
        gw::GameParams::UploadKey = m_uploadKey;
    }
    KeysScope(const KeysScope&) = delete;
    KeysScope& operator=(const KeysScope&) = delete;

private:
    lang::Array<unsigned char> m_fileKey;
    lang::Array<char> m_uploadKey;
};

class TestOSInterface : public framework::OSInterface
{
public:
    explicit TestOSInterface(const std::string& bundle = std::string()) : m_bundle(bundle) {}
    lang::String getDefaultDataPath() override { return m_bundle.c_str(); }

private:
    std::string m_bundle;
};

class TestGameApp
{
public:
    explicit TestGameApp(const std::string& bundle = std::string()) : m_os(bundle), m_app(nullptr, &m_os)
    {
        m_app.createGameState();
    }

    GameApp& app() { return m_app; }
    gw::GameState& state() { return *m_app.getGameState(); }

private:
    TestOSInterface m_os;
    GameApp m_app;
};

} // namespace test

#endif
