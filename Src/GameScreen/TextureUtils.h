#ifndef GW_TEXTURE_UTILS_H
#define GW_TEXTURE_UTILS_H

#include <DataStructures/SequentialAllocator.h>
#include <Graphics/Texture.h>

#include <lang/String.h>

namespace gw
{

namespace TextureUtils
{

// Whether the file named by path (without extension) is a location
// background: its name after the last "/", less its last two characters, is
// "LocationBackground". Location backgrounds are filtered nearest.
bool IsLocationBackground(const lang::String& path);

// Reads "<path>.pvr" into memory from the allocator and uploads it into
// texture (Texture::Load), then resets the allocator. A loaded texture
// clamps to its edges and is filtered nearest for a location background,
// linearly otherwise. Throws io::IOException, allocating nothing, when the
// file cannot be opened or read or is larger than the allocator's free room,
// and lang::Exception "PVR read error while loading "<file>"", leaving the
// texture empty, when its bytes are no texture that can be uploaded here.
void LoadCompressedTexture(Texture& texture, const lang::String& path, SequentialAllocator& allocator);

} // namespace TextureUtils

} // namespace gw

#endif
