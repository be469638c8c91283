/*
 * Holds what the own-level and downloaded-level lists share: building the common parts from a
 * layout, loading a stored list into the game state, and the show, hide and refresh steps.
 * RequestRefresh only sets a flag; Update or ShowList then calls the subclass's Refresh, and
 * BeginRefresh, which that Refresh is expected to call, clears the flag.
 */
#include "Views/LevelListView.h"

#include "Views/ScreenSupport.h"
#include "WDSceneManager.h"

#include <Simulation/GameState.h>
#include <Simulation/Levels/LocationInfoUtils.h>
#include <Simulation/Levels/LocationStateUtils.h>

namespace UI
{

LevelListView::LevelListView() : _refreshPending(false)
{
}

LevelListView::~LevelListView() = default;

void LevelListView::InitListParts(Containers::DataDictionary* layout)
{
    InitListBackground(layout, _background, _backgroundLined, _backgroundSide, _backgroundBinding);
    InitNamed(_title, layout, "LabelTitle");
    InitNamed(_backButton, layout, "ButtonBack");
    _backButton.SetDelegate(this);
    // The view is passed as both delegates the tile pages take, so their presses and strip moves
    // come back to this view and its subclass.
    _list.Init(layout, this, this);
    InitNamed(_parsingError, layout, "ErrorParsingLevel");
    _parsingError.SetDelegate(this);
}

void LevelListView::Update(float dt)
{
    View::Update(dt);
    // A hidden view keeps the flag set, so ShowList refreshes the list when the view is shown
    // again.
    if (_refreshPending && IsVisible())
        Refresh();
}

void LevelListView::ScrollViewMoved(int id)
{
    _list.StripMoved(id);
}

void LevelListView::LoadCurrentList(const char* folder, int locationIndex)
{
    gw::GameState& game = AppGameState();
    gw::LocationInfoUtils::LoadFromDocs(game.locationInfo, folder);
    // The location index is written after loading, so the current chapter record says which stored
    // list it holds.
    game.locationInfo.index = locationIndex;
    gw::LocationStateUtils::Load(game.locationState, game.locationInfo, game.settings.activeProfile);
}

void LevelListView::BeginRefresh()
{
    // Only a refresh that was asked for ends trash mode here; the flag is cleared either way, so
    // Update does not start a second refresh.
    if (_refreshPending)
        _list.EndTrashMode();
    _refreshPending = false;
}

void LevelListView::ShowList(bool animated, bool wasVisible)
{
    _parsingError.Restore();
    _list.Strip().Show(animated);
    _list.EndTrashMode();
    if (!wasVisible || _refreshPending)
        Refresh();
    SetVisible(true);
    SetInteraction(true);
}

void LevelListView::HideList(bool animated)
{
    _list.Strip().Hide(animated);
    _list.EndTrashMode();
    SetInteraction(false);
}

bool LevelListView::ListButtonPressed(int id)
{
    if (id == _backButton.GetID())
    {
        SceneManager::Instance()->PopScene();
        return true;
    }
    if (id == _list.TrashToggle().GetID())
    {
        _list.FollowTrashToggle();
        return true;
    }
    // False lets the subclass handle its own buttons after this check.
    return false;
}

} // namespace UI
