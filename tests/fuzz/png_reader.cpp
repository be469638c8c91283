// Fuzz target of the PNG reader: any bytes must give an image or throw
// io::IOException; never assert, crash or leak libpng's structures.
#include <img/ImageReader.h>

#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // The reader decodes the whole image in its constructor: skip files whose
    // header claims more than 4 M pixels, which would only measure the
    // allocator (IHDR directly follows the 8-byte signature).
    if (size >= 24 && static_cast<uint64_t>(bigEndian32(data + 16)) * bigEndian32(data + 20) > (1u << 22))
        return 0;
    io::ByteArrayInputStream in(data, static_cast<int>(size));
    try
    {
        img::ImageReader reader(&in, io::FILEFORMAT_PNG);
        const int w = reader.surfaceWidth();
        const int h = reader.surfaceHeight();
        const gr::SurfaceFormat dst = gr::SurfaceFormat::SURFACE_A8R8G8B8;
        const int pitch = dst.getMemoryUsage(w, 1);
        std::vector<uint8_t> out(static_cast<size_t>(pitch) * h);
        // Palette images convert through their own palette.
        reader.readSurface(out.data(), pitch, w, h, dst, nullptr, gr::SurfaceFormat());
    }
    catch (const io::IOException&)
    {
    }
    return 0;
}
