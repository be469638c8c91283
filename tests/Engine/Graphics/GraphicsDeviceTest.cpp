/*
 * Checks GraphicsDevice by the OpenGL state it leaves behind. Frame-buffer slots are tested by
 * querying the binding and viewport after each create, switch and destroy; slot 0 holds a screen
 * record and later slots bind targets made from textures. Blending modes and the combined state
 * record are read back as GL enables and factors. Two drawing tests render through SpriteRenderer
 * and read pixels, one drawing into a texture slot and then onto the screen, one blending a 1 × 1
 * texture with a cleared screen.
 */
#include <Graphics/GraphicsDevice.h>
#include <Graphics/Texture.h>

#include "GameScreen/SpritePage.h"
#include "GameScreen/SpriteRenderer.h"

#include <gr/ogles/EGL_Extensions.h>

#include <support/GameGraphicsTestSupport.h>
#include <zo3d/gr/ogles/EglContextFixture.h>

#include <gtest/gtest.h>

namespace
{

using test::GetInt;

GLint BoundFramebuffer()
{
    return GetInt(GL_FRAMEBUFFER_BINDING_OES);
}

void ExpectGlViewport(int x, int y, int w, int h)
{
    // It starts at -1, so a query that writes nothing cannot pass as a zero viewport.
    GLint v[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_VIEWPORT, v);
    EXPECT_EQ(x, v[0]);
    EXPECT_EQ(y, v[1]);
    EXPECT_EQ(w, v[2]);
    EXPECT_EQ(h, v[3]);
}

void ExpectRect(const gw::Rect& r, float top, float bottom, float left, float right)
{
    EXPECT_EQ(top, r.top);
    EXPECT_EQ(bottom, r.bottom);
    EXPECT_EQ(left, r.left);
    EXPECT_EQ(right, r.right);
}

class GraphicsDeviceTest : public test::EglTest
{
};

TEST_F(GraphicsDeviceTest, SlotsBindTargetsAndKeepTheBoundOne)
{
    const gr::EGL_FramebufferFunctions& oes = gr::EGL_framebufferFunctions();
    ASSERT_TRUE(oes.ok);
    gw::Texture targets[4];
    for (gw::Texture& t : targets)
        t.CreateBlank(16, 8, gw::TextureFormat::RGBA8888, false);
    {
        gw::GraphicsDevice device;
        // A new device has no current slot, which reads as -1.
        EXPECT_EQ(-1, device.GetFrameBuffer());

        // The screen's record: viewport of size × scale, nothing bound by the call.
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, 32, 16, 2.f};
        ASSERT_EQ(0, device.CreateFrameBuffer(screen));
        EXPECT_EQ(0, device.GetFrameBuffer());
        // With scale 2, the 32 × 16 record becomes a 64 × 32 viewport, applied to OpenGL at once;
        // the rect reads top, bottom, left, right.
        ExpectRect(device.GetViewport(), 0.f, 32.f, 0.f, 64.f);
        ExpectGlViewport(0, 0, 64, 32);

        // A texture slot binds its frame buffer and leaves the viewport alone.
        device.SetViewport(gw::Rect{5.f, 25.f, 3.f, 13.f});
        // The rect maps to glViewport as x = left, y = top, width = right − left and height =
        // bottom − top, so {5, 25, 3, 13} gives (3, 5, 10, 20).
        ExpectGlViewport(3, 5, 10, 20);
        // The new texture slot becomes current. Its colour comes from the texture, not from a
        // render buffer, and the texture is left unbound.
        ASSERT_EQ(1, device.CreateFrameBuffer(targets[0]));
        EXPECT_EQ(1, device.GetFrameBuffer());
        const gw::GraphicsDevice::FrameBuffer& slot1 = device.GetSlot(1);
        EXPECT_TRUE(slot1.used);
        EXPECT_NE(0u, slot1.frameBuffer);
        EXPECT_EQ(0u, slot1.colourRenderBuffer);
        EXPECT_EQ(16, slot1.width);
        EXPECT_EQ(8, slot1.height);
        EXPECT_EQ(1.f, slot1.scale);
        EXPECT_EQ(static_cast<GLint>(slot1.frameBuffer), BoundFramebuffer());
        EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES), oes.checkFramebufferStatus(GL_FRAMEBUFFER_OES));
        EXPECT_EQ(0, GetInt(GL_TEXTURE_BINDING_2D));
        ExpectRect(device.GetViewport(), 5.f, 25.f, 3.f, 13.f);
        ExpectGlViewport(3, 5, 10, 20);

        // Slots 2 and 3, then none is free for either form.
        ASSERT_EQ(2, device.CreateFrameBuffer(targets[1]));
        ASSERT_EQ(3, device.CreateFrameBuffer(targets[2]));
        const GLint slot3 = BoundFramebuffer();
        // Slots run from 0 to 3. A fifth request fails in either form, and the current slot and
        // binding stay unchanged.
        EXPECT_EQ(-1, device.CreateFrameBuffer(targets[3]));
        gw::GraphicsDevice::FrameBuffer another = screen;
        EXPECT_EQ(-1, device.CreateFrameBuffer(another));
        EXPECT_EQ(3, device.GetFrameBuffer());
        EXPECT_EQ(slot3, BoundFramebuffer());

        // The bound slot again: what was bound behind the device's back stays.
        oes.bindFramebuffer(GL_FRAMEBUFFER_OES, device.GetSlot(2).frameBuffer);
        // Asking for the slot that is already current skips the bind, so the device goes by its
        // own record of the slot and not by what OpenGL has bound.
        device.SetFrameBuffer(3);
        EXPECT_EQ(static_cast<GLint>(device.GetSlot(2).frameBuffer), BoundFramebuffer());
        ExpectGlViewport(3, 5, 10, 20);

        // Another slot binds and takes its viewport.
        device.SetFrameBuffer(1);
        EXPECT_EQ(static_cast<GLint>(device.GetSlot(1).frameBuffer), BoundFramebuffer());
        // A texture slot brings its own size at scale 1, so the viewport is 16 × 8; slot 0
        // restores 64 × 32.
        ExpectRect(device.GetViewport(), 0.f, 8.f, 0.f, 16.f);
        ExpectGlViewport(0, 0, 16, 8);
        device.SetFrameBuffer(0);
        EXPECT_EQ(0, BoundFramebuffer());
        ExpectGlViewport(0, 0, 64, 32);

        // Out of range: ignored.
        for (int slot : {-1, 7})
        {
            // Indices -1 and 7 fall outside 0..3, so both calls leave slot 0 current and slot 3 in
            // use.
            device.SetFrameBuffer(slot);
            device.DestroyFrameBuffer(slot);
            EXPECT_EQ(0, device.GetFrameBuffer());
            EXPECT_TRUE(device.GetSlot(3).used);
        }

        // Destroying another slot keeps the bound one; destroying the bound one leaves none.
        const GLuint name2 = device.GetSlot(2).frameBuffer;
        device.DestroyFrameBuffer(2);
        EXPECT_FALSE(device.GetSlot(2).used);
        const auto isFramebuffer =
            reinterpret_cast<PFNGLISFRAMEBUFFEROESPROC>(eglGetProcAddress("glIsFramebufferOES"));
        ASSERT_NE(nullptr, isFramebuffer);
        // Destroying a slot deletes its OpenGL frame buffer as well as freeing the record.
        EXPECT_FALSE(isFramebuffer(name2));
        EXPECT_EQ(0, device.GetFrameBuffer());
        device.SetFrameBuffer(1);
        device.DestroyFrameBuffer(1);
        EXPECT_EQ(-1, device.GetFrameBuffer());
        // The freed slots are found again, lowest first.
        EXPECT_EQ(1, device.CreateFrameBuffer(targets[3]));
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }
    // The device went with its frame buffers; the textures are the caller's.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    for (gw::Texture& t : targets)
    {
        EXPECT_TRUE(glIsTexture(t.name));
        t.Unload();
    }
}

TEST_F(GraphicsDeviceTest, BlendingModesSetTheFactors)
{
    gw::GraphicsDevice device;
    struct Case
    {
        int mode;
        bool enabled;
        GLenum source;
        GLenum destination;
    };
    // Mode 2 gives SRC_ALPHA, ONE, the same factors Additive gives below; mode 5 gives DST_COLOR,
    // ZERO, as the Multiply record does. Mode 0 is the only one that disables blending, and it
    // also resets the factors to ONE, ZERO.
    const Case cases[] = {
        {1, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {2, true, GL_SRC_ALPHA, GL_ONE},
        {3, true, GL_ONE, GL_ONE_MINUS_SRC_COLOR},       {4, true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {5, true, GL_DST_COLOR, GL_ZERO},                {0, false, GL_ONE, GL_ZERO},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        device.SetBlendingMode(static_cast<gw::BlendingType::Enum>(c.mode));
        EXPECT_EQ(c.enabled, glIsEnabled(GL_BLEND) == GL_TRUE);
        EXPECT_EQ(static_cast<GLint>(c.source), GetInt(GL_BLEND_SRC));
        EXPECT_EQ(static_cast<GLint>(c.destination), GetInt(GL_BLEND_DST));
    }
    // An unknown mode changes nothing.
    device.SetBlendingMode(gw::BlendingType::Additive);
    // Mode 9 is in no case, so blending stays as Additive set it.
    device.SetBlendingMode(static_cast<gw::BlendingType::Enum>(9));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(GL_SRC_ALPHA, GetInt(GL_BLEND_SRC));
    EXPECT_EQ(GL_ONE, GetInt(GL_BLEND_DST));

    // The state record: colour bytes, culling, depth test and blending.
    device.SetState(gw::GraphicsState{{1.f, 0.5f, 0.f, 1.f}, true, true, gw::BlendingType::Multiply});
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(1.f, colour[0]);
    // 0.5 × 255 = 127.5 reads back as 127 / 255, so the colour is cut to a byte rather than
    // rounded up.
    EXPECT_FLOAT_EQ(127.f / 255.f, colour[1]);
    EXPECT_FLOAT_EQ(0.f, colour[2]);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GL_DST_COLOR, GetInt(GL_BLEND_SRC));
    // A second record with every flag off shows each setting is applied both ways.
    device.SetState(gw::GraphicsState{{1.f, 1.f, 1.f, 1.f}, false, false, gw::BlendingType::Off});
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

class GraphicsDeviceDrawTest : public test::GameGlTest
{
protected:
    // A page of one frame covering the whole texture.
    static void MakeWholePage(gw::SpritePage& page, const gw::Texture& texture)
    {
        page.texture = texture;
        page.frames.add(gw::Frame{0, gw::Rect{static_cast<float>(texture.height), 0.f, 0.f,
                                              static_cast<float>(texture.width)}});
    }

    // Draws the page's frame 0 over the middle of the screen.
    void Draw(const gw::SpritePage& page, gw::BlendingType::Enum mode, float factor)
    {
        gw::CountedArrayStorage<gw::SpriteVertex, 4> vertices;
        gw::CountedArrayStorage<unsigned short, 6> indices;
        // The frame is scaled by factor around (32, 32): a 16 × 16 texture at factor 2 covers
        // 16..48 on both axes.
        gw::SpriteRenderer::AddQuadCenteredAt(vertices, indices, 0, gw::Vec2{32.f, 32.f}, page, factor);
        gw::SpriteRenderer::Render(vertices, indices, page.texture, mode, *device);
    }
};

TEST_F(GraphicsDeviceDrawTest, RenderToTextureThenDrawItOnTheScreen)
{
    gw::Texture target;
    target.CreateBlank(16, 16, gw::TextureFormat::RGBA8888, false);
    const int slot = device->CreateFrameBuffer(target);
    ASSERT_EQ(1, slot);
    // The new slot is current, so this clear fills the texture green; after the switch to slot 0,
    // the next clear paints the screen black.
    device->Clear(gw::Color{0.f, 1.f, 0.f, 1.f});
    device->SetFrameBuffer(0);
    device->Clear(gw::Color{0.f, 0.f, 0.f, 1.f});

    gw::SpritePage page;
    MakeWholePage(page, target);
    Draw(page, gw::BlendingType::Off, 2.f); // 32 × 32 in the middle
    EXPECT_EQ(0xFF00FF00u, egl().readPixel(32, 32));
    // (17, 47) lies just inside a corner of the quad, and (8, 8) lies outside it.
    EXPECT_EQ(0xFF00FF00u, egl().readPixel(17, 47));
    EXPECT_EQ(0xFF000000u, egl().readPixel(8, 8));
    device->DestroyFrameBuffer(slot);
    target.Unload();
}

TEST_F(GraphicsDeviceDrawTest, AdditiveAndMultiplyBlendWithTheScreen)
{
    struct Case
    {
        gw::BlendingType::Enum mode;
        uint32_t expected;
    };
    // Source (128, 64, 0, 255) over a screen of (64, 64, 64).
    const Case cases[] = {
        {gw::BlendingType::Additive, 0xFFC08040u},
        {gw::BlendingType::Multiply, 0xFF201000u},
    };
    gw::Texture texture;
    test::LoadPvr(texture, test::MakePvr(0x12, 1, 1, test::Rgba({0xFF804000u})));
    ASSERT_NE(0u, texture.name);
    gw::SpritePage page;
    MakeWholePage(page, texture);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        device->Clear(gw::Color{64.f / 255.f, 64.f / 255.f, 64.f / 255.f, 1.f});
        // At factor 16 the single texel becomes a 16 × 16 quad over the point read. Additive: 128
        // + 64 = 192, 64 + 64 = 128, 0 + 64 = 64, giving C0 80 40. Multiply: 128 × 64 / 255 ≈ 32
        // and 64 × 64 / 255 ≈ 16, giving 20 10 00.
        Draw(page, c.mode, 16.f);
        EXPECT_TRUE(test::nearColour(c.expected, egl().readPixel(32, 32), 2));
    }
    texture.Unload();
}

} // namespace
