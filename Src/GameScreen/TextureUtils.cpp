/*
 * Loads a PVR file into a texture. It reads the whole file into memory from the sequential
 * allocator, hands the bytes to Texture::Load, resets the allocator, then sets edge clamping and
 * filtering. Location backgrounds, recognised by their file name, get nearest filtering; all other
 * files get linear filtering.
 */
#include "GameScreen/TextureUtils.h"

#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>

#include <GLES/gl.h>

#include <cstring>

namespace gw
{

namespace TextureUtils
{

bool IsLocationBackground(const lang::String& path)
{
    static const char Name[] = "LocationBackground";
    const int nameLength = static_cast<int>(sizeof Name - 1);
    const char* text = path.c_str();
    const char* slash = std::strrchr(text, '/');
    const char* base = slash != nullptr ? slash + 1 : text;
    // Example: "Data/LocationBackground01" has the base name "LocationBackground01", 20
    // characters. Less 2 that is 18, the length of Name, and only those 18 characters are
    // compared. "LocationBackground" with nothing after it fails.
    const int baseLength = path.length() - static_cast<int>(base - text);
    return baseLength - 2 == nameLength && std::memcmp(base, Name, nameLength) == 0;
}

void LoadCompressedTexture(Texture& texture, const lang::String& path, SequentialAllocator& allocator)
{
    const bool nearest = IsLocationBackground(path);
    const lang::String file = lang::Format("{0}.pvr", path).format();

    io::FileInputStream in(file);
    const int length = in.available();
    // The size is checked against the free room at 4-byte alignment before anything is allocated.
    if (length < 0 || length > allocator.GetFreeBytes(4))
        throw io::IOException(lang::Format("{0} is larger than the memory for reading it", file));
    unsigned char* data = static_cast<unsigned char*>(allocator.Allocate(length, 4));
    int done = 0;
    while (done < length)
    {
        const int n = in.read(data + done, length - done);
        if (n <= 0)
        {
            // The buffer is released before throwing on a short read.
            allocator.Reset();
            throw io::IOException(lang::Format("Unexpected end of file in {0}.", file));
        }
        done += n;
    }
    texture.Load(data, length);
    // The allocator is reset whether or not the upload produced a texture name.
    allocator.Reset();

    // A file that is there but holds no picture OpenGL can take is damaged
    // game data: drawn, it would show as plain boxes.
    if (texture.name == 0)
        throw lang::Exception(lang::Format("PVR read error while loading \"{0}\"", file));
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    // The texture is bound only long enough to set its parameters, and nothing is left bound
    // afterwards.
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace TextureUtils

} // namespace gw
