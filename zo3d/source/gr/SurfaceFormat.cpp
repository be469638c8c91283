/*
 * Describes pixel formats through a table of bit counts and channel masks, and converts pixels
 * between them. copyPixels copies bytes when the types match; otherwise it builds a RunConverter,
 * which derives channel layouts from the table once. The converter then handles each run by one of
 * three paths: a packed-to-packed routine chosen by pixel byte sizes, a lookup table of the source
 * palette already converted to the destination, or a per-pixel path through 8-bit red, green,
 * blue, alpha that matches the nearest palette entry for palette destinations. DXT and ETC1
 * sources are decoded pixel by pixel into A8R8G8B8 chunks and fed to the same converter.
 */
#include <gr/SurfaceFormat.h>

#include <gr/Half.h>
#include <lang/assert.h>

#include <cstddef>
#include <cstring>

namespace gr
{

// Indexed by SurfaceFormatType; the constructor asserts that each row's first entry equals its
// index, so rows must stay in enum order. A zero mask means the channel is absent. L8 gives red,
// green and blue the same mask, so a read copies the luminance into all three.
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

// One name per SurfaceFormatType in enum order, read by toString.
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

// How a pixel's bits are interpreted: masked integer channels, palette indices, 16-bit half floats
// or 32-bit floats.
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
    // Bits of the channel within the little-endian pixel value; zero when the format has no such
    // channel.
    uint32_t mask;
    // Right shift that brings the channel down to bit 0; for R5G6B5 green (mask 0x7E0) this is 5.
    int shift;
    // Left shift that widens the channel to 8 bits: 2 for the 6-bit green of R5G6B5, 0 for 8-bit
    // channels.
    int loss;
};

/** How pixels of one type are stored, derived from the descriptor table. */
struct Layout
{
    PixelKind kind;
    // Bits per pixel from the table; for P4 the bytes field comes out 0, and palette pixels are
    // addressed through sourceIndex instead.
    int bits;
    int bytes;       // bytes per pixel for byte-sized formats
    int floats;      // channels present in a floating-point pixel (red first)
    Channel ch[4];   // red, green, blue, alpha
    bool has[4];     // which channels a read delivers
};

// Clears the lowest set bit on each pass, so the loop runs once per set bit: 0x7E0 gives 6.
int countBits(uint32_t m)
{
    int n = 0;
    for (; m; m &= m - 1)
        ++n;
    return n;
}

// An empty mask returns 0 instead of looping forever; its channel is skipped wherever the mask is
// tested.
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

// Builds a type's Layout from its FORMATDESC row. Shift and loss are worked out for empty masks
// too, but they are never used there.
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
        // One 16-bit value per channel: 64 bits give 4 channels, 32 give 2, 16 give 1.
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

// Assembles the value with the first byte lowest, whatever the host's byte order. Other sizes,
// including the 0 bytes of sub-byte formats, give 0.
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

// Stores the low bytes of v, lowest first, mirroring readLE; a byte count of 0 writes nothing.
inline void writeLE(uint8_t* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

/** A float channel clamped to 0..1 (NaN reads as 0), times 255, truncated. */
inline uint8_t floatToByte(float v)
{
    // The negated test also catches NaN, for which every comparison is false.
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    // Truncation, not rounding: 0.5 gives 127.5 and stores 127.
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
            // Example, R5G6B5 value 0xFFFF: red (0xF800 >> 11) is 31, widened by loss 3 to 248;
            // green is 63 << 2 = 252. The low bits stay zero, so full intensity reads below 255.
            out[i] = c.mask ? static_cast<uint8_t>(((v & c.mask) >> c.shift) << c.loss) : 0;
        }
        return;
    }
    // Channels absent from a float pixel default to 0 for colour and 1 for alpha; n caps the reads
    // at four channels.
    float f[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int n = l.floats < 4 ? l.floats : 4;
    for (int i = 0; i < n; ++i)
    {
        if (l.kind == KIND_HALF)
        {
            uint16_t h;
            // memcpy reads the value whatever the alignment of p.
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
        // Starting from all ones leaves missing channels and unused bits set: X8R8G8B8 written
        // from an RGB source gets 0xFF in its top byte.
        uint32_t v = 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i)
        {
            const Channel& c = l.ch[i];
            // Narrowing drops low bits: 8-bit red 200 into R5G6B5 becomes 200 >> 3 = 25, placed at
            // bit 11. The final mask keeps the value inside the channel.
            if (c.mask && has[i])
                v = (v & ~c.mask) | (((uint32_t(in[i]) >> c.loss) << c.shift) & c.mask);
        }
        writeLE(p, v, l.bytes);
        return;
    }
    const int n = l.floats < 4 ? l.floats : 4;
    for (int i = 0; i < n; ++i)
    {
        // Present channels become value/255, and a channel the source lacks becomes 1.0, colour as
        // well as alpha. Only the first n channels are written, so R16F stores red alone.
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

/** A channel carried from a packed source into a packed destination. */
struct ChannelMove
{
    uint32_t srcMask;
    int srcShift;
    int srcLoss;
    uint32_t dstMask;
    int dstShift;
    int dstLoss;
};

/**
 * Packed to packed conversion of a run, with the pixel sizes known at
 * compile time: the same arithmetic as readColor and writeColor, over the
 * destination channels that receive a value (in red, green, blue, alpha
 * order, so that in L8 and A8L8 the later channel wins the shared bits).
 */
template <int SB, int DB>
void convertPackedRun(uint8_t* d, const uint8_t* s, int count, const ChannelMove* moves, uint32_t keep)
{
    // Local copies: the byte stores below could alias the caller's array.
    const ChannelMove m0 = moves[0], m1 = moves[1], m2 = moves[2], m3 = moves[3];
    const ChannelMove local[4] = {m0, m1, m2, m3};
    for (int i = 0; i < count; ++i, s += SB, d += DB)
    {
        const uint32_t v = readLE(s, SB);
        // keep has ones only outside the destination channels that receive a value, so bits
        // outside them stay set as in writeColor.
        uint32_t out = keep;
        for (int k = 0; k < 4; ++k) // unused moves have empty masks
        {
            const ChannelMove& m = local[k];
            // The & 0xFF drops bits shifted above 8; an empty srcMask gives 0.
            const uint32_t c8 = (((v & m.srcMask) >> m.srcShift) << m.srcLoss) & 0xFFu;
            // With an empty dstMask this leaves out unchanged, which is why unused moves can run
            // too.
            out = (out & ~m.dstMask) | (((c8 >> m.dstLoss) << m.dstShift) & m.dstMask);
        }
        writeLE(d, out, DB);
    }
}

// Points at one instantiation of convertPackedRun, chosen by source and destination bytes per
// pixel; sizes outside 1 to 4 give null, and the caller then takes the general path.
typedef void (*PackedRunFn)(uint8_t*, const uint8_t*, int, const ChannelMove*, uint32_t);

template <int SB>
PackedRunFn packedRunFor(int db)
{
    switch (db)
    {
    case 1: return convertPackedRun<SB, 1>;
    case 2: return convertPackedRun<SB, 2>;
    case 3: return convertPackedRun<SB, 3>;
    case 4: return convertPackedRun<SB, 4>;
    default: return nullptr;
    }
}

PackedRunFn packedRunFor(int sb, int db)
{
    switch (sb)
    {
    case 1: return packedRunFor<1>(db);
    case 2: return packedRunFor<2>(db);
    case 3: return packedRunFor<3>(db);
    case 4: return packedRunFor<4>(db);
    default: return nullptr;
    }
}

/** The entry of pal (n entries) nearest to c; the first of equal ones wins. */
inline int nearestEntry(const uint8_t (*pal)[4], int n, const uint8_t c[4])
{
    // bestDist starts at the largest int, so the first entry is always taken as the first
    // candidate; with n of 0 the result is entry 0.
    int best = 0;
    int bestDist = 0x7FFFFFFF;
    for (int i = 0; i < n; ++i)
    {
        int dist = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int d = int(pal[i][k]) - int(c[k]);
            // Squared distance summed over red, green, blue and alpha: (10,0,0,255) against
            // (13,4,0,255) gives 9 + 16 = 25.
            dist += d * d;
        }
        if (dist < bestDist)
        {
            best = i;
            bestDist = dist;
            // An exact match cannot be beaten, so the search stops there.
            if (dist == 0)
                break;
        }
    }
    return best;
}

// Block decoders. Each writes one pixel as 8-bit red, green, blue, alpha.

void decodeDxtColour(const uint8_t* b, int x, int y, uint8_t out[4])
{
    // The two endpoint colours in 5:6:5 form, little-endian; their unsigned comparison picks the
    // block mode.
    const unsigned c0 = b[0] | (unsigned(b[1]) << 8);
    const unsigned c1 = b[2] | (unsigned(b[3]) << 8);
    // Channels are widened by value * 255 / max with integer division: 5-bit 16 gives 4080 / 31 =
    // 131, and 31 gives 255.
    const int e0[3] = {int(((c0 >> 11) & 31) * 255 / 31), int(((c0 >> 5) & 63) * 255 / 63), int((c0 & 31) * 255 / 31)};
    const int e1[3] = {int(((c1 >> 11) & 31) * 255 / 31), int(((c1 >> 5) & 63) * 255 / 63), int((c1 & 31) * 255 / 31)};
    // Bytes 4 to 7 hold one row each; the pixel's 2-bit index sits at bits 2x and 2x+1 of its
    // row's byte.
    const int index = (b[4 + (y & 3)] >> (2 * (x & 3))) & 3;
    out[3] = 255;
    for (int i = 0; i < 3; ++i)
    {
        int v;
        switch (index)
        {
        case 0: v = e0[i]; break;
        case 1: v = e1[i]; break;
        // When c0 > c1, indices 2 and 3 are the colours one third and two thirds of the way to e1,
        // rounded. Otherwise index 2 is the midpoint and index 3 is black.
        case 2: v = c0 > c1 ? (2 * e0[i] + e1[i] + 1) / 3 : (e0[i] + e1[i]) / 2; break;
        default: v = c0 > c1 ? (e0[i] + 2 * e1[i] + 1) / 3 : 0; break;
        }
        out[i] = static_cast<uint8_t>(v);
    }
    // In the three-colour mode, index 3 is also fully transparent.
    if (index == 3 && c0 <= c1)
        out[3] = 0;
}

void decodeDxt3Alpha(const uint8_t* b, int x, int y, uint8_t out[4])
{
    // 16 bits per row, four bits per pixel, with the lowest nibble for x = 0.
    const unsigned word = b[2 * (y & 3)] | (unsigned(b[2 * (y & 3) + 1]) << 8);
    // Multiplying by 17 spreads 0..15 evenly over 0..255: 15 * 17 = 255, 8 * 17 = 136.
    out[3] = static_cast<uint8_t>(((word >> (4 * (x & 3))) & 15) * 17);
}

void decodeDxt5Alpha(const uint8_t* b, int x, int y, uint8_t out[4])
{
    const int a0 = b[0];
    const int a1 = b[1];
    // Pixel number 0..15 in row order. The 48 index bits are split into two 24-bit halves at bytes
    // 2 and 5, each holding eight 3-bit indices.
    int n = (x & 3) + 4 * (y & 3);
    const uint8_t* bits = b + 2;
    // Pixel (1, 2) has n = 9, so it reads the second half with n = 1, bits 3 to 5.
    if (n >= 8)
    {
        bits = b + 5;
        n -= 8;
    }
    const uint32_t word = bits[0] | (uint32_t(bits[1]) << 8) | (uint32_t(bits[2]) << 16);
    const int k = (word >> (3 * n)) & 7;
    int v;
    // With a0 > a1, indices 2 to 7 interpolate between a0 and a1 in sevenths; otherwise indices 2
    // to 5 use fifths, and 6 and 7 give 0 and 255. Example: a0 = 200, a1 = 60, k = 2 gives (1200 +
    // 60 + 3) / 7 = 180.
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
    // Byte 3 holds the two table codewords, the diff bit and the flip bit.
    const bool diff = (b[3] & 2) != 0;
    const bool flip = (b[3] & 1) != 0;
    // The second subblock is the bottom half when flipped and the right half otherwise.
    const bool second = flip ? y >= 2 : x >= 2;
    int base[3];
    for (int i = 0; i < 3; ++i)
    {
        if (diff)
        {
            // Differential mode: a 5-bit base in the high bits; for the second subblock, a 3-bit
            // two's-complement delta in the low bits, so 4 to 7 mean -4 to -1.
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
            // Widens 5 bits to 8 by repeating the top bits: 31 gives 255, 16 gives 132.
            base[i] = (c << 3) | (c >> 2);
        }
        else
        {
            // Individual mode: two 4-bit colours per byte, with the first subblock in the high
            // nibble; (c << 4) | c equals c * 17, so 15 gives 255.
            const int c = second ? (b[i] & 15) : (b[i] >> 4);
            base[i] = (c << 4) | c;
        }
    }
    const int table = second ? (b[3] >> 2) & 7 : (b[3] >> 5) & 7;
    // The 32 index bits are read big-endian: the upper 16 hold each pixel's sign bit, the lower 16
    // its magnitude bit.
    const uint32_t indices = (uint32_t(b[4]) << 24) | (uint32_t(b[5]) << 16) | (uint32_t(b[6]) << 8) | b[7];
    // Pixels are numbered down columns: x 1, y 2 is bit 6.
    const int bit = x * 4 + y;
    const int msb = (indices >> (bit + 16)) & 1;
    const int lsb = (indices >> bit) & 1;
    const int magnitude = ETC1_MODIFIERS[table][lsb];
    // lsb picks the small or large magnitude of the table row, and msb makes it negative. The sum
    // is clamped per channel, so a base of 250 plus 47 gives 255.
    const int modifier = msb ? -magnitude : magnitude;
    for (int i = 0; i < 3; ++i)
        out[i] = clampByte(base[i] + modifier);
    out[3] = 255;
}

/**
 * Converts runs between one pair of formats. What can be worked out once
 * (channel layouts, the decoded destination palette, and for long enough
 * work the source palette converted into the destination format) is done
 * when it is made, so that the rows of a block share it.
 */
class RunConverter
{
public:
    // totalPixels is how many pixels will pass through this converter; it only decides whether
    // building the palette lookup table is worthwhile.
    RunConverter(SurfaceFormat::SurfaceFormatType dstType, SurfaceFormat::SurfaceFormatType dstPalType,
                 const void* dstPalette, SurfaceFormat::SurfaceFormatType srcType,
                 SurfaceFormat::SurfaceFormatType srcPalType, const void* srcPalette, long long totalPixels)
        : m_dstType(dstType), m_srcType(srcType), m_dst(layoutOf(dstType)), m_src(layoutOf(srcType)),
          m_srcPal(static_cast<const uint8_t*>(srcPalette)), m_srcPalEntries(srcType == SurfaceFormat::SURFACE_P4 ? 16 : 256),
          m_dstPalEntries(0), m_packedRun(nullptr), m_moveCount(0), m_keep(0xFFFFFFFFu), m_tableReady(false)
    {
        m_srcIsPalette = m_src.kind == KIND_PALETTE;
        m_dstIsPalette = m_dst.kind == KIND_PALETTE;
        // A palette source is read through its palette's layout, so m_color.has tells writeColor
        // which channels the source delivers.
        m_color = m_srcIsPalette ? layoutOf(srcPalType) : m_src;
        m_srcPalStride = m_color.bits / 8;
        if (m_srcIsPalette)
            ZO_ASSERT(srcPalette != nullptr);
        if (m_dstIsPalette)
        {
            ZO_ASSERT(dstPalette != nullptr);
            const Layout palLayout = layoutOf(dstPalType);
            const uint8_t* p = static_cast<const uint8_t*>(dstPalette);
            const int stride = palLayout.bits / 8;
            // The destination palette is decoded once to 8-bit channels, 16 entries for P4 and 256
            // otherwise, for nearestEntry to search.
            m_dstPalEntries = dstType == SurfaceFormat::SURFACE_P4 ? 16 : 256;
            for (int i = 0; i < m_dstPalEntries; ++i)
                readColor(palLayout, p + i * stride, m_dstPal[i]);
        }
        // Both sides packed: each destination channel is paired with the same source channel. A
        // channel absent on either side gets no move and keeps its bits set through m_keep.
        if (m_dst.kind == KIND_PACKED && m_src.kind == KIND_PACKED)
        {
            m_packedRun = packedRunFor(m_src.bits / 8, m_dst.bits / 8);
            for (ChannelMove& m : m_moves)
                m = ChannelMove{0, 0, 0, 0, 0, 0};
            for (int k = 0; k < 4; ++k)
            {
                const Channel& dc = m_dst.ch[k];
                const Channel& sc = m_src.ch[k];
                if (!dc.mask || !m_src.has[k])
                    continue;
                m_keep &= ~dc.mask;
                m_moves[m_moveCount++] = ChannelMove{sc.mask, sc.shift, sc.loss, dc.mask, dc.shift, dc.loss};
            }
        }
        // A palette source into a packed destination precomputes every entry once the entries
        // would be read at least that many times, e.g. a P8 conversion of 256 or more pixels.
        if (m_srcIsPalette && m_dst.kind == KIND_PACKED && totalPixels >= m_srcPalEntries)
        {
            uint8_t entry[4];
            for (int ix = 0; ix < m_srcPalEntries; ++ix)
            {
                readColor(m_color, m_srcPal + ix * m_srcPalStride, entry);
                writeColor(m_dst, m_table + 4 * ix, entry, m_color.has);
            }
            m_tableReady = true;
        }
    }

    // Takes whichever path the constructor set up; count is in pixels, and s and d point at the
    // first pixel of the run.
    void run(uint8_t* d, const uint8_t* s, int count) const
    {
        const int dstStride = m_dst.bits / 8;
        if (m_packedRun)
        {
            m_packedRun(d, s, count, m_moves, m_keep);
            return;
        }
        if (m_tableReady)
        {
            switch (dstStride)
            {
            case 1: lookupRun<1>(d, s, count); break;
            case 2: lookupRun<2>(d, s, count); break;
            case 3: lookupRun<3>(d, s, count); break;
            case 4: lookupRun<4>(d, s, count); break;
            default: break;
            }
            return;
        }

        const int srcStride = m_src.bits / 8;
        uint8_t c[4];
        for (int i = 0; i < count; ++i)
        {
            // Read.
            if (m_srcIsPalette)
            {
                const int ix = sourceIndex(s, i);
                const int srcpalentries = m_srcPalEntries;
                ZO_ASSERT((unsigned)ix < (unsigned)srcpalentries);
                readColor(m_color, m_srcPal + ix * m_srcPalStride, c);
            }
            else
            {
                readColor(m_src, s + static_cast<std::size_t>(i) * srcStride, c);
            }

            // Write.
            if (m_dstIsPalette)
            {
                // A palette destination takes the entry nearest to the colour just read, alpha
                // included.
                const int ix = nearestEntry(m_dstPal, m_dstPalEntries, c);
                if (m_dstType == SurfaceFormat::SURFACE_P4)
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
                // The source's channel set, not the destination's, decides which destination
                // channels take values.
                writeColor(m_dst, d + static_cast<std::size_t>(i) * dstStride, c, m_color.has);
            }
        }
    }

private:
    SurfaceFormat::SurfaceFormatType m_dstType;
    SurfaceFormat::SurfaceFormatType m_srcType;
    Layout m_dst;
    Layout m_src;
    Layout m_color; // the source's own layout, or its palette's
    const uint8_t* m_srcPal;
    int m_srcPalEntries;
    // Bytes per source palette entry, from the palette format's bit count.
    int m_srcPalStride = 0;
    int m_dstPalEntries;
    bool m_srcIsPalette = false;
    bool m_dstIsPalette = false;
    // Destination palette decoded to 8-bit red, green, blue, alpha; filled only when the
    // destination is a palette.
    uint8_t m_dstPal[256][4];
    PackedRunFn m_packedRun;
    ChannelMove m_moves[4];
    int m_moveCount;
    uint32_t m_keep;
    bool m_tableReady;
    // Source palette entries already converted to destination bytes, with 4 bytes reserved per
    // entry; valid only when m_tableReady is set.
    uint8_t m_table[256 * 4];

    /** Palette pixels through the converted table, DB bytes per destination pixel. */
    template <int DB>
    void lookupRun(uint8_t* d, const uint8_t* s, int count) const
    {
        // Each pixel copies DB bytes of its entry's 4-byte slot; any remaining bytes of the slot
        // are not used.
        const uint8_t* table = m_table;
        for (int i = 0; i < count; ++i, d += DB)
            std::memcpy(d, table + 4 * sourceIndex(s, i), DB);
    }

    /** Palette index of pixel i; a P4 source gives the high nibble first. */
    int sourceIndex(const uint8_t* s, int i) const
    {
        if (m_srcType == SurfaceFormat::SURFACE_P4)
            return (s[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0F;
        return s[i];
    }
};

} // namespace

// Asserts that the type is in range and that its descriptor row sits at its index, so
// FORMATDESC[m_type] is valid for later calls.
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

// Block formats have empty alpha masks, so those carrying alpha are listed here; DXT1 counts
// because its three-colour mode can make pixels transparent. Any other format has alpha exactly
// when its table alpha mask is nonzero.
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
        // 8 bytes per 4 x 4 block: (2w + 6) & ~7 is 8 times the blocks per row, e.g. w = 5 gives
        // 16 (two blocks). This is then multiplied by the number of block rows.
        return ((2 * w + 6) & ~7) * ((h + 3) / 4);
    case SURFACE_DXT3:
    case SURFACE_DXT5:
        // 16-byte blocks: w = 5 gives (20 + 12) & ~15 = 32 bytes per block row.
        return ((4 * w + 12) & ~15) * ((h + 3) / 4);
    case SURFACE_RGB_PVRTC_GL_2BPP:
    case SURFACE_RGBA_PVRTC_GL_2BPP:
        // Sizes are computed with at least 16 x 8 pixels at 2 bits and 8 x 8 at 4 bits, so a 4 x 4
        // texture counts 32 bytes at either rate.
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
        // Other formats: total bits divided by 8, truncated, using bitsPerPixel().
        return w * h * bitsPerPixel() / 8;
    }
}

// Asserts what every conversion needs: compressed() false on both sides, a known source type, and
// palette formats that are not palettes themselves, since palette entries are read as direct
// colours.
void SurfaceFormat::checkRun(const SurfaceFormat& dstpalfmt, const SurfaceFormat& srcfmt,
                             const SurfaceFormat& srcpalfmt) const
{
    ZO_ASSERT(!compressed());
    ZO_ASSERT(!srcfmt.compressed());
    ZO_ASSERT(srcfmt.m_type != SURFACE_UNKNOWN);
    ZO_ASSERT(srcpalfmt.m_type != SURFACE_P4 && srcpalfmt.m_type != SURFACE_P8);
    ZO_ASSERT(dstpalfmt.m_type != SURFACE_P4 && dstpalfmt.m_type != SURFACE_P8);
}

void SurfaceFormat::copyPixels(void* dst, const SurfaceFormat& dstpalfmt, const void* dstPalette,
                               const SurfaceFormat& srcfmt, const void* src,
                               const SurfaceFormat& srcpalfmt, const void* srcPalette, int count) const
{
    checkRun(dstpalfmt, srcfmt, srcpalfmt);
    ZO_ASSERT(count >= 0);

    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);

    // Same type: a byte copy with no conversion, so palettes are ignored and indices pass through
    // unchanged.
    if (m_type == srcfmt.m_type)
    {
        const int bits = bitsPerPixel();
        // Bytes holding whole pixels; with 4-bit pixels and count 3 this is 1 byte, and the third
        // pixel is handled below.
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

    // A new converter per call; its table is built only when count reaches the palette size.
    const RunConverter converter(m_type, dstpalfmt.m_type, dstPalette, srcfmt.m_type, srcpalfmt.m_type, srcPalette,
                                 count);
    converter.run(d, s, count);
}

void SurfaceFormat::copyPixels(void* dst, int dstPitch, const SurfaceFormat& dstPaletteFormat, const void* dstPalette,
                               const SurfaceFormat& srcfmt, const void* src, int srcPitch,
                               const SurfaceFormat& srcPaletteFormat, const void* srcPalette, int w, int h) const
{
    ZO_ASSERT(!compressed());
    // Decoded block pixels go through byte-addressed runs, so a compressed source needs a
    // destination with bitsPerPixel() of 8 or more.
    ZO_ASSERT(bitsPerPixel() >= 8 || !srcfmt.compressed());

    uint8_t* d = static_cast<uint8_t*>(dst);
    const uint8_t* s = static_cast<const uint8_t*>(src);

    if (!srcfmt.compressed())
    {
        checkRun(dstPaletteFormat, srcfmt, srcPaletteFormat);
        // Matching types copy row by row through the byte-copy path; an h of 0 or less returns
        // with nothing done.
        if (m_type == srcfmt.m_type || h <= 0)
        {
            for (int y = 0; y < h; ++y)
                copyPixels(d + static_cast<std::ptrdiff_t>(y) * dstPitch, dstPaletteFormat, dstPalette, srcfmt,
                           s + static_cast<std::ptrdiff_t>(y) * srcPitch, srcPaletteFormat, srcPalette, w);
            return;
        }
        // One converter for every row.
        ZO_ASSERT(w >= 0);
        // Built once with w * h as the pixel total, so the palette table depends on the whole
        // rectangle's size, not one row's.
        const RunConverter converter(m_type, dstPaletteFormat.m_type, dstPalette, srcfmt.m_type,
                                     srcPaletteFormat.m_type, srcPalette, static_cast<long long>(w) * h);
        for (int y = 0; y < h; ++y)
            converter.run(d + static_cast<std::ptrdiff_t>(y) * dstPitch, s + static_cast<std::ptrdiff_t>(y) * srcPitch, w);
        return;
    }

    // alpha stays null for DXT1 and ETC1. DXT3 and DXT5 blocks are 16 bytes, with 8 bytes of alpha
    // first and the colour half at colourOffset.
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
    checkRun(dstPaletteFormat, SurfaceFormat(SURFACE_A8R8G8B8), SurfaceFormat());
    // The converter sees an A8R8G8B8 source, which has no palette, so no source palette is passed.
    const RunConverter converter(m_type, dstPaletteFormat.m_type, dstPalette, SURFACE_A8R8G8B8, SURFACE_UNKNOWN,
                                 nullptr, static_cast<long long>(w) * h);
    const int dstBytes = bitsPerPixel() / 8;
    // ETC1 blocks are located as tightly packed 8-byte blocks, blocksPerRow per block row; DXT
    // blocks use srcPitch as the byte step between block rows.
    const int blocksPerRow = (w + 3) / 4;
    // Pixels are decoded into a 64-pixel stack buffer of A8R8G8B8 bytes (256 bytes) before each
    // converter run.
    enum { CHUNK = 64 };
    uint8_t row[CHUNK * 4];
    for (int y = 0; y < h; ++y)
    {
        uint8_t* drow = d + static_cast<std::ptrdiff_t>(y) * dstPitch;
        for (int x0 = 0; x0 < w; x0 += CHUNK)
        {
            // The last chunk of a row is shorter: w = 100 gives runs of 64 and 36.
            const int n = w - x0 < CHUNK ? w - x0 : CHUNK;
            for (int i = 0; i < n; ++i)
            {
                const int x = x0 + i;
                uint8_t c[4];
                if (srcfmt.m_type == SURFACE_ETC1_RGB_4BPP)
                {
                    // Example: ETC1 pixel (9, 5) with w = 10 has blocksPerRow 3 and lies in block
                    // 2 + 3 * 1 = 5, at byte 40.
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
            // The destination offset is scaled by dstBytes, so each chunk lands x0 pixels into the
            // row.
            converter.run(drow + static_cast<std::ptrdiff_t>(x0) * dstBytes, row, n);
        }
    }
}

} // namespace gr
