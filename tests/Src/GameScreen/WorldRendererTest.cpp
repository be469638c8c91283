/*
 * Tests of the world renderer, built on a fixture that opens a renderer, adds items at world
 * points in meters, renders a frame and probes the colour at a world point. Expected colours come
 * from the texels of fixture pages (`Item`, `FrameColour`), sometimes mixed by hand to predict
 * blending. Each test calls `Open` first, optionally with an orientation. It then edits `World()`,
 * `Visual()` or `state` before each `Render`, so one test can compare several frames. Later tests
 * check the GL state a frame leaves behind, frames allocating nothing, and the off-screen render
 * into a frame buffer slot.
 */
#include "RendererTestFixture.h"

#include <support/AllocationCount.h>
#include <support/FrameFiles.h>

#include <Simulation/ItemInfos.h>
#include <Graphics/ColorUtils.h>
#include <gr/ogles/EGL_State.h>
#include <Math/MathConstants.h>
#include <Simulation/Items/Billboard.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace gw;
using rendertest::SameColour;

namespace
{

// Converts pixels to meters; tests divide by it to turn a world point into the pixel units the
// tray and frame buffer use.
const float kP2M = WorldStateUtils::PixelToMeters;

class WorldRendererTest : public rendertest::RendererTest
{
protected:
    // Sets or clears only the Fixed bit and keeps the other flags. The cast narrows `~Fixed`,
    // which `~` promotes to int, back to the flags' byte.
    PhysicsObject& Fixed(PhysicsObject& o, bool fixed)
    {
        if (fixed)
            o.flags |= PhysicsObjectFlags::Fixed;
        else
            o.flags &= static_cast<uint8_t>(~PhysicsObjectFlags::Fixed);
        return o;
    }
    // Returns the new object by reference so a test can keep editing it (state flags, selection
    // index). Items are movable unless `fixed` is passed.
    PhysicsObject& AddObject(ItemType::Enum kind, Vec2 at, bool fixed = false)
    {
        return Fixed(ObjectOf(Add(kind, at)), fixed);
    }
};

// Frame 31 is translucent (alpha 128, premultiplied) in the fixture page: a
// second drawing over the same place shows.
uint32_t OverTranslucent(uint32_t below, int times)
{
    // Expected colour after `times` drawings of frame 31 over `below`; comparing counts 1 and 2
    // tells whether an item was drawn once or twice.
    const uint32_t src = test::FrameColour(31, test::ItemsTag);
    float r = rendertest::Red(below), g = rendertest::Green(below), b = rendertest::Blue(below);
    // The share of the colour below that survives one layer of alpha 128: 1 - 128/255 ≈ 0.498.
    const float keep = 1.0f - 128.0f / 255.0f;
    for (int i = 0; i < times; ++i)
    {
        // One blend step: a source red of 200 over a red of 0 gives 200·128/255 ≈ 100.4.
        r = rendertest::Red(src) * 128 / 255 + r * keep;
        g = rendertest::Green(src) * 128 / 255 + g * keep;
        b = rendertest::Blue(src) * 128 / 255 + b * keep;
    }
    return rendertest::Rgb(r, g, b);
}

// Expected texel tinted by a colour, channel by channel; `c.r` of 0.5 halves the red.
uint32_t Modulated(uint32_t texel, const Color& c)
{
    return rendertest::Rgb(rendertest::Red(texel) * c.r, rendertest::Green(texel) * c.g, rendertest::Blue(texel) * c.b);
}

// Each orientation reopens the fixture, so the second pass starts from an empty world.
TEST_F(WorldRendererTest, LayersInBothOrientations)
{
    for (int orientation : {0, 1})
    {
        Open(orientation);
        Billboard& billboard = Add<Billboard>(ItemType::Billboard, Vec2{1.0f, 1.0f});
        billboard.itemData = 2;
        AddObject(ItemType::TennisBall, Vec2{1.0f, 1.0f});
        AddObject(ItemType::WorldBound, Vec2{2.0f, 1.0f});
        AddObject(ItemType::ReturnItemArea, Vec2{2.5f, 1.0f});
        Render();
        EXPECT_TRUE(SameColour(Probe(Vec2{3.0f, 1.8f}), rendertest::kClear)) << "nothing there: " << orientation;
        // Ball and billboard share a centre, so the probe there must show the ball's frame from
        // the later pass.
        EXPECT_TRUE(SameColour(Probe(Vec2{1.0f, 1.0f}), Item(138))) << "front pass over back pass: " << orientation;
        // The billboard shows around the ball.
        const float edge = 0.5f * std::fabs(Resources().itemsPage.frames[110].rect.right -
                                             Resources().itemsPage.frames[110].rect.left) * kP2M;
        // 0.9 of the billboard frame's half-width, converted from pixels to meters: inside the
        // billboard but past the ball.
        EXPECT_TRUE(SameColour(Probe(Vec2{1.0f + 0.9f * edge, 1.0f}), Item(110))) << orientation;
        EXPECT_TRUE(SameColour(Probe(Vec2{2.0f, 1.0f}), rendertest::kClear)) << "world bound never drawn";
        EXPECT_TRUE(SameColour(Probe(Vec2{2.5f, 1.0f}), rendertest::kClear)) << "return area never drawn";
    }
}

TEST_F(WorldRendererTest, SelectedMovableItemIsDrawnOnceOverTheTray)
{
    Open();
    const Vec2 at{1.5f, 0.5f};
    PhysicsObject& box = AddObject(ItemType::SmallBox, at);
    state.selectedObject = box.index;
    state.gizmoKind = 0;

    // Without the tray: once over the clear colour, not also in its layer.
    Render();
    // Tolerance 3 absorbs rounding; a second drawing in its layer would give
    // `OverTranslucent(kClear, 2)` and fail.
    EXPECT_TRUE(SameColour(Probe(at), OverTranslucent(rendertest::kClear, 1), 3));

    // The tray's button under the item: the item lies over it.
    Toolbox& tray = World().toolbox;
    // Places the tray button under the item in pixels; the +130 on y matches the offset the
    // off-screen test adds to world y.
    tray.buttonX = at.x / kP2M;
    tray.buttonY = at.y / kP2M + 130.0f;
    tray.setEjectLength(0.0f);
    state.drawTray = true;
    Render();
    // Frame 72 of the UI page, expected at the button.
    const uint32_t button = test::FrameColour(72, test::UiTag);
    EXPECT_TRUE(SameColour(Probe(at), OverTranslucent(button, 1), 3));
    // A point 0.3 m to the right is covered by neither the item nor the button.
    EXPECT_TRUE(SameColour(Probe(at + Vec2{0.3f, 0.0f}), rendertest::kClear));

    // Not selected, it is drawn in its layer, under the tray.
    state.selectedObject = -1;
    Render();
    // Unselected, the item lies under the tray, so only the button colour shows.
    EXPECT_TRUE(SameColour(Probe(at), button));
}

TEST_F(WorldRendererTest, SelectedFixedItemStaysInItsLayerWithItsGizmo)
{
    Open();
    const Vec2 at{2.5f, 0.5f};
    PhysicsObject& ball = AddObject(ItemType::TennisBall, at, true);
    // Added after the ball and drawn in a later pass, so it covers the ball only if the ball stays
    // in its layer.
    AddObject(ItemType::Star, at);  // later in the foreground pass
    state.selectedObject = ball.index;
    state.gizmoKind = 1;
    state.selectedPosition = Vec2{1.0f, 1.5f};
    Render();
    EXPECT_TRUE(SameColour(Probe(at), Item(137))) << "the star stays over the fixed selected ball";
    // The kind 1 gizmo is drawn at `selectedPosition`, away from the ball, tinted with the same
    // colour as the normal ring below.
    EXPECT_TRUE(SameColour(Probe(state.selectedPosition), Modulated(Item(139), ColorUtils::PackedToColor(0xFFA4C8EE))));
}

TEST_F(WorldRendererTest, GizmoKinds)
{
    Open();
    // The flip handle follows the kind: a hook has a handedness, a shelf not.
    PhysicsObject& shelf = AddObject(ItemType::Shelf, Vec2{0.6f, 1.8f});
    PhysicsObject& hook = AddObject(ItemType::Hook, Vec2{0.6f, 0.6f});
    ASSERT_FALSE(ItemInfos[ItemType::Shelf].canBeFlipped);
    ASSERT_TRUE(ItemInfos[ItemType::Hook].canBeFlipped);
    const Color normal = ColorUtils::PackedToColor(0xFFA4C8EE);
    const Color warning = ColorUtils::PackedToColor(0xFFE04400);
    struct Case
    {
        const char* name;
        int kind;
        const PhysicsObject* selected;
        bool warning;
        uint32_t expected;
        Vec2 probe;  // relative to the gizmo's place
    };
    // 0.4·cos 45° ≈ 0.283, so the probe lies 0.4 m from the gizmo centre along the diagonal.
    const float handle = 0.4f * std::cos(45.0f * DegToRad);
    // Each case names a gizmo kind, a selection and a warning flag, and gives the colour expected
    // at a probe offset; a null selection and kind 0 both expect the clear colour.
    const Case cases[] = {
        {"selection ring", 1, &shelf, false, Modulated(Item(139), normal), Vec2{0.0f, 0.0f}},
        {"warning ring", 1, &shelf, true, Modulated(Item(139), warning), Vec2{0.0f, 0.0f}},
        {"rotation ring", 2, &shelf, false, Modulated(Item(100), normal), Vec2{0.0f, 0.0f}},
        {"flip handle", 2, &hook, false, Modulated(Item(44), normal), Vec2{handle, handle}},
        {"flip marker", 3, &shelf, false, Item(58), Vec2{0.0f, 0.0f}},
        {"nothing selected", 2, nullptr, false, rendertest::kClear, Vec2{0.0f, 0.0f}},
        {"kind 0", 0, &shelf, false, rendertest::kClear, Vec2{0.0f, 0.0f}},
    };
    // Every case rewrites all four state fields, so no case inherits the previous one's selection
    // or warning.
    for (const Case& c : cases)
    {
        state.gizmoKind = c.kind;
        state.selectedObject = c.selected ? c.selected->index : -1;
        state.gizmoWarning = c.warning;
        state.selectedPosition = Vec2{2.0f, 1.2f};
        Render();
        EXPECT_TRUE(SameColour(Probe(state.selectedPosition + c.probe), c.expected)) << c.name;
    }

    // A shelf shows no handle, whatever unused bits its object carries.
    shelf.flags |= 0x08;
    state.gizmoKind = 2;
    state.selectedObject = shelf.index;
    state.gizmoWarning = false;
    Render();
    // Only the flip handle's colour is ruled out; the flag test is decided by the kind's
    // `canBeFlipped`.
    EXPECT_FALSE(SameColour(Probe(state.selectedPosition + Vec2{handle, handle}), Modulated(Item(44), normal)));
}

TEST_F(WorldRendererTest, FixedHighlightAndGhosts)
{
    Open();
    const Vec2 fixedAt{0.8f, 1.0f}, ghostAt{1.8f, 1.0f}, fixedGhostAt{2.8f, 1.0f};
    // Three boxes of the same frame: fixed, movable ghost, fixed ghost.
    AddObject(ItemType::MediumBox, fixedAt, true);
    PhysicsObject& ghost = AddObject(ItemType::MediumBox, ghostAt);
    ghost.stateFlags |= PhysicsObjectStateFlags::Ghost;
    PhysicsObject& fixedGhost = AddObject(ItemType::MediumBox, fixedGhostAt, true);
    fixedGhost.stateFlags |= PhysicsObjectStateFlags::Ghost;

    const uint32_t box = Item(30);
    state.fixedHighlight = 0.0f;
    Render();
    EXPECT_TRUE(SameColour(Probe(fixedAt), box)) << "highlight 0 leaves fixed items untinted";
    // The ghost flag is set but the fixed box matches the plain frame, so ghost dimming skips
    // fixed items.
    EXPECT_TRUE(SameColour(Probe(fixedGhostAt), box)) << "a fixed item is never dimmed";
    // The dimmed ghost: box channels scaled down and mixed with 0.6 of the clear colour, compared
    // with tolerance 3.
    const uint32_t dimmed = rendertest::Rgb(rendertest::Red(box) * 0.6f + rendertest::Red(rendertest::kClear) * 0.6f,
                                            rendertest::Green(box) * 0.4f + rendertest::Green(rendertest::kClear) * 0.6f,
                                            rendertest::Blue(box) * 0.4f + rendertest::Blue(rendertest::kClear) * 0.6f);
    EXPECT_TRUE(SameColour(Probe(ghostAt), dimmed, 3)) << "a movable ghost is dimmed";

    state.fixedHighlight = 1.0f;
    Render();
    // Midway between the box and the orange (1, 0.31, 0.122); a red of 100 becomes 0.5·100 + 127.5
    // = 177.5.
    const uint32_t half = rendertest::Rgb(0.5f * rendertest::Red(box) + 0.5f * 255.0f,
                                          0.5f * rendertest::Green(box) + 0.5f * 0.31f * 255.0f,
                                          0.5f * rendertest::Blue(box) + 0.5f * 0.122f * 255.0f);
    EXPECT_TRUE(SameColour(Probe(fixedAt), half, 3)) << "highlight 1 draws fixed items half orange";
    // The ghost matches the same dimmed colour as with highlight 0.
    EXPECT_TRUE(SameColour(Probe(ghostAt), dimmed, 3)) << "movable items take no tint";
}

// The tutorial's carried piece: the tutorial writes half the hand's place
// and turn into the prop and the renderer adds the prop's own transform, so
// the shelf lies translucent under the hand, turned as the hand turned it,
// and nothing is drawn at the half-way place.
TEST_F(WorldRendererTest, TutorialPieceLiesTranslucentUnderTheHand)
{
    Open();
    const uint32_t shelf = Item(test::ShelfFrame);
    // The shelf at alpha 0.5 over the clear colour, which is `prop.alpha` below.
    const uint32_t halfOverClear = rendertest::Rgb(0.5f * rendertest::Red(shelf) + 0.5f * rendertest::Red(rendertest::kClear),
                                                   0.5f * rendertest::Green(shelf) + 0.5f * rendertest::Green(rendertest::kClear),
                                                   0.5f * rendertest::Blue(shelf) + 0.5f * rendertest::Blue(rendertest::kClear));
    struct Row
    {
        Vec2 hand;
        float angle;
    };
    // Two unturned hand positions and one turned by -0.6 rad.
    for (const Row& row : {Row{{2.0f, 1.4f}, 0.0f}, Row{{0.6f, 1.2f}, 0.0f}, Row{{1.7f, 0.9f}, -0.6f}})
    {
        SCOPED_TRACE(testing::Message() << row.hand.x << ", " << row.hand.y << " turned " << row.angle);
        VisualWorldState& visual = Visual();
        visual.propCount = 1;
        TutorialProp& prop = visual.props[0];
        // Resetting the prop stops fields from the previous row carrying over.
        prop = TutorialProp();
        prop.active = true;
        // Half place, pivot and angle: the renderer's own transform of the prop doubles them back
        // to the hand's.
        prop.position = row.hand * 0.5f;
        prop.pivot = prop.position;
        prop.angle = row.angle * 0.5f;
        prop.alpha = 0.5f;
        prop.kind = 2;
        Render();
        EXPECT_TRUE(SameColour(Probe(row.hand), halfOverClear, 3)) << "the piece under the hand, half see-through";
        // A point 0.2 m along the turned piece: for -0.6 rad it is (0.165, -0.113) from the hand.
        const Vec2 along{0.2f * std::cos(row.angle), 0.2f * std::sin(row.angle)};
        EXPECT_TRUE(SameColour(Probe(row.hand + along), halfOverClear, 3)) << "turned with the hand";
        EXPECT_TRUE(SameColour(Probe(row.hand * 0.5f), rendertest::kClear)) << "nothing at the half-way place";
    }
}

TEST_F(WorldRendererTest, PreviousBackgroundOnlyWhileSliding)
{
    Open();
    // The fixture page helper returns an empty string on success.
    ASSERT_TRUE(test::MakeFixturePage(Resources().backgroundPage, "LocationBackground.frames", test::BackgroundTag)
                    .empty());
    // A solid 64×64 texture in a colour absent from the background page, so a probe can tell the
    // two apart.
    test::MakeSolidTexture(Resources().previousBackground, 64, 64, 0xFF1050A0u);
    const uint32_t current = test::FrameColour(0, test::BackgroundTag);
    const uint32_t previous = 0xFF1050A0u;

    // Without an offset the previous background must not show anywhere along the frame.
    state.backgroundOffset = 0.0f;
    Render();
    for (float x : {0.2f, 1.0f, 3.2f})
        EXPECT_TRUE(SameColour(Probe(Vec2{x, 1.0f}), current)) << x;

    // A positive offset puts the previous location at x = 1.0 and the current one at 2.5; a
    // negative offset swaps them.
    state.backgroundOffset = 512.0f;
    Render();
    EXPECT_TRUE(SameColour(Probe(Vec2{1.0f, 1.0f}), previous)) << "the previous location slides out on the left";
    EXPECT_TRUE(SameColour(Probe(Vec2{2.5f, 1.0f}), current));

    state.backgroundOffset = -512.0f;
    Render();
    EXPECT_TRUE(SameColour(Probe(Vec2{2.5f, 1.0f}), previous)) << "and on the right when sliding the other way";
    EXPECT_TRUE(SameColour(Probe(Vec2{1.0f, 1.0f}), current));
}

TEST_F(WorldRendererTest, GoalMarkersAndTheirGhosts)
{
    Open();
    // Builds an active marker; other fields keep their constructed values.
    auto marker = [](int kind, int step, Vec2 at) {
        GoalMarker m;
        m.active = true;
        m.kind = kind;
        m.step = step;
        m.position = at;
        return m;
    };
    const Vec2 ring{0.8f, 1.0f}, waiting{1.8f, 1.0f}, cross{2.8f, 1.0f};
    VisualWorldState& visual = Visual();
    visual.markers[0] = marker(1, 2, ring);
    visual.markers[1] = marker(1, -1, waiting);
    visual.markers[2] = marker(6, 0, cross);
    // Only the first three markers are read.
    visual.markerCount = 3;
    Render();
    // Marker frames come from the items2 page.
    auto marks = [](int frame) { return test::FrameColour(frame, test::Items2Tag); };
    EXPECT_TRUE(SameColour(Probe(ring), marks(17))) << "a ring at step 2";
    EXPECT_TRUE(SameColour(Probe(waiting), rendertest::kClear)) << "step -1 is not drawn yet";
    EXPECT_TRUE(SameColour(Probe(cross), marks(20))) << "a cross at step 0";

    // An arrow (kind 2) at its last step stands half its height to the right.
    visual.markers[1] = marker(2, 4, waiting);
    Render();
    // Half of an 80-pixel height, in meters.
    const float h = 80.0f * kP2M / 2.0f;
    EXPECT_TRUE(SameColour(Probe(waiting + Vec2{h, 0.0f}), marks(11)));
    // Nothing is left at the arrow's own place once it has moved right.
    EXPECT_TRUE(SameColour(Probe(waiting - Vec2{0.1f, 0.0f}), rendertest::kClear));

    // As ghosts: item rings never, the arrow's fade pass at full alpha, no
    // glow without destroyed alpha and no pulse at scale 1.
    visual.markerCount = 0;
    visual.ghostMarkerCount = 3;
    visual.arrowAlpha = 1.0f;
    visual.destroyedAlpha = 0.0f;
    visual.arrowScale = 1.0f;
    Render();
    EXPECT_TRUE(SameColour(Probe(ring), rendertest::kClear)) << "kind 1 markers have no ghost";
    EXPECT_TRUE(SameColour(Probe(cross), rendertest::kClear));
    EXPECT_TRUE(SameColour(Probe(waiting + Vec2{h, 0.0f}), marks(11)));

    // Only destroyed alpha changes, so frame 24 at the cross comes from that value alone.
    visual.destroyedAlpha = 1.0f;
    Render();
    EXPECT_TRUE(SameColour(Probe(cross), marks(24))) << "the glow of a destroyed-type goal";
}

TEST_F(WorldRendererTest, LocationForegroundsByBackgroundIndex)
{
    Open();
    ASSERT_TRUE(
        test::MakeFixturePage(Resources().foregroundPage, "LocationForegrounds.frames", test::ForegroundTag).empty());
    // The bottom probe lies 100·s above y = -0.432 and the top probe 100·s below 2.12459 - 0.432.
    const float s = 3.41f / 1024.0f;
    const Vec2 bottom{1.0f, -0.432f + 100.0f * s};
    const Vec2 top{1.0f, 2.12459f - 0.432f - 100.0f * s};
    struct Case
    {
        int index;
        int bottomFrame;
        int topFrame;
    };
    // Frame -1 expects the clear colour: index 2 draws no foreground, index 3 draws both.
    const Case cases[] = {{0, 0, -1}, {1, 1, -1}, {2, -1, -1}, {3, 2, 3}};
    for (const Case& c : cases)
    {
        Resources().backgroundIndex = c.index;
        Render();
        auto expected = [](int frame) {
            return frame < 0 ? rendertest::kClear : test::FrameColour(frame, test::ForegroundTag);
        };
        EXPECT_TRUE(SameColour(Probe(bottom), expected(c.bottomFrame))) << "bottom of " << c.index;
        EXPECT_TRUE(SameColour(Probe(top), expected(c.topFrame))) << "top of " << c.index;
    }
}

TEST_F(WorldRendererTest, OffScreenRenderClearsDrawsTopRowsFirstAndRebinds)
{
    Open();
    const Vec2 at{1.2f, 2.0f};
    AddObject(ItemType::TennisBall, at);
    Texture target;
    target.CreateBlank(256, 256, TextureFormat::RGBA8888, false);
    const int slot = device->CreateFrameBuffer(target);
    // The first frame buffer created takes slot 1; slot 0 is bound as the one in use before the
    // render.
    ASSERT_EQ(1, slot);
    device->SetFrameBuffer(0);
    ASSERT_EQ(0, device->GetFrameBuffer());

    GameRenderer::RenderWorldToFrameBuffer(World(), Visual(), slot, *device, Resources());
    // After the render the renderer leaves client arrays and texturing off and the GL binding at
    // 0.
    EXPECT_EQ(0, device->GetFrameBuffer()) << "the slot bound before is bound again";
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(0, test::GetInt(GL_FRAMEBUFFER_BINDING_OES));

    device->SetFrameBuffer(slot);
    // Only 192 rows of the 256-high target are read: 768 world pixels map onto them, a scale of 4,
    // the same factor x is divided by.
    std::vector<uint8_t> rows(256 * 192 * 4);
    glReadPixels(0, 0, 256, 192, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    auto pixel = [&](int x, int row) {
        const uint8_t* p = &rows[(static_cast<size_t>(row) * 256 + x) * 4];
        // Packs the RGBA bytes as 0xAARRGGBB with alpha forced opaque, the form `SameColour`
        // compares.
        return 0xFF000000u | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    };
    // A spot far from the ball shows the off-screen clear colour, 0.1, 0.1 and 0.3 of 255.
    EXPECT_TRUE(SameColour(pixel(250, 100), rendertest::Rgb(25.5f, 25.5f, 76.5f)));
    // Rows read back come top first: the item near the world's top lies in
    // the first rows.
    const float worldY = at.y / kP2M + 130.0f;
    // World y 2.0 m plus 130 pixels scaled by 192/768 gives the row from the bottom; 191 - row
    // indexes the read data.
    const int row = static_cast<int>(192.0f * worldY / 768.0f);
    const int readRow = 191 - row;
    ASSERT_LT(readRow, 20);
    EXPECT_TRUE(SameColour(pixel(static_cast<int>(at.x / kP2M / 4.0f), readRow), Item(138)));
    // The renderer's own account of where a world point lands names the
    // same pixel.
    const Vec2 mapped = GameRenderer::WorldPointInFrameBuffer(World(), at, 256.0f);
    EXPECT_NEAR(at.x / kP2M / 4.0f, mapped.x, 1.0f);
    EXPECT_NEAR(static_cast<float>(readRow), mapped.y, 1.0f);
    EXPECT_TRUE(SameColour(pixel(static_cast<int>(mapped.x), static_cast<int>(mapped.y)), Item(138)));

    device->SetFrameBuffer(0);
    device->DestroyFrameBuffer(slot);
    target.Unload();

    // With nothing bound before, the requested slot stays bound.
    Texture second;
    second.CreateBlank(64, 64, TextureFormat::RGBA8888, false);
    const int other = device->CreateFrameBuffer(second);
    device->SetFrameBuffer(0);
    // Destroying slot 0 leaves nothing bound, as `GetFrameBuffer` returning -1 shows.
    device->DestroyFrameBuffer(0);
    ASSERT_EQ(-1, device->GetFrameBuffer());
    GameRenderer::RenderWorldToFrameBuffer(World(), Visual(), other, *device, Resources());
    EXPECT_EQ(other, device->GetFrameBuffer());
    device->DestroyFrameBuffer(other);
    second.Unload();
}

TEST_F(WorldRendererTest, FramesOfABusyLevelLeaveNoArraysOnAndAllocateNothing)
{
    Open();
    // The level builder returns an empty string when every item was placed.
    ASSERT_TRUE(level->Build(Resources()).empty());
    state.drawTray = true;
    World().toolbox.buttonX = 980.0f;
    World().toolbox.buttonY = 400.0f;
    World().toolbox.setEjectLength(300.0f);
    // Object 5 is selected with gizmo kind 2 at its own position, so gizmo drawing runs during the
    // counted frames.
    state.selectedObject = 5;
    state.gizmoKind = 2;
    state.selectedPosition = World().objects.objects[5].pos;
    // Warm-up frames do their first-time setup before state is checked and allocations counted.
    for (int i = 0; i < 3; ++i)
        Render();
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // The active texture unit must be back to unit 0.
    EXPECT_EQ(static_cast<GLint>(GL_TEXTURE0), test::GetInt(GL_ACTIVE_TEXTURE));

    test::StartCountingAllocations();
    // 120 frames are counted, each followed by the state cache reset a real frame ends with.
    for (int i = 0; i < 120; ++i)
    {
        gw::GameRenderer::Render(state, *device, World(), Visual(), World().toolbox, Resources(), frameTimes);
        // The game view hands the state cache back after its own drawing, as every real frame does.
        gr::EGL_State::resetToDefaults();
    }
    const size_t allocations = test::StopCountingAllocations();
    EXPECT_EQ(0u, allocations);
    // The frames raised no GL error.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

// The frames of the busy level, saved beside the test output for a person
// to look at: both orientations and the off-screen render.
TEST_F(WorldRendererTest, SavesFramesOfAFixtureLevel)
{
    const std::string folder = "world_renderer_frames";
    // The result is not checked; a folder already present is fine.
    mkdir(folder.c_str(), 0755);
    for (int orientation : {0, 1})
    {
        Open(orientation);
        ASSERT_TRUE(level->Build(Resources()).empty());
        state.drawTray = true;
        World().toolbox.buttonX = 980.0f;
        World().toolbox.buttonY = 400.0f;
        World().toolbox.setEjectLength(300.0f);
        Render();
        // The busy level covers much of the frame.
        int drawn = 0;
        // Samples one pixel per 16×16 cell, offset 8 into it, and counts those not clear; more
        // than a fifth must be drawn.
        for (int y = 8; y < height; y += 16)
            for (int x = 8; x < width; x += 16)
                drawn += SameColour(egl->readPixel(x, y), rendertest::kClear) ? 0 : 1;
        EXPECT_GT(drawn, (width / 16) * (height / 16) / 5) << orientation;
        const std::string path = folder + "/orientation" + std::to_string(orientation) + ".png";
        // A positive return from the PNG writer is taken as success.
        EXPECT_GT(test::WriteFramePng(width, height, path), 0u) << path;
    }
    Texture target;
    target.CreateBlank(512, 512, TextureFormat::RGBA8888, false);
    const int slot = device->CreateFrameBuffer(target);
    // Slot 0 is bound before the render so the renderer rebinds it afterwards; slot 1 is bound
    // only to read back the 512×384 world rows.
    device->SetFrameBuffer(0);
    GameRenderer::RenderWorldToFrameBuffer(World(), Visual(), slot, *device, Resources());
    device->SetFrameBuffer(slot);
    EXPECT_GT(test::WriteFramePng(512, 384, folder + "/offscreen.png"), 0u);
    device->SetFrameBuffer(0);
    device->DestroyFrameBuffer(slot);
    target.Unload();
}

} // namespace
