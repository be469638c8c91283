#ifndef GW_MATH_RANGE_H
#define GW_MATH_RANGE_H

namespace gw
{

// A closed interval of floats.
struct Range
{
    float lower;
    float upper;
};

} // namespace gw

#endif
