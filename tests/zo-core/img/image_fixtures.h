#ifndef TESTS_ZO_CORE_IMG_IMAGE_FIXTURES_H
#define TESTS_ZO_CORE_IMG_IMAGE_FIXTURES_H

// Byte builders for BMP, TGA, PVR and NTX test files, and an input stream
// with a file name that counts its reads.

#include <img/ImageReader.h>
#include <io/InputStream.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace imgtest
{

using Bytes = std::vector<uint8_t>;

/** Memory stream named like a file; counts the reads that return data. */
class NamedStream : public io::InputStream
{
public:
    NamedStream(const Bytes& data, const char* name = "tex/image.bin") : m_data(data), m_pos(0), m_name(name) {}

    int read(void* data, int size) override
    {
        const int n = std::min(size, static_cast<int>(m_data.size()) - m_pos);
        if (n > 0)
        {
            std::memcpy(data, m_data.data() + m_pos, n);
            ++reads;
        }
        m_pos += n;
        return n;
    }

    bool seek(int offset, SeekMode mode) override
    {
        const int base = mode == SEEKMODE_BEGIN ? 0 : mode == SEEKMODE_CURRENT ? m_pos : static_cast<int>(m_data.size());
        m_pos = std::max(0, std::min(static_cast<int>(m_data.size()), base + offset));
        return true;
    }

    int available() const override { return static_cast<int>(m_data.size()) - m_pos; }

    lang::String toString() const override { return lang::String(m_name.c_str()); }

    int reads = 0;

private:
    Bytes m_data;
    int m_pos;
    std::string m_name;
};

inline void put16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void put32(Bytes& b, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void set32(Bytes& b, size_t at, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct BmpSpec
{
    int width = 1;
    int height = 1;
    int bitsPerPixel = 24;
    /** Stored rows, first stored (bottom) row first, without padding. */
    std::vector<Bytes> rows;
    /** 4-byte entries B, G, R, 0. */
    std::vector<uint32_t> palette;
    unsigned colorsUsed = 0;
    int gap = 0;
    int planes = 1;
    unsigned compression = 0;
    int32_t heightField = 0; // when not 0, written in place of height
    int32_t offsetDelta = 0; // added to the true pixel offset
};

inline Bytes bmp(const BmpSpec& s)
{
    Bytes b;
    const unsigned paletteBytes = static_cast<unsigned>(s.palette.size()) * 4;
    const unsigned offset = 14 + 40 + paletteBytes + s.gap + s.offsetDelta;
    put16(b, 0x4D42);
    put32(b, 0); // file size, not read
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, static_cast<unsigned>(s.width));
    put32(b, static_cast<unsigned>(s.heightField ? s.heightField : s.height));
    put16(b, s.planes);
    put16(b, s.bitsPerPixel);
    put32(b, s.compression);
    put32(b, 0);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, s.colorsUsed);
    put32(b, 0);
    for (uint32_t e : s.palette)
        put32(b, e);
    b.insert(b.end(), s.gap, 0xEE);
    const size_t pitch = ((static_cast<size_t>(s.bitsPerPixel) * s.width + 7) / 8 + 3) & ~size_t(3);
    for (const Bytes& row : s.rows)
    {
        Bytes padded = row;
        padded.resize(pitch, 0);
        b.insert(b.end(), padded.begin(), padded.end());
    }
    return b;
}

struct TgaSpec
{
    int imageType = 2;
    int colorMapType = 0;
    int colorMapFirst = 0;
    int colorMapLength = 0;
    int colorMapEntryBits = 0;
    int width = 1;
    int height = 1;
    int bitsPerPixel = 24;
    int descriptor = 0;
    Bytes id;
    Bytes colorMap;
    Bytes pixels;
};

inline Bytes tga(const TgaSpec& s)
{
    Bytes b;
    b.push_back(static_cast<uint8_t>(s.id.size()));
    b.push_back(static_cast<uint8_t>(s.colorMapType));
    b.push_back(static_cast<uint8_t>(s.imageType));
    put16(b, s.colorMapFirst);
    put16(b, s.colorMapLength);
    b.push_back(static_cast<uint8_t>(s.colorMapEntryBits));
    put16(b, 0);
    put16(b, 0);
    put16(b, s.width);
    put16(b, s.height);
    b.push_back(static_cast<uint8_t>(s.bitsPerPixel));
    b.push_back(static_cast<uint8_t>(s.descriptor));
    b.insert(b.end(), s.id.begin(), s.id.end());
    b.insert(b.end(), s.colorMap.begin(), s.colorMap.end());
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    return b;
}

struct PvrSpec
{
    unsigned headerSize = 52;
    unsigned width = 4;
    unsigned height = 4;
    unsigned mipMapCount = 0;
    unsigned flags = 26;
    unsigned bitsPerPixel = 32;
    unsigned numSurfaces = 1;
};

/** PVR header followed by the given data. */
inline Bytes pvr(const PvrSpec& s, const Bytes& data)
{
    Bytes b;
    put32(b, s.headerSize);
    put32(b, s.height);
    put32(b, s.width);
    put32(b, s.mipMapCount);
    put32(b, s.flags);
    put32(b, static_cast<unsigned>(data.size()));
    put32(b, s.bitsPerPixel);
    for (int i = 0; i < 4; ++i)
        put32(b, 0);
    put32(b, 0x21525650); // "PVR!"
    put32(b, s.numSurfaces);
    if (s.headerSize > 52)
        b.insert(b.end(), s.headerSize - 52, 0);
    else
        b.resize(s.headerSize);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

/** Counting pattern of n bytes starting at seed. */
inline Bytes pattern(size_t n, int seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

struct NtxSpec
{
    int version = 260;
    int width = 1;
    int height = 1;
    int format = 3; // SURFACE_A8R8G8B8
    int paletteEntries = 0;
    int flags = 0;
};

/** Unpacked NTX: header then body (palette and rows). */
inline Bytes ntx(const NtxSpec& s, const Bytes& body)
{
    Bytes b;
    put16(b, s.version);
    put16(b, s.width);
    put16(b, s.height);
    put16(b, s.format);
    put16(b, s.paletteEntries);
    put16(b, s.flags);
    put16(b, 0);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

/** Packed NTX: header, word count, then the Huffman16 stream. */
inline Bytes ntxPacked(NtxSpec s, unsigned words, const Bytes& stream)
{
    s.flags |= 2;
    Bytes b = ntx(s, {});
    put32(b, words);
    b.insert(b.end(), stream.begin(), stream.end());
    return b;
}

/**
 * Huffman16 stream of the given 16-bit words, coded with a fixed 8-bit
 * code over at most 256 distinct values (all of length 8), or a single
 * length-0 code when there is one value.
 */
inline Bytes huffman16(const std::vector<uint16_t>& words)
{
    std::vector<uint16_t> symbols(words);
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    Bytes b;
    if (symbols.size() == 1)
    {
        b.push_back(1);
        b.push_back(0);
        put16(b, 1);
        put16(b, symbols[0]);
        put32(b, static_cast<unsigned>(words.size()));
        b.insert(b.end(), (words.size() + 7) / 8, 0);
        return b;
    }
    // Pad to a complete code of 256 symbols of length 8.
    for (unsigned v = 0; symbols.size() < 256; ++v)
        if (!std::binary_search(symbols.begin(), symbols.end(), static_cast<uint16_t>(v)))
            symbols.insert(std::lower_bound(symbols.begin(), symbols.end(), static_cast<uint16_t>(v)),
                           static_cast<uint16_t>(v));
    b.push_back(1);
    b.push_back(8);
    put16(b, 256);
    for (uint16_t v : symbols)
        put16(b, v);
    put32(b, static_cast<unsigned>(words.size() * 8));
    for (uint16_t w : words)
    {
        // Code = rank; the first stream bit is its most significant bit.
        const unsigned rank =
            static_cast<unsigned>(std::lower_bound(symbols.begin(), symbols.end(), w) - symbols.begin());
        uint8_t byte = 0;
        for (int k = 0; k < 8; ++k)
            byte |= static_cast<uint8_t>(((rank >> (7 - k)) & 1) << k);
        b.push_back(byte);
    }
    return b;
}

} // namespace imgtest

#endif
