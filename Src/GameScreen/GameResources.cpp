/*
 * Owns the game screen's sprite pages, render texture and overlay slots. Load reads the fixed
 * pages with a scratch allocator and makes the render texture, Unload releases them, and the
 * overlay helpers set or clear the overlay set.
 */
#include "GameScreen/GameResources.h"

#include "Simulation/GameParams.h"
#include "Simulation/Storage/SerializationUtils.h"

namespace gw
{

GameResources::GameResources()
    : backgroundIndex(-1)
    , previousBackgroundIndex(-1)
    , renderTextureSize(0)
    , renderFrameBuffer(-1)
    , overlaySet(0)
    , allocator(nullptr)
{
}

void GameResources::Load(SequentialAllocator& scratch)
{
    // Only the pointer is kept, so the scratch allocator must stay alive for as long as this
    // pointer is used.
    allocator = &scratch;
    itemsPage.Load(SerializationUtils::AllocPathFromBundleAssets(true, "Game/GameItems"), scratch);
    items2Page.Load(SerializationUtils::AllocPathFromBundleAssets(true, "Game/GameItems2"), scratch);
    foregroundPage.Load(
        SerializationUtils::AllocPathFromBundleAssets(true, "Game/LocationBackgrounds/LocationForegrounds"), scratch);
    uiPage.Load(SerializationUtils::AllocPathFromBundleAssets(false, "UIElements"), scratch);
    renderTextureSize = GameParams::NativeScreenWidth < 1024 ? 512 : 1024;
    renderTexture.CreateBlank(renderTextureSize, renderTextureSize, TextureFormat::RGBA8888, false);
}

void GameResources::Unload()
{
    // Released in the reverse order of creation: the render texture, made last, goes first.
    renderTexture.Unload();
    uiPage.Unload();
    foregroundPage.Unload();
    items2Page.Unload();
    itemsPage.Unload();
}

namespace GameResourcesUtils
{

void LoadOverlays(GameResources& resources, int custom, int levelType)
{
    // Own levels (custom not 0) keep the current overlay set.
    if (custom != 0)
        return;
    if (levelType >= 0 && levelType <= 2)
        resources.overlaySet = 1;
    else if (levelType == 3)
        resources.overlaySet = 2;
}

void UnloadOverlays(GameResources& resources)
{
    resources.overlaySet = 0;
    // The set is reset before the pictures are unloaded.
    for (Texture& picture : resources.overlayPictures)
        picture.Unload();
}

} // namespace GameResourcesUtils

} // namespace gw
