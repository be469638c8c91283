/*
 * Draws the toolbox tray from the UI sprite page through the world renderer's shared sprite batch,
 * in a model-view frame whose origin is the tray button. Render draws the strip, then the visible
 * slots, then the button, so each later part lies over the earlier ones. Every quad goes through
 * AddFrame or AddSource, which flush the batch with this page's texture whenever it has no room
 * for one more quad. Each part ends with its own flush, so nothing is left in the shared batch.
 */
#include "GameScreen/Rendering/TrayDrawing.h"

#include "GameScreen/GameResources.h"
#include "GameScreen/Rendering/ItemDrawing.h"
#include "GameScreen/Toolbox.h"
#include "Simulation/GameParams.h"
#include "Simulation/ItemInfos.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>

namespace gw
{
namespace TrayDrawing
{

namespace
{

enum
{
    ButtonFrame = 71,
    ButtonTopFrame = 72,
    StripFrame = 75,
    EndFrame = 76,
};

// Indexed by amount - 2, so the 31 entries cover amounts 2 to 32; see SpriteIdFromAmount.
const int kBadgeFrames[31] = {50, 61, 65, 66, 67, 68, 69, 70, 40, 41, 42, 43, 44, 45, 46, 47,
                              48, 49, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 62, 63, 64};

// Guards every frame lookup; the -1 used below for no icon or no badge fails here and is skipped.
bool Has(const SpritePage& page, int frame)
{
    return frame >= 0 && frame < page.frames.count;
}

float Width(const SpritePage& page, int frame)
{
    const Rect& r = page.frames[frame].rect;
    // The absolute value keeps the size positive whichever way round the rect's edges are stored.
    return std::fabs(r.right - r.left);
}

float Height(const SpritePage& page, int frame)
{
    const Rect& r = page.frames[frame].rect;
    return std::fabs(r.top - r.bottom);
}

// The middle `width` texels of a frame, full height.
Rect Middle(const SpritePage& page, int frame, float width)
{
    // Example: left 10, right 50 and width 20 give centre 30 and source columns 20 to 40; the
    // fields are in the order top, bottom, left, right.
    const Rect& r = page.frames[frame].rect;
    const float centre = (r.left + r.right) * 0.5f;
    return Rect{r.top, r.bottom, centre - width * 0.5f, centre + width * 0.5f};
}

void Flush(const SpritePage& page, GraphicsDevice& device)
{
    SpriteRenderer::Render(ItemDrawing::BatchVertices(), ItemDrawing::BatchIndices(), page.texture,
                           BlendingType::Premultiplied, device);
}

void AddSource(const SpritePage& page, int frame, const Vec2& centre, const Rect& source, GraphicsDevice& device)
{
    // The flush uses this page's texture, so the batch must hold only quads from this page
    // whenever a tray call adds to it.
    if (!ItemDrawing::BatchHasRoomFor(1))
        Flush(page, device);
    SpriteRenderer::AddQuadCenteredAtWithSrcRect(ItemDrawing::BatchVertices(), ItemDrawing::BatchIndices(), frame,
                                                 centre, source, page, 1.0f);
}

void AddFrame(const SpritePage& page, int frame, const Vec2& centre, float scale, GraphicsDevice& device)
{
    if (!Has(page, frame))
        return;
    if (!ItemDrawing::BatchHasRoomFor(1))
        Flush(page, device);
    SpriteRenderer::AddQuadCenteredAtWithScale(ItemDrawing::BatchVertices(), ItemDrawing::BatchIndices(), frame,
                                               centre, Vec2{scale, scale}, page, 1.0f, false);
}

void RenderStrip(const Toolbox& toolbox, const SpritePage& page, GraphicsDevice& device)
{
    const float e = toolbox.getEjectLength();
    if (Has(page, StripFrame))
    {
        // Tiles are 0.9 of the strip frame's width, each cut from the frame's middle, and are laid
        // leftward from the button.
        const float tile = 0.9f * Width(page, StripFrame);
        if (tile > 0.0f && e > 0.0f)
        {
            // Example: eject 100 and tile 36 give two whole tiles centred at -18 and -54, then a
            // 28-wide rest centred at -86 that ends exactly at -100.
            const int whole = static_cast<int>(std::floor(e / tile));
            for (int i = 0; i < whole; ++i)
                AddSource(page, StripFrame, Vec2{-tile / 2.0f - static_cast<float>(i) * tile, 0.0f},
                          Middle(page, StripFrame, tile), device);
            const float rest = e - static_cast<float>(whole) * tile;
            if (rest > 0.0f)
                AddSource(page, StripFrame, Vec2{-e + rest / 2.0f, 0.0f}, Middle(page, StripFrame, rest), device);
        }
    }
    if (Has(page, EndFrame))
    {
        const Rect& r = page.frames[EndFrame].rect;
        const float w = Width(page, EndFrame);
        const float centre = (r.left + r.right) * 0.5f;
        // The source runs from the left edge to 0.45 of the width past the centre, which is 0.95
        // of the frame; centred at -0.475w - e, its right edge meets the strip's end at -e.
        const Rect source = {r.top, r.bottom, r.left, centre + 0.45f * w};
        AddSource(page, EndFrame, Vec2{-0.475f * w - e, 0.0f}, source, device);
    }
    Flush(page, device);
}

void RenderSlots(const Toolbox& toolbox, const SpritePage& page, GraphicsDevice& device)
{
    const float e = toolbox.getEjectLength();
    // These are the slots overlapping the pulled-out span from scroll to scroll + e, clamped to
    // the slot array; an empty range returns before the scissor state is touched.
    const int first = std::max(0, static_cast<int>(std::floor(toolbox.screenToUniform(toolbox.scroll))));
    const int end = std::min(toolbox.slotCount,
                             static_cast<int>(std::ceil(toolbox.screenToUniform(toolbox.scroll + e))));
    if (first >= end)
        return;

    GLint savedBox[4] = {0, 0, 0, 0};
    // The previous box is saved and put back after drawing; the scissor test itself is switched
    // off at the end.
    glGetIntegerv(GL_SCISSOR_BOX, savedBox);
    glEnable(GL_SCISSOR_TEST);
    const float x = toolbox.buttonX;
    const float w = static_cast<float>(GameParams::NativeScreenWidth);
    const float h = static_cast<float>(GameParams::NativeScreenHeight);
    const float extent = std::max(0.0f, e);
    // Maps the strip's span into window coordinates: orientations 1 and 3 lay it along y, 2 and
    // the default along x, and 1 and 2 count from the far edge.
    switch (GameParams::Orientation)
    {
    case 1: glScissor(0, static_cast<GLint>(w - x), static_cast<GLsizei>(h), static_cast<GLsizei>(extent)); break;
    case 2: glScissor(static_cast<GLint>(w - x), 0, static_cast<GLsizei>(extent), static_cast<GLsizei>(h)); break;
    case 3: glScissor(0, static_cast<GLint>(x - e), static_cast<GLsizei>(h), static_cast<GLsizei>(extent)); break;
    default: glScissor(static_cast<GLint>(x - e), 0, static_cast<GLsizei>(extent), static_cast<GLsizei>(h)); break;
    }

    const float stripHeight = Has(page, StripFrame) ? Height(page, StripFrame) : 0.0f;
    float before = 0.0f;
    // Slot widths differ, so the left edge of the first visible slot is the sum of the widths
    // before it.
    for (int i = 0; i < first; ++i)
        before += toolbox.slots[i].width;
    for (int i = first; i < end; ++i)
    {
        const ToolboxSlot& slot = toolbox.slots[i];
        // Example: eject 200, scroll 0 and a first slot of width 50 give centre 25 - 200 = -175,
        // inside the strip that starts at -200.
        const Vec2 centre{before + slot.width / 2.0f - e - toolbox.scroll, 0.0f};
        before += slot.width;
        // Slot types that are not items get -1, which AddFrame skips.
        const int icon = IsItemType(static_cast<unsigned>(slot.type)) ? ItemInfos[slot.type].iconFrame : -1;
        AddFrame(page, icon, centre, 1.0f, device);
        const int badge = slot.amount >= 2 ? SpriteIdFromAmount(slot.amount) : -1;
        if (Has(page, icon) && Has(page, badge))
        {
            const float iconWidth = Width(page, icon);
            const float badgeWidth = Width(page, badge);
            // The badge sits left of the icon's centre by half the icon's width plus 0.3 of its
            // own width; with y up, its top edge is 0.43 of the strip height above the centre
            // line.
            AddFrame(page, badge,
                     Vec2{centre.x - 0.5f * iconWidth - 0.3f * badgeWidth,
                          0.43f * stripHeight - 0.5f * Height(page, badge)},
                     1.0f, device);
        }
    }
    // Flushed before the scissor is restored, so these quads are clipped to the strip.
    Flush(page, device);
    glScissor(savedBox[0], savedBox[1], savedBox[2], savedBox[3]);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace

int SpriteIdFromAmount(int amount)
{
    // Past 32 the largest badge stands for "many".
    if (amount > 32)
        amount = 32;
    // Example: amount 2 reads index 0 and amount 32 reads index 30, the last entry; amounts below
    // 2 give -1.
    return amount >= 2 ? kBadgeFrames[amount - 2] : -1;
}

void Render(const Toolbox& toolbox, const ToolboxRenderState& /*state*/, GraphicsDevice& device,
            const GameResources& resources)
{
    const SpritePage& page = resources.uiPage;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The strip and the slots are laid out with the button at the origin, extending toward
    // negative x.
    glTranslatef(toolbox.buttonX, toolbox.buttonY, 0.0f);
    RenderStrip(toolbox, page, device);
    RenderSlots(toolbox, page, device);
    AddFrame(page, ButtonFrame, Vec2{0.0f, 0.0f}, toolbox.buttonScale, device);
    AddFrame(page, ButtonTopFrame, Vec2{0.0f, 0.0f}, toolbox.buttonScale, device);
    Flush(page, device);
    // Resets the current colour to opaque white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPopMatrix();
}

} // namespace TrayDrawing
} // namespace gw
