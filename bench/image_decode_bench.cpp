// Image decoding through img::ImageReader over a 1024 x 1024 image, PNG and
// JPEG. Each benchmark times the reader (its copy of the file in an
// io::ByteArrayInputStream, header, decode and delivery of the surface in
// its stored format) and, in the same run, the bare library decode of the
// same file from memory into the same output, the two taking turns at going
// first; the counters "x_libpng" and "x_libjpeg" are the reader's total time
// divided by the library's over the same iterations (1.0: the reader adds
// nothing to the library's decode). The three decoding
// functions are kept out of line, so that instruction counts
// (valgrind --tool=callgrind) show each side on its own when timings are
// noisy. Figures: README.md.

#include <img/ImageReader.h>
#include <img/ImageWriter.h>

#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

using gr::SurfaceFormat;

namespace
{

const int SIZE = 1024;

typedef std::chrono::steady_clock Clock;

// A8R8G8B8 pixels: smooth gradients with a little noise, like a photograph.
std::vector<uint8_t> picture()
{
    std::vector<uint8_t> px(static_cast<size_t>(SIZE) * SIZE * 4);
    uint32_t seed = 1;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            const int n = static_cast<int>(seed >> 29);
            uint8_t* p = &px[(static_cast<size_t>(y) * SIZE + x) * 4];
            p[0] = static_cast<uint8_t>((x / 4 + n) & 0xFF);
            p[1] = static_cast<uint8_t>((y / 4 + n) & 0xFF);
            p[2] = static_cast<uint8_t>(((x + y) / 8 + n) & 0xFF);
            p[3] = 0xFF;
        }
    return px;
}

std::vector<uint8_t> jpegFile()
{
    const std::vector<uint8_t> px = picture();
    lang::Array<unsigned char> bytes;
    {
        io::ByteArrayOutputStream out(&bytes);
        img::ImageWriter::writeJPG(&out, px.data(), SIZE, SIZE, SurfaceFormat::SURFACE_A8R8G8B8, 90);
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void appendPng(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushPng(png_structp)
{
}

// The same picture as an 8-bit RGB PNG.
std::vector<uint8_t> pngFile()
{
    const std::vector<uint8_t> px = picture();
    std::vector<uint8_t> rgb(static_cast<size_t>(SIZE) * SIZE * 3);
    for (size_t i = 0; i < static_cast<size_t>(SIZE) * SIZE; ++i)
    {
        rgb[i * 3 + 0] = px[i * 4 + 2];
        rgb[i * 3 + 1] = px[i * 4 + 1];
        rgb[i * 3 + 2] = px[i * 4 + 0];
    }
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        std::fprintf(stderr, "libpng refused the benchmark image\n");
        std::abort();
    }
    png_set_write_fn(png, &file, appendPng, flushPng);
    png_set_IHDR(png, info, SIZE, SIZE, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < SIZE; ++y)
        png_write_row(png, &rgb[static_cast<size_t>(y) * SIZE * 3]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

struct MemoryInput
{
    const uint8_t* data;
    size_t left;
};

void readPngMemory(png_structp png, png_bytep out, size_t length)
{
    MemoryInput* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    if (length > in->left)
        png_error(png, "short");
    std::memcpy(out, in->data, length);
    in->data += length;
    in->left -= length;
}

// libpng alone: the whole image into rows of a caller's buffer.
__attribute__((noinline)) void bareDecodePng(const std::vector<uint8_t>& file, std::vector<uint8_t>& out, std::vector<png_bytep>& rows)
{
    MemoryInput in = {file.data(), file.size()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        std::fprintf(stderr, "libpng failed\n");
        std::abort();
    }
    png_set_read_fn(png, &in, readPngMemory);
    png_read_info(png, info);
    png_read_update_info(png, info);
    const size_t pitch = png_get_rowbytes(png, info);
    for (int y = 0; y < SIZE; ++y)
        rows[static_cast<size_t>(y)] = out.data() + y * pitch;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

// libjpeg alone: every scanline into a caller's buffer.
__attribute__((noinline)) void bareDecodeJpeg(const std::vector<uint8_t>& file, std::vector<uint8_t>& out)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    const size_t pitch = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = out.data() + cinfo.output_scanline * pitch;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

__attribute__((noinline)) void readerDecode(const std::vector<uint8_t>& file, io::FileFormat kind, std::vector<uint8_t>& out)
{
    io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
    img::ImageReader reader(&in, kind);
    reader.readSurface(out.data(), SIZE * 3, SIZE, SIZE, reader.format(), nullptr, SurfaceFormat());
}

void runDecode(benchmark::State& state, io::FileFormat kind, const char* counter)
{
    const std::vector<uint8_t> file = kind == io::FILEFORMAT_PNG ? pngFile() : jpegFile();
    std::vector<uint8_t> bareOut(static_cast<size_t>(SIZE) * SIZE * 3);
    std::vector<uint8_t> readerOut(static_cast<size_t>(SIZE) * SIZE * 3);
    std::vector<png_bytep> rows(SIZE);

    double readerSeconds = 0.0;
    double bareSeconds = 0.0;
    bool readerFirst = true;
    auto timeReader = [&]() {
        const Clock::time_point t0 = Clock::now();
        readerDecode(file, kind, readerOut);
        benchmark::DoNotOptimize(readerOut.data());
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    auto timeBare = [&]() {
        const Clock::time_point t0 = Clock::now();
        if (kind == io::FILEFORMAT_PNG)
            bareDecodePng(file, bareOut, rows);
        else
            bareDecodeJpeg(file, bareOut);
        benchmark::DoNotOptimize(bareOut.data());
        benchmark::ClobberMemory();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state)
    {
        // The two sides take turns at going first, so that neither always
        // finds the caches warmed (or cooled) by the other.
        double reader = 0.0;
        double bare = 0.0;
        if (readerFirst)
        {
            reader = timeReader();
            bare = timeBare();
        }
        else
        {
            bare = timeBare();
            reader = timeReader();
        }
        readerFirst = !readerFirst;
        readerSeconds += reader;
        bareSeconds += bare;
        state.SetIterationTime(reader);
    }
    if (readerOut != bareOut)
        state.SkipWithError("the reader and the library decoded different pixels");
    state.counters[counter] = bareSeconds > 0.0 ? readerSeconds / bareSeconds : 0.0;
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * SIZE * SIZE * 3);
}

void BM_ImageReader_PNG(benchmark::State& state)
{
    runDecode(state, io::FILEFORMAT_PNG, "x_libpng");
}

void BM_ImageReader_JPEG(benchmark::State& state)
{
    runDecode(state, io::FILEFORMAT_JPG, "x_libjpeg");
}

} // namespace

BENCHMARK(BM_ImageReader_PNG)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageReader_JPEG)->UseManualTime()->Unit(benchmark::kMillisecond);
