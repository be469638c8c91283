#ifndef GW_MATH_CONSTANTS_H
#define GW_MATH_CONSTANTS_H

namespace gw
{

// The game's float constants. Epsilon is the smallest duration or squared
// distance that counts as more than zero.
constexpr float Pi = 3.141592f;
constexpr float Epsilon = 0.0001f;
constexpr float DegToRad = 0.017453289f;
constexpr float RadToDeg = 57.29579f;

} // namespace gw

#endif
