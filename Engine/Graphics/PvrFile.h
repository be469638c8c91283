#ifndef GW_GRAPHICS_PVRFILE_H
#define GW_GRAPHICS_PVRFILE_H

namespace gw
{

// Reading of PVR version 2 files from memory: a 52-byte little-endian header
// followed by the pixel data, mip levels one after another, largest first.
// The bytes are untrusted: ReadPlan checks them and says what may be
// uploaded, so that an upload never reads outside the data. No OpenGL here.
namespace PvrFile
{

enum
{
    HeaderSize = 52,
    // Largest width or height accepted.
    MaxSide = 4096,
    // Levels of a 4096 square down to 1 × 1.
    MaxLevels = 13
};

// Pixel types (the low byte of the header's flags).
enum PixelType
{
    RGBA4444 = 0x10,
    RGBA8888 = 0x12,
    RGB565 = 0x13,
    PVRTC2 = 0x18,
    PVRTC4 = 0x19
};

// One level to upload: its bytes start offset bytes after the header.
struct Level
{
    int offset;
    int size;
    int width;
    int height;
};

struct Plan
{
    int width;
    int height;
    int mipmapCount;
    int pixelType;
    // Bytes of pixel data the header announces: the texture's counted size.
    int dataLength;
    bool compressed;
    // OpenGL pixel format and type, or the compressed format in glType.
    unsigned int glFormat;
    unsigned int glType;
    int levelCount;
    Level levels[MaxLevels];
};

// Bytes of one PVRTC level of w × h pixels, 4 or 2 bits per pixel: the
// block rows are at least two blocks wide and 16 bytes tall.
int PvrtcLevelSize(int width, int height, bool fourBitsPerPixel);

// Fills plan from the length bytes at data. Returns false, when nothing may
// be uploaded: fewer than 52 bytes, a data length below 0 or beyond the
// bytes after the header, a side below 1 or above MaxSide, a pixel type
// other than the five above, PVRTC without pvrtcSupported, or no whole
// level inside the data. RGBA 4444 and 8888 are RGBA and 565 is RGB
// whatever the alpha mask says; they upload level 0 only. PVRTC levels
// follow one another until the data length is reached, the next level would
// pass it, or the 1 × 1 level is done.
bool ReadPlan(const unsigned char* data, int length, bool pvrtcSupported, Plan& plan);

} // namespace PvrFile

} // namespace gw

#endif
