// Fuzz target of the picture-size check that guards thumbnails of the
// application data: any bytes give a size or false, never an assertion, a
// crash or a read outside the data; a size is never negative for a JPEG
// (two 16-bit fields) and comes from the first 24 bytes for a PNG.
#include <UI/ImageHeader.h>

#include <io/ByteArrayInputStream.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    io::ByteArrayInputStream in(data, static_cast<int>(size));
    int width = -1;
    int height = -1;
    if (!UI::ReadDeclaredImageSize(in, width, height))
    {
        if (width != -1 || height != -1)
            std::abort();
        return 0;
    }
    if (width < 0 || height < 0)
        std::abort();
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8 && (width > 65535 || height > 65535))
        std::abort();
    return 0;
}
