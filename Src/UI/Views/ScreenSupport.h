#ifndef UI_SCREENSUPPORT_H
#define UI_SCREENSUPPORT_H

// Small pieces the list screens share.

namespace Containers
{
class DataDictionary;
}

namespace gw
{
struct GameState;
}

namespace UI
{

class View;

/** The dictionary at a path of a layout entry; the game's data must have it (assertion). */
Containers::DataDictionary* RequiredEntry(Containers::DataDictionary* layout, const char* path);

/** The application's game state; the list screens exist only once the game is built (assertion). */
gw::GameState& AppGameState();

/** A scene's one view: initialised with the root view's frame, shown, added to the root. */
void AttachSceneView(View& root, View& view);

} // namespace UI

#endif
