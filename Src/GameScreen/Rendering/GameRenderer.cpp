/*
 * Draws one frame of the game screen with fixed-function OpenGL ES and the device's draw batch.
 * The world is drawn first in metres under an orthographic projection, then the tool tray under a
 * projection in native screen pixels, then the handled item, its gizmo and the tutorial props
 * above the tray. The world pass stacks these layers in order: the location background, item kinds
 * from two fixed depth lists, depth-sorted containers, signal waves, location foregrounds, goal
 * and ghost markers, and additive particles. Many helpers append quads to the sprite batch owned
 * by ItemDrawing and then flush and empty it, so that batch, the batch's transform stack and its
 * current colour are state they all share. RenderWorldToFrameBuffer repeats the world pass into
 * another frame buffer at a 1024 x 768 layout, and WorldPointInFrameBuffer, PictureRect and
 * ThumbnailRect give coordinates that match that picture.
 */
#include "GameScreen/Rendering/GameRenderer.h"

#include <AppServices/AppServices.h>
#include "GameScreen/GameResources.h"
#include "GameScreen/Rendering/ItemDrawing.h"
#include "GameScreen/Rendering/ItemFlags.h"
#include "GameScreen/Rendering/VisibilitySorting.h"
#include "GameScreen/Toolbox.h"
#include "GameScreen/ToolboxRenderer.h"
#include "GameScreen/VisualWorldState.h"
#include "Simulation/GameParams.h"
#include "Simulation/ItemInfos.h"
#include "Simulation/Items/RadioController.h"
#include "Simulation/Items/Truck.h"
#include "Simulation/Physics/PhysicsObjectUtils.h"
#include "Simulation/WorldState.h"

#include <Graphics/ColorUtils.h>
#include <Graphics/DrawBatch.h>
#include <Graphics/GraphicsDevice.h>
#include <Math/MathConstants.h>

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace gw
{
namespace GameRenderer
{

namespace
{

namespace DepthType = ItemDrawing::DepthType;

// The game state the tray's drawing is handed; none while no game
// application runs (tests, tools).
const GameState* CurrentGameState()
{
    // With no application services object there is no game state, and the tray is drawn with a
    // null state.
    const gw::AppServices* app = gw::AppServices::current();
    return app ? app->getGameState() : nullptr;
}

// Kinds drawn at Back depth, in this order, so later kinds cover earlier ones. Pulley, Shelf,
// ZipLine, Pipe, Pipe90, Scissors and Slingshot also appear in the foreground list, so they are
// drawn at both depths and get their knots only in this pass.
const ItemType::Enum ItemsToRenderInBackground[] = {
    ItemType::Billboard, ItemType::Pulley, ItemType::Shelf,  ItemType::ZipLine,   ItemType::Pipe,  ItemType::Pipe90,
    ItemType::Basket,    ItemType::Bucket, ItemType::Scissors, ItemType::Slingshot, ItemType::Truck,
};

// Kinds drawn at Front depth after every background kind, in this order. Lamp, Bucket, Truck and
// Basket are absent here and get their front depth from RenderContainers, which sorts them.
const ItemType::Enum ItemsToRenderInForeground[] = {
    ItemType::Hook,       ItemType::BoxingGlove, ItemType::Rope,          ItemType::Scissors,
    ItemType::TrapdoorLever, ItemType::Balloon,  ItemType::BouncyBall,    ItemType::TennisBall,
    ItemType::BowlingBall, ItemType::SoccerBall, ItemType::BilliardsBall, ItemType::Pinball,
    ItemType::Book,       ItemType::ZipLine,     ItemType::RadioController, ItemType::Bumper,
    ItemType::Spring,     ItemType::Dart,        ItemType::Skateboard,    ItemType::FishBowl,
    ItemType::Helicopter, ItemType::Piggy,       ItemType::Doll,          ItemType::Plane,
    ItemType::Slingshot,  ItemType::Magnet,      ItemType::Pulley,        ItemType::Trapdoor,
    ItemType::Seesaw,     ItemType::MediumBox,   ItemType::SmallBox,      ItemType::Star,
    ItemType::Pipe,       ItemType::Pipe90,      ItemType::Shelf,
};

// Kinds whose front depth is drawn in a computed visibility order after the foreground list. The
// sort is done separately for each kind, so items of two different kinds are never ordered against
// each other.
const ItemType::Enum ContainersToSort[] = {ItemType::Lamp, ItemType::Bucket, ItemType::Truck, ItemType::Basket};

// Pins the two list lengths, so adding an entry to or dropping one from either list fails to
// compile until these counts are changed too.
static_assert(sizeof(ItemsToRenderInBackground) / sizeof(ItemsToRenderInBackground[0]) == 11, "11 back kinds");
static_assert(sizeof(ItemsToRenderInForeground) / sizeof(ItemsToRenderInForeground[0]) == 35, "35 front kinds");

// Foreground frames for each location index 0 to 3, where -1 marks no sprite. Index 2 has no
// bottom sprite, and only index 3 has a top one.
const int SpriteIdForBottomForegroundIndex[4] = {0, 1, -1, 2};
const int SpriteIdForTopForegroundIndex[4] = {-1, -1, -1, 3};

// Set for every background kind once the background pass has run.
bool drawnInBackground[ItemType::Count] = {};

// Every tinted draw resets the batch colour to this white afterwards, and later passes rely on
// that reset.
const Color kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
// The warning colour replaces the normal gizmo colour whenever the state's gizmoWarning is set.
const Color kGizmoColor = ColorUtils::PackedToColor(0xFFA4C8EEu);
const Color kGizmoWarningColor = ColorUtils::PackedToColor(0xFFE04400u);

// One location picture spans this many metres whatever its texture width. While a slide runs, the
// outgoing picture is placed exactly this far to one side of the current one.
const float kLocationWidth = 3.41f;        // metres
// Backgrounds and foregrounds are both translated down by this, inside a Push/Pop of their own.
const float kLocationDrop = -0.432f;       // metres below the floor line
// The anchor for the top of the top foreground when the background page has no frame 0 to measure.
const float kWorldTop = 2.12459f;          // metres

// Work arrays of the container sort: one world's objects at most.
VisibilityItem sortItems[PhysicsObjectCollection::Capacity];
// Receives positions into sortItems in draw order. Both arrays are overwritten for each container
// kind, so only one sort can use them at a time.
int sortOrder[PhysicsObjectCollection::Capacity];

// The vertex store of ItemDrawing's batch. The marker and wave code here appends quads to it and
// empties it after each flush, so no quads carry over from one pass to the next.
SpriteRenderer::Vertices& Vertices()
{
    return ItemDrawing::BatchVertices();
}

SpriteRenderer::Indices& Indices()
{
    return ItemDrawing::BatchIndices();
}

// Moves the shared batch's quads into the device's batch with the current
// colour, and empties it.
void FlushShared(const Texture& texture, BlendingType::Enum mode, GraphicsDevice& device)
{
    DrawBatch& batch = device.Batch();
    const DrawBatchScope scope(batch);
    batch.SetTexture(texture.name);
    batch.SetBlending(mode);
    batch.SetEnvironment(DrawBatch::Environment{false, 1.0f});
    // The colour pointer is null, so the quads take the batch's current colour. FlushMarkers sets
    // that colour before calling; the other callers rely on the white left by earlier draws.
    batch.AddTriangles(Vertices().count, &Vertices().elements[0].x, sizeof(SpriteVertex), &Vertices().elements[0].u,
                       sizeof(SpriteVertex), nullptr, 0, Indices().count, Indices().elements);
    // Emptying the store here keeps the next pass from drawing these quads a second time.
    Vertices().clear();
    Indices().clear();
}

void ApplyOrientation()
{
    // Values 1 to 3 turn the projection by that many quarter turns of -90 degrees about the screen
    // normal; any other value leaves it upright. The turn is issued before glOrthof, so it acts on
    // the already projected picture.
    switch (GameParams::Orientation)
    {
    case 1: glRotatef(-90.0f, 0.0f, 0.0f, 1.0f); break;
    case 2: glRotatef(-180.0f, 0.0f, 0.0f, 1.0f); break;
    case 3: glRotatef(-270.0f, 0.0f, 0.0f, 1.0f); break;
    default: break;
    }
}

// The model-view part of the world transform, from a view-centre x.
void SetWorldModelView(const WorldState& world, float centreX, float offset)
{
    const float zoom = world.camera.zoom;
    const float p2m = WorldStateUtils::GetPixelToMetersFactor(world);
    // Read from last to first as applied to a vertex in metres, the steps are: lift y by
    // offset/zoom, convert metres to world pixels, subtract the camera centre, zoom, then move the
    // view centre to (centreX, 319). The lift therefore comes out as offset/p2m pixels at any
    // zoom, so offset = p2m * FloorHeightInPixels lifts the world by exactly FloorHeightInPixels.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(centreX, 319.0f, 0.0f);
    glScalef(zoom, zoom, 1.0f);
    glTranslatef(-world.camera.center.x, -world.camera.center.y, 0.0f);
    glScalef(1.0f / p2m, 1.0f / p2m, 1.0f);
    glTranslatef(0.0f, offset / zoom, 0.0f);
}

void SetTransforms(const WorldState& world, const Rect& view, float offset)
{
    // Depth writes are turned off for everything drawn after this.
    glDepthMask(GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ApplyOrientation();
    // glOrthof takes left, right, bottom, top, and the view rect's own bottom and top are passed
    // straight through. A rect with top 0 and bottom 768 therefore makes y grow downwards.
    glOrthof(view.left, view.right, view.bottom, view.top, -100.0f, 100.0f);
    // The world's view centre sits 512 pixels to the right of the letter-box frame.
    SetWorldModelView(world, GameParams::LetterBoxFrameWidth + 512.0f, offset);
}

// One textured quad outside the batch: destination in world units, source
// in texture pixels (frame convention: bottom is the upper row).
void RenderQuad(const Rect& dest, const Rect& source, const Texture& texture, GraphicsDevice& device,
                BlendingType::Enum mode, const Color& color)
{
    DrawBatch& batch = device.Batch();
    const DrawBatchScope scope(batch);
    // The colour as the device sets it: bytes.
    unsigned char rgba[4];
    ColorUtils::ConvertToRGBA(rgba, color);
    // A texture with no size counts as 1 x 1, so there is no division by zero. The source
    // rectangle is then used as coordinates that are already normalised.
    const float w = texture.width > 0 ? static_cast<float>(texture.width) : 1.0f;
    const float h = texture.height > 0 ? static_cast<float>(texture.height) : 1.0f;
    const float u0 = source.left / w, u1 = source.right / w;
    const float vBottom = source.bottom / h, vTop = source.top / h;
    // Corners go top-left, top-right, bottom-left, bottom-right. The top corners take the source's
    // bottom v, which under the frame convention is its upper row. Indices 0-1-2 and 1-2-3 split
    // the quad into two triangles.
    const float positions[8] = {dest.left, dest.top, dest.right, dest.top, dest.left, dest.bottom, dest.right, dest.bottom};
    const float coordinates[8] = {u0, vBottom, u1, vBottom, u0, vTop, u1, vTop};
    static const unsigned short order[6] = {0, 1, 2, 1, 2, 3};
    batch.SetTexture(texture.name);
    batch.SetBlending(mode);
    batch.SetEnvironment(DrawBatch::Environment{false, 1.0f});
    // A colour stride of 0 repeats the single rgba for all four vertices.
    batch.AddTriangles(4, positions, 2 * sizeof(float), coordinates, 2 * sizeof(float), rgba, 0, 6, order);
    // Leaves the batch colour white for whatever is drawn next.
    batch.SetColor(kWhite);
}

Rect FrameSource(const SpritePage& page, int frame)
{
    return page.frames[frame].rect;
}

// A frame of the items page centred on the origin, frame size in metres.
void RenderCentredFrame(int frame, const GameResources& resources, const GameRenderState& state,
                        GraphicsDevice& device, const Color& color)
{
    const SpritePage& page = resources.itemsPage;
    if (!HasFrame(page, frame))
        return;
    // The quad is centred on the origin, so the batch's current translate and rotate decide where
    // it lands. For example, a 100 x 60 pixel frame at 0.01 m per pixel gives half extents of 0.5
    // x 0.3 m.
    const Vec2 half = FrameSize(page, frame) * (0.5f * state.pixelToMeters);
    RenderQuad(Rect{half.y, -half.y, -half.x, half.x}, FrameSource(page, frame), page.texture, device,
               BlendingType::Premultiplied, color);
}

const PhysicsObject* ObjectOf(const WorldState& world, const GameItem& record)
{
    // A negative index, or one past the live object count, yields null, and every caller skips
    // such a record.
    if (record.objectIndex < 0 || record.objectIndex >= world.objects.count)
        return nullptr;
    return &world.objects.objects[record.objectIndex];
}

bool IsLiftedSelection(const GameRenderState& state, const PhysicsObject& object)
{
    // The unfixed object the player is handling is left out of the world passes and drawn by
    // RenderSelection above the tray; a fixed selected object stays in its place. The -1 check
    // stops an object whose index is -1 from ever matching.
    return object.index == state.selectedObject && state.selectedObject != -1 && !ItemFlags::IsFixed(object);
}

template <class Visit>
void ForEachRecord(const WorldState& world, ItemType::Enum kind, Visit visit)
{
    // Records of one kind lie back to back, with that kind's own recordSize as the stride. The
    // walk therefore steps in bytes and views each record through its GameItem head.
    const int count = world.items.count[kind];
    const int size = ItemInfos[kind].recordSize;
    const unsigned char* at =
        reinterpret_cast<const unsigned char*>(GameItemCollectionUtils::GetStartOfType(world.items, kind));
    for (int i = 0; i < count; ++i)
        visit(*reinterpret_cast<const GameItem*>(at + static_cast<size_t>(i) * size));
}

void RenderGameItemsOfType(ItemType::Enum kind, DepthType::Enum depth, const GameRenderState& state,
                           GraphicsDevice& device, const WorldState& world, const VisualWorldState& visual,
                           const GameResources& resources)
{
    ForEachRecord(world, kind, [&](const GameItem& record) {
        const PhysicsObject* object = ObjectOf(world, record);
        if (object == nullptr || IsLiftedSelection(state, *object))
            return;
        ItemDrawing::RenderGameItem(*object, depth, world.handles, visual, device, resources, state);
        // Each item's knots are drawn once: with the Back pass for kinds in the background list,
        // and with the Front pass otherwise. A Pulley, for example, is drawn at both depths but
        // gets its knots only with Back.
        const bool back = drawnInBackground[kind];
        if ((depth == DepthType::Front && !back) || (depth == DepthType::Back && back))
            ItemDrawing::RenderKnots(*object, world.objects, device, resources, state);
    });
}

// The location background page's scale: metres per texel.
float LocationScale(const GameResources& resources)
{
    // Falls back to the foreground page's width when the background texture has none. With neither
    // width, the scale is 0 and every location quad collapses. For example, a width of 1024 gives
    // 3.41 / 1024 ≈ 0.00333 m per texel.
    const int width = resources.backgroundPage.texture.width > 0 ? resources.backgroundPage.texture.width
                                                                 : resources.foregroundPage.texture.width;
    return width > 0 ? kLocationWidth / static_cast<float>(width) : 0.0f;
}

void RenderLocationBackground(const GameRenderState& state, GraphicsDevice& device, const GameResources& resources)
{
    const SpritePage& page = resources.backgroundPage;
    // With no background texture or no frame 0, nothing is drawn, not even the outgoing picture of
    // a slide.
    if (page.texture.name == 0 || !HasFrame(page, 0))
        return;
    DrawBatch& batch = device.Batch();
    // Push and Pop keep the drop from reaching the items drawn later in the pass.
    batch.Push();
    batch.Translate(0.0f, kLocationDrop);
    const float s = LocationScale(resources);
    const Vec2 size = FrameSize(page, 0);
    // The source is the frame's size measured from the texture origin, not the frame's own rect.
    const Rect source = {size.y, 0.0f, 0.0f, size.x};
    // backgroundOffset is in world pixels. For example, 100 pixels at 0.005 m per pixel puts the
    // picture's left edge at 0.5 m.
    const float left = state.backgroundOffset * state.pixelToMeters;
    RenderQuad(Rect{size.y * s, 0.0f, left, left + size.x * s}, source, page.texture, device, BlendingType::Off,
               kWhite);
    if (resources.previousBackground.name != 0 && state.backgroundOffset != 0.0f)
    {
        // The outgoing picture goes one location width to the side opposite the shift. For
        // example, a left edge of 0.5 m with a positive offset places it at 0.5 − 3.41 = −2.91 m.
        const float shifted = left + (state.backgroundOffset >= 0.0f ? -kLocationWidth : kLocationWidth);
        RenderQuad(Rect{size.y * s, 0.0f, shifted, shifted + size.x * s}, source, resources.previousBackground,
                   device, BlendingType::Off, kWhite);
    }
    batch.Pop();
}

void RenderForegroundsOf(int index, float left, float s, GraphicsDevice& device, const GameResources& resources)
{
    // Indices outside 0 to 3 draw nothing, which keeps the two table lookups in range.
    if (index < 0 || index > 3)
        return;
    const SpritePage& page = resources.foregroundPage;
    const int bottom = SpriteIdForBottomForegroundIndex[index];
    const int top = SpriteIdForTopForegroundIndex[index];
    if (HasFrame(page, top))
    {
        // The top foreground hangs from the top of the location picture.
        const Vec2 size = FrameSize(page, top);
        // The top edge sits at the background picture's height in metres, and the sprite hangs
        // down by its own height from there.
        const float picture =
            HasFrame(resources.backgroundPage, 0) ? FrameSize(resources.backgroundPage, 0).y * s : kWorldTop;
        RenderQuad(Rect{picture, picture - size.y * s, left, left + size.x * s}, FrameSource(page, top),
                   page.texture, device, BlendingType::Premultiplied, kWhite);
    }
    if (HasFrame(page, bottom))
    {
        const Vec2 size = FrameSize(page, bottom);
        // The bottom sprite stands on y = 0 of the dropped frame and is scaled by the same metres
        // per texel as the background.
        RenderQuad(Rect{size.y * s, 0.0f, left, left + size.x * s}, FrameSource(page, bottom), page.texture, device,
                   BlendingType::Premultiplied, kWhite);
    }
}

void RenderLocationForegrounds(const GameRenderState& state, GraphicsDevice& device, const GameResources& resources)
{
    // Unlike the background, the outgoing foregrounds are drawn whenever the offset is non-zero.
    // They use previousBackgroundIndex, whether or not an outgoing background texture exists.
    if (resources.foregroundPage.texture.name == 0)
        return;
    DrawBatch& batch = device.Batch();
    batch.Push();
    batch.Translate(0.0f, kLocationDrop);
    const float s = LocationScale(resources);
    const float left = state.backgroundOffset * state.pixelToMeters;
    RenderForegroundsOf(resources.backgroundIndex, left, s, device, resources);
    if (state.backgroundOffset != 0.0f)
        RenderForegroundsOf(resources.previousBackgroundIndex,
                            left + (state.backgroundOffset >= 0.0f ? -kLocationWidth : kLocationWidth), s, device,
                            resources);
    batch.Pop();
}

// Frame and placement of a marker: the frame, the axis it is moved along by
// half its height (0 none, 1 +x, 2 -x, 3 +y, 4 -y) and whether it mirrors.
struct MarkerLook
{
    int frame;
    int move;
    bool mirror;
};

bool GetMarkerLook(int kind, int step, MarkerLook& look)
{
    // Arrow frames skip one index after step 3, so steps 0 to 3 give frames 6 to 9 and step 4
    // gives 11. Kind 8 skips three instead, so its step 4 gives 13.
    const int arrow = 6 + step + (step > 3 ? 1 : 0);
    switch (kind)
    {
    // Kinds 2 to 5 share the arrow frame and differ only in the axis the marker is pushed along.
    // Kind 7 uses frame `step` mirrored. Unknown kinds return false and their markers are skipped.
    case 1: look = MarkerLook{15 + step, 0, false}; return true;
    case 2: look = MarkerLook{arrow, 1, false}; return true;
    case 3: look = MarkerLook{arrow, 2, false}; return true;
    case 4: look = MarkerLook{arrow, 3, false}; return true;
    case 5: look = MarkerLook{arrow, 4, false}; return true;
    case 6: look = MarkerLook{20 + step, 0, false}; return true;
    case 7: look = MarkerLook{step, 0, true}; return true;
    case 8: look = MarkerLook{6 + step + (step > 3 ? 3 : 0), 3, false}; return true;
    default: return false;
    }
}

Vec2 MovedMarker(const Vec2& position, int move, float h)
{
    // Moves the marker's anchor by h along one axis. Move 0, or any value outside 1 to 4, leaves
    // it in place.
    switch (move)
    {
    case 1: return Vec2{position.x + h, position.y};
    case 2: return Vec2{position.x - h, position.y};
    case 3: return Vec2{position.x, position.y + h};
    case 4: return Vec2{position.x, position.y - h};
    default: return position;
    }
}

// Adds one marker quad of the second items page; false when the page lacks
// the frame.
bool AddMarker(const GoalMarker& marker, int frame, int move, bool mirror, float scale,
               const GameResources& resources, const GameRenderState& state)
{
    const SpritePage& page = resources.items2Page;
    if (!HasFrame(page, frame))
        return false;
    const Vec2 size = FrameSize(page, frame);
    // h is half the frame's height in metres, taken before the scale argument is applied. For
    // example, 40 pixels at 0.01 m per pixel gives 0.2 m.
    const float h = size.y * state.pixelToMeters / 2.0f;
    // The quad only accumulates in the shared batch. Callers flush it with the second items page's
    // texture.
    SpriteRenderer::AddQuadWithAnchorPointWithRotationAndMirror(
        Vertices(), Indices(), frame, size * 0.5f, MovedMarker(marker.position, move, h), marker.angle,
        Vec2{scale, scale}, mirror, page, state.pixelToMeters);
    return true;
}

void RenderGoalMarkers(const GameRenderState& state, GraphicsDevice& device, const VisualWorldState& visual,
                       const GameResources& resources)
{
    // The count is clamped to the array size, so a larger markerCount cannot read past the
    // markers.
    const int count = std::min(visual.markerCount, static_cast<int>(VisualWorldState::MaxMarkers));
    for (int i = 0; i < count; ++i)
    {
        const GoalMarker& marker = visual.markers[i];
        MarkerLook look;
        // Inactive markers, negative steps and kinds that GetMarkerLook does not know are all
        // skipped.
        if (!marker.active || marker.step < 0 || !GetMarkerLook(marker.kind, marker.step, look))
            continue;
        AddMarker(marker, look.frame, look.move, look.mirror, 1.0f, resources, state);
    }
    // All goal markers go out in one flush, drawn with the colour the batch holds at that point;
    // RenderWorld leaves it white.
    FlushShared(resources.items2Page.texture, BlendingType::Premultiplied, device);
}

void FlushMarkers(bool added, const Color& color, GraphicsDevice& device, const GameResources& resources)
{
    // Nothing added means the shared batch is still empty, so the colour is left alone and no draw
    // is made.
    if (!added)
        return;
    device.Batch().SetColor(color);
    FlushShared(resources.items2Page.texture, BlendingType::Premultiplied, device);
}

void RenderGhostMarkers(const GameRenderState& state, GraphicsDevice& device, const VisualWorldState& visual,
                        const GameResources& resources)
{
    const float a = visual.arrowAlpha;
    const float g = visual.destroyedAlpha;
    const float k = visual.arrowScale;
    const int count = std::min(visual.ghostMarkerCount, static_cast<int>(VisualWorldState::MaxMarkers));
    // Indexed by marker kind: kinds 2 to 5 map to the four axes and kind 8 to +y, matching
    // GetMarkerLook.
    const int moves[9] = {0, 0, 1, 2, 3, 4, 0, 0, 3};

    // The ghosts of the place markers (kinds 2 to 5, 7 and 8) with one
    // pass's frames, and those of destroyed-type goals (kind 6).
    auto addPlaces = [&](int arrowFrame, int pointerFrame, int floorFrame) {
        bool added = false;
        for (int i = 0; i < count; ++i)
        {
            const GoalMarker& m = visual.markers[i];
            if (!m.active)
                continue;
            if (m.kind >= 2 && m.kind <= 5)
                added |= AddMarker(m, arrowFrame, moves[m.kind], false, k, resources, state);
            else if (m.kind == 7)
                added |= AddMarker(m, pointerFrame, 0, true, k, resources, state);
            else if (m.kind == 8)
                added |= AddMarker(m, floorFrame, 3, false, k, resources, state);
        }
        return added;
    };
    auto addDestroyed = [&](int frame) {
        bool added = false;
        for (int i = 0; i < count; ++i)
        {
            const GoalMarker& m = visual.markers[i];
            if (m.active && m.kind == 6)
                added |= AddMarker(m, frame, 0, false, k, resources, state);
        }
        return added;
    };

    // With arrowScale above 1, the ghosts of places use frames 12, 5 and 14, and fading destroyed
    // goals use frame 25. They are drawn in full white in one flush, beneath the faded frames that
    // the later passes add.
    if (k > 1.0f)
    {
        bool added = addPlaces(12, 5, 14);
        if (g > 0.0f)
            added |= addDestroyed(25);
        FlushMarkers(added, kWhite, device, resources);
    }
    // The tint puts g in all four channels, so premultiplied blending fades colour and coverage
    // together. For example, g = 0.5 halves both.
    if (g > 0.0f)
        FlushMarkers(addDestroyed(24), Color{g, g, g, g}, device, resources);
    if (a > 0.0f)
        FlushMarkers(addPlaces(11, 4, 13), Color{a, a, a, a}, device, resources);
    // Restores the white that FlushMarkers replaced with a tint.
    device.Batch().SetColor(kWhite);
}

void RenderContainers(const GameRenderState& state, GraphicsDevice& device, const WorldState& world,
                      const VisualWorldState& visual, const GameResources& resources)
{
    for (ItemType::Enum kind : ContainersToSort)
    {
        // The direction given to the sort is the object's up axis turned by its angle, reversed
        // for lamps. An unturned bucket gives (0, 1) and an unturned lamp gives (0, −1).
        const float d = kind == ItemType::Lamp ? -1.0f : 1.0f;
        int count = 0;
        ForEachRecord(world, kind, [&](const GameItem& record) {
            const PhysicsObject* object = ObjectOf(world, record);
            // Items beyond the work array's capacity are left out of the sort and are not drawn
            // here.
            if (object == nullptr || IsLiftedSelection(state, *object) || count >= PhysicsObjectCollection::Capacity)
                return;
            sortItems[count++] = VisibilityItem{record.handle, object->pos, object->size,
                                                Rotate(object->angle, Vec2{0.0f, d})};
        });
        VisibilitySortingUtils::GetVisibilityOrder(sortOrder, sortItems, count);
        for (int i = 0; i < count; ++i)
        {
            // Each item is looked up again by its handle. A handle that resolves to nothing, or a
            // bad object index, skips that item.
            const GameItem* record = static_cast<const GameItem*>(world.handles.Get(sortItems[sortOrder[i]].handle));
            const PhysicsObject* object = record != nullptr ? ObjectOf(world, *record) : nullptr;
            if (object == nullptr)
                continue;
            ItemDrawing::RenderGameItem(*object, DepthType::Front, world.handles, visual, device, resources, state);
            // Lamp is the only container kind outside the background list, so only lamps get their
            // knots here.
            if (!drawnInBackground[kind])
                ItemDrawing::RenderKnots(*object, world.objects, device, resources, state);
        }
    }
}

// Per item, two mirrored quads per wave about (c, y0), tinted by the wave's
// brightness, flushed in the item's frame.
void RenderSignalWaves(const GameRenderState& state, GraphicsDevice& device, const WorldState& world,
                       const GameResources& resources)
{
    const SpritePage& page = resources.itemsPage;
    // Builds the item's quads in its own metres first, then draws them under the item's position,
    // angle and scale with per-vertex colours. It empties the shared batch after each item.
    auto renderItem = [&](const PhysicsObject& object, auto addWaves) {
        addWaves();
        DrawBatch& batch = device.Batch();
        batch.Push();
        batch.Translate(object.pos.x, object.pos.y);
        batch.Rotate(object.angle);
        batch.Scale(object.scale.x, object.scale.y);
        batch.SetTexture(page.texture.name);
        batch.SetBlending(BlendingType::Premultiplied);
        batch.SetEnvironment(DrawBatch::Environment{false, 1.0f});
        batch.AddTriangles(Vertices().count, &Vertices().elements[0].x, sizeof(SpriteVertex),
                           &Vertices().elements[0].u, sizeof(SpriteVertex), Vertices().elements[0].color,
                           sizeof(SpriteVertex), Indices().count, Indices().elements);
        Vertices().clear();
        Indices().clear();
        batch.Pop();
    };
    auto addWave = [&](float offset, float scale, float brightness, const Vec2& centre) {
        // Without frame 146 on the items page, no wave is added.
        if (!HasFrame(page, 146))
            return;
        // Brightness is clamped to 0..1 and written into all four channels as a premultiplied
        // grey.
        const float b = std::min(std::max(brightness, 0.0f), 1.0f);
        unsigned char rgba[4];
        ColorUtils::ConvertToRGBA(rgba, Color{b, b, b, b});
        // The two quads sit mirrored about the centre's x, and the second one is flipped by its
        // negative x scale. For example, radio centre (−0.085, 0.34) with drift 0.1 gives x =
        // 0.015 and −0.185.
        const Vec2 centres[2] = {Vec2{offset + centre.x, centre.y}, Vec2{centre.x - offset, centre.y}};
        const Vec2 scales[2] = {Vec2{scale, scale}, Vec2{-scale, scale}};
        for (int q = 0; q < 2; ++q)
        {
            SpriteRenderer::AddQuadCenteredAtWithScale(Vertices(), Indices(), 146, centres[q], scales[q], page,
                                                       state.pixelToMeters, false);
            // Overwrites the colour of the four vertices just added with the wave's grey.
            for (int v = Vertices().count - 4; v < Vertices().count; ++v)
                std::copy(rgba, rgba + 4, Vertices().elements[v].color);
        }
    };
    ForEachRecord(world, ItemType::RadioController, [&](const GameItem& head) {
        // The record walk yields the GameItem head, which is viewed here as the full
        // RadioController record.
        const RadioController& rc = static_cast<const RadioController&>(head);
        const PhysicsObject* object = ObjectOf(world, rc);
        if (object == nullptr)
            return;
        renderItem(*object, [&]() {
            // The signal count is clamped to 0..MaxSignals, so a bad count neither reads past the
            // array nor loops backwards.
            const int n = std::min(std::max(rc.signalCount, 0), static_cast<int>(RadioController::MaxSignals));
            for (int w = 0; w < n; ++w)
                addWave(rc.signals[w].drift, rc.signals[w].growth, rc.signals[w].fade, Vec2{-0.085f, 0.34f});
        });
    });
    ForEachRecord(world, ItemType::Truck, [&](const GameItem& head) {
        const Truck& truck = static_cast<const Truck&>(head);
        const PhysicsObject* object = ObjectOf(world, truck);
        if (object == nullptr)
            return;
        renderItem(*object, [&]() {
            const int n = std::min(std::max(truck.puffCount, 0), static_cast<int>(Truck::MaxPuffs));
            for (int w = 0; w < n; ++w)
                addWave(truck.puffs[w].drift, truck.puffs[w].growth, truck.puffs[w].fade, Vec2{-0.26f, 0.29f});
        });
    });
}

template <class V>
void RenderParticles(const V* vertices, const unsigned short* indices, int quads, GraphicsDevice& device,
                     const GameResources& resources)
{
    // A zero or negative quad count draws nothing.
    if (quads <= 0)
        return;
    DrawBatch& batch = device.Batch();
    batch.SetTexture(resources.itemsPage.texture.name);
    // Particles blend additively over the items page texture and bring their own colour in each
    // vertex.
    batch.SetBlending(BlendingType::Additive);
    batch.SetEnvironment(DrawBatch::Environment{false, 1.0f});
    // Each quad is four vertices and six indices. The callers clamp the quad count so the indices
    // stay inside the index array.
    batch.AddTriangles(quads * 4, &vertices[0].x, sizeof(V), &vertices[0].u, sizeof(V), vertices[0].color, sizeof(V),
                       quads * 6, indices);
}

const Color& GizmoColor(const GameRenderState& state)
{
    return state.gizmoWarning ? kGizmoWarningColor : kGizmoColor;
}

// The rotation ring at a place, turned by angle, with the flip handle when
// the item can be flipped.
void RenderRotationRing(const Vec2& at, float angle, bool handle, const GameRenderState& state,
                        GraphicsDevice& device, const GameResources& resources)
{
    DrawBatch& batch = device.Batch();
    batch.Push();
    batch.Translate(at.x, at.y);
    batch.Rotate(angle);
    RenderCentredFrame(100, resources, state, device, GizmoColor(state));
    batch.Pop();
    if (!handle)
        return;
    // c ≈ 0.283 m, so the flip handle sits 0.4 m from the ring's centre on the upper-right
    // diagonal. It does not turn with the ring.
    const float c = std::cos(45.0f * DegToRad) * 0.4f;
    batch.Push();
    batch.Translate(at.x + c, at.y + c);
    RenderCentredFrame(44, resources, state, device, GizmoColor(state));
    batch.Pop();
}

void RenderSelectionRing(const Vec2& at, float angle, float scale, const GameRenderState& state,
                         GraphicsDevice& device, const GameResources& resources)
{
    DrawBatch& batch = device.Batch();
    batch.Push();
    batch.Translate(at.x, at.y);
    batch.Rotate(angle);
    batch.Scale(scale, scale);
    RenderCentredFrame(139, resources, state, device, GizmoColor(state));
    batch.Pop();
}

void RenderSelection(const GameRenderState& state, GraphicsDevice& device, const WorldState& world,
                     const VisualWorldState& visual, const GameResources& resources)
{
    // An index outside the live objects draws neither the item nor any gizmo.
    if (state.selectedObject < 0 || state.selectedObject >= world.objects.count)
        return;
    const PhysicsObject& object = world.objects.objects[state.selectedObject];
    // Draws the handled object that the world passes skipped, at both depths and with knots, so it
    // appears over the tray.
    if (!ItemFlags::IsFixed(object))
    {
        ItemDrawing::RenderGameItem(object, DepthType::Back, world.handles, visual, device, resources, state);
        ItemDrawing::RenderGameItem(object, DepthType::Front, world.handles, visual, device, resources, state);
        ItemDrawing::RenderKnots(object, world.objects, device, resources, state);
    }
    switch (state.gizmoKind)
    {
    // The flip marker is drawn in white and turned by its own angle, not by the object's.
    case 3:
    {
        DrawBatch& batch = device.Batch();
        batch.Push();
        batch.Translate(state.selectedPosition.x, state.selectedPosition.y);
        batch.Rotate(state.flipMarkerAngle);
        RenderCentredFrame(58, resources, state, device, kWhite);
        batch.Pop();
        break;
    }
    case 2:
        // The ring turns with the object's angle plus the gizmo's, and it shows the flip handle
        // only for items that can be flipped.
        RenderRotationRing(state.selectedPosition, object.angle + state.gizmoAngle, ItemFlags::CanBeFlipped(object),
                           state, device, resources);
        break;
    case 1:
        // The selection ring uses gizmoAngle alone and ignores the object's angle.
        RenderSelectionRing(state.selectedPosition, state.gizmoAngle, state.gizmoScale, state, device, resources);
        break;
    default:
        break;
    }
}

void RenderProps(const GameRenderState& state, GraphicsDevice& device, const WorldState& world,
                 const VisualWorldState& visual, const GameResources& resources)
{
    // The count is clamped to the props array, like the marker counts.
    const int count = std::min(visual.propCount, static_cast<int>(VisualWorldState::MaxProps));
    for (int i = 0; i < count; ++i)
    {
        const TutorialProp& prop = visual.props[i];
        if (!prop.active)
            continue;
        DrawBatch& batch = device.Batch();
        batch.Push();
        // Moves to the prop's position and then rotates about its pivot, which is given in the
        // prop's local space.
        batch.Translate(prop.position.x, prop.position.y);
        batch.Translate(prop.pivot.x, prop.pivot.y);
        batch.Rotate(prop.angle);
        batch.Translate(-prop.pivot.x, -prop.pivot.y);
        bool piece = false;
        const PhysicsObject* shown = nullptr;
        // Kind 0 draws an overlay picture whose index has been checked against
        // OverlayPictureCount. Other kinds, or a bad index, draw nothing between the Push and the
        // Pop.
        if (prop.kind == 0 && prop.picture >= 0 && prop.picture < GameResources::OverlayPictureCount)
        {
            const Texture& picture = resources.overlayPictures[prop.picture];
            // Half sizes in metres. For example, a 200 x 100 picture at 0.01 m per pixel and scale
            // 1 spans 2 x 1 m around the local origin.
            const float hx = picture.width * state.pixelToMeters * 0.5f * prop.scaleX;
            const float hy = picture.height * state.pixelToMeters * 0.5f * prop.scaleY;
            // Selects the whole texture, with its height as top under the same frame convention
            // RenderQuad uses.
            const Rect whole = {static_cast<float>(picture.height), 0.0f, 0.0f, static_cast<float>(picture.width)};
            RenderQuad(Rect{hy, -hy, -hx, hx}, whole, picture, device, BlendingType::Alpha,
                       Color{1.0f, 1.0f, 1.0f, prop.alpha});
        }
        else if (prop.kind == 2 || prop.kind == 3)
        {
            // The piece stands at the prop's position and angle inside the
            // prop's own transform: the tutorial gives each half of the
            // carried piece's place and turn, and the two add up to it.
            const ItemType::Enum kind = prop.kind == 2 ? ItemType::Shelf : ItemType::Book;
            // Draws a copy of the kind's template, so the shared template is not changed. The copy
            // is made valid and unfixed, with no bodies or attachments.
            PhysicsObject piece0 = PhysicsObjectTemplates[kind];
            piece0.kind = kind;
            piece0.flags |= PhysicsObjectFlags::Valid;
            // The cast keeps the complement inside the 8-bit flags.
            piece0.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Fixed);
            piece0.pos = prop.position;
            piece0.angle = prop.angle;
            piece0.bodyCount = 0;
            piece0.attachmentCount = 0;
            // Each flush of the item's sprites ends in white: the fade is
            // set again for every depth.
            const Color fade{prop.alpha, prop.alpha, prop.alpha, prop.alpha};
            batch.SetColor(fade);
            ItemDrawing::RenderGameItem(piece0, DepthType::Back, world.handles, visual, device, resources, state);
            batch.SetColor(fade);
            ItemDrawing::RenderGameItem(piece0, DepthType::Front, world.handles, visual, device, resources, state);
            batch.SetColor(kWhite);
            piece = true;
            // shown points at the unmodified template, whose flags decide whether the ring gets a
            // flip handle.
            shown = &PhysicsObjectTemplates[kind];
        }
        batch.Pop();
        if (!piece)
            continue;
        // Gizmos are drawn after the Pop, in world space at the prop's position. propGizmo 2 draws
        // the rotation ring and 1 the selection ring at scale 1.
        if (visual.propGizmo == 2)
            RenderRotationRing(prop.position, prop.angle + state.gizmoAngle, ItemFlags::CanBeFlipped(*shown), state,
                               device, resources);
        else if (visual.propGizmo == 1)
            RenderSelectionRing(prop.position, state.gizmoAngle, 1.0f, state, device, resources);
    }
}

} // namespace

void RenderWorld(const GameRenderState& state, GraphicsDevice& device, const WorldState& world,
                 const VisualWorldState& visual, const GameResources& resources)
{
    // One batch scope spans the whole world pass.
    const DrawBatchScope scope(device.Batch());
    RenderLocationBackground(state, device, resources);
    // A finished ghost animation is drawn beneath every item. While it is still running, it is
    // drawn near the end of the pass, over the foregrounds.
    if (visual.ghostFinished)
        RenderGhostMarkers(state, device, visual, resources);
    for (ItemType::Enum kind : ItemsToRenderInBackground)
    {
        // The kind is marked before it is drawn, so its knots go with this Back pass and are not
        // repeated in the front pass.
        drawnInBackground[kind] = true;
        RenderGameItemsOfType(kind, DepthType::Back, state, device, world, visual, resources);
    }
    for (ItemType::Enum kind : ItemsToRenderInForeground)
        RenderGameItemsOfType(kind, DepthType::Front, state, device, world, visual, resources);
    RenderContainers(state, device, world, visual, resources);
    RenderSignalWaves(state, device, world, resources);
    // Resets the colour after the waves' per-vertex colours, before the foregrounds are drawn over
    // the items.
    device.Batch().SetColor(kWhite);
    RenderLocationForegrounds(state, device, resources);
    if (visual.markerCount > 0)
        RenderGoalMarkers(state, device, visual, resources);
    if (!visual.ghostFinished)
        RenderGhostMarkers(state, device, visual, resources);
    // The quad count is capped at the index capacity divided by six. A capacity of 600 indices,
    // for example, allows 100 quads.
    RenderParticles(visual.sparkleVertices, visual.sparkleIndices,
                    std::min(visual.sparkleQuadCount, VisualWorldState::MaxSparkleIndices / 6), device, resources);
    RenderParticles(visual.confettiVertices, visual.confettiIndices,
                    std::min(visual.confettiQuadCount, VisualWorldState::MaxConfettiIndices / 6), device, resources);
}

void Render(const GameRenderState& state, GraphicsDevice& device, const WorldState& world,
            const VisualWorldState& visual, const Toolbox& toolbox, const GameResources& resources,
            const Queue<float>& /*frameTimes*/)
{
    DrawBatch& batch = device.Batch();
    // Flushes whatever is still pending before the stats reset and the clear of this frame.
    batch.End();
    batch.ResetStats();
    device.Clear(Color{0.85f, 0.8f, 0.8f, 1.0f});
    SetTransforms(world, state.viewRect, state.floorOffset);
    // Three passes, each drawn at its end: the world, the tray (another
    // projection) and what lies over the tray.
    RenderWorld(state, device, world, visual, resources);

    // The tray gets its own projection over native screen pixels with y upwards. Pushing and
    // popping it hands the world's projection back afterwards.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    ApplyOrientation();
    glOrthof(0.0f, static_cast<float>(GameParams::NativeScreenWidth), 0.0f,
             static_cast<float>(GameParams::NativeScreenHeight), 0.0f, 1.0f);
    const ToolboxRenderState trayState = {1.0f, state.trayOffset};
    // With drawTray false, the tray is skipped, and the selection and props are still drawn.
    if (state.drawTray)
        ToolboxRenderer::Render(CurrentGameState(), toolbox, trayState, device, resources);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();

    // The world transforms are set again after the tray pass, so the selection and props use the
    // world mapping.
    SetTransforms(world, state.viewRect, state.floorOffset);
    // The pass above the tray is enclosed in its own Begin and End.
    batch.Begin();
    RenderSelection(state, device, world, visual, resources);
    RenderProps(state, device, world, visual, resources);
    batch.End();
}

void RenderWorldToFrameBuffer(const WorldState& world, const VisualWorldState& visual, int frameBuffer,
                              GraphicsDevice& device, const GameResources& resources)
{
    // Whatever is pending belongs to the target bound now.
    device.Batch().End();
    // The frame buffer bound on entry is remembered and bound again at the end.
    const int previous = device.GetFrameBuffer();
    device.SetFrameBuffer(frameBuffer);
    const Rect viewport = device.GetViewport();
    const float w = std::fabs(viewport.right - viewport.left);
    // A 4:3 viewport over the current width; for example, a width of 1024 gives 1024 x 768.
    device.SetViewport(Rect{0.0f, 0.75f * w, 0.0f, w});

    GameRenderState state;
    state.viewRect = Rect{0.0f, 768.0f, 0.0f, 1024.0f};
    state.pixelToMeters = WorldStateUtils::GetPixelToMetersFactor(world);
    state.backgroundOffset = 0.0f;
    state.drawTray = true;
    // After SetWorldModelView, this lifts the world by exactly FloorHeightInPixels pixels.
    state.floorOffset = state.pixelToMeters * GameParams::FloorHeightInPixels;
    state.selectedObject = -1;
    state.gizmoKind = 0;
    state.fixedHighlight = 0.0f;
    state.gizmoWarning = false;
    state.gizmoScale = 1.0f;

    glDepthMask(GL_FALSE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection has y downwards and no orientation turn, and the view centre x is 512 with no
    // letter-box frame.
    glOrthof(0.0f, 1024.0f, 768.0f, 0.0f, -100.0f, 100.0f);
    SetWorldModelView(world, 512.0f, state.floorOffset);

    device.Clear(Color{0.1f, 0.1f, 0.3f, 1.0f});
    RenderWorld(state, device, world, visual, resources);
    // Switches back to the frame buffer that was bound on entry.
    device.SetFrameBuffer(previous);
}

Rect PictureRect(int size)
{
    const float s = static_cast<float>(size);
    // For example, a size of 1024 gives top 768, bottom 122, left 0 and right 1024.
    return Rect{0.75f * s, 0.119140625f * s, 0.0f, s};
}

Rect ThumbnailRect(int size)
{
    // From the foot of the floor band (row 0) to the stage's top, 3/4 of the
    // width up: the drawing's 1024 x 768 screen.
    const Rect picture = PictureRect(size);
    // For example, a size of 256 gives a rect from y 0 to 192 over x 0 to 256.
    return Rect{picture.top, 0.0f, picture.left, picture.right};
}

Vec2 WorldPointInFrameBuffer(const WorldState& world, const Vec2& point, float width)
{
    // SetWorldModelView about (512, 319) with the floor strip under the
    // world, then the 1024 x 768 projection with y downwards over a viewport
    // of width x 0.75 width.
    const float zoom = world.camera.zoom;
    const float p2m = WorldStateUtils::GetPixelToMetersFactor(world);
    // For example, a point at the camera centre lands at x = 512 and y = 319 +
    // FloorHeightInPixels, at any zoom.
    const float x = 512.0f + zoom * (point.x / p2m - world.camera.center.x);
    const float y = 319.0f + zoom * (point.y / p2m - world.camera.center.y) + GameParams::FloorHeightInPixels;
    const float scale = width / 1024.0f;
    // The projection puts y = 0 at the top, so 768 − y measures from the frame buffer's bottom
    // row. The result is then scaled from the 1024-wide layout to the given width.
    return Vec2{x * scale, (768.0f - y) * scale};
}

} // namespace GameRenderer
} // namespace gw
