#ifndef GW_PIGGY_BANK_H
#define GW_PIGGY_BANK_H

#include "Simulation/GameItem.h"

namespace gw
{

struct PiggyBank : GameItem
{
    float breakTime = 0.0f;  // seconds since the piggy bank broke
};

static_assert(std::is_trivially_copyable<PiggyBank>::value, "item records are moved as bytes");

} // namespace gw

#endif
