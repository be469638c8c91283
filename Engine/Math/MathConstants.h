#ifndef GW_MATH_MATHCONSTANTS_H
#define GW_MATH_MATHCONSTANTS_H

namespace gw
{

/** pi as the game has always written it. */
constexpr float Pi = 3.141592f;

/** The smallest duration or squared distance that counts as more than zero. */
constexpr float Epsilon = 0.0001f;

/** Degrees to radians and back. */
constexpr float DegToRad = 0.017453289f;
constexpr float RadToDeg = 57.29579f;

} // namespace gw

#endif
