// The game screen's own OpenGL calls and the graphics engine share one
// context: after the game has drawn a batch and moved between frame-buffer
// slots, the engine's reset lets its two-dimensional drawing come out right,
// and nothing leaves an OpenGL error behind.

#include <Graphics/GraphicsDevice.h>
#include <Graphics/Texture.h>

#include "GameScreen/SpritePage.h"
#include "GameScreen/SpriteRenderer.h"

#include <gr/ogles/EGL_State.h>

#include <support/GameGraphicsTestSupport.h>
#include <zo3d/gr/ogles/EglContextFixture.h>

#include <gtest/gtest.h>

namespace
{

class GraphicsDeviceSharedContextTest : public test::EglContextTest
{
};

TEST_F(GraphicsDeviceSharedContextTest, EngineDrawsRightAfterTheGameAndItsReset)
{
    make(gr::Context::ORIENTATION_PORTRAIT);
    clearScreen(0xFF000000u);
    // The engine draws first: its cache now holds blending, arrays and the viewport.
    ctx->fillRect2D(0x80FFFFFFu, 0, 0, 40, 40);
    ctx->clear(0, false, false, false);

    // The game: a render-texture slot cleared green, back to the screen, a
    // premultiplied batch of that texture, as the world renderer leaves it.
    {
        gw::GraphicsDevice device;
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, FB_W, FB_H, 1.f};
        ASSERT_EQ(0, device.CreateFrameBuffer(screen));
        gw::Texture target;
        target.CreateBlank(32, 32, gw::TextureFormat::RGBA8888, false);
        const int slot = device.CreateFrameBuffer(target);
        ASSERT_EQ(1, slot);
        device.SetViewport(gw::Rect{0.f, 32.f, 0.f, 32.f});
        device.Clear(gw::Color{0.f, 1.f, 0.f, 1.f});
        device.SetFrameBuffer(0);

        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0.f, static_cast<float>(FB_W), 0.f, static_cast<float>(FB_H), -1.f, 1.f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gw::SpritePage page;
        page.texture = target;
        page.frames.add(gw::Frame{0, gw::Rect{32.f, 0.f, 0.f, 32.f}});
        gw::CountedArrayStorage<gw::SpriteVertex, 4> vertices;
        gw::CountedArrayStorage<unsigned short, 6> indices;
        // Framebuffer pixels 200 to 264 across, 100 to 164 up.
        gw::SpriteRenderer::AddQuadCenteredAt(vertices, indices, 0, gw::Vec2{232.f, 132.f}, page, 2.f);
        gw::SpriteRenderer::Render(vertices, indices, page.texture, gw::BlendingType::Premultiplied, device);
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        device.DestroyFrameBuffer(slot);
        target.Unload();
    }

    // The engine again, after its reset: an opaque and a translucent fill.
    gr::EGL_State::resetToDefaults();
    ctx->fillRect2D(0xFF2040C0u, 100, 100, 50, 50);
    ctx->fillRect2D(0x80FF0000u, 0, 200, 50, 50);
    ctx->clear(0, false, false, false);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

    EXPECT_EQ(0xFF00FF00u, egl().readPixel(232, 132));
    EXPECT_EQ(0xFF2040C0u, pixel(120, 120));
    EXPECT_TRUE(test::nearColour(0xBF800000u, pixel(20, 220), 2));
    EXPECT_TRUE(test::nearColour(0xBF808080u, pixel(20, 20), 2));
    EXPECT_EQ(0xFF000000u, pixel(300, 20));
}

} // namespace
