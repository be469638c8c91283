/*
 * Checks the sprite batching functions in two ways. The geometry tests add quads to fixed-capacity
 * arrays and compare each corner and texture coordinate with worked values. The drawing tests
 * upload a small two-coloured texture, render the batch with GL and read pixels back. Every
 * geometry case adds after a quad already in the batch, so index offsets are exercised too. The
 * drawing tests rely on rendering to empty the batch, so each add starts from empty arrays.
 */
#include "GameScreen/SpriteRenderer.h"

#include <Math/MathConstants.h>

#include <support/GameGraphicsTestSupport.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

namespace SR = gw::SpriteRenderer;
using gw::Vec2;

typedef gw::CountedArrayStorage<gw::SpriteVertex, 8> Vertices;
typedef gw::CountedArrayStorage<unsigned short, 12> Indices;

// A page whose texture is 64 × 32 (nothing uploaded): frame 0 is 16 × 8 at
// (8, 4), frame 1 is 33 × 9 at (0, 0).
gw::SpritePage GeometryPage()
{
    gw::SpritePage page;
    page.texture.width = 64;
    page.texture.height = 32;
    // The four values are used below as v 12/32 and 4/32 and u 8/64 and 24/64, so the frame spans
    // 16 × 8 texels.
    page.frames.add(gw::Frame{0, gw::Rect{12.f, 4.f, 8.f, 24.f}});
    page.frames.add(gw::Frame{0, gw::Rect{9.f, 0.f, 0.f, 33.f}});
    return page;
}

struct Quad
{
    Vec2 corners[4]; // lower-left, lower-right, upper-left, upper-right
    // The check loop picks uLeft or uRight by bit 0 of the corner index and vLower or vUpper by
    // bit 1.
    float uLeft, uRight, vLower, vUpper;
};

TEST(SpriteRendererQuads, CornersAndTextureCoordinatesOfEveryAdd)
{
    const gw::SpritePage page = GeometryPage();
    const float halfTurn = gw::Pi;
    struct Case
    {
        const char* name;
        std::function<void(Vertices&, Indices&)> add;
        Quad quad;
    };
    // The lower screen corners take the frame's larger v (12/32) and the upper corners the smaller
    // (4/32), so v falls as screen y rises.
    const float u0 = 8.f / 64.f, u1 = 24.f / 64.f, vTop = 12.f / 32.f, vBottom = 4.f / 32.f;
    const Case cases[] = {
        {"centred", [&](Vertices& v, Indices& i) { SR::AddQuadCenteredAt(v, i, 0, Vec2{100.f, 50.f}, page, 2.f); },
         {{{84.f, 42.f}, {116.f, 42.f}, {84.f, 58.f}, {116.f, 58.f}}, u0, u1, vTop, vBottom}},
        {"scaled and mirrored",
         [&](Vertices& v, Indices& i) {
             // Frame 0's half-size 8 × 4 times (−1, 2) flips the x offsets, so the lower-left
             // corner lands at 100 + 8 = 108 while u stays in corner order: a horizontal mirror.
             SR::AddQuadCenteredAtWithScale(v, i, 0, Vec2{100.f, 50.f}, Vec2{-1.f, 2.f}, page, 1.f, false);
         },
         {{{108.f, 42.f}, {92.f, 42.f}, {108.f, 58.f}, {92.f, 58.f}}, u0, u1, vTop, vBottom}},
        {"33 pixels without snap",
         [&](Vertices& v, Indices& i) {
             SR::AddQuadCenteredAtWithScale(v, i, 1, Vec2{0.f, 0.f}, Vec2{1.f, 1.f}, page, 1.f, false);
         },
         {{{-16.5f, -4.5f}, {16.5f, -4.5f}, {-16.5f, 4.5f}, {16.5f, 4.5f}}, 0.f, 33.f / 64.f, 9.f / 32.f, 0.f}},
        // Snap truncates the half-sizes, then the scale applies.
        {"33 pixels snapped",
         [&](Vertices& v, Indices& i) {
             // 16.5 truncates to 16 and doubles to 32; 4.5 truncates to 4.
             SR::AddQuadCenteredAtWithScale(v, i, 1, Vec2{0.f, 0.f}, Vec2{2.f, 1.f}, page, 1.f, true);
         },
         {{{-32.f, -4.f}, {32.f, -4.f}, {-32.f, 4.f}, {32.f, 4.f}}, 0.f, 33.f / 64.f, 9.f / 32.f, 0.f}},
        {"source rectangle",
         [&](Vertices& v, Indices& i) {
             // The 64 × 32 rectangle, not frame 1's 33 × 9, sets both the size and the uv: halved,
             // it gives half-sizes 16 × 8 around (100, 50) and uv over the whole texture.
             SR::AddQuadCenteredAtWithSrcRect(v, i, 1, Vec2{100.f, 50.f}, gw::Rect{32.f, 0.f, 0.f, 64.f}, page, 0.5f);
         },
         {{{84.f, 42.f}, {116.f, 42.f}, {84.f, 58.f}, {116.f, 58.f}}, 0.f, 1.f, 1.f, 0.f}},
        {"anchored",
         [&](Vertices& v, Indices& i) {
             // The anchor is in frame pixels and scales with the quad: left = 10 − 4 × 2 = 2,
             // bottom = 10 − 2 × 1 = 8, width 16 × 2 = 32.
             SR::AddQuadWithAnchorPointWithScale(v, i, 0, Vec2{4.f, 2.f}, Vec2{10.f, 10.f}, Vec2{2.f, 1.f}, page, 1.f);
         },
         {{{2.f, 8.f}, {34.f, 8.f}, {2.f, 16.f}, {34.f, 16.f}}, u0, u1, vTop, vBottom}},
        {"quarter turn",
         [&](Vertices& v, Indices& i) {
             // A positive quarter turn about the anchor sends the frame's right edge (16, 0) to
             // (0, 16) and its top (0, 8) to (−8, 0), both then shifted by (1, 1).
             SR::AddQuadWithAnchorPointWithRotation(v, i, 0, Vec2{0.f, 0.f}, Vec2{1.f, 1.f}, halfTurn / 2.f,
                                                    Vec2{1.f, 1.f}, page, 1.f);
         },
         {{{1.f, 1.f}, {1.f, 17.f}, {-7.f, 1.f}, {-7.f, 17.f}}, u0, u1, vTop, vBottom}},
        {"half turn mirrored",
         [&](Vertices& v, Indices& i) {
             // Half a turn sends the 16 × 8 quad into negative x and y; the mirror swaps the two v
             // values so the picture stays upright.
             SR::AddQuadWithAnchorPointWithRotationAndMirror(v, i, 0, Vec2{0.f, 0.f}, Vec2{0.f, 0.f}, halfTurn,
                                                             Vec2{1.f, 1.f}, true, page, 1.f);
         },
         {{{0.f, 0.f}, {-16.f, 0.f}, {0.f, -8.f}, {-16.f, -8.f}}, u0, u1, vBottom, vTop}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vertices vertices;
        Indices indices;
        // A quad already in the batch: the new one starts at vertex 4.
        SR::AddQuadCenteredAt(vertices, indices, 0, Vec2{0.f, 0.f}, page, 1.f);
        c.add(vertices, indices);
        ASSERT_EQ(8, vertices.count);
        ASSERT_EQ(12, indices.count);
        // Each quad is two triangles sharing the diagonal 1–2, offset by the quad's first vertex.
        const unsigned short expectedIndices[12] = {0, 1, 2, 1, 2, 3, 4, 5, 6, 5, 6, 7};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(expectedIndices[i], indices[i]) << "index " << i;
        for (int i = 0; i < 4; ++i)
        {
            const gw::SpriteVertex& v = vertices[4 + i];
            // Positions get a tolerance because the rotated cases go through the sine and cosine
            // of π/2 and π, which are not exact in float.
            EXPECT_NEAR(c.quad.corners[i].x, v.x, 1e-4f) << "corner " << i;
            EXPECT_NEAR(c.quad.corners[i].y, v.y, 1e-4f) << "corner " << i;
            EXPECT_FLOAT_EQ((i & 1) ? c.quad.uRight : c.quad.uLeft, v.u) << "corner " << i;
            EXPECT_FLOAT_EQ((i & 2) ? c.quad.vUpper : c.quad.vLower, v.v) << "corner " << i;
            EXPECT_EQ(0, v.color[0] | v.color[1] | v.color[2] | v.color[3]);
        }
    }
}

TEST(SpriteRendererQuadsDeathTest, AddingToAFullBatchAsserts)
{
    // The threadsafe style re-executes the test binary for each death statement instead of forking
    // the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const gw::SpritePage page = GeometryPage();
    // Seven vertices hold one quad's four but not two quads' eight, so the second add must stop
    // with a message containing "capacity"; below, the six indices run out instead.
    gw::CountedArrayStorage<gw::SpriteVertex, 7> vertices;
    gw::CountedArrayStorage<unsigned short, 12> indices;
    SR::AddQuadCenteredAt(vertices, indices, 0, Vec2{0.f, 0.f}, page, 1.f);
    EXPECT_DEATH(SR::AddQuadCenteredAt(vertices, indices, 0, Vec2{0.f, 0.f}, page, 1.f), "capacity");
    gw::CountedArrayStorage<gw::SpriteVertex, 8> roomyVertices;
    gw::CountedArrayStorage<unsigned short, 6> fewIndices;
    SR::AddQuadCenteredAt(roomyVertices, fewIndices, 0, Vec2{0.f, 0.f}, page, 1.f);
    EXPECT_DEATH(SR::AddQuadCenteredAt(roomyVertices, fewIndices, 0, Vec2{0.f, 0.f}, page, 1.f), "capacity");
}

// Each test starts with one frame covering the whole 4 × 4 texture and empty arrays; TearDown
// unloads the texture before the GL fixture shuts down.
class SpriteRendererTest : public test::GameGlTest
{
protected:
    gw::SpritePage page;
    Vertices vertices;
    Indices indices;

    // A 4 × 4 picture, red in its upper half and blue in its lower half, as one frame.
    void SetUp() override
    {
        test::GameGlTest::SetUp();
        const uint32_t r = 0xFFFF0000u, b = 0xFF0000FFu;
        test::LoadPvr(page.texture, test::MakePvr(0x12, 4, 4, test::Rgba({r, r, r, r, r, r, r, r, b, b, b, b, b, b, b, b})));
        ASSERT_NE(0u, page.texture.name);
        test::UseNearest(page.texture);
        page.frames.add(gw::Frame{0, gw::Rect{4.f, 0.f, 0.f, 4.f}});
    }

    void TearDown() override
    {
        page.Unload();
        test::GameGlTest::TearDown();
    }

    // Clears to opaque black so any pixel the quad misses reads 0xFF000000, then draws with alpha
    // blending.
    void Draw()
    {
        device->Clear(gw::Color{0.f, 0.f, 0.f, 1.f});
        SR::Render(vertices, indices, page.texture, gw::BlendingType::Alpha, *device);
    }
};

TEST_F(SpriteRendererTest, EveryAddDrawsThePictureUpright)
{
    // Every add below yields the same 32 × 32 quad over 16..48. Scale 8 on the 4 × 4 frame gives
    // half-size 16, and for the anchored adds anchor (2, 2) × 8 = 16 puts the lower-left corner at
    // 32 − 16 = 16.
    const Vec2 centre{32.f, 32.f};
    const Vec2 anchor{2.f, 2.f};
    const Vec2 eight{8.f, 8.f};
    const std::function<void()> adds[] = {
        [&] { SR::AddQuadCenteredAt(vertices, indices, 0, centre, page, 8.f); },
        [&] { SR::AddQuadCenteredAtWithScale(vertices, indices, 0, centre, Vec2{-2.f, 2.f}, page, 4.f, true); },
        [&] { SR::AddQuadCenteredAtWithSrcRect(vertices, indices, 0, centre, gw::Rect{4.f, 0.f, 0.f, 4.f}, page, 8.f); },
        [&] { SR::AddQuadWithAnchorPointWithScale(vertices, indices, 0, anchor, centre, eight, page, 1.f); },
        [&] { SR::AddQuadWithAnchorPointWithRotation(vertices, indices, 0, anchor, centre, 0.f, eight, page, 1.f); },
        [&] {
            SR::AddQuadWithAnchorPointWithRotationAndMirror(vertices, indices, 0, anchor, centre, 0.f, eight, true,
                                                            page, 1.f);
        },
        // Turned half round and mirrored: still upright.
        [&] {
            SR::AddQuadWithAnchorPointWithRotationAndMirror(vertices, indices, 0, anchor, centre, gw::Pi, eight, true,
                                                            page, 1.f);
        },
    };
    int n = 0;
    for (const auto& add : adds)
    {
        SCOPED_TRACE(n++);
        add();
        Draw();
        // Checked after Draw, the zero counts show that Render emptied the batch before the next
        // add.
        EXPECT_EQ(0, vertices.count);
        EXPECT_EQ(0, indices.count);
        // y 40 lies in the quad's upper half and y 24 in its lower half; y 60 is outside 16..48,
        // so it must keep the clear colour.
        EXPECT_EQ(0xFFFF0000u, egl().readPixel(32, 40));
        EXPECT_EQ(0xFF0000FFu, egl().readPixel(32, 24));
        EXPECT_EQ(0xFF000000u, egl().readPixel(32, 60));
    }

    // Without the mirror a half turn shows the picture upside down.
    SR::AddQuadWithAnchorPointWithRotationAndMirror(vertices, indices, 0, anchor, centre, gw::Pi, eight, false, page,
                                                    1.f);
    Draw();
    EXPECT_EQ(0xFF0000FFu, egl().readPixel(32, 40));
    EXPECT_EQ(0xFFFF0000u, egl().readPixel(32, 24));

    // At exactly a quarter turn the mirror flips nothing: the top lies on the left.
    for (bool mirror : {false, true})
    {
        SCOPED_TRACE(mirror);
        SR::AddQuadWithAnchorPointWithRotationAndMirror(vertices, indices, 0, anchor, centre, gw::Pi / 2.f, eight,
                                                        mirror, page, 1.f);
        Draw();
        EXPECT_EQ(0xFFFF0000u, egl().readPixel(24, 32));
        EXPECT_EQ(0xFF0000FFu, egl().readPixel(40, 32));
    }
}

TEST_F(SpriteRendererTest, ColoursComeFromTheVerticesOnlyWithColor)
{
    gw::Texture white;
    test::LoadPvr(white, test::MakePvr(0x12, 1, 1, test::Rgba({0xFFFFFFFFu})));
    gw::SpritePage whitePage;
    whitePage.texture = white;
    whitePage.frames.add(gw::Frame{0, gw::Rect{1.f, 0.f, 0.f, 1.f}});

    const std::function<void(Vertices&, Indices&, const gw::Texture&, gw::BlendingType::Enum, gw::GraphicsDevice&)>
        renders[] = {SR::Render, SR::RenderWithColor};
    // Render shows the white texel whatever the vertex colours; RenderWithColor shows the green
    // given to the vertices.
    const uint32_t expected[] = {0xFFFFFFFFu, 0xFF00FF00u};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        // A 1 × 1 frame at scale 16 covers 24..40, so (32, 32) is inside; the quad is added again
        // on each pass because rendering empties the batch.
        SR::AddQuadCenteredAt(vertices, indices, 0, Vec2{32.f, 32.f}, whitePage, 16.f);
        for (int v = 0; v < 4; ++v)
        {
            const unsigned char green[4] = {0, 255, 0, 255};
            std::copy(green, green + 4, vertices[v].color);
        }
        device->Clear(gw::Color{0.f, 0.f, 0.f, 1.f});
        renders[i](vertices, indices, white, gw::BlendingType::Off, *device);
        EXPECT_EQ(expected[i], egl().readPixel(32, 32));
        // Both leave the arrays and texturing off.
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        EXPECT_EQ(0, test::GetInt(GL_TEXTURE_BINDING_2D));
    }
    white.Unload();
}

// With no quads queued, neither render may change the texture binding, enable blending for the
// additive mode or switch off depth testing; the binding and depth test are set beforehand so the
// test can see them survive.
TEST_F(SpriteRendererTest, AnEmptyBatchTouchesNothing)
{
    const std::function<void(Vertices&, Indices&, const gw::Texture&, gw::BlendingType::Enum, gw::GraphicsDevice&)>
        renders[] = {SR::Render, SR::RenderWithColor};
    for (const auto& render : renders)
    {
        glBindTexture(GL_TEXTURE_2D, page.texture.name);
        glEnable(GL_DEPTH_TEST);
        render(vertices, indices, page.texture, gw::BlendingType::Additive, *device);
        EXPECT_EQ(static_cast<GLint>(page.texture.name), test::GetInt(GL_TEXTURE_BINDING_2D));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_EQ(0, vertices.count);
        EXPECT_EQ(0, indices.count);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_DEPTH_TEST);
    }
}

} // namespace
