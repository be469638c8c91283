// Fuzz target of the MP3 reader: any bytes, read as an MP3 file, must give a
// reader or fail with lang::Exception; decoding onward and seeking back must
// never assert, crash or write past the buffer.
#include <audio/AudioReader.h>

#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    lang::Ptr<io::InputStream> stream = new io::ByteArrayInputStream(data, static_cast<int>(size));
    lang::Ptr<audio::AudioReader> reader;
    try
    {
        reader = new audio::AudioReader(stream, io::FILEFORMAT_MP3);
    }
    catch (const lang::Exception&)
    {
        return 0;
    }

    // A guard zone after the requested bytes shows writes past the request.
    const int piece = 4096;
    std::vector<uint8_t> buffer(piece + 64, 0xA5);
    int position = 0;
    for (int i = 0; i < 512; ++i)
    {
        const int n = reader->readData(buffer.data(), position, piece);
        if (n < 0 || n > piece)
            __builtin_trap();
        for (int k = piece; k < piece + 64; ++k)
            if (buffer[static_cast<size_t>(k)] != 0xA5)
                __builtin_trap();
        if (n == 0)
            break;
        position += n;
    }
    // Seeks back to the start and into the middle.
    reader->readData(buffer.data(), 0, piece);
    reader->readData(buffer.data(), position / 2, piece);
    return 0;
}
