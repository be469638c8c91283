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

struct GoalStar;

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
        MaxSparkleVertices = 384,
        MaxSparkleIndices = 576,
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
