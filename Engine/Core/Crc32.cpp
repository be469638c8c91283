/*
 * Computes the CRC-32 that the header specifies one byte at a time, using a 256-entry table that
 * is built at compile time.
 */
#include <Core/Crc32.h>

#include <cstdint>

namespace gw
{

namespace
{
struct CrcTable
{
    uint32_t entries[256];

    constexpr CrcTable() : entries{}
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[i] = c;
        }
    }
};

constexpr CrcTable CRC_TABLE;
} // namespace

unsigned int crc32(const unsigned char* data, unsigned int length)
{
    uint32_t crc = 0;
    for (unsigned int i = 0; i < length; ++i)
        crc = CRC_TABLE.entries[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

} // namespace gw
