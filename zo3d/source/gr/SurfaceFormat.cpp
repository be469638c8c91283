#include <gr/SurfaceFormat.h>

#include <gr/Half.h>
#include <lang/assert.h>

#include <cstddef>
#include <cstring>

namespace gr
{

const uint32_t SurfaceFormat::FORMATDESC[SURFACE_LAST][6] = {
    // type, bits, red, green, blue, alpha
    {SURFACE_UNKNOWN, 0, 0, 0, 0, 0},
    {SURFACE_R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {SURFACE_B8G8R8, 24, 0xFF, 0xFF00, 0xFF0000, 0},
    {SURFACE_A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {SURFACE_X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {SURFACE_X8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {SURFACE_A8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {SURFACE_R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0},
    {SURFACE_R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {SURFACE_R6G6B6, 32, 0x3F000, 0xFC0, 0x3F, 0},
    {SURFACE_P4, 4, 0, 0, 0, 0},
    {SURFACE_P8, 8, 0, 0, 0, 0},
    {SURFACE_L8, 8, 0xFF, 0xFF, 0xFF, 0},
    {SURFACE_A8L8, 16, 0xFF, 0xFF, 0xFF, 0xFF00},
    {SURFACE_A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {SURFACE_X4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0},
    {SURFACE_A4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {SURFACE_A4B4G4R4, 16, 0xF, 0xF0, 0xF00, 0xF000},
    {SURFACE_R4G4B4A4, 16, 0xF000, 0xF00, 0xF0, 0xF},
    {SURFACE_A1B5G5R5, 16, 0x1F, 0x3E0, 0x7C00, 0x8000},
    {SURFACE_R5G5B5A1, 16, 0xF800, 0x7C0, 0x3E, 0x1},
    {SURFACE_R3G3B2, 8, 0xE0, 0x1C, 0x3, 0},
    {SURFACE_R3G2B3, 8, 0xE0, 0x18, 0x7, 0},
    {SURFACE_A8, 8, 0, 0, 0, 0xFF},
    {SURFACE_A8R3G3B2, 16, 0xE0, 0x1C, 0x3, 0xFF00},
    {SURFACE_A8R3G2B3, 16, 0xE0, 0x18, 0x7, 0xFF00},
    {SURFACE_DXT1, 0, 0, 0, 0, 0},
    {SURFACE_DXT3, 0, 0, 0, 0, 0},
    {SURFACE_DXT5, 0, 0, 0, 0, 0},
    {SURFACE_RGB_PVRTC_GL_2BPP, 2, 0, 0, 0, 0},
    {SURFACE_RGBA_PVRTC_GL_2BPP, 2, 0, 0, 0, 0},
    {SURFACE_RGB_PVRTC_GL_4BPP, 4, 0, 0, 0, 0},
    {SURFACE_RGBA_PVRTC_GL_4BPP, 4, 0, 0, 0, 0},
    {SURFACE_ETC1_RGB_4BPP, 4, 0, 0, 0, 0},
    {SURFACE_R16F, 16, 0, 0, 0, 0},
    {SURFACE_G16R16F, 32, 0, 0, 0, 0},
    {SURFACE_A16B16G16R16F, 64, 0, 0, 0, 0},
    {SURFACE_R32F, 32, 0, 0, 0, 0},
    {SURFACE_G32R32F, 64, 0, 0, 0, 0},
    {SURFACE_A32B32G32R32F, 128, 0, 0, 0, 0},
    {SURFACE_D32, 32, 0, 0, 0, 0},
    {SURFACE_D24, 24, 0, 0, 0, 0},
    {SURFACE_D16, 16, 0, 0, 0, 0},
    {SURFACE_D24S8, 32, 0, 0, 0, 0},
};

namespace
{

const char* const NAMES[SurfaceFormat::SURFACE_LAST] = {
    "UNKNOWN",       "R8G8B8",        "B8G8R8",
    "A8R8G8B8",      "X8R8G8B8",      "X8B8G8R8",
    "A8B8G8R8",      "R5G6B5",        "R5G5B5",
    "R6G6B6",        "P4",            "P8",
    "L8",            "A8L8",          "A1R5G5B5",
    "X4R4G4B4",      "A4R4G4B4",      "A4B4G4R4",
    "R4G4B4A4",      "A1B5G5R5",      "R5G5B5A1",
    "R3G3B2",        "R3G2B3",        "A8",
    "A8R3G3B2",      "A8R3G2B3",      "DXT1",
    "DXT3",          "DXT5",          "RGB_PVRTC_GL_2BPP",
    "RGBA_PVRTC_GL_2BPP", "RGB_PVRTC_GL_4BPP", "RGBA_PVRTC_GL_4BPP",
    "ETC1_RGB_4BPP", "R16F",          "G16R16F",
    "A16B16G16R16F", "R32F",          "G32R32F",
    "A32B32G32R32F", "D32",           "D24",
    "D16",           "D24S8",
};

// 1/255 rounded to single precision.
const float INV255 = 1.0f / 255.0f;

enum PixelKind
{
    KIND_PACKED,
    KIND_PALETTE,
    KIND_HALF,
    KIND_FLOAT
};

/** One channel of a packed pixel: its mask, the mask's lowest bit, and 8 minus its width. */
struct Channel
{
    uint32_t mask;
    int shift;
    int loss;
};

/** How pixels of one type are stored, derived from the descriptor table. */
struct Layout
{
    PixelKind kind;
    int bits;
    int bytes;       // bytes per pixel for byte-sized formats
    int floats;      // channels present in a floating-point pixel (red first)
    Channel ch[4];   // red, green, blue, alpha
    bool has[4];     // which channels a read delivers
};

int countBits(uint32_t m)
{
    int n = 0;
    for (; m; m &= m - 1)
        ++n;
    return n;
}

int lowestBit(uint32_t m)
{
    if (!m)
        return 0;
    int n = 0;
    while (!(m & 1u))
    {
        m >>= 1;
        ++n;
    }
    return n;
}

Layout layoutOf(SurfaceFormat::SurfaceFormatType t)
{
    Layout l;
    const uint32_t* d = SurfaceFormat::FORMATDESC[t];
    l.bits = static_cast<int>(d[1]);
    l.bytes = l.bits / 8;
    l.floats = 0;
    for (int i = 0; i < 4; ++i)
    {
        const uint32_t m = d[2 + i];
        l.ch[i].mask = m;
        l.ch[i].shift = lowestBit(m);
        l.ch[i].loss = 8 - countBits(m);
        l.has[i] = m != 0;
    }
    switch (t)
    {
    case SurfaceFormat::SURFACE_P4:
    case SurfaceFormat::SURFACE_P8:
        l.kind = KIND_PALETTE;
        break;
    case SurfaceFormat::SURFACE_R16F:
    case SurfaceFormat::SURFACE_G16R16F:
    case SurfaceFormat::SURFACE_A16B16G16R16F:
        l.kind = KIND_HALF;
        l.floats = l.bits / 16;
        break;
    case SurfaceFormat::SURFACE_R32F:
    case SurfaceFormat::SURFACE_G32R32F:
    case SurfaceFormat::SURFACE_A32B32G32R32F:
        l.kind = KIND_FLOAT;
        l.floats = l.bits / 32;
        break;
    default:
        l.kind = KIND_PACKED;
        break;
    }
    if (l.kind == KIND_HALF || l.kind == KIND_FLOAT)
    {
        // Missing channels read as 0 (colours) or 1 (alpha), so every channel
        // is delivered.
        for (int i = 0; i < 4; ++i)
            l.has[i] = true;
    }
    return l;
}

inline uint32_t readLE(const uint8_t* p, int bytes)
{
    switch (bytes)
    {
    case 1: return p[0];
    case 2: return p[0] | (uint32_t(p[1]) << 8);
    case 3: return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    case 4: return p[0] | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    default: return 0;
    }
}

inline void writeLE(uint8_t* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

/** A float channel clamped to 0..1 (NaN reads as 0), times 255, truncated. */
inline uint8_t floatToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    return static_cast<uint8_t>(v * 255.0f);
}

/** Reads one non-palette pixel into 8-bit red, green, blue and alpha. */
inline void readColor(const Layout& l, const uint8_t* p, uint8_t out[4])
{
    if (l.kind == KIND_PACKED)
    {
        const uint32_t v = readLE(p, l.bytes);
        for (int i = 0; i < 4; ++i)
        {
            const Channel& c = l.ch[i];
            out[i] = c.mask ? static_cast<uint8_t>(((v & c.mask) >> c.shift) << c.loss) : 0;
        }
        return;
    }
    float f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < l.floats; ++i)
    {
        if (l.kind == KIND_HALF)
        {
            uint16_t h;
            std::memcpy(&h, p + 2 * i, 2);
            f[i] = halfToFloat(h);
        }
        else
        {
            std::memcpy(&f[i], p + 4 * i, 4);
        }
    }
    for (int i = 0; i < 4; ++i)
        out[i] = floatToByte(f[i]);
}

/**
 * Writes one non-palette pixel. A channel the source did not deliver keeps
 * all its bits set (so a missing alpha is opaque); bits outside the masks
 * are set too.
 */
inline void writeColor(const Layout& l, uint8_t* p, const uint8_t in[4], const bool has[4])
{
    if (l.kind == KIND_PACKED)
    {
        uint32_t v = 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i)
        {
            const Channel& c = l.ch[i];
            if (c.mask && has[i])
                v = (v & ~c.mask) | (((uint32_t(in[i]) >> c.loss) << c.shift) & c.mask);
        }
        writeLE(p, v, l.bytes);
        return;
    }
    for (int i = 0; i < l.floats; ++i)
    {
        const float f = has[i] ? static_cast<float>(in[i]) * INV255 : 1.0f;
        if (l.kind == KIND_HALF)
        {
            const uint16_t h = floatToHalf(f);
            std::memcpy(p + 2 * i, &h, 2);
        }
        else
        {
            std::memcpy(p + 4 * i, &f, 4);
        }
    }
}

/** The entry of pal (n entries) nearest to c; the first of equal ones wins. */
inline int nearestEntry(const uint8_t (*pal)[4], int n, const uint8_t c[4])
{
    int best = 0;
    int bestDist = 0x7FFFFFFF;
    for (int i = 0; i < n; ++i)
    {
        int dist = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int d = int(pal[i][k]) - int(c[k]);
            dist += d * d;
        }
        if (dist < bestDist)
        {
            best = i;
            bestDist = dist;
            if (dist == 0)
                break;
        }
    }
    return best;
}

// Block decoders. Each writes one pixel as 8-bit red, green, blue, alpha.

void decodeDxtColour(const uint8_t* b, int x, int y, uint8_t out[4])
{
    const unsigned c0 = b[0] | (unsigned(b[1]) << 8);
    const unsigned c1 = b[2] | (unsigned(b[3]) << 8);
    const int e0[3] = {int(((c0 >> 11) & 31) * 255 / 31), int(((c0 >> 5) & 63) * 255 / 63), int((c0 & 31) * 255 / 31)};
    const int e1[3] = {int(((c1 >> 11) & 31) * 255 / 31), int(((c1 >> 5) & 63) * 255 / 63), int((c1 & 31) * 255 / 31)};
    const int index = (b[4 + (y & 3)] >> (2 * (x & 3))) & 3;
    out[3] = 255;
    for (int i = 0; i < 3; ++i)
    {
        int v;
        switch (index)
        {
        case 0: v = e0[i]; break;
        case 1: v = e1[i]; break;
        case 2: v = c0 > c1 ? (2 * e0[i] + e1[i] + 1) / 3 : (e0[i] + e1[i]) / 2; break;
        default: v = c0 > c1 ? (e0[i] + 2 * e1[i] + 1) / 3 : 0; break;
        }
        out[i] = static_cast<uint8_t>(v);
    }
    if (index == 3 && c0 <= c1)
        out[3] = 0;
}

void decodeDxt3Alpha(const uint8_t* b, int x, int y, uint8_t out[4])
{
    const unsigned word = b[2 * (y & 3)] | (unsigned(b[2 * (y & 3) + 1]) << 8);
    out[3] = static_cast<uint8_t>(((word >> (4 * (x & 3))) & 15) * 17);
}

void decodeDxt5Alpha(const uint8_t* b, int x, int y, uint8_t out[4])
{
    const int a0 = b[0];
    const int a1 = b[1];
    int n = (x & 3) + 4 * (y & 3);
    const uint8_t* bits = b + 2;
    if (n >= 8)
    {
        bits = b + 5;
        n -= 8;
    }
    const uint32_t word = bits[0] | (uint32_t(bits[1]) << 8) | (uint32_t(bits[2]) << 16);
    const int k = (word >> (3 * n)) & 7;
    int v;
    if (k == 0)
        v = a0;
    else if (k == 1)
        v = a1;
    else if (a0 > a1)
        v = ((8 - k) * a0 + (k - 1) * a1 + 3) / 7;
    else if (k <= 5)
        v = ((6 - k) * a0 + (k - 1) * a1 + 2) / 5;
    else
        v = k == 6 ? 0 : 255;
    out[3] = static_cast<uint8_t>(v);
}

// Intensity modifier tables of ETC1, by table codeword; the pixel index
// values 0..3 select +a, +b, -a, -b.
const int ETC1_MODIFIERS[8][2] = {
    {2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183},
};

inline uint8_t clampByte(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

void decodeEtc1(const uint8_t* b, int x, int y, uint8_t out[4])
{
    x &= 3;
    y &= 3;
    const bool diff = (b[3] & 2) != 0;
    const bool flip = (b[3] & 1) != 0;
    const bool second = flip ? y >= 2 : x >= 2;
    int base[3];
    for (int i = 0; i < 3; ++i)
    {
        if (diff)
        {
            int c = b[i] >> 3;
            if (second)
            {
                int delta = b[i] & 7;
                if (delta >= 4)
                    delta -= 8;
                // A base outside 0..31 is not a valid ETC1 block; keep the
                // low five bits so that such data decodes to something
                // deterministic.
                c = (c + delta) & 31;
            }
            base[i] = (c << 3) | (c >> 2);
        }
        else
        {
            const int c = second ? (b[i] & 15) : (b[i] >> 4);
            base[i] = (c << 4) | c;
        }
    }
    const int table = second ? (b[3] >> 2) & 7 : (b[3] >> 5) & 7;
    const uint32_t indices = (uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | b[7];
    const int bit = x * 4 + y;
    const int msb = (indices >> (bit + 16)) & 1;
    const int lsb = (indices >> bit) & 1;
    const int magnitude = ETC1_MODIFIERS[table][lsb];
    const int modifier = msb ? -magnitude : magnitude;
    for (int i = 0; i < 3; ++i)
        out[i] = clampByte(base[i] + modifier);
    out[3] = 255;
}

} // namespace

SurfaceFormat::SurfaceFormat(SurfaceFormatType type)
    : m_type(type)
{
    ZO_ASSERT(static_cast<unsigned>(type) < static_cast<unsigned>(SURFACE_LAST) &&
              (SurfaceFormatType)FORMATDESC[type][0] == type);
}

const char* SurfaceFormat::toString() const
{
    ZO_ASSERT(m_type < SURFACE_LAST);
    return NAMES[m_type];
}

bool SurfaceFormat::hasAlpha() const
{
    switch (m_type)
    {
    case SURFACE_DXT1:
    case SURFACE_DXT3:
    case SURFACE_DXT5:
    case SURFACE_RGBA_PVRTC_GL_2BPP:
    case SURFACE_RGBA_PVRTC_GL_4BPP:
        return true;
    default:
        return FORMATDESC[m_type][5] != 0;
    }
}

int SurfaceFormat::getMemoryUsage(int w, int h) const
{
    switch (m_type)
    {
    case SURFACE_DXT1:
        return ((2 * w + 6) & ~7) * ((h + 3) / 4);
    case SURFACE_DXT3:
    case SURFACE_DXT5:
        return ((4 * w + 12) & ~15) * ((h + 3) / 4);
    case SURFACE_RGB_PVRTC_GL_2BPP:
    case SURFACE_RGBA_PVRTC_GL_2BPP:
        return (w > 16 ? w : 16) * (h > 8 ? h : 8) * 2 / 8;
    case SURFACE_RGB_PVRTC_GL_4BPP:
    case SURFACE_RGBA_PVRTC_GL_4BPP:
        return (w > 8 ? w : 8) * (h > 8 ? h : 8) * 4 / 8;
    case SURFACE_ETC1_RGB_4BPP:
        // Whole 4 x 4 blocks of 8 bytes: the same as max(w,4) x max(h,4) / 2
        // whenever the sides are multiples of 4 or below 4, and large enough
        // for the partial blocks of other sizes.
        return ((w + 3) / 4) * ((h + 3) / 4) * 8;
    default:
        return w * h * bitsPerPixel() / 8;
    }
}

void SurfaceFormat::copyPixels(void* dst, const SurfaceFormat& dstpalfmt, const void* dstPalette,
                               const SurfaceFormat& srcfmt, const void* src,
                               const SurfaceFormat& srcpalfmt, const void* srcPalette, int count) const
{
    ZO_ASSERT(!compressed());
    ZO_ASSERT(!srcfmt.compressed());
    ZO_ASSERT(srcfmt.m_type != SURFACE_UNKNOWN);
    ZO_ASSERT(srcpalfmt.m_type != SURFACE_P4 && srcpalfmt.m_type != SURFACE_P8);
    ZO_ASSERT(dstpalfmt.m_type != SURFACE_P4 && dstpalfmt.m_type != SURFACE_P8);
    ZO_ASSERT(count >= 0);

    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);

    if (m_type == srcfmt.m_type)
    {
        const int bits = bitsPerPixel();
        const std::size_t whole = static_cast<std::size_t>(count) * bits / 8;
        std::memcpy(d, s, whole);
        if (bits == 4 && (count & 1))
        {
            // The last pixel shares its byte: copy its nibble (the first one
            // of the byte, the high nibble) and keep the other.
            d[whole] = static_cast<uint8_t>((d[whole] & 0x0F) | (s[whole] & 0xF0));
        }
        return;
    }

    const Layout srcLayout = layoutOf(srcfmt.m_type);
    const Layout dstLayout = layoutOf(m_type);

    // Source: either its own pixels or palette entries.
    const bool srcIsPalette = srcLayout.kind == KIND_PALETTE;
    const Layout srcPalLayout = layoutOf(srcpalfmt.m_type);
    const Layout& colorLayout = srcIsPalette ? srcPalLayout : srcLayout;
    const uint8_t* srcPal = static_cast<const uint8_t*>(srcPalette);
    const int srcpalentries = srcfmt.m_type == SURFACE_P4 ? 16 : 256;
    const int srcPalStride = colorLayout.bits / 8;
    if (srcIsPalette)
        ZO_ASSERT(srcPalette != nullptr);

    // Destination palette, decoded once for the nearest-entry search.
    const bool dstIsPalette = dstLayout.kind == KIND_PALETTE;
    uint8_t dstPal[256][4];
    int dstPalEntries = 0;
    if (dstIsPalette)
    {
        ZO_ASSERT(dstPalette != nullptr);
        const Layout palLayout = layoutOf(dstpalfmt.m_type);
        const uint8_t* p = static_cast<const uint8_t*>(dstPalette);
        const int stride = palLayout.bits / 8;
        dstPalEntries = m_type == SURFACE_P4 ? 16 : 256;
        for (int i = 0; i < dstPalEntries; ++i)
            readColor(palLayout, p + i * stride, dstPal[i]);
    }

    const int srcStride = srcLayout.bits / 8;
    const int dstStride = dstLayout.bits / 8;
    uint8_t c[4];
    for (int i = 0; i < count; ++i)
    {
        // a. read
        if (srcIsPalette)
        {
            int ix;
            if (srcfmt.m_type == SURFACE_P4)
                ix = (s[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0F;
            else
                ix = s[i];
            ZO_ASSERT((unsigned)ix < (unsigned)srcpalentries);
            readColor(colorLayout, srcPal + ix * srcPalStride, c);
        }
        else
        {
            readColor(srcLayout, s + static_cast<std::size_t>(i) * srcStride, c);
        }

        // b. write
        if (dstIsPalette)
        {
            const int ix = nearestEntry(dstPal, dstPalEntries, c);
            if (m_type == SURFACE_P4)
            {
                uint8_t& byte = d[i >> 1];
                if (i & 1)
                    byte = static_cast<uint8_t>((byte & 0x0F) | (ix << 4));
                else
                    byte = static_cast<uint8_t>((byte & 0xF0) | ix);
            }
            else
            {
                d[i] = static_cast<uint8_t>(ix);
            }
        }
        else
        {
            writeColor(dstLayout, d + static_cast<std::size_t>(i) * dstStride, c, colorLayout.has);
        }
    }
}

void SurfaceFormat::copyPixels(void* dst, int dstPitch, const SurfaceFormat& dstPaletteFormat, const void* dstPalette,
                               const SurfaceFormat& srcfmt, const void* src, int srcPitch,
                               const SurfaceFormat& srcPaletteFormat, const void* srcPalette, int w, int h) const
{
    ZO_ASSERT(!compressed());
    ZO_ASSERT(bitsPerPixel() >= 8 || !srcfmt.compressed());

    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);

    if (!srcfmt.compressed())
    {
        for (int y = 0; y < h; ++y)
            copyPixels(d + static_cast<std::ptrdiff_t>(y) * dstPitch, dstPaletteFormat, dstPalette, srcfmt,
                       s + static_cast<std::ptrdiff_t>(y) * srcPitch, srcPaletteFormat, srcPalette, w);
        return;
    }

    void (*alpha)(const uint8_t*, int, int, uint8_t*) = nullptr;
    int blockBytes = 8;
    int colourOffset = 0;
    switch (srcfmt.m_type)
    {
    case SURFACE_DXT1:
        break;
    case SURFACE_DXT3:
        alpha = decodeDxt3Alpha;
        blockBytes = 16;
        colourOffset = 8;
        break;
    case SURFACE_DXT5:
        alpha = decodeDxt5Alpha;
        blockBytes = 16;
        colourOffset = 8;
        break;
    case SURFACE_ETC1_RGB_4BPP:
        break;
    default:
        ZO_ASSERT(false && "Not implemented!");
    }

    // Pixels are decoded to A8R8G8B8 a piece of a row at a time and converted
    // as runs, which gives the same result as converting them one by one.
    const SurfaceFormat decoded(SURFACE_A8R8G8B8);
    const int dstBytes = bitsPerPixel() / 8;
    const int blocksPerRow = (w + 3) / 4;
    enum { CHUNK = 64 };
    uint8_t row[CHUNK * 4];
    for (int y = 0; y < h; ++y)
    {
        uint8_t* drow = d + static_cast<std::ptrdiff_t>(y) * dstPitch;
        for (int x0 = 0; x0 < w; x0 += CHUNK)
        {
            const int n = w - x0 < CHUNK ? w - x0 : CHUNK;
            for (int i = 0; i < n; ++i)
            {
                const int x = x0 + i;
                uint8_t c[4];
                if (srcfmt.m_type == SURFACE_ETC1_RGB_4BPP)
                {
                    const uint8_t* block = s + 8 * (static_cast<std::ptrdiff_t>(x / 4) + static_cast<std::ptrdiff_t>(blocksPerRow) * (y / 4));
                    decodeEtc1(block, x, y, c);
                }
                else
                {
                    const uint8_t* block = s + static_cast<std::ptrdiff_t>(srcPitch) * (y / 4) + blockBytes * (x / 4);
                    decodeDxtColour(block + colourOffset, x, y, c);
                    if (alpha)
                        alpha(block, x, y, c);
                }
                // A8R8G8B8 stored little-endian: blue, green, red, alpha.
                row[4 * i + 0] = c[2];
                row[4 * i + 1] = c[1];
                row[4 * i + 2] = c[0];
                row[4 * i + 3] = c[3];
            }
            copyPixels(drow + static_cast<std::ptrdiff_t>(x0) * dstBytes, dstPaletteFormat, dstPalette, decoded, row,
                       SurfaceFormat(), nullptr, n);
        }
    }
}

} // namespace gr
