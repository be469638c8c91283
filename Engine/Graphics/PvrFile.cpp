/*
 * Parses a PVR version 2 header held in memory into a Plan that says which bytes to hand to
 * OpenGL. ReadPlan reads the header fields and rejects bad lengths, sides and pixel types. It then
 * maps the pixel type to an OpenGL format and type. Finally it lists either one level for
 * uncompressed data or a chain of halving PVRTC levels, each sized by PvrtcLevelSize.
 */
#include <Graphics/PvrFile.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>

namespace gw
{

namespace PvrFile
{

namespace
{

int ReadInt(const unsigned char* p)
{
    // The bytes are little-endian and are combined as unsigned values, so the shift of the top
    // byte stays defined.
    const unsigned int value = static_cast<unsigned int>(p[0]) | static_cast<unsigned int>(p[1]) << 8 |
                               static_cast<unsigned int>(p[2]) << 16 | static_cast<unsigned int>(p[3]) << 24;
    return static_cast<int>(value);
}

} // namespace

int PvrtcLevelSize(int width, int height, bool fourBitsPerPixel)
{
    const int blockColumns = std::max(2, fourBitsPerPixel ? width / 4 : width / 8);
    // Heights are rounded down to a multiple of 4. For example, 64 × 64 at 4 bits gives 16 columns
    // × 128 = 2048 bytes, and a 4 × 4 level gives 2 × 16 = 32.
    const int rowFactor = height < 8 ? 16 : 2 * (height & ~3);
    return blockColumns * rowFactor;
}

bool ReadPlan(const unsigned char* data, int length, bool pvrtcSupported, Plan& plan)
{
    plan = Plan();
    if (data == nullptr || length < HeaderSize)
        return false;
    plan.height = ReadInt(data + 4);
    plan.width = ReadInt(data + 8);
    plan.mipmapCount = ReadInt(data + 12);
    plan.pixelType = ReadInt(data + 16) & 0xFF;
    plan.dataLength = ReadInt(data + 20);
    // length is at least HeaderSize here, so the subtraction cannot go below zero.
    if (plan.dataLength < 0 || plan.dataLength > length - HeaderSize)
        return false;
    if (plan.width < 1 || plan.width > MaxSide || plan.height < 1 || plan.height > MaxSide)
        return false;

    int bytesPerPixel = 0;
    switch (plan.pixelType)
    {
    case RGBA4444:
        plan.glFormat = GL_RGBA;
        plan.glType = GL_UNSIGNED_SHORT_4_4_4_4;
        bytesPerPixel = 2;
        break;
    case RGBA8888:
        plan.glFormat = GL_RGBA;
        plan.glType = GL_UNSIGNED_BYTE;
        bytesPerPixel = 4;
        break;
    case RGB565:
        plan.glFormat = GL_RGB;
        plan.glType = GL_UNSIGNED_SHORT_5_6_5;
        bytesPerPixel = 2;
        break;
    case PVRTC2:
    case PVRTC4:
        if (!pvrtcSupported)
            return false;
        plan.compressed = true;
        plan.glFormat = GL_RGBA;
        plan.glType = plan.pixelType == PVRTC4 ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG
                                               : GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
        break;
    default:
        return false;
    }

    if (!plan.compressed)
    {
        // At most 4096 × 4096 × 4 bytes, which fits an int.
        const int size = plan.width * plan.height * bytesPerPixel;
        if (size > plan.dataLength)
            return false;
        plan.levels[0] = Level{0, size, plan.width, plan.height};
        plan.levelCount = 1;
        return true;
    }

    int w = plan.width;
    int h = plan.height;
    int offset = 0;
    // The level count comes from the data length, not from the header's mipmap count. For example,
    // 8 × 8 PVRTC4 with 128 bytes of data gives four 32-byte levels, at 8, 4, 2 and 1 pixels wide.
    while (plan.levelCount < MaxLevels && offset < plan.dataLength)
    {
        const int size = PvrtcLevelSize(w, h, plan.pixelType == PVRTC4);
        if (size > plan.dataLength - offset)
            break;
        plan.levels[plan.levelCount++] = Level{offset, size, w, h};
        offset += size;
        if (w == 1 && h == 1)
            break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    return plan.levelCount > 0;
}

} // namespace PvrFile

} // namespace gw
