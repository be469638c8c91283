// PNG reading through libpng 1.6.
//
// libpng is C: no C++ exception may pass through its frames. Its errors, and
// a short read, end in errorhandler(), which jumps with png_longjmp back to
// the small entry functions below (the only places that call setjmp; they
// hold no object with a destructor). An exception thrown by the input stream
// inside readfunc() is caught there and carried out the same way.
// readHeader_png() destroys libpng's structures, then throws: io::IOException
// "PNG read error while loading \"{0}\"" for a library error or short read,
// the stream's own exception as itself.

#include <img/ImageReader.h>

#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <vector>

#include <png.h>

using gr::SurfaceFormat;

namespace img
{

namespace
{

// What libpng's input pointer points at.
struct PngInput
{
    io::InputStream* in;
    std::exception_ptr* pending;
};

// Header values after the expansion of low bit depths.
struct PngHeader
{
    png_uint_32 width;
    png_uint_32 height;
    int bitDepth;
    int colorType;
    int channels;
    size_t rowBytes;
    png_colorp palette;
    int paletteSize;
    png_bytep trans;
    int transSize;
};

} // namespace

void readfunc(png_structp png, png_bytep data, png_size_t length)
{
    PngInput* input = static_cast<PngInput*>(png_get_io_ptr(png));
    ZO_ASSERT(input != nullptr);
    io::InputStream* in = input->in;
    ZO_ASSERT(in != 0);

    bool failed = false;
    bool thrown = false;
    if (length > static_cast<png_size_t>(INT_MAX))
    {
        failed = true;
    }
    else
    {
        try
        {
            failed = in->read(data, static_cast<int>(length)) != static_cast<int>(length);
        }
        catch (...)
        {
            *input->pending = std::current_exception();
            thrown = true;
        }
    }
    // Outside the handler: the jump must not leave a catch block.
    if (failed || thrown)
        png_error(png, "read failed");
}

void errorhandler(png_structp png, png_const_charp)
{
    // Returning would make libpng print the message and jump itself.
    png_longjmp(png, 1);
}

void warninghandler(png_structp, png_const_charp)
{
}

namespace
{

// Reads the information chunks and, unless the image has 16 bits per
// channel, sets up the expansion of low bit depths and reads the values
// that result. False on a library error or short read.
bool readPngInfo(png_structp png, png_infop info, PngHeader* h)
{
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    h->bitDepth = png_get_bit_depth(png, info);
    if (h->bitDepth > 8)
        return true;

    if (h->bitDepth < 8)
        png_set_expand(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    h->width = png_get_image_width(png, info);
    h->height = png_get_image_height(png, info);
    h->bitDepth = png_get_bit_depth(png, info);
    h->colorType = png_get_color_type(png, info);
    h->channels = png_get_channels(png, info);
    h->rowBytes = png_get_rowbytes(png, info);

    h->palette = nullptr;
    h->paletteSize = 0;
    if (png_get_valid(png, info, PNG_INFO_PLTE))
        png_get_PLTE(png, info, &h->palette, &h->paletteSize);
    h->trans = nullptr;
    h->transSize = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_get_tRNS(png, info, &h->trans, &h->transSize, nullptr);
    return true;
}

bool readPngImage(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    // Reads on to IEND, so that a file cut after its pixel data is noticed.
    png_read_end(png, nullptr);
    return true;
}

// Destroys libpng's structures whichever way readHeader_png() is left.
struct PngStructs
{
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~PngStructs()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

} // namespace

void ImageReader::readHeader_png()
{
    const lang::String name = m_in->toString();

    png_byte signature[8] = {};
    const int got = m_in->read(signature, 8);
    if (got != 8 || !png_check_sig(signature, 8))
        throw io::IOException(lang::Format("png_check_sig failed while loading \"{0}\". File is not png?", name));

    PngStructs s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorhandler, warninghandler);
    if (!s.png)
        throw io::IOException(lang::Format("png_create_read_struct failed while loading \"{0}\"", name));
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        throw io::IOException(lang::Format("png_create_info_struct failed while loading \"{0}\"", name));

    std::exception_ptr pending;
    PngInput input = {m_in, &pending};
    png_set_read_fn(s.png, &input, readfunc);
    png_set_error_fn(s.png, nullptr, errorhandler, warninghandler);

    const io::IOException readError(lang::Format("PNG read error while loading \"{0}\"", name));

    PngHeader h;
    if (!readPngInfo(s.png, s.info, &h))
    {
        if (pending)
            std::rethrow_exception(pending);
        throw readError;
    }
    if (h.bitDepth > 8)
        throw io::IOException(lang::Format("16-bit PNG ({0}) is not supported", name));

    SurfaceFormat fmt;
    SurfaceFormat paletteFormat;
    switch (h.colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
        fmt = SurfaceFormat::SURFACE_L8;
        break;
    case PNG_COLOR_TYPE_RGB:
        fmt = SurfaceFormat::SURFACE_B8G8R8; // bytes R, G, B in memory
        break;
    case PNG_COLOR_TYPE_PALETTE:
        fmt = SurfaceFormat::SURFACE_P8;
        paletteFormat = SurfaceFormat::SURFACE_A8R8G8B8;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        fmt = SurfaceFormat::SURFACE_A8L8; // bytes L, A
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        fmt = SurfaceFormat::SURFACE_A8B8G8R8; // bytes R, G, B, A
        break;
    default:
        throw readError;
    }

    // libpng has refused zero sizes and bounds both sides by its user
    // limits; the format must match what it decodes, and the whole image
    // must fit in an int count of bytes.
    const int width = static_cast<int>(h.width);
    const int height = static_cast<int>(h.height);
    if (h.width == 0 || h.height == 0 || h.width > INT_MAX / 4 || h.height > INT_MAX ||
        fmt.bitsPerPixel() != h.bitDepth * h.channels ||
        static_cast<size_t>(fmt.getMemoryUsage(width, 1)) != h.rowBytes ||
        static_cast<int64_t>(h.rowBytes) * height > INT_MAX)
        throw readError;
    const int pitch = static_cast<int>(h.rowBytes);

    if (h.paletteSize > 256 || h.transSize > 256)
        throw readError;

    // Palette entries B, G, R, A (SURFACE_A8R8G8B8); entries the file does
    // not give are 0xFF bytes.
    std::memset(m_palette, 0xFF, sizeof(m_palette));
    if (fmt == SurfaceFormat::SURFACE_P8)
    {
        for (int i = 0; i < h.paletteSize; ++i)
        {
            m_palette[i * 4 + 0] = h.palette[i].blue;
            m_palette[i * 4 + 1] = h.palette[i].green;
            m_palette[i * 4 + 2] = h.palette[i].red;
            m_palette[i * 4 + 3] = 0xFF;
        }
        // Transparency of other colour types (one colour key) is not used.
        for (int i = 0; i < h.transSize; ++i)
            m_palette[i * 4 + 3] = h.trans[i];
    }

    // The one surface; reset() has freed the buffer before, and frees it
    // again when this throws. libpng writes every byte of every row (all
    // passes together for an interlaced image), so it is not cleared first.
    m_decoded.reset(new (std::nothrow) unsigned char[static_cast<size_t>(pitch) * static_cast<size_t>(height)]);
    if (!m_decoded)
        lang::throw_OutOfMemoryException();

    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] = m_decoded.get() + static_cast<size_t>(y) * pitch;

    if (!readPngImage(s.png, rows.data()))
    {
        if (pending)
            std::rethrow_exception(pending);
        throw readError;
    }

    m_width = width;
    m_height = height;
    m_bitsPerPixel = fmt.bitsPerPixel();
    m_pitch = pitch;
    m_fmt = fmt;
    m_paletteFormat = paletteFormat;
    m_mipLevels = 1;
    m_surfaces = 1;
    m_surfaceIndex = 0;
    m_bottomUp = false;
}

void ImageReader::readSurface_png(void* dst, int dstPitch, const SurfaceFormat& dstFormat, const void* dstPalette,
                                  const SurfaceFormat& dstPaletteFormat)
{
    ZO_ASSERT(m_surfaceIndex == 0 && m_decoded != nullptr);
    checkConvertible(dstFormat);
    // Rows in the stored format are block copies (SurfaceFormat::copyPixels).
    dstFormat.copyPixels(dst, dstPitch, dstPaletteFormat, dstPalette, m_fmt, m_decoded.get(), m_pitch,
                         m_paletteFormat, m_palette, m_width, m_height);
    m_decoded.reset();
    ++m_surfaceIndex;
}

} // namespace img
