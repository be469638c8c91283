#include "Views/ScreenSupport.h"

#include "WDView.h"

#include <App/GameApp.h>
#include <DataDictionary/DataDictionary.h>

#include <framework/App.h>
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

} // namespace UI
