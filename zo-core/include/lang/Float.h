#ifndef LANG_FLOAT_H
#define LANG_FLOAT_H

namespace lang
{

class Float
{
public:
    /** Smallest positive normal float. */
    static constexpr float MIN_VALUE = 1.1754944e-38f;
    /** Largest finite float. */
    static constexpr float MAX_VALUE = 3.4028235e38f;

    /**
     * Reads a number with lang::String::scanDouble and returns it as float
     * (rounded to nearest; values that round beyond the float range become
     * infinity of their sign). With an error pointer the scan's error code is
     * left there and nothing is thrown; without one a syntax error throws
     * lang::FormatException.
     */
    static float parse(const char* text, const char** end = nullptr, int* error = nullptr);
};

} // namespace lang

#endif
