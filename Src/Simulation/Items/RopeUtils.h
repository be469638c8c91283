#ifndef GW_ROPE_UTILS_H
#define GW_ROPE_UTILS_H

#include "Simulation/Physics/PhysicsObject.h"
#include "Simulation/Items/Rope.h"

#include <Core/Handle.h>
#include <Math/Rect.h>
#include <Math/Vec2.h>

#include <box2d/box2d.h>

namespace gw
{

// A rope is a chain of small circles joined by springy distance joints.
//
// Bodies of its physics object: 0 the handle (dynamic, at the midpoint of the
// two ends; in set-up mode it carries the selection box by which the whole
// rope is picked up, in the simulation no fixture), 1 the first end, 2 the
// second end, 3 and up the inner links from the first end towards the
// second. The chain order is therefore 1, 3, 4, ..., n - 1, 2 (1, 2 without
// inner links). Attachment point 0 sits on body 1 and point 1 on body 2.
//
// Drag parts: 0 the whole rope, 1 the first end, 2 the second end.
//
// Physics mapping: the chain joints are soft two-sided distance joints
// (minimum length 0, maximum length huge) whose stiffness and damping come
// from a frequency of 60 Hz and a damping ratio of 0.95 through the bodies'
// masses, recomputed whenever those masses change. The maximum-length joint
// between the two tied items is a distance joint with stiffness 0, minimum
// length 0 and maximum length 1.04 x the rope's length (never below two
// linear slops): it only pulls while taut.
//
// The maximum-length joint is destroyed through AttachmentChanged whenever
// one of the rope's points comes free; every path that destroys an item's
// bodies unties the item first, so the joint never dies with a body behind
// the record's back.
namespace RopeUtils
{

// Radius of one link's circle.
constexpr float LinkRadius = 0.03355f;
// The most links a rope has; with body 0 that is 16 bodies.
constexpr int MaxLinks = 15;
// How far an end can be dragged from a tied other end.
constexpr float MaxReach = 1.0065f;
// The farthest apart two points tied by one rope can be left by the
// player's hands: the reach, the 0.03 m within which a dropped end ties and
// the 0.01 m an item may stray before its tied rope lets go. A level whose
// rope is tied to points farther apart than this was not made by hand; its
// second end comes loose when the world is built.
constexpr float TiedReach = MaxReach + 0.05f;
// The maximum-length joint allows this much of the rope's length.
constexpr float SlackFactor = 1.04f;
// Chain joint spring.
constexpr float ChainFrequency = 60.0f;
constexpr float ChainDampingRatio = 0.95f;
// Mass and rotational inertia of every rope body; the light mass is used
// while a balloon holds the rope.
constexpr float LinkMass = 0.01f;
constexpr float LightLinkMass = 0.001f;
constexpr float LinkInertia = 0.1f;
// The stage a dragged rope keeps its ends on: the level's 1024 x 638 pixels
// (0.0033300782 m each) from the floor line up, and the floor strip below
// it, where the tray lies; the ends keep a link's radius and a little more
// from the walls beside and the top.
constexpr float StageWidth = 1024.0f * 0.0033300782f;
constexpr float StageHeight = 638.0f * 0.0033300782f;
constexpr float StageMargin = LinkRadius + 0.01f;

// The link count for a rope length: 1 + length / (2 x link radius),
// truncated and kept within 2 to 15.
int GetLinkCount(float length);

// Builds all bodies, fixtures and chain joints of the rope for the mode.
void CreatePhysics(const Rope& rope, PhysicsObject& object, b2World& world, PhysicsMode::Enum mode);

// End 0 moves the first end (the object's position) keeping the offset; end
// 1 moves the second end. Other values do nothing. Bodies are not moved.
void SetEndPosition(Rope& rope, PhysicsObject& object, int end, const Vec2& pos);

// The first fixture of bodies 0, 1 and 2 gets the selection filter.
void SetSelectionCollisionFilters(PhysicsObject& object);

// Cuts the chain between two bodies when a chain joint joins them: the joint
// and the maximum-length joint are destroyed, the other bodies are nudged
// apart and the object's broken flag is set. Bodies that are not joined are
// left alone.
void Cut(Rope& rope, PhysicsObject& object, int bodyIndexA, int bodyIndexB);

// One of the rope's points was tied or untied: the maximum-length joint is
// created or destroyed, the end's pick flag follows its state, and the mass
// of every body is set again.
void AttachmentChanged(Rope& rope, PhysicsObject& object, int attachmentIndex, PhysicsObjectCollection& objects);

// The drag target of the part, limited to 1.0065 m from a tied end.
Vec2 GetConstrainedPos(const Rope& rope, const PhysicsObject& object, int part, const Vec2& pos);

// Whether the end (0 or 1) can lie on pos while the rope's other end stays
// tied where it is.
bool EndReaches(const Rope& rope, const PhysicsObject& object, int end, const Vec2& pos);

// Unties what must come loose when the player starts dragging the part.
void ManipulationStarted(PhysicsObject& object, int part, PhysicsObjectCollection& objects, HandleManager& handles);

// Where a dragged end may go: the touch kept within 1.0065 m of the other
// end, which stays where it is, tied or not, and on the stage.
Vec2 GetEndDragTarget(const Rope& rope, const PhysicsObject& object, int part, const Vec2& pos);

// Moves the dragged part towards the touch, snapping a slow end to nearby
// points: a dragged end (part 1 or 2) moves alone, the other end staying
// where it is, tied or not, and the rope's length follows; the rope's
// middle (part 0) moves the whole rope. Neither ever takes an end off the
// stage. The chain is rebuilt when its link count changes and laid out
// straight. The third vector is not used.
void UpdatePos(Rope& rope, PhysicsObject& object, int part, const Vec2& touchPos, const Vec2& touchDelta,
               const Vec2& reference, PhysicsObjectCollection& objects);

// The finger holding the part is let go: the part snaps as it would under a
// finger resting there, however fast the finger moved before, so that an
// end let go near a point ties to it (ManipulationEnded ties it) and lies on
// it. An end that would lie beyond its reach of a tied other end is left
// where it is. Returns whether the rope moved.
bool LetGo(Rope& rope, PhysicsObject& object, int part, PhysicsObjectCollection& objects);

// A drag ended: the chain is rebuilt for the final length, the
// maximum-length joint renewed, and the ends tie to nearby points.
void ManipulationEnded(Rope& rope, PhysicsObject& object, HandleManager& handles, PhysicsObjectCollection& objects);

// Moves tied ends onto the points they are tied to, rebuilding the chain
// when its link count changed, and lays it out straight.
void UpdatePosFromAttachedObjects(Rope& rope, PhysicsObject& object, const PhysicsObjectCollection& objects);

// An end has just tied: each tied end goes onto the point it is tied to and
// a free end stays where it is, as an end snapped by a drag would lie. The
// result is one that UpdatePosFromAttachedObjects (every rebuild of the
// world) leaves as it is. The chain is rebuilt when its link count changed
// and laid out straight.
void LayTiedEnds(Rope& rope, PhysicsObject& object, const PhysicsObjectCollection& objects);

// Lays every body out straight between the two ends and refits the
// selection box to the rope.
void UpdateLinkPositionsFromExtremes(const Rope& rope, const PhysicsObject& object);

} // namespace RopeUtils

// The triangle strip with which a rope is drawn: one quad per chain segment.
namespace RopeRenderUtils
{

// Segments shorter than this get the upward normal.
constexpr float Epsilon = 0.0001f;

struct Vertex
{
    float x;
    float y;
    float u;
    float v;
};

// Writes the chain order 1, 3, 4, ..., n - 1, 2 (n - 1 entries).
void CalculateBodyIndices(int* out, int bodyCount);

// The unit left normal of each segment; the last point repeats the one
// before.
void CalculateNormals(int count, const Vec2* points, Vec2* normals);

// Four vertices per segment, at +- halfWidth along the normals.
void AddVertices(const Vec2* points, const Vec2* normals, int count, float halfWidth, const Rect& uv, Vertex* out);

// Six indices for each chain pair still joined; returns how many were
// written.
int AddIndices(unsigned short* out, b2Body* const* bodies, const int* order, int bodyCount);

} // namespace RopeRenderUtils

} // namespace gw

#endif
