/*
 * Draws the tray as one pass through the device's DrawBatch in three runs: the strip tiles with
 * the strip's end piece, then the visible slots' icons and count badges under a scissor box, and
 * then the button. Quads build up in two static vertex and index arrays, and Flush hands each run
 * to the batch with the UI page texture and premultiplied blending, then empties the arrays for
 * the next run. Render sets the model-view matrix to identity and reads the scissor box before the
 * pass, then restores both after it.
 */
#include "GameScreen/ToolboxRenderer.h"

#include "GameScreen/GameResources.h"
#include "GameScreen/Toolbox.h"
#include "Simulation/GameParams.h"
#include "Simulation/ItemInfos.h"

#include <Graphics/DrawBatch.h>
#include <Graphics/GraphicsDevice.h>
#include <lang/assert.h>

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace gw
{

namespace
{

// The count badges drawn smaller than their frames, to fit a slot's corner.
const float BadgeScale = 0.7f;

// Every quad added here first checks SpriteRenderer::HasRoomFor, so once the 1024 entries are used
// up, later quads are skipped and the storage never grows.
typedef CountedArrayStorage<SpriteVertex, 1024> VertexStorage;
typedef CountedArrayStorage<unsigned short, 1024> IndexStorage;

// The batch of the tray, kept for the program's life so that a frame
// allocates nothing. Main thread only, like all drawing.
VertexStorage& Vertices()
{
    // A function-local static, built on the first call and reused by every frame after that.
    static VertexStorage storage;
    return storage;
}

IndexStorage& Indices()
{
    static IndexStorage storage;
    return storage;
}

float FrameWidth(const SpritePage& page, int frame)
{
    return FrameSize(page, frame).x;
}

float FrameHeight(const SpritePage& page, int frame)
{
    return FrameSize(page, frame).y;
}

// A frame's middle part `width` wide, full height.
Rect MiddleOf(const SpritePage& page, int frame, float width)
{
    // Only the horizontal extent changes. For example, a rect from 10 to 110 with width 90 has its
    // centre at 60 and becomes 15 to 105, with top and bottom kept.
    Rect r = page.frames[frame].rect;
    const float centre = (r.left + r.right) / 2.0f;
    r.left = centre - width / 2.0f;
    r.right = centre + width / 2.0f;
    return r;
}

void AddCentered(const SpritePage& page, int frame, const Vec2& centre, const Vec2& scale)
{
    // A frame the page lacks, or a batch already full, adds nothing rather than failing.
    if (!HasFrame(page, frame) || !SpriteRenderer::HasRoomFor(Vertices(), Indices()))
        return;
    SpriteRenderer::AddQuadCenteredAtWithScale(Vertices(), Indices(), frame, centre, scale, page, 1.0f, false);
}

// Moves the tray's quads into the device's batch (the pass of Render).
void Flush(GraphicsDevice& device, const GameResources& resources)
{
    DrawBatch& batch = device.Batch();
    batch.SetTexture(resources.uiPage.texture.name);
    batch.SetBlending(BlendingType::Premultiplied);
    batch.SetEnvironment(DrawBatch::Environment{false, 1.0f});
    // Positions and texture coordinates are interleaved in SpriteVertex, so both use the struct's
    // size as stride. No colour array is passed.
    batch.AddTriangles(Vertices().count, &Vertices().elements[0].x, sizeof(SpriteVertex), &Vertices().elements[0].u,
                       sizeof(SpriteVertex), nullptr, 0, Indices().count, Indices().elements);
    // Emptying the arrays here keeps each run from being handed to the batch again with the next
    // run.
    Vertices().count = 0;
    Indices().count = 0;
}

// The scissor box of the strip for the screen's orientation, for the
// batch's next quads.
void SetStripScissor(const Toolbox& tray, DrawBatch& batch)
{
    // The strip spans from buttonX - e to buttonX along the screen's x. For example, with the
    // default orientation, X 900 and e 300, the box is x 600, width 300, full height.
    const float e = tray.ejectLength;
    const float X = tray.buttonX;
    const float W = static_cast<float>(GameParams::NativeScreenWidth);
    const float H = static_cast<float>(GameParams::NativeScreenHeight);
    // A negative eject length gives an empty box instead of a negative size.
    const float length = std::max(0.0f, e);
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    // Cases 1 and 3 lay the strip's span along the scissor box's y with width H. Case 2 and the
    // default lay it along x with height H.
    switch (GameParams::Orientation)
    {
    case 1:
        x = 0.0f; y = W - X; w = H; h = length;
        break;
    case 2:
        x = W - X; y = 0.0f; w = length; h = H;
        break;
    case 3:
        x = 0.0f; y = X - e; w = H; h = length;
        break;
    default:
        x = X - e; y = 0.0f; w = length; h = H;
        break;
    }
    // The float edges are truncated toward zero.
    batch.SetScissor(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

} // namespace

int spriteIdFromAmount(int amount)
{
    static const int Badges[31] = {50, 61, 65, 66, 67, 68, 69, 70, 40, 41, 42, 43, 44, 45, 46, 47,
                                   48, 49, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 62, 63, 64};
    // Amounts of 1, 0 and -1 (unlimited) get no badge.
    if (amount < 2)
        return -1;
    // An amount of 2 reads entry 0 and an amount of 5 reads entry 3. An amount of 40 is clamped to
    // 32 and reads the last entry, 30.
    return Badges[std::min(amount, 32) - 2];
}

void renderBackground(SpriteRenderer::Vertices& vertices, SpriteRenderer::Indices& indices, float ejectLength,
                      const GameResources& resources)
{
    const SpritePage& page = resources.uiPage;
    const float t = 0.9f * FrameWidth(page, ToolboxFrames::Strip);
    // A missing strip frame measures 0, and that case is stopped here before the division below.
    // Writing the test as !(e > 0) also rejects a NaN length.
    if (t <= 0.0f || !(ejectLength > 0.0f))
        return;
    // This counts the whole tiles, capped at 4096. With a frame 100 wide, t is 90; e 250 gives n
    // 2, with tiles centred at -45 and -135.
    const int n = static_cast<int>(std::min(std::floor(ejectLength / t), 4096.0f));
    for (int i = 0; i < n && SpriteRenderer::HasRoomFor(vertices, indices); ++i)
        SpriteRenderer::AddQuadCenteredAtWithSrcRect(vertices, indices, ToolboxFrames::Strip,
                                                     Vec2{-t / 2.0f - static_cast<float>(i) * t, 0.0f},
                                                     MiddleOf(page, ToolboxFrames::Strip, t), page, 1.0f);
    // Continuing the example, the rest is 70, drawn from a 70-wide middle cut and centred at -250
    // + 35 = -215, so the strip ends exactly at -e.
    const float rest = ejectLength - static_cast<float>(n) * t;
    if (rest > 0.0f && SpriteRenderer::HasRoomFor(vertices, indices))
        SpriteRenderer::AddQuadCenteredAtWithSrcRect(vertices, indices, ToolboxFrames::Strip,
                                                     Vec2{-ejectLength + rest / 2.0f, 0.0f},
                                                     MiddleOf(page, ToolboxFrames::Strip, rest), page, 1.0f);
}

namespace ToolboxRenderer
{

void Render(const GameState*, const Toolbox& tray, const ToolboxRenderState&, GraphicsDevice& device,
            const GameResources& resources)
{
    const SpritePage& page = resources.uiPage;
    const float e = tray.ejectLength;
    // One pass of three runs (strip, slots clipped to the strip, button),
    // drawn at its end with the model-view matrix at identity.
    DrawBatch& batch = device.Batch();
    // The batch's current pass is closed before the GL matrix state changes under it.
    batch.End();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    GLint savedBox[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, savedBox);
    batch.Begin();
    // From here on, quad coordinates are relative to the tray button's centre.
    batch.Translate(tray.buttonX, tray.buttonY);

    // The strip and its left end.
    Vertices().count = 0;
    Indices().count = 0;
    renderBackground(Vertices(), Indices(), e, resources);
    const float endWidth = FrameWidth(page, ToolboxFrames::StripEnd);
    if (endWidth > 0.0f && SpriteRenderer::HasRoomFor(Vertices(), Indices()))
    {
        Rect source = page.frames[ToolboxFrames::StripEnd].rect;
        // The source keeps the frame from its left edge to 45 % of its width past the centre, 0.95
        // * endWidth in all. Centred at -0.475 * endWidth - e, its right edge meets the strip's
        // left end at -e.
        source.right = (source.left + source.right) / 2.0f + 0.45f * endWidth;
        SpriteRenderer::AddQuadCenteredAtWithSrcRect(Vertices(), Indices(), ToolboxFrames::StripEnd,
                                                     Vec2{-0.475f * endWidth - e, 0.0f}, source, page, 1.0f);
    }
    Flush(device, resources);

    // The visible slots, clipped to the strip.
    const int first = std::max(0, static_cast<int>(std::floor(tray.screenToUniform(tray.scroll))));
    const int end = std::min(tray.slotCount, static_cast<int>(std::ceil(tray.screenToUniform(tray.scroll + e))));
    SetStripScissor(tray, batch);
    const float stripHeight = FrameHeight(page, ToolboxFrames::Strip);
    for (int i = first; i < end; ++i)
    {
        const ToolboxSlot& slot = tray.slots[i];
        // Slots without a valid item kind are skipped.
        if (!IsItemType(slot.type))
            continue;
        const int icon = ItemInfos[slot.type].iconFrame;
        const Vec2 centre = ToolboxUtils::GetCenterForSlot(tray, i);
        AddCentered(page, icon, centre, Vec2{1.0f, 1.0f});
        // The count on the slot's upper right corner, inside the slot, so
        // that the strip's clip never cuts it (the first slot's left side
        // is the strip's end).
        const int badge = spriteIdFromAmount(slot.amount);
        if (badge >= 0 && HasFrame(page, badge))
        {
            // For example, a badge frame 40 high becomes 28 high; with a strip 100 high, its
            // centre sits at 43 - 14 = 29, so its top is at 0.43 of the strip height.
            const float badgeWidth = BadgeScale * FrameWidth(page, badge);
            const float badgeHeight = BadgeScale * FrameHeight(page, badge);
            AddCentered(page, badge,
                        Vec2{centre.x + 0.5f * slot.width - 0.5f * badgeWidth - 2.0f,
                             0.43f * stripHeight - 0.5f * badgeHeight},
                        Vec2{BadgeScale, BadgeScale});
        }
    }
    Flush(device, resources);
    // The button lies partly to the right of the strip's span (x 0 and beyond), so it is drawn
    // without the clip.
    batch.ClearScissor();

    // The button.
    AddCentered(page, ToolboxFrames::Button, Vec2{0.0f, 0.0f}, Vec2{tray.buttonScale, tray.buttonScale});
    AddCentered(page, ToolboxFrames::ButtonOverlay, Vec2{0.0f, 0.0f}, Vec2{tray.buttonScale, tray.buttonScale});
    Flush(device, resources);

    // The batch is ended before the GL scissor and matrix are restored, so the pass is drawn with
    // the state set up above.
    batch.End();
    glScissor(savedBox[0], savedBox[1], savedBox[2], savedBox[3]);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace ToolboxRenderer

} // namespace gw
