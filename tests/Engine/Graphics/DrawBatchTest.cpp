// The draw batch's runs: quads that share texture, blending, texture
// environment and scissor box are drawn with one call; a change of any of
// them starts a new run, drawn with its own state, within a flush and
// across one. Checked by the pixels drawn and the draw calls counted.

#include <Graphics/DrawBatch.h>

#include <support/EglTestContext.h>
#include <support/OnePixelTexture.h>

#include <GLES/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{

// The surface: 64 x 64 pixels, cleared to this grey.
const uint32_t kBatchClear = 0xFF404040u;

// Quad A covers x 4..28, quad B x 36..60, both y 8..56.
const int kBatchAx = 16;
const int kBatchBx = 48;
const int kBatchY = 32;

void BatchQuad(gw::DrawBatch& batch, float x0, float x1)
{
    const float xy[8] = {x0, 8.0f, x1, 8.0f, x0, 56.0f, x1, 56.0f};
    const float uv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    batch.AddQuad(xy, uv);
}

std::string BatchHex(uint32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", c);
    return text;
}

// Whether two colours agree within the rounding of blending (two steps a channel).
bool BatchNear(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

class DrawBatchRuns : public test::EglTest
{
protected:
    void SetUp() override
    {
        test::EglTest::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0.0f, 64.0f, 0.0f, 64.0f, -1.0f, 1.0f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

struct BatchRow
{
    const char* name;
    // Sets the key of quad A, then of quad B (the batch's defaults before each).
    std::function<void(gw::DrawBatch&, unsigned int white, unsigned int halfWhite)> keyA, keyB;
    uint32_t pixelA, pixelB;
    int drawCalls;
};

TEST_F(DrawBatchRuns, AChangeOfBlendingEnvironmentScissorOrTextureStartsARun)
{
    const unsigned int white = test::OnePixelTexture(0xFFFFFFFFu);
    // Half-transparent white, not premultiplied.
    const unsigned int halfWhite = test::OnePixelTexture(0x80FFFFFFu);
    using B = gw::DrawBatch;
    const gw::DrawBatch::Environment modulate{false, 1.0f};
    const gw::DrawBatch::Environment quarter{true, 0.25f};
    const gw::DrawBatch::Environment threeQuarters{true, 0.75f};
    const gw::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    auto plain = [](B& b, unsigned int, unsigned int halfWhite) {
        b.SetTexture(halfWhite);
        b.SetBlending(gw::BlendingType::Alpha);
    };
    const BatchRow rows[] = {
        // Alpha: 255 x 0.5 + 64 x 0.5 (alpha 0.5 x 0.5 + 1 x 0.5); additive:
        // 255 x 0.5 + 64; none: the texture's own.
        {"the same state is one run", plain, plain, 0xBFA0A0A0u, 0xBFA0A0A0u, 1},
        {"alpha, then additive blending", plain,
         [](B& b, unsigned int, unsigned int halfWhite) {
             b.SetTexture(halfWhite);
             b.SetBlending(gw::BlendingType::Additive);
         },
         0xBFA0A0A0u, 0xFFC0C0C0u, 2},
        {"additive, then no blending", [](B& b, unsigned int, unsigned int halfWhite) {
             b.SetTexture(halfWhite);
             b.SetBlending(gw::BlendingType::Additive);
         },
         [](B& b, unsigned int, unsigned int halfWhite) {
             b.SetTexture(halfWhite);
             b.SetBlending(gw::BlendingType::Off);
         },
         0xFFC0C0C0u, 0x80FFFFFFu, 2},
        // Red vertices on white: modulated red; interpolated white x t + red x (1 - t).
        {"modulation, then interpolation",
         [&](B& b, unsigned int white, unsigned int) {
             b.SetTexture(white);
             b.SetBlending(gw::BlendingType::Off);
             b.SetColor(red);
             b.SetEnvironment(modulate);
         },
         [&](B& b, unsigned int white, unsigned int) {
             b.SetTexture(white);
             b.SetBlending(gw::BlendingType::Off);
             b.SetColor(red);
             b.SetEnvironment(quarter);
         },
         0xFFFF0000u, 0xFFFF4040u, 2},
        {"interpolation by another weight",
         [&](B& b, unsigned int white, unsigned int) {
             b.SetTexture(white);
             b.SetBlending(gw::BlendingType::Off);
             b.SetColor(red);
             b.SetEnvironment(quarter);
         },
         [&](B& b, unsigned int white, unsigned int) {
             b.SetTexture(white);
             b.SetBlending(gw::BlendingType::Off);
             b.SetColor(red);
             b.SetEnvironment(threeQuarters);
         },
         0xFFFF4040u, 0xFFFFBFBFu, 2},
        // A's box is A's left half (x 0..16), so A shows at x 8 and not at 16;
        // B, unclipped, shows whole.
        {"a scissor box, then none",
         [](B& b, unsigned int white, unsigned int) {
             b.SetTexture(white);
             b.SetScissor(0, 0, kBatchAx, 64);
         },
         [](B& b, unsigned int white, unsigned int) { b.SetTexture(white); }, kBatchClear, 0xFFFFFFFFu, 2},
        {"a scissor box, then another",
         [](B& b, unsigned int white, unsigned int) {
             b.SetTexture(white);
             b.SetScissor(0, 0, kBatchAx, 64);
         },
         [](B& b, unsigned int white, unsigned int) {
             b.SetTexture(white);
             b.SetScissor(32, 0, 32, 64);
         },
         kBatchClear, 0xFFFFFFFFu, 2},
        {"another texture", plain,
         [](B& b, unsigned int white, unsigned int) {
             b.SetTexture(white);
             b.SetBlending(gw::BlendingType::Alpha);
         },
         0xBFA0A0A0u, 0xFFFFFFFFu, 2},
    };
    for (const bool flush : {false, true})
        for (const BatchRow& row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + (flush ? ", a flush between" : ""));
            glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            ASSERT_EQ(kBatchClear, egl().readPixel(kBatchAx, kBatchY));
            gw::DrawBatch batch;
            batch.Begin();
            batch.ResetStats();
            row.keyA(batch, white, halfWhite);
            BatchQuad(batch, 4.0f, 28.0f);
            if (flush)
                batch.Flush();
            batch.SetBlending(gw::BlendingType::Premultiplied);
            batch.SetEnvironment(modulate);
            batch.ClearScissor();
            batch.SetColor(gw::Color{1.0f, 1.0f, 1.0f, 1.0f});
            row.keyB(batch, white, halfWhite);
            BatchQuad(batch, 36.0f, 60.0f);
            batch.End();
            ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());

            const uint32_t a = egl().readPixel(kBatchAx, kBatchY);
            const uint32_t b = egl().readPixel(kBatchBx, kBatchY);
            EXPECT_TRUE(BatchNear(row.pixelA, a)) << "quad A " << BatchHex(a) << ", expected " << BatchHex(row.pixelA);
            EXPECT_TRUE(BatchNear(row.pixelB, b)) << "quad B " << BatchHex(b) << ", expected " << BatchHex(row.pixelB);
            // A flush draws what is pending: each quad then has a call of its own.
            EXPECT_EQ(flush ? 2 : row.drawCalls, batch.GetStats().drawCalls);
            EXPECT_EQ(4, batch.GetStats().triangles);
        }
    // The clipped rows: A drawn left of its box's edge.
    glClear(GL_COLOR_BUFFER_BIT);
    {
        gw::DrawBatch batch;
        batch.Begin();
        batch.SetTexture(white);
        batch.SetScissor(0, 0, kBatchAx, 64);
        BatchQuad(batch, 4.0f, 28.0f);
        batch.End();
    }
    EXPECT_EQ(0xFFFFFFFFu, egl().readPixel(8, kBatchY));
    EXPECT_EQ(kBatchClear, egl().readPixel(kBatchAx, kBatchY));
    const GLuint textures[2] = {white, halfWhite};
    glDeleteTextures(2, textures);
}

} // namespace
