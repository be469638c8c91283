// PNG writing through libpng 1.6.
//
// libpng is C: no C++ exception may pass through its frames. Its errors, and
// exceptions of the output stream caught in writefunc(), jump with
// png_longjmp back to compressPng() (the only place that calls setjmp; it
// holds no object with a destructor), which destroys libpng's structures;
// writePNG() then throws.

#include <img/ImageWriter.h>

#include <io/IOException.h>
#include <io/OutputStream.h>
#include <lang/Array.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <climits>
#include <exception>

#include <png.h>
#include <zlib.h>

using gr::SurfaceFormat;

namespace img
{

namespace
{

// Compression level of every file, so the same pixels give the same bytes.
const int PNG_COMPRESSION_LEVEL = 6;

// What libpng's output pointer points at; plain data only.
struct PngOutput
{
    io::OutputStream* out;
    std::exception_ptr* pending;
};

struct PngJob
{
    PngOutput output;
    const unsigned char* pixels;
    int width;
    int height;
    bool bgra;
    // One row of R, G, B, A bytes when the source is B, G, R, A; else null.
    unsigned char* row;
};

} // namespace

void pngWriteFunc(png_structp png, png_bytep data, png_size_t length)
{
    PngOutput* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    bool failed = false;
    try
    {
        output->out->write(data, static_cast<int>(length));
    }
    catch (...)
    {
        *output->pending = std::current_exception();
        failed = true;
    }
    // Outside the handler: the jump must not leave a catch block.
    if (failed)
        png_error(png, "output stream failed");
}

void pngFlushFunc(png_structp)
{
}

void pngErrorFunc(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarningFunc(png_structp, png_const_charp)
{
}

namespace
{

// Runs the whole compression; false when libpng failed or the stream threw
// (then *job.output.pending holds the exception). libpng's structures are
// freed either way.
bool compressPng(PngJob& job)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorFunc, pngWarningFunc);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }

    png_set_write_fn(png, &job.output, pngWriteFunc, pngFlushFunc);
    png_set_compression_level(png, PNG_COMPRESSION_LEVEL);
    png_set_IHDR(png, info, static_cast<png_uint_32>(job.width), static_cast<png_uint_32>(job.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);

    const size_t pitch = static_cast<size_t>(job.width) * 4;
    for (int y = 0; y < job.height; ++y)
    {
        const unsigned char* src = job.pixels + pitch * static_cast<size_t>(y);
        if (job.bgra)
        {
            for (size_t i = 0; i < pitch; i += 4)
            {
                job.row[i] = src[i + 2];
                job.row[i + 1] = src[i + 1];
                job.row[i + 2] = src[i];
                job.row[i + 3] = src[i + 3];
            }
            src = job.row;
        }
        png_write_row(png, const_cast<png_bytep>(src));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

void ImageWriter::writePNG(io::OutputStream* out, const void* pixels, int width, int height,
                           SurfaceFormat srcformat)
{
    ZO_ASSERT(srcformat == SurfaceFormat::SURFACE_A8B8G8R8 || srcformat == SurfaceFormat::SURFACE_A8R8G8B8);
    ZO_ASSERT(out != nullptr);

    if (width <= 0 || height <= 0 || width > INT_MAX / 4)
        throw io::IOException(
            lang::Format("Cannot write a PNG image of {0} x {1} pixels to {2}", width, height, out->toString()));
    ZO_ASSERT(pixels != nullptr);

    std::exception_ptr pending;
    lang::Array<unsigned char> row;
    PngJob job;
    job.output.out = out;
    job.output.pending = &pending;
    job.pixels = static_cast<const unsigned char*>(pixels);
    job.width = width;
    job.height = height;
    job.bgra = srcformat == SurfaceFormat::SURFACE_A8R8G8B8;
    job.row = nullptr;
    if (job.bgra)
    {
        row.resize(width * 4);
        job.row = row.data();
    }

    if (!compressPng(job))
    {
        if (pending)
            std::rethrow_exception(pending);
        throw io::IOException(lang::Format("PNG write error on {0}", out->toString()));
    }
}

} // namespace img
