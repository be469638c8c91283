#include <Sharing/ServerUtils.h>

namespace gw
{

namespace ServerUtils
{

int16_t CRC16(const unsigned char* data, int length)
{
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < length; ++i)
    {
        // Byte-wise form of the bit loop over polynomial 0x1021.
        uint16_t t = static_cast<uint16_t>(data[i] ^ (crc >> 8));
        t = static_cast<uint16_t>(t ^ (t >> 4));
        crc = static_cast<uint16_t>((crc << 8) ^ (t << 12) ^ (t << 5) ^ t);
    }
    return static_cast<int16_t>(crc);
}

} // namespace ServerUtils

} // namespace gw
