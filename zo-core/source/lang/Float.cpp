#include <lang/Float.h>

#include <lang/FormatException.h>
#include <lang/String.h>

#include <cmath>

namespace lang
{

float Float::parse(const char* text, const char** end, int* error)
{
    int err = 0;
    const double value = String::scanDouble(text, end, &err);
    if (error)
        *error = err;
    else if (err != 0)
        throw FormatException(Format("Double::parse({0}) failed", text));

    // Out-of-range conversions to float are undefined, so the edge of the
    // range is handled here as rounding to nearest would: a value less than
    // half a unit in the last place above the largest float (2^103) still
    // rounds to it, from the halfway point on it becomes infinity.
    const double roundsToInfinity = static_cast<double>(MAX_VALUE) + std::ldexp(1.0, 103);
    if (std::fabs(value) > MAX_VALUE)
    {
        const float limit = std::fabs(value) < roundsToInfinity ? MAX_VALUE : INFINITY;
        return value < 0 ? -limit : limit;
    }
    return static_cast<float>(value);
}

} // namespace lang
