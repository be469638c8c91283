#ifndef IMG_IMAGEREADER_H
#define IMG_IMAGEREADER_H

#include <gr/SurfaceFormat.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileFormat.h>
#include <lang/Array.h>
#include <lang/Huffman16.h>
#include <lang/Object.h>

#include <memory>

namespace io
{
class InputStream;
}

namespace img
{

/** libjpeg decompressor, error manager and source manager of a JPEG reader. */
struct JpegState;

/**
 * Decodes one image file (BMP, TGA, JPEG, PNG, PVR version 2 or NTX) from an
 * input stream into buffers that the caller provides, in the pixel format
 * the caller asks for.
 *
 * The header is read by the constructor: ask for the size, format() and
 * mipLevels(), then call readSurface() once per surface (mip level, and for
 * cube maps face after face). The stream is not owned and must outlive the
 * reader.
 *
 * Everything the file says is checked before use. A bad or cut file throws
 * io::IOException naming the stream ("Failed to read {0} bytes from {1}" for
 * a file that ends early), except that libjpeg errors throw lang::Exception
 * without a message and an unknown PVR pixel format throws lang::Exception;
 * a JPEG cut inside its image data is still delivered. A failure leaves no
 * library state or memory behind. Wrong sizes passed to readSurface() and
 * reading past the last surface are programming errors (assertions).
 *
 * JPEG and PNG (readHeader_jpg, readHeader_png and the functions of the
 * JPEG state below) live in ImageReader_jpg.cpp and ImageReader_png.cpp.
 * What they leave in the reader:
 *
 * readHeader_png() decodes the whole image at once, so that a damaged file
 * is refused by the constructor, and leaves: m_width, m_height,
 * m_bitsPerPixel, m_pitch (bytes of one row), m_fmt (SURFACE_L8,
 * SURFACE_A8L8, SURFACE_B8G8R8, SURFACE_A8B8G8R8, or SURFACE_P8 with
 * m_paletteFormat SURFACE_A8R8G8B8 and m_palette filled), m_mipLevels = 1,
 * m_surfaces = 1 and m_decoded holding m_height rows of m_pitch bytes, top
 * row first (libpng writes every byte, so the buffer is not cleared first).
 * libpng's structures are destroyed before it returns or throws.
 * readSurface() then copies (or converts) the rows with readSurface_png().
 *
 * readHeader_jpg() creates m_jpeg, reads the header, starts decompression
 * and leaves: m_width, m_height, m_bitsPerPixel = 24, m_pitch = 3 x width,
 * m_fmt = SURFACE_B8G8R8, no palette, m_mipLevels = 1, m_surfaces = 1, rows
 * top-down. When it throws it may leave m_jpeg set: the constructor (and
 * reset()) call releaseJpeg() before passing the exception on. readSurface()
 * takes the scanline path, which calls readScanline_jpg() once per row with
 * a buffer of at least m_pitch bytes and finishJpeg() after the last row.
 */
class ImageReader : public lang::Object
{
public:
    /** A surface decoded ahead (PVR): its pixel bytes and size. */
    struct Surface
    {
        lang::Array<unsigned char> data;
        int width = 0;
        int height = 0;
    };

    /**
     * Reads the header of a file of the given kind from in. Kinds other than
     * BMP, TGA, JPG, PNG, NTX and PVR throw io::IOException "Unsupported
     * image file format while reading {0}".
     */
    ImageReader(io::InputStream* in, io::FileFormat format);

    ~ImageReader() override;

    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;

    /**
     * Forgets the current file (freeing a decompressor not read to its end)
     * and reads the header of another one, as the constructor does.
     */
    void reset(io::InputStream* in, io::FileFormat format);

    /** Width of the surface that readSurface() delivers next. */
    int surfaceWidth() const { return m_width; }

    /** Height of the surface that readSurface() delivers next. */
    int surfaceHeight() const { return m_height; }

    /** Format of the pixels as stored in the file. */
    const gr::SurfaceFormat& format() const { return m_fmt; }

    /** Number of mip levels (1 unless the file has more). */
    int mipLevels() const { return m_mipLevels; }

    /**
     * Fills h rows of dstPitch bytes at dst with the next surface converted
     * to dstFormat (with dstPalette in dstPaletteFormat when dstFormat is
     * palettised). w and h must be surfaceWidth() and surfaceHeight().
     * PVRTC data, and ETC1 data asked for as ETC1, are copied unchanged
     * (dstPitch is not used). A stored format that cannot be converted to
     * dstFormat (a compressed NTX body, palette indices without a palette)
     * throws io::IOException.
     */
    void readSurface(void* dst, int dstPitch, int w, int h, gr::SurfaceFormat dstFormat,
                     const void* dstPalette, gr::SurfaceFormat dstPaletteFormat);

    /** Little-endian 16-bit value at buf + offset. */
    static int getUInt16LE(const void* buf, int offset);

    /** Little-endian 32-bit value at buf + offset. */
    static unsigned getUInt32LE(const void* buf, int offset);

    /**
     * One read of size bytes; another count throws io::IOException "Failed
     * to read {0} bytes from {1}".
     */
    static void readFully(io::InputStream* in, void* data, int size);

    /**
     * Reads count entries of entryBytes (1 to 4) bytes into palette as
     * 4-byte entries, the first and third byte swapped (B, G, R, A in the
     * file becomes R, G, B, A).
     */
    static void readColorMap(io::InputStream* in, int entryBytes, int count, unsigned char* palette);

private:
    io::InputStream* m_in;
    int m_width;
    int m_height;
    /** Bits per pixel of the stored pixels. */
    int m_bitsPerPixel;
    /** Bytes of one stored scanline. */
    int m_pitch;
    int m_mipLevels;
    /** Mip levels times faces. */
    int m_surfaces;
    /** Next surface to deliver. */
    int m_surfaceIndex;
    /** 256 entries of up to 4 bytes. */
    unsigned char m_palette[256 * 4];
    gr::SurfaceFormat m_fmt;
    /** SURFACE_UNKNOWN when there is no palette. */
    gr::SurfaceFormat m_paletteFormat;
    io::FileFormat m_fileFormat;
    bool m_bottomUp;
    /** Run-length packed scanlines (TGA). */
    bool m_packed;
    bool m_cubeMap;
    /** Live between readHeader_jpg() and the end of the surface; else null. */
    JpegState* m_jpeg;
    lang::Array<Surface> m_surfaceBuffer;
    /** The decoded PNG image until readSurface() has delivered it; else null. */
    std::unique_ptr<unsigned char[]> m_decoded;
    /** Unpacked body of a packed NTX file. */
    io::ByteArrayInputStream m_unpacked;
    /** Where pixel rows come from: m_in, or m_unpacked for packed NTX. */
    io::InputStream* m_body;
    lang::Huffman16 m_huffman;

    void readHeader();
    void readHeader_bmp();
    void readHeader_tga();
    void readHeader_jpg();
    void readHeader_png();
    void readHeader_pvr();
    void readHeader_ntx();

    /** Delivers the decoded PNG image as readSurface() describes. */
    void readSurface_png(void* dst, int dstPitch, const gr::SurfaceFormat& dstFormat, const void* dstPalette,
                         const gr::SurfaceFormat& dstPaletteFormat);
    /** One row of a JPEG into row (m_pitch bytes); throws lang::Exception. */
    void readScanline_jpg(void* row);
    /** Ends decompression after the last row and frees m_jpeg. */
    void finishJpeg();
    /** Frees m_jpeg when set, at any stage; never throws. */
    void releaseJpeg();

    void readScanlines(void* dst, int dstPitch, const gr::SurfaceFormat& dstFormat, const void* dstPalette,
                       const gr::SurfaceFormat& dstPaletteFormat);
    bool readDirect_ntx(void* dst, int dstPitch, const gr::SurfaceFormat& dstFormat,
                        const gr::SurfaceFormat& dstPaletteFormat);
    void readBody(void* data, int size);
    void readScanline(unsigned char* row);
    void readPackedScanline(unsigned char* row);
    void checkConvertible(const gr::SurfaceFormat& dstFormat) const;
    void readSurfaceFromSurfaceBuffer(void* dst, int dstPitch, int w, int h, const gr::SurfaceFormat& dstFormat,
                                      const void* dstPalette, const gr::SurfaceFormat& dstPaletteFormat);
};

} // namespace img

#endif
