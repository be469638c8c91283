// Fuzz target of the TGA reader.
#include "image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzimg::fuzz(data, size, io::FILEFORMAT_TGA);
}
