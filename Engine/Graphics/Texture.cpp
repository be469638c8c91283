/*
 * Creates, refills and deletes OpenGL ES textures and keeps two shared tallies: g_textureHeap with
 * each texture's byte size, and a counter bumped on each change. Load asks PvrFile for a plan,
 * passing whether the context lists PVRTC support. It then either overwrites the pixels of the
 * existing texture or unloads it and builds a new one. CreateBlank and both Load paths bind the
 * texture, upload, set filters and unbind to 0, so a current context is needed.
 */
#include <Graphics/Texture.h>

#include <Graphics/PvrFile.h>

#include <gr/ogles/EGL_Extensions.h>
#include <lang/assert.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

namespace gw
{

MemoryHeap g_textureHeap;

namespace
{

// A plain unsigned counter with no locking; it wraps to 0 after its largest value.
unsigned g_textureChanges = 0;

int BitsPerPixel(unsigned int format, unsigned int type)
{
    switch (type)
    {
    case GL_UNSIGNED_BYTE:
        // Only the format and type pairs that this file produces get a nonzero size.
        return format == GL_RGBA ? 32 : format == GL_ALPHA ? 8 : 0;
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
        return 16;
    case GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG:
        return 4;
    case GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG:
        return 2;
    default:
        return 0;
    }
}

// Acts on whatever texture is bound to GL_TEXTURE_2D, so callers bind first.
void SetFilters(GLint minification, GLint magnification)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minification);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnification);
}

} // namespace

unsigned TextureChanges()
{
    return g_textureChanges;
}

void NoteTextureChange()
{
    ++g_textureChanges;
}

Texture::Texture() : name(0), size(0), width(0), height(0), format(0), type(0) {}

void Texture::CreateBlank(int w, int h, TextureFormat::Enum textureFormat, bool mipmaps)
{
    ZO_ASSERT(w > 0 && w <= PvrFile::MaxSide && h > 0 && h <= PvrFile::MaxSide);
    NoteTextureChange();
    width = w;
    height = h;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // This is set before glTexImage2D, so that the smaller levels are built whenever level 0 is
    // specified or changed.
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmaps ? GL_TRUE : GL_FALSE);
    if (mipmaps)
        SetFilters(GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    else
        SetFilters(GL_NEAREST, GL_NEAREST);

    switch (textureFormat)
    {
    case TextureFormat::RGBA8888:
        format = GL_RGBA;
        type = GL_UNSIGNED_BYTE;
        break;
    case TextureFormat::RGB565:
        format = GL_RGB;
        type = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case TextureFormat::Alpha8:
        format = GL_ALPHA;
        type = GL_UNSIGNED_BYTE;
        break;
    }
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, type, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    // For example, 256 × 128 RGB565 gives 16 × 256 × 128 / 8 = 65536 bytes added to the heap.
    const long long bytes = static_cast<long long>(BitsPerPixel(format, type)) * w * h / 8;
    size = static_cast<int>(bytes);
    g_textureHeap.Add(size);
}

void Texture::Load(unsigned char* data, int length)
{
    PvrFile::Plan plan;
    // ReadPlan refuses PVRTC data unless the extension is listed, so such a file leaves the
    // texture empty.
    if (!PvrFile::ReadPlan(data, length, gr::EGL_hasExtension("GL_IMG_texture_compression_pvrtc"), plan))
    {
        Unload();
        return;
    }
    NoteTextureChange();
    const unsigned char* pixels = data + PvrFile::HeaderSize;
    // size holds the previous header data length. Equal lengths, sides, format and type therefore
    // mean the same storage layout, and the heap total needs no change. Compressed data always
    // takes the rebuild path.
    if (name != 0 && !plan.compressed && plan.width == width && plan.height == height &&
        plan.glFormat == format && plan.glType == type && plan.dataLength == size)
    {
        // The same kind of picture: new pixels into the storage the driver
        // already has, which spares it allocating and clearing another.
        const PvrFile::Level& level = plan.levels[0];
        glBindTexture(GL_TEXTURE_2D, name);
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // PVR rows are tightly packed. For example, a 3-pixel RGB565 row is 6 bytes, which an
        // alignment of 4 would read as 8. The previous value is restored afterwards for other
        // uploads.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, level.width, level.height, format, type, pixels + level.offset);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        SetFilters(GL_LINEAR, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    // Unload zeroes every field, so the fields are refilled from the plan before the new texture
    // is made.
    Unload();

    width = plan.width;
    height = plan.height;
    size = plan.dataLength;
    format = plan.glFormat;
    type = plan.glType;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);

    if (plan.compressed)
    {
        for (int i = 0; i < plan.levelCount; ++i)
        {
            const PvrFile::Level& level = plan.levels[i];
            // Level i goes to mip level i with its exact byte count, so the driver reads only the
            // bytes ReadPlan checked.
            glCompressedTexImage2D(GL_TEXTURE_2D, i, type, level.width, level.height, 0, level.size,
                                   pixels + level.offset);
        }
        // Trilinear filtering is used only when the header announces mipmaps.
        SetFilters(plan.mipmapCount > 0 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR, GL_LINEAR);
    }
    else
    {
        // The rows are packed without padding.
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const PvrFile::Level& level = plan.levels[0];
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), level.width, level.height, 0, format, type,
                     pixels + level.offset);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        SetFilters(GL_LINEAR, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Counts the header data length, not the sum of the uploaded level sizes.
    g_textureHeap.Add(size);
}

void Texture::Unload()
{
    // An empty texture is only reset: no change is noted and nothing is uncounted.
    if (name != 0)
    {
        NoteTextureChange();
        glDeleteTextures(1, &name);
        g_textureHeap.Remove(size);
    }
    *this = Texture();
}

} // namespace gw
