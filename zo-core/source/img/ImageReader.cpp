/*
 * Reads BMP, TGA, JPEG, PNG, NTX and PVR images into memory the caller provides, converting pixel
 * formats on the way. reset() parses the header of the chosen format and fills the width, height,
 * pixel and palette formats, pitch, row order and surface count; each readSurface() call then
 * delivers one surface and advances m_surfaceIndex. BMP, TGA, NTX and JPEG rows go through
 * readScanline, and PNG has a path of its own. PVR surfaces are all read into m_surfaceBuffer with
 * the header. A packed NTX body is decoded whole with m_huffman into m_unpacked, and m_body then
 * reads from there instead of the file.
 */
#include <img/ImageReader.h>

#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>
#include <lang/lang_Globals.h>

#include <climits>
#include <cstring>
#include <optional>

using gr::SurfaceFormat;

namespace img
{

namespace
{

/**
 * Row memory of the scanline path: scratch memory of the calling thread
 * when its stack can hold it, else the heap (very wide images, such as a
 * JPEG of more than 10,000 pixels, need more than the 64 KB stack).
 */
class RowBuffer
{
public:
    // Sizes below 16 are raised to 16 and rounded up to a multiple of 16 (20 becomes 32) only to
    // test for room. Scratch memory is taken only while a table slot is free and the rounded size
    // fits in what the stack has left; otherwise the row lives on the heap.
    explicit RowBuffer(long long size)
    {
        lang::lang_Globals& glob = lang::lang_Globals::get();
        if (size < 16)
            size = 16;
        const long long rounded = (size + 15) & ~15LL;
        if (glob.tempBufferCount < lang::ByteTempBuffer::MAX_TEMP_BUFFERS &&
            glob.tempBufferMemUsed + rounded <= glob.tempBufferMemTotal)
        {
            // The scratch buffer gets the unrounded size; m_data points into whichever holder was
            // filled, and that holder lives as long as the RowBuffer.
            m_temp.emplace(static_cast<int>(size));
            m_data = m_temp->data();
        }
        else
        {
            m_heap.resize(static_cast<int>(size));
            m_data = m_heap.data();
        }
    }

    unsigned char* data() const { return m_data; }

private:
    std::optional<lang::ByteTempBuffer> m_temp;
    lang::Array<unsigned char> m_heap;
    unsigned char* m_data = nullptr;
};

// Matches the four PVRTC types; readSurfaceFromSurfaceBuffer copies these byte for byte, whatever
// format is asked for.
bool isPvrtc(const SurfaceFormat& f)
{
    switch (f.type())
    {
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP:
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP:
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP:
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP:
        return true;
    default:
        return false;
    }
}

// P4 and P8 are the index formats, whose pixels name palette entries.
bool isPalettised(const SurfaceFormat& f)
{
    return f.type() == SurfaceFormat::SURFACE_P4 || f.type() == SurfaceFormat::SURFACE_P8;
}

/** Format with whole bytes per pixel that a palette entry may have (1 to 4). */
bool isPaletteEntryFormat(const SurfaceFormat& f)
{
    const int bits = f.bitsPerPixel();
    return f.type() != SurfaceFormat::SURFACE_UNKNOWN && !f.compressed() && !isPalettised(f) && bits >= 8 &&
           bits <= 32 && bits % 8 == 0;
}

// NTX files are accepted only with versions 259 and 260; the flag value 2 marks a packed body.
const int NTX_VERSION_MIN = 259;
const int NTX_VERSION_MAX = 260;
const int NTX_FLAG_PACKED = 2;
// 256 entries of 4 bytes each; a larger NTX palette is refused.
const int PALETTE_BYTES = 256 * 4;
// A PVR header is exactly 52 bytes, and its first word must give that size.
const int PVR_HEADER_SIZE = 52;

} // namespace

// Members start cleared and reset() does the work, so a refused file throws out of the
// constructor.
ImageReader::ImageReader(io::InputStream* in, io::FileFormat format)
    : m_in(nullptr), m_width(0), m_height(0), m_bitsPerPixel(0), m_pitch(0), m_mipLevels(1), m_surfaces(0),
      m_surfaceIndex(0), m_palette(), m_fileFormat(io::FILEFORMAT_UNKNOWN), m_bottomUp(false), m_packed(false),
      m_cubeMap(false), m_jpeg(nullptr), m_body(nullptr)
{
    reset(in, format);
}

// Calls releaseJpeg so that no JPEG state outlives the reader.
ImageReader::~ImageReader()
{
    releaseJpeg();
}

// Drops the buffers and decoded data of the previous image before any field is set, then reads the
// header of the given format. in must not be null, and it must stay alive while surfaces are read,
// since it is kept in m_in.
void ImageReader::reset(io::InputStream* in, io::FileFormat format)
{
    ZO_ASSERT(in != nullptr);
    releaseJpeg();
    m_surfaceBuffer.remove(0, m_surfaceBuffer.size());
    m_decoded.reset();
    m_unpacked.reset(nullptr, 0);

    // m_body starts as the file stream; only a packed NTX body redirects it to m_unpacked.
    m_in = in;
    m_body = in;
    m_width = 0;
    m_height = 0;
    m_bitsPerPixel = 0;
    m_pitch = 0;
    m_mipLevels = 1;
    m_surfaces = 0;
    m_surfaceIndex = 0;
    // Cleared for every file, so that no palette entry a file leaves out
    // shows what an earlier file held.
    std::memset(m_palette, 0, sizeof(m_palette));
    m_fmt = SurfaceFormat();
    m_paletteFormat = SurfaceFormat();
    m_fileFormat = format;
    m_bottomUp = false;
    m_packed = false;
    m_cubeMap = false;

    try
    {
        readHeader();
    }
    catch (...)
    {
        // A refused file leaves nothing to read and no library state behind.
        releaseJpeg();
        m_surfaceBuffer.remove(0, m_surfaceBuffer.size());
        m_decoded.reset();
        m_unpacked.reset(nullptr, 0);
        // Rows are read from the file stream again, and m_surfaces of 0 leaves no surface to read;
        // the exception then goes on to the caller.
        m_body = m_in;
        m_surfaces = 0;
        throw;
    }
}

void ImageReader::readHeader()
{
    // The header reader of the format sets the size, formats, pitch and surface count, or throws.
    switch (m_fileFormat)
    {
    case io::FILEFORMAT_BMP:
        readHeader_bmp();
        break;
    case io::FILEFORMAT_TGA:
        readHeader_tga();
        break;
    case io::FILEFORMAT_JPG:
        readHeader_jpg();
        break;
    case io::FILEFORMAT_PNG:
        readHeader_png();
        break;
    case io::FILEFORMAT_NTX:
        readHeader_ntx();
        break;
    case io::FILEFORMAT_PVR:
        readHeader_pvr();
        break;
    default:
        // Any other format, FILEFORMAT_UNKNOWN included, is refused.
        throw io::IOException(lang::Format("Unsupported image file format while reading {0}", m_in->toString()));
    }
}

// Little-endian 16-bit read: the bytes 0x34, 0x12 give 0x1234. buf must hold offset + 2 bytes.
int ImageReader::getUInt16LE(const void* buf, int offset)
{
    const unsigned char* p = static_cast<const unsigned char*>(buf) + offset;
    return p[0] | (p[1] << 8);
}

unsigned ImageReader::getUInt32LE(const void* buf, int offset)
{
    const unsigned char* p = static_cast<const unsigned char*>(buf) + offset;
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // shift into the sign bit of an int.
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8) | (static_cast<unsigned>(p[2]) << 16) |
           (static_cast<unsigned>(p[3]) << 24);
}

// A short read counts as failure, so callers never go on with partial data.
void ImageReader::readFully(io::InputStream* in, void* data, int size)
{
    const int n = in->read(data, size);
    if (n != size)
        throw io::IOException(lang::Format("Failed to read {0} bytes from {1}", size, in->toString()));
}

// Reads count entries of entryBytes bytes each into 4-byte slots with bytes 0 and 2 swapped. Bytes
// an entry lacks stay 0, so a 3-byte entry a, b, c becomes c, b, a, 0.
void ImageReader::readColorMap(io::InputStream* in, int entryBytes, int count, unsigned char* palette)
{
    ZO_ASSERT(entryBytes >= 0 && entryBytes <= 4);
    ZO_ASSERT(count >= 0 && count <= 256);
    for (int i = 0; i < count; ++i)
    {
        unsigned char entry[4] = {0, 0, 0, 0};
        readFully(in, entry, entryBytes);
        unsigned char* p = palette + 4 * i;
        p[0] = entry[2];
        p[1] = entry[1];
        p[2] = entry[0];
        p[3] = entry[3];
    }
}

// Like readFully, but reads from m_body, which is either the file or the unpacked NTX body.
void ImageReader::readBody(void* data, int size)
{
    // Messages name the file even when the rows come from the unpacked body.
    const int n = m_body->read(data, size);
    if (n != size)
        throw io::IOException(lang::Format("Failed to read {0} bytes from {1}", size, m_in->toString()));
}

// ---------------------------------------------------------------------------
// BMP

void ImageReader::readHeader_bmp()
{
    // Reads the 14-byte file header, then the info header (its size is read first: 12, 40 or 64),
    // then the palette, then skips to the pixel data.
    const lang::String name = m_in->toString();

    unsigned char fileHeader[14];
    readFully(m_in, fileHeader, sizeof(fileHeader));
    // The id word of the file header must have this exact value.
    if (getUInt16LE(fileHeader, 0) != 19778)
        throw io::IOException(lang::Format("BMP {0} header corrupted, id invalid", name));
    // Byte offset of the pixel data from the start of the file; it is checked against the bytes
    // already read further down.
    const unsigned dataOffset = getUInt32LE(fileHeader, 10);

    unsigned char info[64];
    readFully(m_in, info, 4);
    const unsigned infoSize = getUInt32LE(info, 0);
    // Sizes up to 64 fit the info buffer; 4 bytes are already read, so infoSize - 4 more follow.
    if (infoSize < 12 || infoSize > 64)
        throw io::IOException(lang::Format("BMP {0} header corrupted, header wrong size", name));
    readFully(m_in, info + 4, static_cast<int>(infoSize) - 4);

    long long width = 0;
    long long height = 0;
    int bitsPerPixel = 0;
    int paletteEntries = 0;
    int entryBytes = 0;
    if (infoSize == 40 || infoSize == 64)
    {
        // Full 32-bit sizes: a negative height (a top-down bitmap) or a size
        // beyond 16 bits is refused rather than cut to 16 bits.
        width = static_cast<int32_t>(getUInt32LE(info, 4));
        height = static_cast<int32_t>(getUInt32LE(info, 8));
        const int planes = getUInt16LE(info, 12);
        bitsPerPixel = getUInt16LE(info, 14);
        const unsigned compression = getUInt32LE(info, 16);
        const unsigned colorsUsed = getUInt32LE(info, 32);
        if (bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
            throw io::IOException(
                lang::Format("BMP {0} header corrupted, invalid bits per pixel ({1})", name, bitsPerPixel));
        if (planes != 1)
            throw io::IOException(lang::Format("BMP {0} header corrupted, invalid planes ({1})", name, planes));
        if (compression != 0)
            throw io::IOException(lang::Format("BMP {0} header corrupted, invalid compression ({1})", name, compression));
        // Indexed images carry 4-byte entries. A colorsUsed of 0 means the full 2^bits entries, so
        // 4 bits give 16 and 8 bits give 256.
        if (bitsPerPixel <= 8)
        {
            entryBytes = 4;
            const unsigned entries = colorsUsed >= 1 ? colorsUsed : (1u << bitsPerPixel);
            if (entries > 256)
                throw io::IOException(
                    lang::Format("BMP {0} header corrupted, invalid no of used colors ({1})", name, entries));
            paletteEntries = static_cast<int>(entries);
        }
    }
    else if (infoSize == 12)
    {
        // The 12-byte header has 16-bit sizes and allows only 8 bits, with 256 three-byte entries,
        // or 24 bits with no palette.
        width = getUInt16LE(info, 4);
        height = getUInt16LE(info, 6);
        bitsPerPixel = getUInt16LE(info, 10);
        if (bitsPerPixel == 8)
        {
            entryBytes = 3;
            paletteEntries = 256;
        }
        else if (bitsPerPixel != 24)
        {
            throw io::IOException(
                lang::Format("BMP {0} header corrupted, invalid bits per pixel ({1})", name, bitsPerPixel));
        }
    }
    else
    {
        throw io::IOException(lang::Format("BMP {0} header corrupted, invalid compression ({1})", name, 0));
    }

    // Both header kinds must give sizes within 0 .. 0xFFFF.
    if (width < 0 || width > 0xFFFF)
        throw io::IOException(lang::Format("BMP {0} header corrupted, invalid width ({1})", name, width));
    if (height < 0 || height > 0xFFFF)
        throw io::IOException(lang::Format("BMP {0} header corrupted, invalid height ({1})", name, height));

    if (paletteEntries > 0)
        readColorMap(m_in, entryBytes, paletteEntries, m_palette);

    // The pixel data may start after a gap, never inside what was read.
    const long long position = 14 + static_cast<long long>(infoSize) + static_cast<long long>(paletteEntries) * entryBytes;
    // With a 40-byte info header and 256 four-byte entries, the data can start no earlier than 14
    // + 40 + 1024 = 1078. A gap of more than INT_MAX bytes is refused.
    if (dataOffset < position || dataOffset - position > INT_MAX)
        throw io::IOException(lang::Format("BMP {0} header corrupted, invalid data offset ({1})", name, dataOffset));
    const int gap = static_cast<int>(dataOffset - position);
    if (gap > 0 && m_in->skip(gap) != gap)
        throw io::IOException(lang::Format("Failed to read {0} bytes from {1}", gap, name));

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_bitsPerPixel = bitsPerPixel;
    // Rows are padded to whole 4-byte words: 3 pixels at 4 bits take (12 + 7) / 8 = 2 bytes,
    // padded to 4; 3 pixels at 24 bits take 9, padded to 12.
    m_pitch = static_cast<int>((((static_cast<long long>(bitsPerPixel) * width + 7) / 8) + 3) & ~3LL);
    // BMP rows are stored last row first, and readScanlines flips them.
    m_bottomUp = true;
    m_surfaces = 1;
    switch (bitsPerPixel)
    {
    case 4:
        m_fmt = SurfaceFormat::SURFACE_P4;
        m_paletteFormat = SurfaceFormat::SURFACE_X8B8G8R8;
        break;
    case 8:
        m_fmt = SurfaceFormat::SURFACE_P8;
        m_paletteFormat = SurfaceFormat::SURFACE_X8B8G8R8;
        break;
    case 16:
        m_fmt = SurfaceFormat::SURFACE_R5G5B5;
        break;
    case 24:
        m_fmt = SurfaceFormat::SURFACE_R8G8B8;
        break;
    default:
        m_fmt = SurfaceFormat::SURFACE_X8R8G8B8;
        break;
    }
}

// ---------------------------------------------------------------------------
// TGA

void ImageReader::readHeader_tga()
{
    const lang::String name = m_in->toString();

    unsigned char header[18];
    // The 18 header bytes hold little-endian fields at fixed offsets: colour-map origin and length
    // at 3 and 5, width and height at 12 and 14, depth and descriptor at 16 and 17.
    readFully(m_in, header, sizeof(header));
    const int idLength = header[0];
    const int colorMapType = header[1];
    const int imageType = header[2];
    const int colorMapFirst = getUInt16LE(header, 3);
    const int colorMapLength = getUInt16LE(header, 5);
    const int colorMapEntryBits = header[7];
    const int width = getUInt16LE(header, 12);
    const int height = getUInt16LE(header, 14);
    const int bitsPerPixel = header[16];
    const int descriptor = header[17];

    // The file is refused if the map type is above 1, the depth is not whole bytes, or either of
    // the top two descriptor bits is set.
    if (colorMapType > 1 || (bitsPerPixel & 7) != 0 || (descriptor & 0xC0) != 0)
        throw io::IOException(lang::Format("Invalid bits per pixel in {0}", name));
    // Image types above 8 are the run-length packed ones, which readPackedScanline decodes.
    const bool packed = imageType > 8;
    if (packed && bitsPerPixel < 8)
        throw io::IOException(lang::Format("RLE Targa ({0}) not supported with 4-bit images", name));

    SurfaceFormat fmt;
    SurfaceFormat paletteFormat;
    switch (bitsPerPixel)
    {
    case 8:
        fmt = SurfaceFormat::SURFACE_P8;
        paletteFormat = SurfaceFormat::SURFACE_X8B8G8R8;
        break;
    case 16:
        fmt = SurfaceFormat::SURFACE_R5G5B5;
        break;
    case 24:
        fmt = SurfaceFormat::SURFACE_R8G8B8;
        break;
    case 32:
        fmt = SurfaceFormat::SURFACE_A8R8G8B8;
        break;
    default:
        // No pixel format of ours has this depth.
        throw io::IOException(lang::Format("Invalid bits per pixel in {0}", name));
    }

    // The image ID text is skipped unread.
    if (idLength > 0 && m_in->skip(idLength) != idLength)
        throw io::IOException(lang::Format("Failed to read {0} bytes from {1}", idLength, name));

    if (colorMapLength > 0)
    {
        // Only maps of up to 256 entries that start at index 0 fit the palette.
        if (colorMapLength > 256 || colorMapFirst != 0)
            throw io::IOException(lang::Format("Invalid color map length in {0}", name));
        // Entries are kept in 4 bytes each.
        if (colorMapEntryBits > 32)
            throw io::IOException(lang::Format("Invalid color map entry size in {0}", name));
        // Entry bits are cut to whole bytes: 24 gives 3-byte entries and 32 gives 4.
        readColorMap(m_in, colorMapEntryBits / 8, colorMapLength, m_palette);
    }
    else
    {
        if (colorMapType != 0)
            throw io::IOException(lang::Format("Invalid color map type in {0}", name));
        if (bitsPerPixel == 8)
        {
            // Greyscale: indices are grey levels.
            for (int i = 0; i < 256; ++i)
            {
                m_palette[4 * i + 0] = static_cast<unsigned char>(i);
                m_palette[4 * i + 1] = static_cast<unsigned char>(i);
                m_palette[4 * i + 2] = static_cast<unsigned char>(i);
                m_palette[4 * i + 3] = 0xFF;
            }
        }
    }

    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    // TGA rows have no padding: 10 pixels at 24 bits take 30 bytes.
    m_pitch = width * (bitsPerPixel / 8);
    // Descriptor bit 0x20 marks rows stored top first; without it, rows come last first.
    m_bottomUp = (descriptor & 0x20) == 0;
    m_packed = packed;
    m_fmt = fmt;
    m_paletteFormat = paletteFormat;
    m_surfaces = 1;
}

// Decodes one run-length row of m_width pixels. Each packet byte counts (low 7 bits) + 1, that is
// 1 to 128, pixels: with the high bit set, one pixel follows and is repeated; otherwise count raw
// pixels follow.
void ImageReader::readPackedScanline(unsigned char* row)
{
    const int pixelBytes = m_bitsPerPixel / 8;
    int x = 0;
    while (x < m_width)
    {
        unsigned char packet;
        readBody(&packet, 1);
        const int count = (packet & 0x7F) + 1;
        // Pixels past the row end are not written: at x = 8 in a row of 10, a packet of 5 writes
        // only 2.
        const int inRow = count < m_width - x ? count : m_width - x;
        if (packet & 0x80)
        {
            unsigned char pixel[4];
            readBody(pixel, pixelBytes);
            // The rest of a run past the row end is lost, since its one pixel is already read.
            for (int i = 0; i < inRow; ++i)
                std::memcpy(row + (x + i) * pixelBytes, pixel, pixelBytes);
        }
        else
        {
            readBody(row + x * pixelBytes, inRow * pixelBytes);
            // A packet never runs on into the next row: the rest is dropped.
            if (count > inRow)
            {
                // A packet drops at most 127 pixels of at most 4 bytes, so 512 bytes are enough.
                unsigned char dropped[128 * 4];
                readBody(dropped, (count - inRow) * pixelBytes);
            }
        }
        x += inRow;
    }
}

// ---------------------------------------------------------------------------
// PVR

void ImageReader::readHeader_pvr()
{
    const lang::String name = m_in->toString();

    unsigned char header[PVR_HEADER_SIZE];
    // The first word must give the header size before the remaining 48 bytes are read.
    readFully(m_in, header, 4);
    const unsigned headerSize = getUInt32LE(header, 0);
    if (headerSize != PVR_HEADER_SIZE)
        throw io::IOException(lang::Format("PVR {0} header corrupted, invalid header size ({1})", name, headerSize));
    readFully(m_in, header + 4, PVR_HEADER_SIZE - 4);

    const unsigned height = getUInt32LE(header, 4);
    const unsigned width = getUInt32LE(header, 8);
    const unsigned mipMapCount = getUInt32LE(header, 12);
    const unsigned flags = getUInt32LE(header, 16);
    const unsigned bitsPerPixel = getUInt32LE(header, 24);
    const unsigned numSurfaces = getUInt32LE(header, 48);

    // The low byte of the flags selects the pixel format; flag bits 0x8000 and 0x1000 pick the
    // alpha variant of PVRTC and mark a cube map.
    const int pixelFormat = static_cast<int>(flags & 0xFF);
    const bool alpha = (flags & 0x8000) != 0;
    SurfaceFormat fmt;
    switch (pixelFormat)
    {
    case 16:
        fmt = SurfaceFormat::SURFACE_R4G4B4A4;
        break;
    case 17:
        fmt = SurfaceFormat::SURFACE_R5G5B5A1;
        break;
    case 18:
        fmt = SurfaceFormat::SURFACE_A8B8G8R8;
        break;
    case 19:
        fmt = SurfaceFormat::SURFACE_R5G6B5;
        break;
    case 21:
        fmt = SurfaceFormat::SURFACE_B8G8R8;
        break;
    case 22:
        fmt = SurfaceFormat::SURFACE_L8;
        break;
    case 23:
        fmt = SurfaceFormat::SURFACE_A8L8;
        break;
    case 24:
        fmt = alpha ? SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP : SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP;
        break;
    case 25:
        fmt = alpha ? SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP : SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP;
        break;
    case 26:
        fmt = SurfaceFormat::SURFACE_A8R8G8B8;
        break;
    case 54:
        fmt = SurfaceFormat::SURFACE_ETC1_RGB_4BPP;
        break;
    default:
        throw lang::Exception(
            lang::Format("Unsupported surface format {0} while reading PVR texture: {1}", pixelFormat, name));
    }

    // Sizes within 16 bits keep every byte count below 2^31.
    if (width < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF)
        throw io::IOException(
            lang::Format("PVR {0} header corrupted, invalid size ({1}x{2})", name, width, height));
    // Byte counts of the largest level are computed in int.
    const long long area = static_cast<long long>(width > 16 ? width : 16) * (height > 16 ? height : 16);
    // Sizes count as at least 16 for this test. For example, 65535 by 65535 at 32 bits is far
    // above INT_MAX and is refused.
    if (area * fmt.bitsPerPixel() > INT_MAX)
        throw io::IOException(
            lang::Format("PVR {0} header corrupted, invalid size ({1}x{2})", name, width, height));
    // levelsAllowed ends as 1 + the index of the highest set bit of width or height. For 256 x 64
    // that gives 9, the sizes from 256 down to 1, so mipMapCount may be at most 8.
    int levelsAllowed = 1;
    while (((width | height) >> levelsAllowed) != 0)
        ++levelsAllowed;
    if (mipMapCount >= static_cast<unsigned>(levelsAllowed))
        throw io::IOException(
            lang::Format("PVR {0} header corrupted, invalid mip-map count ({1})", name, mipMapCount));
    const bool cubeMap = (flags & 0x1000) != 0;
    // A cube map must have exactly 6 faces, and any image must have at least one.
    if (numSurfaces < 1 || (cubeMap && numSurfaces != 6))
        throw io::IOException(
            lang::Format("PVR {0} header corrupted, invalid number of surfaces ({1})", name, numSurfaces));

    const int mipLevels = static_cast<int>(mipMapCount) + 1;
    // Each face holds mipLevels surfaces, and m_surfaces counts them all.
    const long long surfaces = static_cast<long long>(mipLevels) * numSurfaces;
    if (surfaces > INT_MAX)
        throw io::IOException(
            lang::Format("PVR {0} header corrupted, invalid number of surfaces ({1})", name, numSurfaces));

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_mipLevels = mipLevels;
    // Only the low byte of the header's depth field is kept.
    m_bitsPerPixel = static_cast<int>(bitsPerPixel & 0xFF);
    m_cubeMap = cubeMap;
    m_surfaces = static_cast<int>(surfaces);
    m_fmt = fmt;
    m_paletteFormat = SurfaceFormat();

    // All surfaces are read now, face by face and each face from full size down, halving both
    // sides with a floor of 1: 8x2 gives 8x2, 4x1, 2x1, 1x1.
    for (unsigned face = 0; face < numSurfaces; ++face)
    {
        for (int level = 0; level < mipLevels; ++level)
        {
            const int w = m_width >> level > 1 ? m_width >> level : 1;
            const int h = m_height >> level > 1 ? m_height >> level : 1;
            const int bytes = fmt.getMemoryUsage(w, h);
            // Nothing is allocated for data that the stream does not have.
            if (bytes > m_in->available())
                throw io::IOException(lang::Format("Failed to read {0} bytes from {1}", bytes, name));
            Surface s;
            s.width = w;
            s.height = h;
            m_surfaceBuffer.add(s);
            Surface& added = m_surfaceBuffer.last();
            added.data.resize(bytes);
            readFully(m_in, added.data.data(), bytes);
        }
    }
    // The pitch is that of the largest level's row, taken from the format's memory use.
    m_pitch = m_fmt.getMemoryUsage(m_width, 1);
}

// ---------------------------------------------------------------------------
// NTX

void ImageReader::readHeader_ntx()
{
    const lang::String name = m_in->toString();

    unsigned char header[18];
    // The 14 bytes hold six 16-bit words: version, width, height, pixel format, palette entries
    // and flags. A packed file has 4 more bytes after them.
    readFully(m_in, header, 14);
    const int version = getUInt16LE(header, 0);
    if (version < NTX_VERSION_MIN || version > NTX_VERSION_MAX)
        throw io::IOException(lang::Format("NTX file {0} has incorrect version ({1}, expected to be from {2} to {3}",
                                           name, version, NTX_VERSION_MIN, NTX_VERSION_MAX));
    const int width = getUInt16LE(header, 2);
    const int height = getUInt16LE(header, 4);
    const int formatNumber = getUInt16LE(header, 6);
    const int paletteEntries = getUInt16LE(header, 8);
    const int flags = getUInt16LE(header, 10);

    // Everything about the body is checked before any of it is read.
    if (formatNumber <= SurfaceFormat::SURFACE_UNKNOWN || formatNumber >= SurfaceFormat::SURFACE_LAST)
        throw io::IOException(lang::Format("NTX file {0} has invalid pixel format ({1})", name, formatNumber));
    const SurfaceFormat headerFormat(static_cast<SurfaceFormat::SurfaceFormatType>(formatNumber));
    // Formats below 8 bits per pixel are refused, and palette entries need a whole-byte format of
    // 1 to 4 bytes.
    if (headerFormat.bitsPerPixel() < 8 || (paletteEntries > 0 && !isPaletteEntryFormat(headerFormat)))
        throw io::IOException(lang::Format("NTX file {0} has invalid pixel format ({1})", name, formatNumber));
    // 256 entries of a 32-bit format take 1024 bytes, the most allowed.
    const long long paletteBytes = static_cast<long long>(paletteEntries) * (headerFormat.bitsPerPixel() / 8);
    if (paletteBytes > PALETTE_BYTES)
        throw io::IOException(lang::Format("NTX file {0} has too large palette ({1} entries)", name, paletteEntries));

    // With a palette, the pixels are P8 indices, one byte each.
    const SurfaceFormat fmt = paletteEntries > 0 ? SurfaceFormat(SurfaceFormat::SURFACE_P8) : headerFormat;
    const long long pitch = static_cast<long long>(width) * (fmt.bitsPerPixel() / 8);
    // The body is the palette plus the rows; a total above INT_MAX is refused.
    const long long bodyBytes = paletteBytes + pitch * height;
    if (bodyBytes > INT_MAX)
        throw io::IOException(lang::Format("NTX file {0} is too large ({1}x{2})", name, width, height));

    if (flags & NTX_FLAG_PACKED)
    {
        readFully(m_in, header + 14, 4);
        // words counts the 16-bit symbols. 2 * words may not exceed the body's byte count, and 100
        // packed bytes allow at most 800 words.
        const unsigned words = getUInt32LE(header, 14);
        // The whole rest of the stream is taken as packed data.
        const int packedBytes = m_in->available();
        if (packedBytes <= 0)
            throw io::IOException(lang::Format("NTX file {0} has an empty packed body", name));
        // Every symbol takes at least one code bit.
        if (2LL * words > bodyBytes || static_cast<long long>(words) > 8LL * packedBytes)
            throw io::IOException(lang::Format("NTX file {0} has invalid packed size ({1} words)", name, words));

        lang::Array<unsigned char> packed(packedBytes);
        readFully(m_in, packed.data(), packedBytes);
        lang::Array<uint16_t> unpacked(static_cast<int>(words));
        // decompress returns the number of words it produced, or a value below zero for damaged
        // data.
        const int decoded = m_huffman.decompress(packed.data(), packedBytes, unpacked.data(), unpacked.size());
        if (decoded < 0)
            throw io::IOException(lang::Format("NTX file {0} has a damaged packed body", name));
        // Words are stored little-endian; symbols not decoded stay zero.
        lang::Array<unsigned char> bytes(2 * unpacked.size());
        for (int i = 0; i < decoded; ++i)
        {
            bytes[2 * i] = static_cast<unsigned char>(unpacked[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<unsigned char>(unpacked[i] >> 8);
        }
        m_unpacked.reset(bytes.data(), bytes.size());
        // From here on, readBody reads the unpacked bytes instead of the file.
        m_body = &m_unpacked;
    }

    m_width = width;
    m_height = height;
    m_fmt = headerFormat;
    m_paletteFormat = SurfaceFormat();
    m_mipLevels = 1;
    m_surfaces = 1;
    // The palette comes first in the body, stored in the header's format; the pixels then become
    // P8 indices into it.
    if (paletteEntries > 0)
    {
        m_paletteFormat = headerFormat;
        m_fmt = SurfaceFormat::SURFACE_P8;
        readBody(m_palette, static_cast<int>(paletteBytes));
    }
    m_bitsPerPixel = m_fmt.bitsPerPixel();
    m_pitch = static_cast<int>(pitch);
    m_bottomUp = false;
    // m_packed stays false even for a packed file, because the body is already decoded, so
    // readScanline reads plain rows.
    m_packed = false;
}

// Writes an NTX surface straight into dst when one of two layouts fits. It returns false
// otherwise, and the caller then converts the image row by row.
bool ImageReader::readDirect_ntx(void* dst, int dstPitch, const SurfaceFormat& dstFormat,
                                 const SurfaceFormat& dstPaletteFormat)
{
    unsigned char* out = static_cast<unsigned char*>(dst);

    // Stored as asked for: all rows in one read.
    if (dstFormat == m_fmt && dstPaletteFormat.type() == SurfaceFormat::SURFACE_UNKNOWN && dstPitch == m_pitch)
    {
        readBody(out, m_pitch * m_height);
        return true;
    }

    // Indices asked for in the palette's own format: entries are copied.
    if (m_fmt.type() == SurfaceFormat::SURFACE_P8 && dstFormat == m_paletteFormat &&
        dstPitch == m_width * (m_paletteFormat.bitsPerPixel() / 8))
    {
        const int entryBytes = m_paletteFormat.bitsPerPixel() / 8;
        ZO_ASSERT(entryBytes >= 1 && entryBytes <= 4);
        // Indices are read 16 rows at a time: width 100 and height 40 take groups of 16, 16 and 8
        // rows through a 1600-byte buffer.
        const int groupRows = 16;
        RowBuffer indices(static_cast<long long>(groupRows) * m_width);
        for (int y = 0; y < m_height; y += groupRows)
        {
            const int rows = m_height - y < groupRows ? m_height - y : groupRows;
            const int count = rows * m_width;
            readBody(indices.data(), count);
            const unsigned char* ix = indices.data();
            unsigned char* d = out + static_cast<std::ptrdiff_t>(y) * dstPitch;
            for (int i = 0; i < count; ++i)
            {
                // Each index copies the entryBytes bytes of its entry in stored order; an index of
                // at most 255 stays within the 1024 palette bytes.
                const unsigned char* entry = m_palette + ix[i] * entryBytes;
                for (int b = 0; b < entryBytes; ++b)
                    *d++ = entry[b];
            }
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Surfaces

void ImageReader::checkConvertible(const SurfaceFormat& dstFormat) const
{
    // The same format needs no conversion. Otherwise, compressed or unknown pixels, or indexed
    // pixels whose palette format has no whole-byte entries, throw.
    if (dstFormat == m_fmt)
        return;
    if (m_fmt.compressed() || m_fmt.type() == SurfaceFormat::SURFACE_UNKNOWN ||
        (isPalettised(m_fmt) && !isPaletteEntryFormat(m_paletteFormat)))
        throw io::IOException(lang::Format("Cannot convert {0} pixels of {1} to {2}", m_fmt.toString(),
                                           m_in->toString(), dstFormat.toString()));
}

void ImageReader::readSurface(void* dst, int dstPitch, int w, int h, SurfaceFormat dstFormat, const void* dstPalette,
                              SurfaceFormat dstPaletteFormat)
{
    // w and h must equal the current surface's size; only the PVR path uses them.
    ZO_ASSERT(w == surfaceWidth());
    ZO_ASSERT(h == surfaceHeight());

    // PNG has its own decoder path, PVR surfaces come from the memory filled with the header, and
    // every other format goes row by row.
    switch (m_fileFormat)
    {
    case io::FILEFORMAT_PNG:
        readSurface_png(dst, dstPitch, dstFormat, dstPalette, dstPaletteFormat);
        break;
    case io::FILEFORMAT_PVR:
        readSurfaceFromSurfaceBuffer(dst, dstPitch, w, h, dstFormat, dstPalette, dstPaletteFormat);
        break;
    default:
        readScanlines(dst, dstPitch, dstFormat, dstPalette, dstPaletteFormat);
        break;
    }
}

// Fills row with one stored row in the file's format. PNG and PVR have no rows here and are
// refused.
void ImageReader::readScanline(unsigned char* row)
{
    switch (m_fileFormat)
    {
    case io::FILEFORMAT_BMP:
    case io::FILEFORMAT_TGA:
    case io::FILEFORMAT_NTX:
        if (m_packed)
            readPackedScanline(row);
        else
            readBody(row, m_pitch);
        break;
    case io::FILEFORMAT_JPG:
        readScanline_jpg(row);
        break;
    default:
        throw io::IOException(lang::Format("Unsupported image file format while reading {0}", m_in->toString()));
    }
}

void ImageReader::readScanlines(void* dst, int dstPitch, const SurfaceFormat& dstFormat, const void* dstPalette,
                                const SurfaceFormat& dstPaletteFormat)
{
    ZO_ASSERT(m_surfaceIndex >= 0 && m_surfaceIndex < m_surfaces);
    // Without decoder state in m_jpeg, a JPEG read throws.
    if (m_fileFormat == io::FILEFORMAT_JPG && !m_jpeg)
        throw lang::Exception();

    // An NTX surface either goes straight to dst through readDirect_ntx or falls through to the
    // row path below.
    if (m_fileFormat == io::FILEFORMAT_NTX && readDirect_ntx(dst, dstPitch, dstFormat, dstPaletteFormat))
    {
        ++m_surfaceIndex;
        return;
    }
    checkConvertible(dstFormat);

    unsigned char* out = static_cast<unsigned char*>(dst);

    // JPEG rows asked for in their own format are decoded straight into the
    // destination rows, which hold exactly the row's bytes.
    if (m_fileFormat == io::FILEFORMAT_JPG && dstFormat == m_fmt && dstPitch >= m_pitch)
    {
        for (int y = 0; y < m_height; ++y)
            readScanline_jpg(out + static_cast<std::ptrdiff_t>(y) * dstPitch);
        finishJpeg();
        ++m_surfaceIndex;
        return;
    }

    RowBuffer buffer(2LL * m_pitch);
    unsigned char* row = buffer.data();
    // rowBytes leaves out the padding: 3 pixels at 4 bits copy 2 bytes, although the BMP pitch is
    // 4.
    const std::size_t rowBytes = (static_cast<std::size_t>(m_width) * m_bitsPerPixel + 7) / 8;
    for (int r = 0; r < m_height; ++r)
    {
        readScanline(row);
        // Bottom-up files fill dst from its last row: with 4 rows, the first row read lands in row
        // 3.
        const int y = m_bottomUp ? m_height - 1 - r : r;
        unsigned char* d = out + static_cast<std::ptrdiff_t>(y) * dstPitch;
        // The same format copies the bytes; otherwise copyPixels converts m_width pixels from the
        // stored format and palette to the requested ones.
        if (dstFormat == m_fmt)
            std::memcpy(d, row, rowBytes);
        else
            dstFormat.copyPixels(d, dstPaletteFormat, dstPalette, m_fmt, row, m_paletteFormat, m_palette, m_width);
    }
    // The JPEG decoder is finished after its last row in both paths.
    if (m_fileFormat == io::FILEFORMAT_JPG)
        finishJpeg();
    ++m_surfaceIndex;
}

// Delivers stored PVR surface m_surfaceIndex, then moves on to the next one.
void ImageReader::readSurfaceFromSurfaceBuffer(void* dst, int dstPitch, int w, int h, const SurfaceFormat& dstFormat,
                                               const void* dstPalette, const SurfaceFormat& dstPaletteFormat)
{
    ZO_ASSERT(m_surfaceIndex >= 0 && m_surfaceIndex < m_surfaceBuffer.size());
    const Surface& s = m_surfaceBuffer[m_surfaceIndex];
    ZO_ASSERT(s.width == w);
    ZO_ASSERT(s.height == h);

    // PVRTC data, and ETC1 requested as ETC1, is copied whole as stored, without regard to
    // dstPitch.
    if (isPvrtc(m_fmt) || (m_fmt.type() == SurfaceFormat::SURFACE_ETC1_RGB_4BPP && dstFormat == m_fmt))
    {
        std::memcpy(dst, s.data.data(), static_cast<std::size_t>(s.data.size()));
    }
    else
    {
        // ETC1 requested in another format goes to copyPixels without checkConvertible.
        if (m_fmt.type() != SurfaceFormat::SURFACE_ETC1_RGB_4BPP)
            checkConvertible(dstFormat);
        // The pitch follows from the format, not from what the file claims.
        const int srcPitch = m_fmt.getMemoryUsage(s.width, 1);
        dstFormat.copyPixels(dst, dstPitch, dstPaletteFormat, dstPalette, m_fmt, s.data.data(), srcPitch,
                             m_paletteFormat, m_palette, w, h);
    }

    ++m_surfaceIndex;
    // m_width and m_height then describe the next stored surface; after the last one they keep its
    // size.
    if (m_surfaceIndex < m_surfaceBuffer.size())
    {
        m_width = m_surfaceBuffer[m_surfaceIndex].width;
        m_height = m_surfaceBuffer[m_surfaceIndex].height;
    }
}

} // namespace img
