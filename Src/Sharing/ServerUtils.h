#ifndef GW_SERVERUTILS_H
#define GW_SERVERUTILS_H

#include <cstdint>

namespace gw
{

namespace ServerUtils
{

/**
 * CRC-16/CCITT-FALSE of length bytes at data: polynomial 0x1021, initial
 * value 0xFFFF, bits not reflected, no final XOR. The 16-bit result is
 * returned as a signed value, so results from 0x8000 up are negative.
 * A length of 0 or below reads nothing and gives -1 (0xFFFF).
 */
int16_t CRC16(const unsigned char* data, int length);

} // namespace ServerUtils

} // namespace gw

#endif
