#ifndef GW_VISUAL_WORLD_STATE_H
#define GW_VISUAL_WORLD_STATE_H

#include "GameScreen/ConfettiEffect.h"
#include "GameScreen/LevelCompletedEffect.h"
#include "GameScreen/SparkleEffect.h"

#include <Core/Handle.h>
#include <Math/Vec2.h>

#include <type_traits>

namespace gw
{

struct GameResources;
struct Goal;
struct GoalStar;
struct WorldState;

// A goal marker drawn over a goal item or at a goal place.
struct GoalMarker
{
    bool active = false;
    Vec2 position = Vec2{0.0f, 0.0f};  // metres
    float timer = 0.0f;
    float angle = 0.0f;   // radians
    int step = -1;        // -1 before the pop-up, then 0 to 4
    int kind = 0;         // 0 none, 1 to 8
};

// A picture or piece the tutorial shows.
struct TutorialProp
{
    bool active = false;
    int picture = -1;     // overlay picture slot, -1 none
    Vec2 position = Vec2{0.0f, 0.0f};
    Vec2 pivot = Vec2{0.0f, 0.0f};
    float angle = 0.0f;
    float alpha = 1.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int kind = 0;         // 0 picture, 1 hidden, 2 shelf, 3 book
};

// The twinkle of one collectable star.
struct VisualGoalStarState
{
    Handle item;
    float timer = 0.0f;  // seconds until the next frame
    int frame = 0;       // 0 to 11
};

// Everything the game screen shows that takes no part in the simulation:
// goal markers and their ghosts, star twinkles, sparkles, tutorial props and
// the level-completed confetti with the geometry the renderer draws.
struct VisualWorldState
{
    enum
    {
        MaxMarkers = 10,
        MaxProps = 10,
        ControllerValueCount = 5,
        MaxConfettiVertices = 4096,
        MaxConfettiIndices = 6144,
        MaxStars = 4,
        MaxSparkles = 4,
        // Geometry for every one of the four effects (32 quads each).
        MaxSparkleVertices = MaxSparkles * SparkleEffect::ParticleCount * 4,
        MaxSparkleIndices = MaxSparkles * SparkleEffect::ParticleCount * 6,
        StarFrameCount = 12,
    };

    int markerCount = 0;
    int setMarkerCount = 0;     // non-zero while goal markers are shown
    int ghostMarkerCount = 0;
    bool ghostFinished = false;
    float arrowAlpha = 1.0f;
    float destroyedAlpha = 1.0f;
    float arrowScale = 1.0f;
    GoalMarker markers[MaxMarkers];
    float markerClock = 0.0f;   // seconds since the markers were set
    float markerGate = 0.0f;
    int propCount = 0;
    TutorialProp props[MaxProps];
    float controllerValues[ControllerValueCount] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    int propGizmo = 0;          // 0 none, 1 selection ring, 2 rotation ring
    LevelCompletedEffect levelCompletedEffect;
    int confettiQuadCount = 0;
    ConfettiVertex confettiVertices[MaxConfettiVertices] = {};
    unsigned short confettiIndices[MaxConfettiIndices] = {};
    VisualGoalStarState stars[MaxStars];
    int sparkleCount = 0;       // sparkle effects started, 0 to MaxSparkles
    SparkleEffect sparkles[MaxSparkles];
    int sparkleQuadCount = 0;
    SparkleVertex sparkleVertices[MaxSparkleVertices] = {};
    unsigned short sparkleIndices[MaxSparkleIndices] = {};
};

static_assert(std::is_trivially_copyable<VisualWorldState>::value, "the visual state is plain data");

namespace VisualWorldStateUtils
{

// Puts a marker on every goal item found in the world (kind 6 for goals of
// kind 5, else 1; the second items for goal kind 7) and one more marker for
// the goal's place by goal kind (2 and 7 an arrow at the goal angle, 3, 6,
// 8, 9 and 10 their own marker kinds); restarts the marker clock.
void SetGoalMarkers(VisualWorldState& visual, const Goal& goal, const WorldState& world);

// Markers of goal items follow their items. From 0.7 s after the markers
// were set, one marker at a time pops up through steps 0 to 4 at 1/15 s a
// step, each next one 0.4 s after the previous has finished.
void UpdateGoals(float dt, VisualWorldState& visual, const Goal& goal, const WorldState& world);

// Advances the started sparkle effects and rebuilds the sparkle geometry,
// 32 quads per active effect.
void UpdateSparkles(float dt, VisualWorldState& visual, const GameResources& resources);

// Forgets the sparkles and stops the level-completed effect; markers, stars
// and props stay.
void PartialReset(VisualWorldState& visual, const GameResources& resources);

// Advances the twinkle of the level's collectable stars, given in item
// order. A star seen for the first time gets a random frame and timer; a
// known star moves to the next of 12 frames each time its 1/12 s runs out.
// The list holds four stars: only the first four twinkle.
void UpdateStars(float dt, VisualWorldState& visual, const GoalStar* stars, int count);

// The index (0 to 3) of the star entry of `item`, or -1.
int GetStarIndexForHandle(const VisualGoalStarState* stars, Handle item);

// Starts the next sparkle effect not yet started (the one at sparkleCount)
// at the position and counts it. When all four are in use nothing starts and
// the result is false: a level may hold more stars than there are effects.
bool StartSparkle(VisualWorldState& visual, const Vec2& position);

} // namespace VisualWorldStateUtils

} // namespace gw

#endif
