#ifndef TESTS_FUZZ_IMAGE_READER_FUZZ_H
#define TESTS_FUZZ_IMAGE_READER_FUZZ_H

// Shared body of the image-reader fuzz targets: any bytes must give an image
// or be refused with io::IOException (lang::Exception for what the reader
// documents so), never assert, crash, leak or read out of bounds. Each input
// is read three times, through the stored format, A8R8G8B8 and R5G6B5, so
// that the direct, converting and palette-expanding paths all run.

#include <img/ImageReader.h>

#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzimg
{

inline void readAll(const uint8_t* data, size_t size, io::FileFormat kind, int pass)
{
    io::ByteArrayInputStream in(data, static_cast<int>(size));
    try
    {
        img::ImageReader reader(&in, kind);
        const gr::SurfaceFormat stored = reader.format();
        for (int level = 0; level < reader.mipLevels(); ++level)
        {
            const int w = reader.surfaceWidth();
            const int h = reader.surfaceHeight();
            // Large surfaces only measure the allocator.
            if (static_cast<long long>(w) * h > (1 << 22))
                return;
            // The stored format itself needs no palette of ours.
            const gr::SurfaceFormat dst = pass == 0   ? stored
                                          : pass == 1 ? gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8R8G8B8)
                                                      : gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_R5G6B5);
            const int pitch = std::max(1, dst.getMemoryUsage(w, 1));
            // Compressed data is copied whole, whatever the destination.
            const size_t bytes = std::max(static_cast<size_t>(pitch) * h,
                                          static_cast<size_t>(std::max(stored.getMemoryUsage(w, h), 0)));
            std::vector<uint8_t> out(bytes + 16);
            reader.readSurface(out.data(), pitch, w, h, dst, nullptr, gr::SurfaceFormat());
        }
    }
    catch (const io::IOException&)
    {
    }
    catch (const lang::Exception&)
    {
    }
}

inline int fuzz(const uint8_t* data, size_t size, io::FileFormat kind)
{
    if (size > (1u << 20))
        return 0;
    for (int pass = 0; pass < 3; ++pass)
        readAll(data, size, kind, pass);
    return 0;
}

} // namespace fuzzimg

#endif
