// Fuzz target of the JPEG reader: any bytes must give an image or throw
// lang::Exception (io::IOException included); never assert, crash or leak the
// decompressor, whether the image is read or abandoned after the header.
#include <img/ImageReader.h>

#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    io::ByteArrayInputStream in(data, static_cast<int>(size));
    try
    {
        img::ImageReader reader(&in, io::FILEFORMAT_JPG);
        const int w = reader.surfaceWidth();
        const int h = reader.surfaceHeight();
        // A few header bytes can claim 65500 x 65500 pixels, which a cut
        // file still delivers in full: leave such readers unread (which
        // exercises freeing the decompressor early).
        if (static_cast<int64_t>(w) * h > (1 << 22))
            return 0;
        // Every other input also goes through a conversion.
        const gr::SurfaceFormat dst = (size & 1) ? gr::SurfaceFormat::SURFACE_A8R8G8B8
                                                 : gr::SurfaceFormat::SURFACE_B8G8R8;
        const int pitch = dst.getMemoryUsage(w, 1);
        std::vector<uint8_t> out(static_cast<size_t>(pitch) * h);
        reader.readSurface(out.data(), pitch, w, h, dst, nullptr, gr::SurfaceFormat());
    }
    catch (const lang::Exception&)
    {
    }
    return 0;
}
