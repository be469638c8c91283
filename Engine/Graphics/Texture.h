#ifndef GW_GRAPHICS_TEXTURE_H
#define GW_GRAPHICS_TEXTURE_H

#include <DataStructures/MemoryHeap.h>
#include <Graphics/TextureFormat.h>

namespace gw
{

// Bytes of every texture the game screen holds: a texture adds its size
// when it is made and removes it when it is unloaded.
extern MemoryHeap g_textureHeap;

// Counts the changes of the game screen's texture pixels: a texture made,
// refilled or unloaded, or a texture target bound for drawing. A recorded
// frame that draws the same vertices over other pixels is told apart by it.
// Main thread only.
unsigned TextureChanges();
void NoteTextureChange();

// A texture of the game screen's own drawing, made with OpenGL ES directly.
// Name 0 means empty: nothing was made, or it was unloaded. The record is
// plain data: copying it copies the name, and exactly one copy is unloaded.
// Needs a current OpenGL ES context.
struct Texture
{
    unsigned int name;   // OpenGL texture name, 0 when empty
    int size;            // bytes counted in g_textureHeap
    int width;           // pixels
    int height;
    unsigned int format; // OpenGL pixel format
    unsigned int type;   // OpenGL pixel type, or the compressed format of PVRTC data

    Texture();

    // A w × h texture of the format without pixels; with mipmaps OpenGL
    // generates the smaller levels and the filters are trilinear, without
    // them nearest. Counts bits per pixel × w × h / 8 bytes.
    void CreateBlank(int w, int h, TextureFormat::Enum format, bool mipmaps);

    // Uploads a PVR version 2 file held in memory (see PvrFile). A file
    // that cannot be uploaded whole, or whose pixel type OpenGL here cannot
    // take, leaves the texture empty and counts nothing; otherwise the
    // header's data length is counted. A texture that already holds a
    // picture is refilled: an uncompressed picture of the same size, format
    // and type replaces the pixels of the same OpenGL texture, whose storage
    // the driver keeps; any other picture replaces the texture.
    void Load(unsigned char* data, int length);

    // Deletes the OpenGL texture and uncounts it; every field becomes 0.
    void Unload();
};

} // namespace gw

#endif
