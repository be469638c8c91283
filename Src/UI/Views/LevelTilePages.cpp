/*
 * Manages a page strip of level tiles with a trash toggle and page dots. Init lays out the tiles.
 * SetUpLevels fills the first count tiles and hides the rest, and SetUpAddTileAndPages then places
 * the add tile after the levels and sizes the strip and the dots to the page count. The scroll
 * callback keeps the dots on the strip's page.
 */
#include "Views/LevelTilePages.h"

#include "Views/ScreenSupport.h"
#include "WDButton.h"

#include <Simulation/GameParams.h>
#include <Simulation/Levels/LocationInfo.h>
#include <Simulation/Levels/LocationState.h>

#include <algorithm>

namespace UI
{

void LevelTilePages::Init(Containers::DataDictionary* layout, ButtonDelegate* buttons, ScrollViewDelegate* scrolls)
{
    InitNamed(_trash, layout, "ButtonTrash");
    _trash.SetDelegate(buttons);

    InitNamed(_strip, layout, "PanelLevelContent");
    // The content stays empty until SetUpAddTileAndPages sizes it.
    _strip.SetContentSize(UISize(0, 0));
    _strip.SetDelegate(scrolls);

    LayOutTiles(layout, _tiles, TileCount, _strip, buttons);

    InitNamed(_pages, layout, "LevelPages");
    _pages.SetPageCount(1);
    _pages.SetActivePage(0);
    // The dots only show the page; they do not take input.
    _pages.SetInteraction(false);
}

void LevelTilePages::EndTrashMode()
{
    _trash.SetChecked(false);
    FollowTrashToggle();
}

void LevelTilePages::FollowTrashToggle()
{
    const bool trash = _trash.IsChecked();
    for (LevelSelectorButton& tile : _tiles)
        tile.SetTrashCanVisible(trash);
}

int LevelTilePages::SetUpLevels(LevelSelectorButton::ButtonType type, int count, const gw::LocationState& state,
                                const gw::LocationInfo& info, const std::function<lang::String(int)>& thumbnail)
{
    // Tiles are set up from the last to the first. The first failing Setup returns its index and
    // leaves the lower tiles as they were; -1 means all tiles were set up.
    for (int i = TileCount - 1; i >= 0; --i)
    {
        LevelSelectorButton& tile = _tiles[i];
        if (i < count)
        {
            if (!tile.Setup(type, i, state, info))
                return i;
            tile.SetInteraction(true);
            tile.SetVisible(true);
            tile.SetThumbImage(thumbnail(i));
        }
        else
        {
            tile.Setup(LevelSelectorButton::TYPE_EMPTY, -1, state, info);
            tile.SetVisible(false);
            tile.SetInteraction(false);
        }
    }
    return -1;
}

void LevelTilePages::SetUpAddTileAndPages(int count, const gw::LocationState& state, const gw::LocationInfo& info)
{
    // The add tile takes the slot after the last level; with all 96 slots used, there is none.
    if (count < TileCount)
    {
        LevelSelectorButton& add = _tiles[count];
        add.Setup(LevelSelectorButton::TYPE_ADD, -1, state, info);
        add.SetInteraction(true);
        add.SetVisible(true);
    }
    const int pages = PageCount(count);
    const float W = static_cast<float>(gw::GameParams::NativeScreenWidth);
    const float H = static_cast<float>(gw::GameParams::NativeScreenHeight);
    // One screen width per page.
    _strip.SetContentSize(UISize(W * static_cast<float>(pages), H));
    _pages.SetPageCount(pages);
}

void LevelTilePages::ReleaseThumbs(int count)
{
    for (int i = 0; i < count && i < TileCount; ++i)
        _tiles[i].SetThumbImage(lang::String());
}

int LevelTilePages::IndexOf(int id) const
{
    return TileIndexOf(_tiles, TileCount, id);
}

bool LevelTilePages::IsAddTile(int id, int count) const
{
    // True only when the tile at count is the add tile and carries the given id.
    return count >= 0 && count < TileCount && id == _tiles[count].GetID() &&
           _tiles[count].GetType() == LevelSelectorButton::TYPE_ADD;
}

bool LevelTilePages::StripMoved(int id)
{
    if (id != _strip.GetID())
        return false;
    _pages.SetActivePage(_strip.GetActivePage());
    return true;
}

int LevelTilePages::LevelCount(const gw::LocationInfo& info)
{
    // Clamps the count to the range 0 to 96.
    return std::max(0, std::min(static_cast<int>(info.count), static_cast<int>(TileCount)));
}

int LevelTilePages::PageCount(int count)
{
    // The add tile counts as one tile: count 7 gives 1 page, count 8 gives 2, count 96 gives 12,
    // and count 0 gives 1.
    const int tiles = std::min(count + 1, static_cast<int>(TileCount));
    return std::max(1, (tiles + TilesPerPage - 1) / TilesPerPage);
}

} // namespace UI
