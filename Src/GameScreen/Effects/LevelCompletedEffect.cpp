/*
 * Plays the level-completed celebration. Start resets the record, marks it active and bursts
 * confetti at a point. While the effect is active, each Update plays the crowd cheer once and
 * moves the confetti, writing its quad count and geometry into the visual state. Stop clears the
 * drawn quads and both flags, and Skip only sets soundPlayed and skipped.
 */
#include "GameScreen/LevelCompletedEffect.h"

#include "GameScreen/AudioId.h"
#include "GameScreen/AudioSystem.h"
#include "GameScreen/VisualWorldState.h"

namespace gw
{
namespace LevelCompletedEffectUtils
{

void Start(LevelCompletedEffect& effect, int /*stars*/, const Vec2& position)
{
    effect = LevelCompletedEffect();
    effect.active = true;
    ConfettiEffectUtils::StartBurst(effect.confetti, position);
}

void Update(float dt, LevelCompletedEffect& effect, VisualWorldState& visual, int backgroundIndex,
            const GameResources& resources, AudioSystem& audio)
{
    if (!effect.active)
        return;
    if (!effect.soundPlayed)
    {
        SoundSystemUtils::Play(AudioId::CrowdCheer, 1.0f, Vec2{0.0f, 0.0f}, audio);
        // Once this is set the cheer is not replayed; Skip sets it too, so a skipped effect stays
        // silent.
        effect.soundPlayed = true;
    }
    ConfettiEffectUtils::Update(dt, effect.confetti, backgroundIndex);
    // The drawn quad count follows the confetti's particle total every frame, and Stop sets it
    // back to 0.
    visual.confettiQuadCount = effect.confetti.particleTotal;
    ConfettiEffectUtils::GetGeometry(visual.confettiVertices, visual.confettiIndices, effect.confetti, resources);
}

void Stop(LevelCompletedEffect& effect, VisualWorldState& visual)
{
    if (!effect.active)
        return;
    visual.confettiQuadCount = 0;
    effect.active = false;
    effect.skipped = false;
}

void Skip(LevelCompletedEffect& effect)
{
    effect.soundPlayed = true;
    effect.skipped = true;
}

} // namespace LevelCompletedEffectUtils
} // namespace gw
