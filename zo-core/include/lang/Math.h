/*
 * A float constant for pi, available through lang::Math.
 */
#ifndef LANG_MATH_H
#define LANG_MATH_H

namespace lang
{

class Math
{
public:
    // Being constexpr, it can be used in compile-time expressions.
    static constexpr float PI = 3.14159265358979323846f;
};

} // namespace lang

#endif
