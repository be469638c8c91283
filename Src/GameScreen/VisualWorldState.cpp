/*
 * Keeps the game screen's purely visual state in step with the simulation. Goal markers are placed
 * once per goal by SetGoalMarkers and then popped up one at a time by UpdateGoals, which also
 * keeps item markers on their moving items. Star twinkles are rebuilt each frame from the world's
 * star list and matched to earlier entries by item handle. Sparkle effects fill slots in order
 * through StartSparkle, UpdateSparkles redraws their geometry, and PartialReset frees the slots.
 */
#include "GameScreen/VisualWorldState.h"

#include "GameScreen/GameResources.h"
#include "Simulation/Goal.h"
#include "Simulation/Items/GoalStar.h"
#include "Simulation/WorldState.h"

#include <Math/MathConstants.h>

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
const float kMarkerStepTime = 1.0f / 15.0f;
const float kFirstMarkerDelay = 0.7f;
const float kMarkerSpacing = 0.4f;

// The item a marker stands on: goal kind 7 marks the second items.
Handle MarkerItem(const Goal& goal, int i)
{
    return goal.type == GoalType::InSensor ? goal.itemHandles2[i] : goal.itemHandles[i];
}

// On any failure the output is left untouched, so a marker keeps its last position when its item
// is gone.
bool FindItemPosition(const WorldState& world, Handle handle, Vec2& position)
{
    const GameItem* record = static_cast<const GameItem*>(world.handles.Get(handle));
    // A stale handle or an object index outside the object list counts as not found rather than
    // reading past the list.
    if (record == nullptr || record->objectIndex < 0 || record->objectIndex >= world.objects.count)
        return false;
    position = world.objects.objects[record->objectIndex].pos;
    return true;
}

float Clamp(float v, float lo, float hi)
{
    return std::min(std::max(v, lo), hi);
}

} // namespace

void SetGoalMarkers(VisualWorldState& visual, const Goal& goal, const WorldState& world)
{
    // Negative item counts become 0 and counts above Goal::MaxItems are capped, so the item
    // markers fill indices 0 to count - 1 only.
    const int count = std::min(std::max(goal.itemCount, 0), static_cast<int>(Goal::MaxItems));
    visual.markerCount = count;
    visual.markerClock = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        Vec2 position;
        // An item that cannot be found gets no marker written, but its index still counts towards
        // markerCount, so the place marker always lands at index count.
        if (!FindItemPosition(world, MarkerItem(goal, i), position))
            continue;
        GoalMarker& marker = visual.markers[i];
        marker.active = true;
        marker.position = position;
        marker.timer = 0.0f;
        marker.angle = 0.0f;
        marker.step = -1;
        marker.kind = goal.type == GoalType::AllBroken ? 6 : 1;
    }

    Vec2 position{goal.width, goal.height};
    float angle = 0.0f;
    int kind = 0;
    switch (goal.type)
    {
    case GoalType::TouchItem:
    case GoalType::InSensor:
        angle = goal.angle * DegToRad - Pi / 8.0f;
        kind = 7;
        break;
    case GoalType::OnFloor:
        kind = 8;
        break;
    case GoalType::AboveHeight:
        // The place is clamped into 0..3.41 by 0..2.12459; for example a width of 4 is drawn at
        // 3.41.
        position = Vec2{Clamp(goal.width, 0.0f, 3.41f), Clamp(goal.height, 0.0f, 2.12459f)};
        angle = Pi;
        kind = 5;
        break;
    case GoalType::BelowHeight:
        kind = 4;
        break;
    case GoalType::RightOfWidth:
        angle = Pi / 2.0f;
        kind = 3;
        break;
    case GoalType::LeftOfWidth:
        angle = 3.0f * Pi / 2.0f;
        kind = 2;
        break;
    default:
        break;
    }
    if (kind != 0)
    {
        GoalMarker& marker = visual.markers[visual.markerCount++];
        marker.active = true;
        marker.position = position;
        marker.timer = 0.0f;
        marker.angle = angle;
        marker.step = -1;
        marker.kind = kind;
    }
    // Recorded as a separate copy because markerCount is what UpdateGoals walks, while this value
    // marks that markers are being shown.
    visual.setMarkerCount = visual.markerCount;
}

void UpdateGoals(float dt, VisualWorldState& visual, const Goal& goal, const WorldState& world)
{
    visual.markerClock += dt;
    // Ghost markers may outnumber the current ones, so the walk covers whichever list is longer.
    const int count = std::min(std::max(visual.markerCount, visual.ghostMarkerCount),
                               static_cast<int>(VisualWorldState::MaxMarkers));
    for (int i = 0; i < count; ++i)
    {
        GoalMarker& marker = visual.markers[i];
        if (!marker.active || marker.kind == 0)
            continue;
        if ((marker.kind == 1 || marker.kind == 6) && i < Goal::MaxItems)
            FindItemPosition(world, MarkerItem(goal, i), marker.position);

        // The gate holds every marker back for the first 0.7 s and for 0.4 s after the previous
        // marker finished.
        if (visual.markerClock < kFirstMarkerDelay || visual.markerClock - visual.markerGate < kMarkerSpacing)
            continue;
        // From step -1, five increments of 1/15 s bring a marker to step 4, so a pop-up takes
        // about a third of a second.
        if (marker.step <= 3)
        {
            marker.timer += dt;
            visual.markerGate = marker.timer;
            if (marker.timer >= kMarkerStepTime)
            {
                marker.timer = 0.0f;
                ++marker.step;
            }
            return;  // one marker pops up at a time
        }
        // Runs once per finished marker: its timer is 0 right after the final step, and setting it
        // to 0.2 both stops this branch from repeating and starts the 0.4 s gate for the next
        // marker.
        if (marker.timer < 0.1f)
        {
            marker.timer = 0.2f;
            visual.markerGate = visual.markerClock;
        }
    }
}

void UpdateSparkles(float dt, VisualWorldState& visual, const GameResources& resources)
{
    visual.sparkleQuadCount = 0;
    const int count = std::min(std::max(visual.sparkleCount, 0), static_cast<int>(VisualWorldState::MaxSparkles));
    for (int i = 0; i < count; ++i)
    {
        SparkleEffect& effect = visual.sparkles[i];
        if (!effect.active)
            continue;
        SparkleEffectUtils::Update(dt, effect);
        const int quad = visual.sparkleQuadCount;
        // Each effect's quads follow the previous ones; the vertex base quad * 4 makes the indices
        // point into this shared buffer.
        SparkleEffectUtils::GetGeometry(visual.sparkleVertices + quad * 4, visual.sparkleIndices + quad * 6, quad * 4,
                                        effect, resources);
        visual.sparkleQuadCount += SparkleEffect::ParticleCount;
    }
}

void PartialReset(VisualWorldState& visual, const GameResources& /*resources*/)
{
    // With the count at 0, StartSparkle reuses the slots from index 0.
    visual.sparkleCount = 0;
    visual.sparkleQuadCount = 0;
    LevelCompletedEffectUtils::Stop(visual.levelCompletedEffect, visual);
}

void UpdateStars(float dt, VisualWorldState& visual, const GoalStar* stars, int count)
{
    // Built fresh in star order and copied over the whole list, so entries of stars no longer
    // present are dropped.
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
            // The negated test also restarts a timer that is NaN. Frame 11 wraps to 0.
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
            // Starting timers are random so that the stars do not twinkle in step.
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
    // A count outside 0..3 starts nothing.
    if (visual.sparkleCount < 0 || visual.sparkleCount >= VisualWorldState::MaxSparkles)
        return false;
    SparkleEffectUtils::Start(visual.sparkles[visual.sparkleCount], position);
    ++visual.sparkleCount;
    return true;
}

} // namespace VisualWorldStateUtils
} // namespace gw
