// JPEG reading through libjpeg (interface version 62).
//
// libjpeg is C: no C++ exception may pass through its frames. Library errors
// end in errorExit(), which jumps with longjmp back to the small entry
// functions below (the only places that call setjmp; they hold no object with
// a destructor). An exception thrown by the input stream inside
// fill_input_buffer() is caught there, kept in the state and carried out the
// same way. The member functions then free the decompressor and throw: a
// library error as lang::Exception without a message, a stream exception as
// itself.

#include <img/ImageReader.h>

#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

using gr::SurfaceFormat;

namespace img
{

namespace
{

// Input read per fill. libjpeg-turbo decodes Huffman data on its fast path
// only while enough bytes are buffered for a whole MCU; with a few kilobytes
// it falls back to the slow path for much of every buffer.
const int JPEG_INPUT_BUFFER_SIZE = 65536;

// Limits for untrusted files. A few header bytes can describe a progressive
// image of 65500 x 65500 pixels, whose whole-image coefficient buffers
// would take gigabytes: the decompressor may hold at most this much (the
// library then fails, having no backing store). Ordinary images stay far
// below it: sequential ones keep a few rows of blocks, a progressive
// 4096 x 4096 one about 50 MB.
const long JPEG_MAX_MEMORY = 256L * 1024 * 1024;
// A progressive file may repeat scans without end; real ones have about ten.
const int JPEG_MAX_SCANS = 1000;

struct JpegErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

} // namespace

struct JpegState
{
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    /** Exception of the input stream, carried out of the library. */
    std::exception_ptr pending;
};

namespace
{

// Source manager: libjpeg's fields, the stream, the input buffer and the
// start-of-file flag. Allocated with its buffer from the decompressor's
// permanent pool.
struct SourceManager
{
    jpeg_source_mgr pub;
    io::InputStream* in;
    JOCTET* buffer;
    bool startOfFile;
    JpegState* state;
};

[[noreturn]] void jumpOut(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

} // namespace

void errorExit(j_common_ptr cinfo)
{
    jumpOut(cinfo);
}

void outputMessage(j_common_ptr)
{
}

void progressMonitor(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > JPEG_MAX_SCANS)
        ERREXIT(cinfo, JERR_NOTIMPL);
}

void init_source(j_decompress_ptr cinfo)
{
    SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
    src->startOfFile = true;
}

boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
    int count = 0;
    bool failed = false;
    try
    {
        count = src->in->read(src->buffer, JPEG_INPUT_BUFFER_SIZE);
    }
    catch (...)
    {
        src->state->pending = std::current_exception();
        failed = true;
    }
    // Outside the handler: the jump must not leave a catch block.
    if (failed)
        jumpOut(reinterpret_cast<j_common_ptr>(cinfo));

    if (count <= 0)
    {
        if (src->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // A file that ends early: an end-of-image marker lets the library
        // complete the missing rows.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = static_cast<JOCTET>(0xFF);
        src->buffer[1] = static_cast<JOCTET>(JPEG_EOI);
        count = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<size_t>(count);
    src->startOfFile = false;
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long n)
{
    if (n <= 0)
        return;
    SourceManager* src = reinterpret_cast<SourceManager*>(cinfo->src);
    while (n > static_cast<long>(src->pub.bytes_in_buffer))
    {
        n -= static_cast<long>(src->pub.bytes_in_buffer);
        fill_input_buffer(cinfo);
    }
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= static_cast<size_t>(n);
}

void term_source(j_decompress_ptr)
{
}

namespace
{

// Creates the decompressor on the stream, reads the header and starts
// decompression. False when the library failed (the decompressor still
// needs to be destroyed).
bool startDecompression(JpegState* s, io::InputStream* in)
{
    jpeg_decompress_struct* cinfo = &s->cinfo;
    if (setjmp(s->err.jump))
        return false;

    jpeg_create_decompress(cinfo);
    cinfo->mem->max_memory_to_use = JPEG_MAX_MEMORY;
    jpeg_progress_mgr* progress = static_cast<jpeg_progress_mgr*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpeg_progress_mgr)));
    std::memset(progress, 0, sizeof(*progress));
    progress->progress_monitor = progressMonitor;
    cinfo->progress = progress;

    SourceManager* src = static_cast<SourceManager*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(SourceManager)));
    src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, JPEG_INPUT_BUFFER_SIZE * sizeof(JOCTET)));
    src->pub.init_source = init_source;
    src->pub.fill_input_buffer = fill_input_buffer;
    src->pub.skip_input_data = skip_input_data;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = term_source;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->in = in;
    src->startOfFile = true;
    src->state = s;
    cinfo->src = &src->pub;

    jpeg_read_header(cinfo, TRUE);
    jpeg_start_decompress(cinfo);
    return true;
}

bool readOneScanline(JpegState* s, JSAMPROW row)
{
    if (setjmp(s->err.jump))
        return false;
    return jpeg_read_scanlines(&s->cinfo, &row, 1) == 1;
}

bool finishDecompression(JpegState* s)
{
    if (setjmp(s->err.jump))
        return false;
    jpeg_finish_decompress(&s->cinfo);
    return true;
}

} // namespace

void ImageReader::readHeader_jpg()
{
    releaseJpeg();
    m_jpeg = new JpegState;
    // Cleared so that destroying a decompressor whose creation failed early
    // finds no memory manager and does nothing.
    std::memset(&m_jpeg->cinfo, 0, sizeof(m_jpeg->cinfo));
    m_jpeg->cinfo.err = jpeg_std_error(&m_jpeg->err.pub);
    m_jpeg->err.pub.error_exit = errorExit;
    m_jpeg->err.pub.output_message = outputMessage;

    if (!startDecompression(m_jpeg, m_in))
    {
        std::exception_ptr pending = m_jpeg->pending;
        releaseJpeg();
        if (pending)
            std::rethrow_exception(pending);
        throw lang::Exception();
    }

    const jpeg_decompress_struct& cinfo = m_jpeg->cinfo;
    if (cinfo.output_components != 3)
    {
        releaseJpeg();
        throw io::IOException(lang::Format("Grayscale JPG ({0}) is not supported", m_in->toString()));
    }

    // The library limits both sides to 65500 pixels, so a row's bytes fit.
    m_width = static_cast<int>(cinfo.output_width);
    m_height = static_cast<int>(cinfo.output_height);
    m_bitsPerPixel = 8 * cinfo.output_components;
    m_pitch = m_width * cinfo.output_components;
    m_mipLevels = 1;
    m_surfaces = 1;
    m_bottomUp = false;
    m_fmt = SurfaceFormat::SURFACE_B8G8R8; // bytes R, G, B in memory
    m_paletteFormat = SurfaceFormat::SURFACE_UNKNOWN;
}

void ImageReader::readScanline_jpg(void* row)
{
    ZO_ASSERT(m_jpeg != nullptr);
    ZO_ASSERT(m_jpeg->cinfo.output_scanline < m_jpeg->cinfo.output_height);

    if (!readOneScanline(m_jpeg, static_cast<JSAMPROW>(row)))
    {
        std::exception_ptr pending = m_jpeg->pending;
        releaseJpeg();
        if (pending)
            std::rethrow_exception(pending);
        throw lang::Exception();
    }
}

void ImageReader::finishJpeg()
{
    ZO_ASSERT(m_jpeg != nullptr);

    const bool finished = finishDecompression(m_jpeg);
    std::exception_ptr pending = m_jpeg->pending;
    releaseJpeg();
    if (!finished)
    {
        if (pending)
            std::rethrow_exception(pending);
        throw lang::Exception();
    }
}

void ImageReader::releaseJpeg()
{
    if (!m_jpeg)
        return;
    // Frees every pool of the decompressor, the source manager with it;
    // safe at any stage, including a creation that failed.
    jpeg_destroy_decompress(&m_jpeg->cinfo);
    delete m_jpeg;
    m_jpeg = nullptr;
}

} // namespace img
