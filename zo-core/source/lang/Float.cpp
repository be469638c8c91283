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

    // Out-of-range conversions to float are undefined: clamp to infinity.
    if (value > MAX_VALUE)
        return INFINITY;
    if (value < -MAX_VALUE)
        return -INFINITY;
    return static_cast<float>(value);
}

} // namespace lang
