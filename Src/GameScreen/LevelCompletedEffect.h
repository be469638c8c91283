#ifndef GW_LEVEL_COMPLETED_EFFECT_H
#define GW_LEVEL_COMPLETED_EFFECT_H

#include "GameScreen/ConfettiEffect.h"

#include <Math/Vec2.h>

namespace gw
{

struct LevelCompletedEffect
{
    bool active = false;
    bool skipped = false;
    bool soundPlayed = false;
    ConfettiEffect confetti;
};

struct AudioSystem;
struct GameResources;
struct VisualWorldState;

namespace LevelCompletedEffectUtils
{

// Clears the effect, makes it active and starts one confetti burst at the
// position. The star count is not used.
void Start(LevelCompletedEffect& effect, int stars, const Vec2& position);

// Nothing while inactive. The first update plays the cheer (sound 14) once;
// every update advances the confetti and writes its geometry into the visual
// state's confetti arrays.
void Update(float dt, LevelCompletedEffect& effect, VisualWorldState& visual, int backgroundIndex,
            const GameResources& resources, AudioSystem& audio);

// An active effect stops: no confetti drawn, inactive, not skipped.
void Stop(LevelCompletedEffect& effect, VisualWorldState& visual);

// Marks the effect skipped and its sound as played, so a skipped effect
// that has not cheered yet never does.
void Skip(LevelCompletedEffect& effect);

} // namespace LevelCompletedEffectUtils

} // namespace gw

#endif
