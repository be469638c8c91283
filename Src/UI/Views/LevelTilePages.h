#ifndef UI_LEVELTILEPAGES_H
#define UI_LEVELTILEPAGES_H

#include "CustomUIComponents/LevelSelectorButton.h"
#include "CustomUIComponents/PageControl.h"
#include "WDScrollView.h"
#include "WDToggleButton.h"

#include <lang/String.h>

#include <functional>

namespace Containers
{
class DataDictionary;
}

namespace gw
{
struct LocationInfo;
struct LocationState;
} // namespace gw

namespace UI
{

class ButtonDelegate;
class ScrollViewDelegate;

/**
 * The paged level tiles of the stored-level lists (own and downloaded
 * levels): 96 tiles in pages of two rows of four on the horizontally paged
 * strip "PanelLevelContent", the page dots "LevelPages" and the trash
 * toggle "ButtonTrash". While the toggle is checked (trash mode) every
 * level tile shows its trash can. The owning view adds the parts to itself
 * in its own order and receives their button and scroll notices.
 */
class LevelTilePages
{
public:
    enum
    {
        TileCount = 96,
        TilesPerPage = 8,
        MaxPages = 12
    };

    /** Builds the strip, the tiles, the page dots (one page) and the toggle from the list's layout. */
    void Init(Containers::DataDictionary* layout, ButtonDelegate* buttons, ScrollViewDelegate* scrolls);

    /** Trash mode ends: the toggle unchecked, every trash can hidden. */
    void EndTrashMode();
    /** Every trash can shows exactly when the toggle is checked now. */
    void FollowTrashToggle();
    bool InTrashMode() const { return _trash.IsChecked(); }

    /**
     * Sets the tiles up from the highest down: below count as level tiles of
     * type, interactable and visible, each with the thumbnail named by
     * thumbnail(i); the others empty, hidden and untouchable. A level whose
     * setup fails stops the pass: its index is returned (the caller drops
     * it and sets up again); -1 when every level was set up.
     */
    int SetUpLevels(LevelSelectorButton::ButtonType type, int count, const gw::LocationState& state,
                    const gw::LocationInfo& info, const std::function<lang::String(int)>& thumbnail);

    /**
     * The add tile at index count while the list has room, and the pages:
     * ceiling of min(count + 1, 96) / 8, at least one, for the strip's
     * content and the page dots.
     */
    void SetUpAddTileAndPages(int count, const gw::LocationState& state, const gw::LocationInfo& info);

    /** The tiles below count let go of their thumbnails (each gets an empty name). */
    void ReleaseThumbs(int count);

    /** The index of the tile with this identifier, -1 when none has it. */
    int IndexOf(int id) const;
    /** Whether id is the add tile's at index count. */
    bool IsAddTile(int id, int count) const;
    /** The page dots follow the strip; false when id is another scroll view's. */
    bool StripMoved(int id);

    /** A list's level count as the tiles can show it: 0 to 96. */
    static int LevelCount(const gw::LocationInfo& info);
    /** Pages for count levels and the add tile while there is room. */
    static int PageCount(int count);

    LevelSelectorButton& Tile(int i) { return _tiles[i]; }
    ScrollView& Strip() { return _strip; }
    PageControl& PageDots() { return _pages; }
    ToggleButton& TrashToggle() { return _trash; }

private:
    ToggleButton _trash;
    ScrollView _strip;
    LevelSelectorButton _tiles[TileCount];
    PageControl _pages;
};

} // namespace UI

#endif
