/*
 * Helpers the level-list and solution screens share, all free functions with no state of their
 * own. Layout entries are looked up with assertions and used to initialise named views and tiles.
 * Progress saves catch and log their exceptions and report success as a bool, so a screen goes on
 * after a failed write. The loading scene is pushed only when it has no pending location.
 */
#include "Views/ScreenSupport.h"

#include "CustomUIComponents/LevelSelectorButton.h"
#include "Scenes/LevelLoadingScene.h"
#include "WDSceneManager.h"
#include "WDImageView.h"
#include "WDScrollView.h"
#include "WDView.h"

#include <Simulation/GameParams.h>
#include <lang/Format.h>

#include <AppServices/AppServices.h>
#include <GameScreen/AudioId.h>
#include <DataDictionary/DataDictionary.h>

#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationStateUtils.h>
#include <Simulation/Storage/AppConfig.h>
#include <Simulation/Storage/GameProgress.h>

#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Throwable.h>
#include <lang/assert.h>

#include <exception>

namespace UI
{

// Looks up path below layout and asserts that both the layout and the found entry are non-null, so
// callers such as InitNamed and LayOutTiles pass the result straight on.
Containers::DataDictionary* RequiredEntry(Containers::DataDictionary* layout, const char* path)
{
    ZO_ASSERT(layout != nullptr);
    Containers::DataDictionary* entry = layout->GetValueDictionaryAtPath(path);
    ZO_ASSERT(entry != nullptr);
    return entry;
}

// Goes through AppServices::get() and asserts the state exists, unlike CurrentGameState, which
// returns null instead.
gw::GameState& AppGameState()
{
    gw::GameState* state = gw::AppServices::get().getGameState();
    ZO_ASSERT(state != nullptr);
    return *state;
}

void AttachSceneView(View& root, View& view)
{
    // The view takes the root's whole frame before it is shown and added, so it covers the scene
    // from its first frame.
    view.Init(root.GetFrame());
    view.SetVisible(true);
    root.AddSubview(view);
}

void PlayMenuMusic()
{
    gw::AppServices::get().playMusic(gw::AudioId::Theme);
}

// Only lang::Exception is caught here; any other exception from the save passes on to the caller.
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

// Writes the chapter's location state with its location info, for the active profile; failures are
// handled as in SaveProgressOrLog.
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

// Catches both std::exception and lang::Throwable, logs the message after what, and returns false
// after either one. Other exception types are not caught.
bool SaveOrLog(const char* what, const std::function<void()>& save)
{
    try
    {
        save();
        return true;
    }
    catch (const std::exception& e)
    {
        lang::Debug::printf("Cannot save %s: %s\n", what, e.what());
    }
    catch (const lang::Throwable& e)
    {
        lang::Debug::printf("Cannot save %s: %s\n", what, e.getMessage().format().c_str());
    }
    return false;
}

// The same text is both the layout key and the view's name, so a view can be found by its layout
// key.
void InitNamed(View& view, Containers::DataDictionary* layout, const char* name)
{
    view.Init(RequiredEntry(layout, name));
    view.SetViewName(name);
}

// The "Background" entry is looked up twice: once to set up the background view and once as the
// parent entry of the three images, whose keys sit under it rather than under layout.
void InitListBackground(Containers::DataDictionary* layout, View& background, ImageView& lined, ImageView& side,
                        ImageView& binding, const char* sideName)
{
    InitNamed(background, layout, "Background");
    Containers::DataDictionary* entry = RequiredEntry(layout, "Background");
    InitNamed(lined, entry, "BackgroundLined");
    InitNamed(side, entry, sideName);
    InitNamed(binding, entry, "BackgroundBinding");
    background.AddSubview(lined);
    background.AddSubview(side);
    background.AddSubview(binding);
}

// Tile i goes in column i % 4, row (i / 4) % 2 and page i / 8. For example, tile 13 is in column
// 1, row 1, page 1, so x = X + w + W and y = Y + h. The four layout values are percentages of the
// native screen size.
void LayOutTiles(Containers::DataDictionary* layout, LevelSelectorButton* tiles, int count, ScrollView& strip,
                 ButtonDelegate* delegate)
{
    Containers::DataDictionary* area = RequiredEntry(layout, "SelectorArea/Relative");
    const float W = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float H = static_cast<float>(gw::GameParams::NativeScreenHeight);
    const float w = area->GetValueFloat("W") * W / 100.0f;
    const float h = area->GetValueFloat("H") * H / 100.0f;
    const float X = area->GetValueFloat("X") * W / 100.0f;
    const float Y = area->GetValueFloat("Y") * H / 100.0f;
    for (int i = 0; i < count; ++i)
    {
        LevelSelectorButton& tile = tiles[i];
        const float x = X + static_cast<float>(i % 4) * w + static_cast<float>(i / 8) * W;
        const float y = Y + static_cast<float>((i / 4) % 2) * h;
        // The position is cut to whole pixels toward zero, but the size keeps its fraction.
        tile.Init(UIRect(static_cast<float>(static_cast<int>(x)), static_cast<float>(static_cast<int>(y)), w, h));
        tile.SetViewName(lang::Format("Button_{0}", i).format());
        tile.SetDelegate(delegate);
        strip.AddSubview(tile);
    }
}

// A linear scan that returns the first tile whose ID matches.
int TileIndexOf(const LevelSelectorButton* tiles, int count, int id)
{
    for (int i = 0; i < count; ++i)
        if (tiles[i].GetID() == id)
            return i;
    return -1;
}

// A loading scene whose location is anything but LOCATION_NONE is taken as busy, so a second
// request returns false and pushes nothing.
bool StartLevelLoading(int location, int index, const lang::String& name)
{
    SceneManager* manager = SceneManager::Instance();
    LevelLoadingScene* loading = dynamic_cast<LevelLoadingScene*>(manager->GetScene("LevelLoadingScene"));
    if (!loading || loading->GetLoadingLocation() != LevelLoadingScene::LOCATION_NONE)
        return false;
    // The location goes to the scene object fetched before the push, after the push.
    manager->PushScene("LevelLoadingScene");
    loading->SetLoadingLocation(location, index, name.c_str());
    return true;
}

} // namespace UI
