#ifndef GW_GAME_RESOURCES_H
#define GW_GAME_RESOURCES_H

#include "GameScreen/SpritePage.h"

#include <DataStructures/SequentialAllocator.h>
#include <Graphics/Texture.h>

namespace gw
{

// The game screen's own assets: sprite pages, background textures, the
// render texture, overlay picture slots and sounds. One per program, created
// by the application object; its pages and textures need the OpenGL ES
// context. A page or texture with name 0 is not loaded.
struct GameResources
{
    enum
    {
        OverlayPictureCount = 10
    };

    SpritePage itemsPage;        // "Game/GameItems" (common folder): every item sprite
    SpritePage items2Page;       // "Game/GameItems2" (common folder): goal markers and arrows
    SpritePage uiPage;           // "UIElements" (asset-profile folder): tray buttons and icons
    SpritePage foregroundPage;   // "Game/LocationBackgrounds/LocationForegrounds" (common folder)
    SpritePage backgroundPage;   // the current location background, loaded per level
    int backgroundIndex;         // location background of the background page, -1 none
    int previousBackgroundIndex; // the one shown before, -1 none
    Texture previousBackground;  // its texture, kept for the slide between locations
    Texture renderTexture;       // square blank RGBA texture for off-screen drawing
    int renderTextureSize;       // edge of the render texture
    int renderFrameBuffer;       // device slot rendering into the render texture, -1 none
    int overlaySet;              // 0 none, 1 or 2
    Texture overlayPictures[OverlayPictureCount];
    SequentialAllocator* allocator; // scratch memory for file reading, given to Load

    // Every page and texture empty, no background, no frame buffer.
    GameResources();

    // Loads the items, second items and foreground pages from the common
    // bundle folder and the interface page from the asset-profile folder,
    // then makes the render texture: 512 pixels square when the native
    // screen is narrower than 1024, else 1024. File errors throw
    // io::IOException.
    void Load(SequentialAllocator& scratch);

    // Unloads the render texture and the four pages Load loaded; the
    // background page, the previous background and the overlay pictures
    // stay.
    void Unload();
};

namespace GameResourcesUtils
{

// For a built-in level (custom 0) the overlay set becomes 1 for level
// types 0 to 2 and 2 for type 3; other types and own levels change
// nothing. No picture is loaded.
void LoadOverlays(GameResources& resources, int custom, int levelType);

// Overlay set 0 and every overlay picture unloaded.
void UnloadOverlays(GameResources& resources);

} // namespace GameResourcesUtils

} // namespace gw

#endif
