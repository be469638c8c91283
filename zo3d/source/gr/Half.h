#ifndef GR_HALF_H
#define GR_HALF_H

#include <cstdint>

namespace gr
{

/**
 * Widens an IEEE 754 binary16 value to single precision, exactly:
 * subnormals are normalised, signed zeros, infinities and NaN are kept
 * (a NaN keeps its mantissa bits in the top of the float's mantissa).
 */
float halfToFloat(uint16_t h);

/**
 * Narrows a single-precision value to IEEE 754 binary16:
 * - the dropped mantissa bits are rounded half up (a carry out of the
 *   mantissa raises the exponent);
 * - a result exponent above 30 becomes an infinity of the input's sign;
 * - a magnitude below 2^-25 becomes +0 whatever its sign; larger ones down
 *   to that bound become subnormals (2^-25 itself rounds up to 2^-24);
 * - a NaN stays a NaN with the top bits of its mantissa, at least one of
 *   which is set.
 */
uint16_t floatToHalf(float f);

} // namespace gr

#endif
