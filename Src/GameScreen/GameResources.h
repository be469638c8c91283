#ifndef GW_GAME_RESOURCES_H
#define GW_GAME_RESOURCES_H

namespace gw
{

// The game screen's own assets: sprite pages, background textures, the
// render texture, overlay picture slots and sounds. One per program, created
// by the application object. The pages and textures join this record with
// the graphics-device layer; the simulation only passes it through.
struct GameResources
{
    int backgroundIndex = -1;          // location background of the background page, -1 none
    int previousBackgroundIndex = -1;  // the one shown before, -1 none
    int renderTextureSize = 0;         // edge of the square render texture
    int renderFrameBuffer = -1;        // device slot rendering into the render texture, -1 none
    int overlaySet = 0;                // 0 none, 1 or 2

    // Registers the 70 sounds of the sound table with the audio system
    // (AudioSystemUtils::Init first): the two music pieces streamed from
    // "Music_high", the effects decoded whole from "Sounds_high". A file that
    // fails to load throws; the sounds loaded before it stay registered.
    void LoadSound();

    // Releases the sounds, from the last identifier down to the first.
    void UnloadSound();
};

} // namespace gw

#endif
