#ifndef UI_SCREENSUPPORT_H
#define UI_SCREENSUPPORT_H

// Small pieces the list screens share.

#include <lang/String.h>

#include <functional>

namespace Containers
{
class DataDictionary;
}

namespace gw
{
struct GameState;
}

namespace lang
{
class String;
}

namespace UI
{

class View;
class ImageView;
class ScrollView;
class ButtonDelegate;
class LevelSelectorButton;

/** The dictionary at a path of a layout entry; the game's data must have it (assertion). */
Containers::DataDictionary* RequiredEntry(Containers::DataDictionary* layout, const char* path);

/** The application's game state; the list screens exist only once the game is built (assertion). */
gw::GameState& AppGameState();

/** A scene's one view: initialised with the root view's frame, shown, added to the root. */
void AttachSceneView(View& root, View& view);

/** The menus' music. */
void PlayMenuMusic();

/**
 * Saves the game state's progress record for the active profile. A failed
 * save is logged and the game goes on with the record in memory (the
 * previous file stays); false then.
 */
bool SaveProgressOrLog(gw::GameState& state);

/** Saves the current chapter's progress the same way; false when the save failed. */
bool SaveChapterProgressOrLog(gw::GameState& state);

/**
 * Runs a save; a failure (a full or read-only disk) is logged with what was
 * saved and reported as false. Saves are atomic, so the file on disk stays
 * whole.
 */
bool SaveOrLog(const char* what, const std::function<void()>& save);

/** Initialises view from the layout entry at name and gives it that name. */
void InitNamed(View& view, Containers::DataDictionary* layout, const char* name);

/**
 * The paper background of the level lists: "Background" from the layout with
 * its images "BackgroundLined", the middle one (sideName, "BackgroundSide"
 * unless named) and "BackgroundBinding", added in that order.
 */
void InitListBackground(Containers::DataDictionary* layout, View& background, ImageView& lined, ImageView& side,
                        ImageView& binding, const char* sideName = "BackgroundSide");

/**
 * Level tiles on a horizontally paged strip, pages of two rows of four: the
 * tile size and the first tile's place are the percentages "W", "H", "X",
 * "Y" of the layout's "SelectorArea/Relative" against the native screen;
 * page p starts p screen widths to the right. Tile i is named "Button_{i}",
 * reports to the delegate and is added to the strip.
 */
void LayOutTiles(Containers::DataDictionary* layout, LevelSelectorButton* tiles, int count, ScrollView& strip,
                 ButtonDelegate* delegate);

/** The index of the tile whose identifier this is, or -1 when none has it. */
int TileIndexOf(const LevelSelectorButton* tiles, int count, int id);

/**
 * Pushes the loading screen with a loading location (see
 * LevelLoadingScene::SetLoadingLocation). Nothing happens, and false is
 * returned, when the loading screen is missing or already holds a location
 * (a second press in the same frame).
 */
bool StartLevelLoading(int location, int index, const lang::String& name);

} // namespace UI

#endif
