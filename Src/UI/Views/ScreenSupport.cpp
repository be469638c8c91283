#include "Views/ScreenSupport.h"

#include "WDView.h"

#include <App/GameApp.h>
#include <DataDictionary/DataDictionary.h>

#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>

#include <framework/App.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/assert.h>

namespace UI
{

Containers::DataDictionary* RequiredEntry(Containers::DataDictionary* layout, const char* path)
{
    ZO_ASSERT(layout != nullptr);
    Containers::DataDictionary* entry = layout->GetValueDictionaryAtPath(path);
    ZO_ASSERT(entry != nullptr);
    return entry;
}

gw::GameState& AppGameState()
{
    ZO_ASSERT(framework::App::initialized());
    gw::GameState* state = static_cast<GameApp*>(framework::App::get())->getGameState();
    ZO_ASSERT(state != nullptr);
    return *state;
}

void AttachSceneView(View& root, View& view)
{
    view.Init(root.GetFrame());
    view.SetVisible(true);
    root.AddSubview(view);
}

bool SaveProgressOrLog(gw::GameState& state)
{
    try
    {
        gw::SerializationUtils::Save(state.progress, gw::AppConfig::GameProgressFile, state.settings.activeProfile);
        return true;
    }
    catch (const lang::Exception& e)
    {
        lang::Debug::printf("Cannot save the progress: %s\n", e.getMessage().format().c_str());
        return false;
    }
}

bool SaveChapterProgressOrLog(gw::GameState& state)
{
    try
    {
        gw::LocationStateUtils::Save(state.locationState, state.locationInfo, state.settings.activeProfile);
        return true;
    }
    catch (const lang::Exception& e)
    {
        lang::Debug::printf("Cannot save the chapter progress: %s\n", e.getMessage().format().c_str());
        return false;
    }
}

} // namespace UI
