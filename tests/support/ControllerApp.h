#ifndef TESTS_SUPPORT_CONTROLLER_APP_H
#define TESTS_SUPPORT_CONTROLLER_APP_H

// The application object with its game state, an audio system without
// output, a graphics device, game-screen resources and the game-screen
// controller it made, drawing off, for programs without GoogleTest (the
// controller's fuzz target and benchmarks), with an optional bundle folder.
// Made once per process: the localisation gets the tiny test text set and
// the kinds' templates are sized from the content.

#include <support/ContentTemplates.h>
#include <support/TestGameApp.h>
#include <support/TestTexts.h>

#include <GameScreen/AudioSystem.h>
#include <GameScreen/GameResources.h>
#include <GameScreen/GameScreenController.h>
#include <Graphics/GraphicsDevice.h>

#include <string>

namespace test
{

struct ControllerApp
{
    explicit ControllerApp(const char* who, const std::string& bundle = std::string())
        : app((initTestLocalization(), bundle))
    {
        InitTemplatesOrAbort(who);
        app.app().setGameParts(&audio, &device, &resources);
        controller = app.app().createGameScreenController();
        controller->m_renderingEnabled = false;
    }

    gw::GameState& state() { return *app.app().getGameState(); }
    gw::ActionQueue& actions() { return app.app().getActionQueue(); }

    TestGameApp app;
    gw::AudioSystem audio;
    gw::GraphicsDevice device;
    gw::GameResources resources;
    GameScreenController* controller = nullptr;
};

} // namespace test

#endif
