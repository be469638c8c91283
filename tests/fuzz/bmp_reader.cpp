// Fuzz target of the BMP reader.
#include "image_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzimg::fuzz(data, size, io::FILEFORMAT_BMP);
}
