#include "GameScreen/VisualWorldState.h"

#include "Simulation/Items/GoalStar.h"

#include <algorithm>
#include <cstdlib>

namespace gw
{
namespace VisualWorldStateUtils
{

namespace
{
const float kFrameTime = 1.0f / 12.0f;
// Scales rand() (0 to 2^31 - 1) to 0 .. 1/12.
const float kRandToFrameTime = 3.880511e-11f;
} // namespace

void UpdateStars(float dt, VisualWorldState& visual, const GoalStar* stars, int count)
{
    VisualGoalStarState updated[VisualWorldState::MaxStars];
    const int n = std::min(std::max(count, 0), static_cast<int>(VisualWorldState::MaxStars));
    for (int i = 0; i < n; ++i)
    {
        const Handle item = stars[i].handle;
        const int old = GetStarIndexForHandle(visual.stars, item);
        VisualGoalStarState& entry = updated[i];
        if (old >= 0)
        {
            entry = visual.stars[old];
            entry.timer -= dt;
            if (!(entry.timer > 0.0f))
            {
                entry.timer = kFrameTime;
                entry.frame = (entry.frame + 1) % VisualWorldState::StarFrameCount;
            }
        }
        else
        {
            entry.item = item;
            entry.frame = std::rand() % VisualWorldState::StarFrameCount;
            entry.timer = static_cast<float>(std::rand()) * kRandToFrameTime;
        }
    }
    std::copy(updated, updated + VisualWorldState::MaxStars, visual.stars);
}

int GetStarIndexForHandle(const VisualGoalStarState* stars, Handle item)
{
    for (int i = 0; i < VisualWorldState::MaxStars; ++i)
    {
        if (stars[i].item == item)
            return i;
    }
    return -1;
}

bool StartSparkle(VisualWorldState& visual, const Vec2& position)
{
    if (visual.sparkleCount < 0 || visual.sparkleCount >= VisualWorldState::MaxSparkles)
        return false;
    SparkleEffectUtils::Start(visual.sparkles[visual.sparkleCount], position);
    ++visual.sparkleCount;
    return true;
}

} // namespace VisualWorldStateUtils
} // namespace gw
