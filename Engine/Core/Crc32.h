#ifndef GW_CORE_CRC32_H
#define GW_CORE_CRC32_H

namespace gw
{

// Reflected CRC-32 with the polynomial 0xEDB88320, starting from 0 and with
// no final inversion (the check value of the progress file). This is not
// zlib's crc32, which starts from and ends with an inversion: "abc" gives
// 0xCA6598D0 here and 0x352441C2 there.
unsigned int crc32(const unsigned char* data, unsigned int length);

} // namespace gw

#endif
