#ifndef GW_RENDERING_ITEM_DRAWING_H
#define GW_RENDERING_ITEM_DRAWING_H

#include "GameScreen/Rendering/GameRenderState.h"
#include "GameScreen/SpriteRenderer.h"

#include <Graphics/Color.h>

namespace gw
{

class GraphicsDevice;
class HandleManager;
struct PhysicsObjectCollection;
struct GameResources;
struct PhysicsObject;
struct Texture;
struct VisualWorldState;

// The world renderer's drawing of single items. Internal to the renderer:
// not reentrant (one shared batch, static rope arrays), main thread only.
namespace ItemDrawing
{

namespace DepthType
{
enum Enum
{
    Front = 0,
    Back = 1,
};
}

// The one sprite batch of the world renderer: 256 vertices and 1024
// indices, empty between flushes. Callers flush before it would overflow.
SpriteRenderer::Vertices& BatchVertices();
SpriteRenderer::Indices& BatchIndices();

// Whether the batch still takes `quads` more quads.
bool BatchHasRoomFor(int quads);

// One physics object at one depth; an invalid object or a kind without a
// drawing at that depth draws nothing.
void RenderGameItem(const PhysicsObject& object, DepthType::Enum depth, const HandleManager& handles,
                    const VisualWorldState& visual, GraphicsDevice& device, const GameResources& resources,
                    const GameRenderState& state);

// Knots at the object's attached points, except where a point is tied to a
// hook; ropes, dolls and zip lines have none.
void RenderKnots(const PhysicsObject& object, const PhysicsObjectCollection& objects, GraphicsDevice& device,
                 const GameResources& resources, const GameRenderState& state);

// Flushes the batch in the object's frame (position, angle, scale, then
// offset): a fixed object under a highlight takes the orange tint, a ghost
// that is not fixed is dimmed.
void RenderObjectSprites(const PhysicsObject& object, const Vec2& offset, float highlight, const Texture& texture,
                         GraphicsDevice& device);

// The texture environment that draws texture * t + orange * (1 - t) with the
// texture's alpha. The colour argument is not used.
void TurnOnColorInterpolationCombiners(const Color& color, float t);

} // namespace ItemDrawing

} // namespace gw

#endif
