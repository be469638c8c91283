#ifndef GW_BOXING_GLOVE_H
#define GW_BOXING_GLOVE_H

#include "Simulation/CubicInterpolator.h"
#include "Simulation/GameItem.h"

class b2Fixture;
class b2PrismaticJoint;

namespace gw
{

struct BoxingGlove : GameItem
{
    int triggered = 0;                      // 0 armed, 1 fired
    CubicInterpolator buttonAnimation = CubicInterpolator::IdleAt(36.0f); // read by the renderer
    float armAngle = 0.0f;                  // the folding arm's opening angle, radians
    b2PrismaticJoint* slideJoint = nullptr; // between base and fist
    b2Fixture* triggerFixture = nullptr;
};

static_assert(std::is_trivially_copyable<BoxingGlove>::value, "item records are moved as bytes");

} // namespace gw

#endif
