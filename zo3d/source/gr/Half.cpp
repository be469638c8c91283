#include <gr/Half.h>

#include <cstring>

namespace gr
{

namespace
{

uint32_t floatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

float bitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

} // namespace

float halfToFloat(uint16_t h)
{
    const uint32_t sign = static_cast<uint32_t>(h & 0x8000u) << 16;
    uint32_t exp = (h >> 10) & 0x1Fu;
    uint32_t mant = h & 0x3FFu;

    if (exp == 0x1F) // infinity or NaN
        return bitsFloat(sign | 0x7F800000u | (mant << 13));
    if (exp == 0)
    {
        if (mant == 0)
            return bitsFloat(sign);
        // Subnormal: shift the mantissa up until its leading one reaches the
        // implicit bit, lowering the exponent as we go.
        int e = 1 - 15;
        while ((mant & 0x400u) == 0)
        {
            mant <<= 1;
            --e;
        }
        mant &= 0x3FFu;
        return bitsFloat(sign | (static_cast<uint32_t>(e + 127) << 23) | (mant << 13));
    }
    return bitsFloat(sign | ((exp + 127 - 15) << 23) | (mant << 13));
}

uint16_t floatToHalf(float f)
{
    const uint32_t u = floatBits(f);
    const uint32_t sign = (u >> 16) & 0x8000u;
    const int exp = static_cast<int>((u >> 23) & 0xFFu);
    const uint32_t mant = u & 0x7FFFFFu;

    if (exp == 0xFF)
    {
        if (mant == 0)
            return static_cast<uint16_t>(sign | 0x7C00u);
        uint32_t m = mant >> 13;
        if (m == 0)
            m = 0x200u; // keep it a NaN
        return static_cast<uint16_t>(sign | 0x7C00u | m);
    }

    // Below 2^-25 (float exponent 102): +0 whatever the sign.
    if (exp < 102)
        return 0;

    const int hexp = exp - 127 + 15;
    if (hexp > 30)
        return static_cast<uint16_t>(sign | 0x7C00u);

    uint32_t result;
    if (hexp >= 1)
    {
        result = (static_cast<uint32_t>(hexp) << 10) | (mant >> 13);
        result += (mant >> 12) & 1u; // round half up; may carry into the exponent
    }
    else
    {
        // Subnormal half: the value in units of 2^-24.
        const uint32_t full = mant | 0x800000u;
        const int shift = 126 - exp; // 14 .. 24
        result = full >> shift;
        result += (full >> (shift - 1)) & 1u; // a carry to 0x400 is the smallest normal
    }
    if (result >= 0x7C00u)
        return static_cast<uint16_t>(sign | 0x7C00u);
    return static_cast<uint16_t>(sign | result);
}

} // namespace gr
