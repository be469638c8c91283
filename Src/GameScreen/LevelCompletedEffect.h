#ifndef GW_LEVEL_COMPLETED_EFFECT_H
#define GW_LEVEL_COMPLETED_EFFECT_H

#include "GameScreen/ConfettiEffect.h"

namespace gw
{

struct LevelCompletedEffect
{
    bool active = false;
    bool skipped = false;
    bool soundPlayed = false;
    ConfettiEffect confetti;
};

} // namespace gw

#endif
