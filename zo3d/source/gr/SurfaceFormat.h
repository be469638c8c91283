#ifndef GR_SURFACEFORMAT_H
#define GR_SURFACEFORMAT_H

#include <cstdint>

namespace gr
{

/**
 * Layout of pixel data: packed RGB(A) words, palette indices, luminance,
 * block-compressed (DXT, PVRTC, ETC1), floating-point and depth formats.
 *
 * A packed pixel is read as a little-endian integer of bitsPerPixel() bits
 * and its channels are picked out by the masks of the descriptor table.
 * SURFACE_L8 and SURFACE_A8L8 give the same byte as red, green and blue.
 * The floating-point types keep their channels in the order red, green,
 * blue, alpha in an array of halves (34 to 36) or floats (37 to 39); a
 * channel such a type lacks reads as 0 for a colour and 1 for alpha.
 *
 * The value is a plain type field, copied freely. Nothing here allocates
 * or throws; violated preconditions are assertions.
 */
class SurfaceFormat
{
public:
    enum SurfaceFormatType
    {
        SURFACE_UNKNOWN,
        SURFACE_R8G8B8,
        SURFACE_B8G8R8,
        SURFACE_A8R8G8B8,
        SURFACE_X8R8G8B8,
        SURFACE_X8B8G8R8,
        SURFACE_A8B8G8R8,
        SURFACE_R5G6B5,
        SURFACE_R5G5B5,
        SURFACE_R6G6B6,
        SURFACE_P4,
        SURFACE_P8,
        SURFACE_L8,
        SURFACE_A8L8,
        SURFACE_A1R5G5B5,
        SURFACE_X4R4G4B4,
        SURFACE_A4R4G4B4,
        SURFACE_A4B4G4R4,
        SURFACE_R4G4B4A4,
        SURFACE_A1B5G5R5,
        SURFACE_R5G5B5A1,
        SURFACE_R3G3B2,
        SURFACE_R3G2B3,
        SURFACE_A8,
        SURFACE_A8R3G3B2,
        SURFACE_A8R3G2B3,
        SURFACE_DXT1,
        SURFACE_DXT3,
        SURFACE_DXT5,
        SURFACE_RGB_PVRTC_GL_2BPP,
        SURFACE_RGBA_PVRTC_GL_2BPP,
        SURFACE_RGB_PVRTC_GL_4BPP,
        SURFACE_RGBA_PVRTC_GL_4BPP,
        SURFACE_ETC1_RGB_4BPP,
        SURFACE_R16F,
        SURFACE_G16R16F,
        SURFACE_A16B16G16R16F,
        SURFACE_R32F,
        SURFACE_G32R32F,
        SURFACE_A32B32G32R32F,
        SURFACE_D32,
        SURFACE_D24,
        SURFACE_D16,
        SURFACE_D24S8,
        SURFACE_LAST
    };

    /**
     * Per type, in type order: the type itself, bits per pixel, and the red,
     * green, blue and alpha masks.
     */
    static const uint32_t FORMATDESC[SURFACE_LAST][6];

    /** SURFACE_UNKNOWN. */
    SurfaceFormat() : m_type(SURFACE_UNKNOWN) {}

    /** A type of the table; anything else is a programming error. */
    SurfaceFormat(SurfaceFormatType type);

    SurfaceFormatType type() const { return m_type; }

    int bitsPerPixel() const { return static_cast<int>(FORMATDESC[m_type][1]); }

    /** The type's name, such as "A8R8G8B8". */
    const char* toString() const;

    /** True for DXT1, DXT3, DXT5, the four PVRTC types and ETC1. */
    bool compressed() const { return m_type >= SURFACE_DXT1 && m_type <= SURFACE_ETC1_RGB_4BPP; }

    /**
     * True for a non-zero alpha mask, for the DXT types and for the two RGBA
     * PVRTC types; false otherwise (ETC1 and the floating-point types too).
     */
    bool hasAlpha() const;

    /**
     * Bytes of a w x h surface. Block formats count whole blocks: DXT1 8
     * bytes and DXT3/DXT5 16 bytes per 4 x 4 block, ETC1 8 bytes per 4 x 4
     * block (so a partial block at the right or bottom edge counts in full);
     * PVRTC surfaces are at least 16 x 8 (2-bit) or 8 x 8 (4-bit) pixels.
     */
    int getMemoryUsage(int w, int h) const;

    /**
     * Converts a run of count pixels from srcFormat at src into this format
     * at dst. Palette formats (P4, P8) read and write through their palettes,
     * which are stored in the given palette formats; a P4 source gives the
     * high nibble of each byte first, a P4 destination takes the low nibble
     * first and keeps the other nibble. Neither format may be compressed.
     */
    void copyPixels(void* dst, const SurfaceFormat& dstPaletteFormat, const void* dstPalette,
                    const SurfaceFormat& srcFormat, const void* src,
                    const SurfaceFormat& srcPaletteFormat, const void* srcPalette, int count) const;

    /**
     * Converts a w x h block row by row; rows start at multiples of the
     * pitches. DXT1, DXT3, DXT5 and ETC1 sources are decoded in software
     * (DXT block rows are srcPitch bytes apart; ETC1 blocks are packed
     * (w + 3) / 4 to a block row and srcPitch is not used). The destination
     * must have at least 8 bits per pixel when the source is compressed.
     */
    void copyPixels(void* dst, int dstPitch, const SurfaceFormat& dstPaletteFormat, const void* dstPalette,
                    const SurfaceFormat& srcFormat, const void* src, int srcPitch,
                    const SurfaceFormat& srcPaletteFormat, const void* srcPalette, int w, int h) const;

    bool operator==(const SurfaceFormat& other) const { return m_type == other.m_type; }
    bool operator!=(const SurfaceFormat& other) const { return m_type != other.m_type; }

private:
    SurfaceFormatType m_type;

    /** The preconditions of a run conversion into this format. */
    void checkRun(const SurfaceFormat& dstpalfmt, const SurfaceFormat& srcfmt, const SurfaceFormat& srcpalfmt) const;
};

} // namespace gr

#endif
