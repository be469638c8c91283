#include <img/ImageWriter.h>

#include <io/IOException.h>
#include <io/OutputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

using gr::SurfaceFormat;

namespace img
{

// libjpeg is C: no C++ exception may pass through its frames. Every failure
// inside the library (its own errors, and exceptions of the output stream
// caught in the destination callbacks) jumps back with longjmp to
// compressImage(), which destroys the compressor; writeJPG() then throws.

namespace
{

const int JPEG_OUTPUT_BUFFER_SIZE = 16384;

struct CompressErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Destination manager: libjpeg's fields, the output buffer and the stream.
// Allocated from the compressor's permanent pool.
struct DestinationManager
{
    jpeg_destination_mgr pub;
    JOCTET* buffer;
    io::OutputStream* out;
    // Where a stream exception is kept while the library is unwound.
    std::exception_ptr* pending;
};

// What compressImage() needs from writeJPG(); plain data only, so that a
// longjmp over the frames that hold it skips no destructor.
struct CompressJob
{
    io::OutputStream* out;
    const unsigned char* pixels;
    int width;
    int height;
    int quality;
    std::exception_ptr* pending;
};

[[noreturn]] void abortCompression(j_common_ptr cinfo)
{
    CompressErrorManager* err = reinterpret_cast<CompressErrorManager*>(cinfo->err);
    longjmp(err->jump, 1);
}

void compressErrorExit(j_common_ptr cinfo)
{
    abortCompression(cinfo);
}

void compressOutputMessage(j_common_ptr)
{
}

// Writes size bytes of the buffer to the stream; a stream exception is kept
// and the compression abandoned.
void writeOutput(j_compress_ptr cinfo, int size)
{
    DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    bool failed = false;
    try
    {
        dest->out->write(dest->buffer, size);
    }
    catch (...)
    {
        *dest->pending = std::current_exception();
        failed = true;
    }
    // Outside the handler: the jump must not leave a catch block.
    if (failed)
        abortCompression(reinterpret_cast<j_common_ptr>(cinfo));
}

} // namespace

void init_destination(j_compress_ptr cinfo)
{
    DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    dest->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, JPEG_OUTPUT_BUFFER_SIZE * sizeof(JOCTET)));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = JPEG_OUTPUT_BUFFER_SIZE;
}

boolean empty_output_buffer(j_compress_ptr cinfo)
{
    DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    writeOutput(cinfo, JPEG_OUTPUT_BUFFER_SIZE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = JPEG_OUTPUT_BUFFER_SIZE;
    return TRUE;
}

void term_destination(j_compress_ptr cinfo)
{
    DestinationManager* dest = reinterpret_cast<DestinationManager*>(cinfo->dest);
    const int left = JPEG_OUTPUT_BUFFER_SIZE - static_cast<int>(dest->pub.free_in_buffer);
    if (left > 0)
        writeOutput(cinfo, left);
}

namespace
{

// Runs the whole compression. Returns false when the library failed or the
// stream threw (then *job.pending holds the exception); the compressor and
// everything allocated from its pools are freed either way.
bool compressImage(const CompressJob& job)
{
    jpeg_compress_struct cinfo;
    CompressErrorManager err;
    // Cleared so that destroying a compressor whose creation failed early
    // finds no memory manager and does nothing.
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = compressErrorExit;
    err.pub.output_message = compressOutputMessage;

    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }

    jpeg_create_compress(&cinfo);

    DestinationManager* dest = static_cast<DestinationManager*>((*cinfo.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_PERMANENT, sizeof(DestinationManager)));
    dest->pub.init_destination = init_destination;
    dest->pub.empty_output_buffer = empty_output_buffer;
    dest->pub.term_destination = term_destination;
    dest->buffer = nullptr;
    dest->out = job.out;
    dest->pending = job.pending;
    cinfo.dest = &dest->pub;

    cinfo.image_width = static_cast<JDIMENSION>(job.width);
    cinfo.image_height = static_cast<JDIMENSION>(job.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);

    jpeg_start_compress(&cinfo, TRUE);

    // The repacking row lives in the image pool, so it goes with the
    // compressor whatever happens. The library has checked the size by now.
    const JDIMENSION rowBytes = static_cast<JDIMENSION>(job.width) * 3;
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, rowBytes, 1);

    while (cinfo.next_scanline < cinfo.image_height)
    {
        const unsigned char* src = job.pixels + static_cast<size_t>(cinfo.next_scanline) * job.width * 4;
        JSAMPLE* dst = row[0];
        // Bytes B, G, R, A in memory become R, G, B.
        for (int x = 0; x < job.width; ++x, src += 4, dst += 3)
        {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
        jpeg_write_scanlines(&cinfo, row, 1);
    }

    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

void ImageWriter::writeJPG(io::OutputStream* out, const void* pixels, int width, int height,
                           SurfaceFormat srcformat, int quality)
{
    ZO_ASSERT(srcformat == SurfaceFormat::SURFACE_A8R8G8B8);
    ZO_ASSERT(out != nullptr);

    if (width <= 0 || height <= 0)
        throw io::IOException(
            lang::Format("Cannot write a JPEG image of {0} x {1} pixels to {2}", width, height, out->toString()));
    ZO_ASSERT(pixels != nullptr);

    std::exception_ptr pending;
    CompressJob job;
    job.out = out;
    job.pixels = static_cast<const unsigned char*>(pixels);
    job.width = width;
    job.height = height;
    job.quality = quality;
    job.pending = &pending;

    if (!compressImage(job))
    {
        if (pending)
            std::rethrow_exception(pending);
        throw lang::Exception();
    }
}

} // namespace img
