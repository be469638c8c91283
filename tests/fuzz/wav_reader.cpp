// Fuzz target of the WAV reader: any bytes, read as a RIFF/WAVE file, must
// give a reader or fail with lang::Exception; reads at any position must stay
// inside the data and never assert or crash.
#include <audio/AudioReader.h>

#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    lang::Ptr<io::InputStream> stream = new io::ByteArrayInputStream(data, static_cast<int>(size));
    lang::Ptr<audio::AudioReader> reader;
    try
    {
        reader = new audio::AudioReader(stream, io::FILEFORMAT_WAV);
    }
    catch (const lang::Exception&)
    {
        return 0;
    }

    std::vector<uint8_t> buffer(4096);
    const int dataSize = reader->dataSize();
    const int positions[] = {0, 1, dataSize / 2, dataSize - 1, dataSize, dataSize + 1, 0x7FFFFFF0};
    for (int position : positions)
    {
        const int n = reader->readData(buffer.data(), position, static_cast<int>(buffer.size()));
        if (n < 0 || n > static_cast<int>(buffer.size()) || (n > 0 && position + n > dataSize))
            __builtin_trap();
    }
    int position = 0;
    for (int i = 0; i < 1024; ++i)
    {
        const int n = reader->readData(buffer.data(), position, static_cast<int>(buffer.size()));
        if (n <= 0)
            break;
        position += n;
    }
    return 0;
}
