// The OpenGL ES context on a headless 320 x 480 pbuffer: orientation,
// viewport, clip and projection; shaders, dynamic primitives, textures and
// images with their counters; refusal of image files no texture can hold;
// capture, render targets, hibernation, and the order of destruction.
#include <support/ArgbColours.h>
#include <support/LangValues.h>
#include "EglContextFixture.h"

#include <gr/GraphicsException.h>
#include <gr/Image.h>
#include <gr/Palette.h>
#include <gr/Shader.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <gr/ogles/EGL_Shader_Default.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/IOException.h>
#include <math/float4.h>
#include <math/float4x4.h>

#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using gr::Context;
using gr::EGL_State;
using gr::EGL_Texture;
using gr::Rect;
using gr::SurfaceFormat;
using lang::Ptr;

namespace
{

using test::MessageOf;
using test::BLACK;
using test::RED;
using test::GREEN;
using test::BLUE;
// Colour that a render target holds when it has been created and never drawn into; the
// render-target test reads it back after switching to such a target.
const uint32_t MAGENTA = 0xFFFF00FFu;

// Reads the query into four zero-filled slots and returns one of them. Multi-valued names such as
// GL_VIEWPORT use index 0 to 3 (index 2 is the width), while single-valued names like
// GL_FRONT_FACE only fill slot 0. An index outside 0 to 3 reads past the array.
GLint glInteger(GLenum name, int index = 0)
{
    GLint values[4] = {0, 0, 0, 0};
    glGetIntegerv(name, values);
    return values[index];
}

/** A context whose textures keep copies of their uploads. */
class ShadowingContext : public gr::EGL_Context
{
public:
    using EGL_Context::EGL_Context;
    // The subclass adds nothing but this setter, which writes the base's m_textureShadowing flag
    // so the hibernation test can turn shadowing on and off.
    void setTextureShadowing(bool on) { m_textureShadowing = on; }
};

// Fixture that adds builders of small image files in memory, so the refusal test can feed the
// loader headers it could not get from the data directory.
class EGL_ContextTest : public test::EglContextTest
{
protected:
    /** Little-endian bytes of an NTX file of w x h pixels in a format, with the given body. */
    static std::vector<uint8_t> ntx(int format, int w, int h, const std::vector<uint8_t>& body)
    {
        // Seven 16-bit words: 260, width, height, format and three zeros. This makes a 14-byte
        // header, and each value is cut to 16 bits.
        const uint16_t header[7] = {260, static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                                    static_cast<uint16_t>(format), 0, 0, 0};
        std::vector<uint8_t> bytes;
        for (uint16_t v : header)
        {
            // Low byte first: a width of 5000 (0x1388) is written as 0x88, then 0x13.
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        }
        // The body is appended unchecked, so a caller can give fewer bytes than the pixels need,
        // as the truncated-file row does.
        bytes.insert(bytes.end(), body.begin(), body.end());
        return bytes;
    }

    /** A 1 x 1 uncompressed BMP of the given depth. */
    static std::vector<uint8_t> bmp(int bitsPerPixel)
    {
        // 54 header bytes and 4 bytes of pixel data. Following the BMP layout, it holds the file
        // size 58 at offset 2, the pixel offset 54 at 10, the info-header size 40 at 14, width 1
        // at 18, height 1 at 22 and one plane at 26. The compression field at 30 stays zero,
        // meaning uncompressed.
        std::vector<uint8_t> bytes = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                      1,   0,   0,  0, 1, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0,
                                      0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0};
        // Offset 28 is the bits-per-pixel field. Only its low byte is set, which is enough for the
        // depths 16 and 32 used here.
        bytes[28] = static_cast<uint8_t>(bitsPerPixel);
        return bytes;
    }

    /** An uncompressed 1 x 1 TGA of the given depth. */
    static std::vector<uint8_t> tga(int bitsPerPixel)
    {
        // An 18-byte TGA header with image type 2 (uncompressed true colour) at offset 2 and width
        // and height 1 at offsets 12 and 14. It is followed by four zero bytes, enough for one
        // pixel of up to 32 bits.
        std::vector<uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
        // Offset 16 is the TGA pixel-depth field.
        bytes[16] = static_cast<uint8_t>(bitsPerPixel);
        return bytes;
    }

    /** A JPEG of 8 x 8 pixels whose header then claims side x side. */
    static std::vector<uint8_t> jpegClaiming(int side)
    {
        // 64 opaque grey pixels are encoded as a real 8 x 8 JPEG, so everything after the patched
        // frame header is valid.
        std::vector<uint32_t> pixels(64, 0xFF808080u);
        io::ByteArrayOutputStream out;
        img::ImageWriter::writeJPG(&out, pixels.data(), 8, 8, SurfaceFormat::SURFACE_A8R8G8B8, 80);
        std::vector<uint8_t> bytes(out.buffer().begin(), out.buffer().end());
        // Scans for the first baseline frame marker FF C0. Its length (2 bytes) and precision (1
        // byte) are followed by big-endian height and width. The bound i + 9 keeps index i + 8
        // inside the vector. If no marker is found, the bytes are returned unchanged.
        for (size_t i = 0; i + 9 < bytes.size(); ++i)
        {
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0)
            {
                // Height and width get the same value. For a side of 65500 (0xFFDC), the bytes at
                // i + 5 and i + 7 become 0xFF, and the bytes at i + 6 and i + 8 become 0xDC.
                bytes[i + 5] = bytes[i + 7] = static_cast<uint8_t>(side >> 8);
                bytes[i + 6] = bytes[i + 8] = static_cast<uint8_t>(side);
                break;
            }
        }
        return bytes;
    }
};

TEST_F(EGL_ContextTest, SizesAndViewportFollowTheOrientation)
{
    struct Row
    {
        Context::OrientationType orientation;
        int width;
        int height;
        int pointX;
        int pointY;
    };
    // The point (10, 20) of the framebuffer as the rotated screen sees it.
    const Row rows[] = {{Context::ORIENTATION_PORTRAIT, 320, 480, 10, 20},
                        {Context::ORIENTATION_LANDSCAPE, 480, 320, 20, 310},
                        {Context::ORIENTATION_PORTRAIT_FLIPPED, 320, 480, 310, 460},
                        {Context::ORIENTATION_LANDSCAPE_FLIPPED, 480, 320, 460, 10}};
    for (const Row& row : rows)
    {
        // Failures name the orientation of the row being checked.
        SCOPED_TRACE(row.orientation);
        // Each row builds a new context, so sizes and transforms come only from that orientation.
        make(row.orientation);
        EXPECT_EQ(row.width, ctx->width());
        EXPECT_EQ(row.height, ctx->height());
        // The context's viewport is in rotated screen units: 480 x 320 for the landscape
        // orientations.
        EXPECT_TRUE(ctx->viewport() == Rect(0, 0, row.width, row.height));
        // Whatever the orientation, the viewport is the whole framebuffer.
        EXPECT_EQ(0, glInteger(GL_VIEWPORT, 0));
        EXPECT_EQ(0, glInteger(GL_VIEWPORT, 1));
        EXPECT_EQ(FB_W, glInteger(GL_VIEWPORT, 2));
        EXPECT_EQ(FB_H, glInteger(GL_VIEWPORT, 3));
        // The rows trace the rotation. Landscape maps (10, 20) to (20, 320 - 10). Portrait flipped
        // maps it to (320 - 10, 480 - 20). Landscape flipped maps it to (480 - 20, 10).
        int x = 10;
        int y = 20;
        ctx->transformPointToScreen(x, y);
        EXPECT_EQ(row.pointX, x);
        EXPECT_EQ(row.pointY, y);
    }

    // These run on the last context of the loop, the landscape-flipped one. The native width is
    // still the framebuffer's 320 even though width() is 480.
    EXPECT_EQ(1, ctx->platform());
    EXPECT_TRUE(ctx->ready());
    EXPECT_EQ(SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5), ctx->surfaceFormat());
    EXPECT_EQ(FB_W, ctx->nativeWidth());

    // The same size again leaves the viewport alone.
    ctx->setViewport(Rect(0, 0, 100, 100));
    // Resetting to the unchanged size keeps the viewport set just above, and so does a new native
    // size. Only the native height is expected to change.
    ctx->reset(FB_W, FB_H);
    EXPECT_TRUE(ctx->viewport() == Rect(0, 0, 100, 100));
    ctx->setNativeSize(640, 960);
    EXPECT_EQ(960, ctx->nativeHeight());
    EXPECT_TRUE(ctx->viewport() == Rect(0, 0, 100, 100));
}

TEST_F(EGL_ContextTest, ClipFillsExactlyTheRotatedRectangle)
{
    // One context after another on the same OpenGL context.
    for (int o = 0; o < 4; ++o)
    {
        // The cast relies on the four orientations being the values 0 to 3.
        SCOPED_TRACE(o);
        make(static_cast<Context::OrientationType>(o));
        clearScreen(BLACK);
        gr::RenderState2D& state = ctx->getRenderState2D();
        // The rectangle is left, top, right and bottom, with right and bottom excluded. Columns 10
        // to 109 and rows 20 to 69 are inside, and column 110 and row 70 are outside.
        state.clip = Rect(10, 20, 110, 70);
        ctx->fillRect2D(RED, 0, 0, ctx->width(), ctx->height());
        // The frame is presented before pixels are read back.
        ctx->present();

        for (const auto& p : {std::make_pair(10, 20), std::make_pair(109, 20), std::make_pair(10, 69),
                              std::make_pair(109, 69), std::make_pair(60, 45)})
            EXPECT_EQ(RED, pixel(p.first, p.second)) << p.first << ", " << p.second;
        for (const auto& p : {std::make_pair(9, 20), std::make_pair(110, 20), std::make_pair(10, 19),
                              std::make_pair(10, 70), std::make_pair(200, 200)})
            EXPECT_EQ(BLACK, pixel(p.first, p.second)) << p.first << ", " << p.second;

        // A clear colours the clip rectangle of the render state only.
        state.clip = Rect(50, 40, 60, 50);
        // With the smaller clip of 10 x 10 pixels, only columns 50 to 59 and rows 40 to 49 turn
        // blue. The neighbours on both sides keep the red fill.
        ctx->clear(BLUE, true, false, false);
        EXPECT_EQ(BLUE, pixel(50, 40));
        EXPECT_EQ(BLUE, pixel(59, 49));
        EXPECT_EQ(RED, pixel(49, 40));
        EXPECT_EQ(RED, pixel(60, 49));
    }

    // Landscape: (10, 20, 110, 70) is the framebuffer's (250, 10, 300, 110).
    make(Context::ORIENTATION_LANDSCAPE);
    ctx->setClipRect(Rect(10, 20, 110, 70));
    // setClipRect turns on the scissor test and writes the box in framebuffer units, with y
    // counted from the bottom. Framebuffer rows 10 to 110 become y = 480 - 110 = 370 with height
    // 100, and columns 250 to 300 give width 50.
    EXPECT_EQ(GL_TRUE, glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(250, glInteger(GL_SCISSOR_BOX, 0));
    EXPECT_EQ(370, glInteger(GL_SCISSOR_BOX, 1));
    EXPECT_EQ(50, glInteger(GL_SCISSOR_BOX, 2));
    EXPECT_EQ(100, glInteger(GL_SCISSOR_BOX, 3));
    // Right before left: nothing is inside.
    ctx->setClipRect(Rect(110, 20, 10, 70));
    EXPECT_EQ(0, glInteger(GL_SCISSOR_BOX, 3));
    make(Context::ORIENTATION_PORTRAIT);
    ctx->setClipRect(Rect(110, 20, 10, 70));
    EXPECT_EQ(0, glInteger(GL_SCISSOR_BOX, 2));
    EXPECT_EQ(50, glInteger(GL_SCISSOR_BOX, 3));
}

TEST_F(EGL_ContextTest, ProjectionTurnsWithTheScreenButNotInARenderTarget)
{
    struct Row
    {
        Context::OrientationType orientation;
        // The top-left 2 x 2 block of the projection, which carries the screen rotation.
        float m00, m01, m10, m11;
    };
    // (x, y) of clip space goes to (x, y), (y, -x), (-x, -y) and (-y, x).
    const Row rows[] = {{Context::ORIENTATION_PORTRAIT, 1, 0, 0, 1},
                        {Context::ORIENTATION_LANDSCAPE, 0, 1, -1, 0},
                        {Context::ORIENTATION_PORTRAIT_FLIPPED, -1, 0, 0, -1},
                        {Context::ORIENTATION_LANDSCAPE_FLIPPED, 0, -1, 1, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.orientation);
        make(row.orientation);
        ctx->setOrthographicProjection();
        const math::float4x4& p = ctx->projectionTransform();
        EXPECT_NEAR(row.m00, p(0, 0), 1e-6f);
        EXPECT_NEAR(row.m01, p(0, 1), 1e-6f);
        EXPECT_NEAR(row.m10, p(1, 0), 1e-6f);
        EXPECT_NEAR(row.m11, p(1, 1), 1e-6f);
        // Depth is not rotated, so p(2, 2) stays 1 in every orientation.
        EXPECT_EQ(1.f, p(2, 2));
    }

    Ptr<gr::Texture> target = ctx->createTexture(64, 64, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                                                 EGL_Texture::IS_RENDER_TARGET);
    // While a texture is the render target, a projection set by the caller is stored unrotated, so
    // the identity stays exactly the identity.
    ctx->setRenderTarget(target);
    ctx->setProjection(math::float4x4(1.f));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(r == c ? 1.f : 0.f, ctx->projectionTransform()(r, c)) << r << ", " << c;
    // Drawing goes back to the screen before the winding checks.
    ctx->setRenderTarget(nullptr);

    // On the screen, front faces start clockwise, and each flip toggles between GL_CW and GL_CCW.
    EXPECT_EQ(GL_CW, glInteger(GL_FRONT_FACE));
    ctx->flipWindingOrder();
    EXPECT_EQ(GL_CCW, glInteger(GL_FRONT_FACE));
    ctx->flipWindingOrder();
    EXPECT_EQ(GL_CW, glInteger(GL_FRONT_FACE));
}

TEST_F(EGL_ContextTest, ModelViewIsViewTimesWorldWithScaleAndBias)
{
    make(Context::ORIENTATION_PORTRAIT);
    math::float4x4 view(1.f);
    view(0, 3) = 10.f; // a move along x
    math::float4x4 world(1.f);
    world(1, 1) = 3.f; // y stretched
    world(2, 3) = 5.f; // a move along z
    ctx->setViewMatrix(view);
    ctx->setWorldMatrix(world);
    // worldMatrix() returns what was set, with no scale or bias applied.
    EXPECT_EQ(5.f, ctx->worldMatrix()(2, 3));

    // Scale 2 on the first three columns; the bias (1, 2, 3) moves through
    // view x world into the translation.
    ctx->applyModelViewMatrix(math::float4(2.f, 1.f, 2.f, 3.f));
    GLfloat m[16];
    // The GL matrix is column-major: m[0], m[5] and m[10] are the diagonal, and m[12] to m[14] are
    // the translation.
    glGetFloatv(GL_MODELVIEW_MATRIX, m); // column-major
    // view x world has the diagonal (1, 3, 1). Scaling the first three columns by 2 gives (2, 6,
    // 2). The bias is taken through the unscaled product: (1 + 10, 3 x 2, 3 + 5) = (11, 6, 8).
    EXPECT_FLOAT_EQ(2.f, m[0]);
    EXPECT_FLOAT_EQ(6.f, m[5]);
    EXPECT_FLOAT_EQ(2.f, m[10]);
    EXPECT_FLOAT_EQ(11.f, m[12]);
    EXPECT_FLOAT_EQ(6.f, m[13]);
    EXPECT_FLOAT_EQ(8.f, m[14]);
    EXPECT_FLOAT_EQ(1.f, m[15]);

    // Loading only the view drops the world stretch and the scale, leaving a y scale of 1 and the
    // view's x move of 10.
    ctx->applyViewMatrix();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(1.f, m[5]);
    EXPECT_FLOAT_EQ(10.f, m[12]);
}

TEST_F(EGL_ContextTest, ShadersComeFromTheTemplatesByBaseName)
{
    make(Context::ORIENTATION_LANDSCAPE);
    Ptr<gr::Shader> alpha = ctx->createShader("shaders/sprite-alpha.fx", 0);
    // The shader is named after the file's base name, without the directory or the .fx extension.
    EXPECT_STREQ("sprite-alpha", alpha->name().c_str());
    const auto* blended = dynamic_cast<gr::EGL_Shader_Default*>(alpha.get());
    // The template is expected to produce the default shader class, whose blend factors are read
    // below.
    ASSERT_NE(nullptr, blended);
    EXPECT_EQ(static_cast<GLenum>(GL_ONE), blended->srcBlend());
    EXPECT_EQ(static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA), blended->dstBlend());

    try
    {
        // A name that matches no template throws a GraphicsException. The message quotes the name
        // exactly as it was passed, with the path in the next case.
        ctx->createShader("nothing", 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const gr::GraphicsException& e)
    {
        EXPECT_EQ("Shader template nothing not found", MessageOf(e));
    }
    try
    {
        ctx->createShader("shaders/none.fx", 0);
        ADD_FAILURE() << "no exception";
    }
    catch (const gr::GraphicsException& e)
    {
        EXPECT_EQ("Shader template shaders/none.fx not found", MessageOf(e));
    }
    try
    {
        // Any cube texture request throws, before the file name is looked at.
        ctx->createCubeTexture("sky.dds");
        ADD_FAILURE() << "no exception";
    }
    catch (const gr::GraphicsException& e)
    {
        EXPECT_EQ("Cube textures not supported", MessageOf(e));
    }

    // One instance of each cached shader, under a shader path too.
    ctx->setShaderPath("shaders");
    gr::Shader* sprite = ctx->getSpriteShader();
    EXPECT_EQ(sprite, ctx->getSpriteShader());
    EXPECT_NE(sprite, ctx->getSpriteAlphaShader());
    EXPECT_EQ(ctx->getPlainAlphaShader(), ctx->getPlainAlphaShader());
    EXPECT_STREQ("sprite", sprite->name().c_str());
    EXPECT_STREQ("sprite-alpha", ctx->getSpriteAlphaShader()->name().c_str());
    EXPECT_STREQ("sprite-plain", ctx->getPlainShader()->name().c_str());
    EXPECT_STREQ("sprite-alphaplain", ctx->getPlainAlphaShader()->name().c_str());
}

TEST_F(EGL_ContextTest, DynamicPrimitivesComeInMultiplesOf32AndStay)
{
    make(Context::ORIENTATION_PORTRAIT);
    gr::VertexFormat vf;
    vf.addPosition(gr::VertexFormat::DF_V3_32);
    gr::Primitive* first = ctx->getDynamicPrimitive(gr::Primitive::PRIM_TRI, vf, 6, 0);
    // The capacity is rounded up to a multiple of 32, so 6 vertices get 32. No indices were asked
    // for, so the index count stays 0.
    EXPECT_EQ(32, first->vertices());
    EXPECT_EQ(0, first->indices());
    // Requests of 30 and 32 fit in the existing 32 vertices and reuse that primitive.
    EXPECT_EQ(first, ctx->getDynamicPrimitive(gr::Primitive::PRIM_TRI, vf, 30, 0));
    EXPECT_EQ(first, ctx->getDynamicPrimitive(gr::Primitive::PRIM_TRI, vf, 32, 0));
    // 33 needs more than 32, so a new primitive of 64 vertices is made, and the first one stays
    // listed.
    gr::Primitive* second = ctx->getDynamicPrimitive(gr::Primitive::PRIM_TRI, vf, 33, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(64, second->vertices());
    // The small one is still found first for small requests.
    EXPECT_EQ(first, ctx->getDynamicPrimitive(gr::Primitive::PRIM_TRI, vf, 1, 0));
    // A different primitive type never reuses a triangle primitive. Its 3 indices are also rounded
    // up to 32, making three primitives in all.
    gr::Primitive* lines = ctx->getDynamicPrimitive(gr::Primitive::PRIM_LINE, vf, 2, 3);
    EXPECT_NE(first, lines);
    EXPECT_EQ(32, lines->indices());
    EXPECT_EQ(3, ctx->dynamicPrimitiveCount());
}

TEST_F(EGL_ContextTest, FormatsBecomeOnesATextureHolds)
{
    using F = SurfaceFormat;
    // ETC1 is kept only when the extension list contains the exact token. It may come anywhere,
    // first or later. Joined text like "texturex" or "xGL_" does not count, and an empty or null
    // list falls back to R5G6B5.
    const char* withEtc1 = "GL_OES_framebuffer_object GL_OES_compressed_ETC1_RGB8_texture";
    struct Row
    {
        F::SurfaceFormatType from;
        const char* extensions;
        F::SurfaceFormatType to;
    };
    // Formats without a direct texture form are converted: 24-bit RGB is reordered to B8G8R8, ARGB
    // to A8B8G8R8, and both palette depths expand to A8B8G8R8. R5G5B5 passes unchanged.
    const Row rows[] = {
        {F::SURFACE_R8G8B8, nullptr, F::SURFACE_B8G8R8},
        {F::SURFACE_A8R8G8B8, nullptr, F::SURFACE_A8B8G8R8},
        {F::SURFACE_P4, nullptr, F::SURFACE_A8B8G8R8},
        {F::SURFACE_P8, nullptr, F::SURFACE_A8B8G8R8},
        {F::SURFACE_R5G5B5, nullptr, F::SURFACE_R5G5B5},
        {F::SURFACE_ETC1_RGB_4BPP, withEtc1, F::SURFACE_ETC1_RGB_4BPP},
        {F::SURFACE_ETC1_RGB_4BPP, "GL_OES_compressed_ETC1_RGB8_texture", F::SURFACE_ETC1_RGB_4BPP},
        {F::SURFACE_ETC1_RGB_4BPP, "GL_OES_compressed_ETC1_RGB8_texturex GL_x", F::SURFACE_R5G6B5},
        {F::SURFACE_ETC1_RGB_4BPP, "xGL_OES_compressed_ETC1_RGB8_texture", F::SURFACE_R5G6B5},
        {F::SURFACE_ETC1_RGB_4BPP, "", F::SURFACE_R5G6B5},
        {F::SURFACE_ETC1_RGB_4BPP, nullptr, F::SURFACE_R5G6B5},
    };
    for (const Row& row : rows)
    {
        // A null extension list is shown as "null" in the trace.
        SCOPED_TRACE(F(row.from).toString() + std::string(" with ") + (row.extensions ? row.extensions : "null"));
        EXPECT_EQ(F(row.to), gr::convertToCompatibleSurfaceFormat(row.from, row.extensions));
    }
}

TEST_F(EGL_ContextTest, TexturesAndImagesAreListedAndCounted)
{
    make(Context::ORIENTATION_PORTRAIT);
    // A reference, so every later check sees the counters as they are at that moment.
    const Context::Statistics& stats = ctx->statistics();
    {
        Ptr<gr::Texture> texture = ctx->createTexture(16, 8, 0, SurfaceFormat::SURFACE_A8R8G8B8, nullptr, 0);
        EXPECT_EQ(SurfaceFormat(SurfaceFormat::SURFACE_A8B8G8R8), texture->format());
        ASSERT_EQ(1, ctx->textures().size());
        EXPECT_EQ(texture.get(), ctx->textures()[0]);
        EXPECT_EQ(1u, stats.allocatedTextures);
        // A 16 x 8 texture at 4 bytes per pixel counts 512 bytes.
        EXPECT_EQ(16u * 8u * 4u, stats.allocatedTextureMemory);

        Ptr<gr::Image> image = ctx->createImage(100, 50, 0, SurfaceFormat::SURFACE_R8G8B8, nullptr);
        EXPECT_EQ(SurfaceFormat(SurfaceFormat::SURFACE_B8G8R8), image->format());
        EXPECT_EQ(1u, stats.allocatedImages);
        // Image memory uses the image's own size: 100 x 50 x 3 = 15000 bytes.
        EXPECT_EQ(100u * 50u * 3u, stats.allocatedImageMemory);
        // The image's texture is listed and counted too, at its own size.
        ASSERT_EQ(2, ctx->textures().size());
        EXPECT_EQ(image->getTexture(), ctx->textures()[1]);
        EXPECT_EQ(2u, stats.allocatedTextures);
        // The image's texture is padded to powers of two, 128 x 64 at 3 bytes, which is 24576
        // bytes. Added to the first texture's 512, that gives 25088.
        EXPECT_EQ(16u * 8u * 4u + 128u * 64u * 3u, stats.allocatedTextureMemory);

        Ptr<gr::Texture> fromFile = ctx->createTexture(lang::String(dataPath("a8l8.ntx").c_str()));
        EXPECT_EQ(lang::String(dataPath("a8l8.ntx").c_str()), fromFile->getName());
        EXPECT_EQ(SurfaceFormat(SurfaceFormat::SURFACE_A8L8), fromFile->format());
        // A texture loaded from a file carries exactly the FROM_FILE flag and no other flag.
        EXPECT_EQ(EGL_Texture::FROM_FILE, static_cast<EGL_Texture*>(fromFile.get())->flags());
        EXPECT_EQ(3u, stats.allocatedTextures);

        Ptr<gr::Image> loaded = ctx->createImage(lang::String(dataPath("gradient_100x50.tga").c_str()));
        EXPECT_EQ(lang::String(dataPath("gradient_100x50.tga").c_str()), loaded->getTexture()->getName());
        EXPECT_EQ(2u, stats.allocatedImages);
        // The loaded image counts 4 bytes per pixel, adding 20000 bytes to the earlier 15000.
        EXPECT_EQ(100u * 50u * 3u + 100u * 50u * 4u, stats.allocatedImageMemory);
        EXPECT_EQ(4, ctx->textures().size());
        EXPECT_EQ(4u, stats.allocatedTextures);
    }
    // Gone from the list, never from the counters.
    EXPECT_EQ(0, ctx->textures().size());
    EXPECT_EQ(4u, stats.allocatedTextures);
    EXPECT_EQ(2u, stats.allocatedImages);
}

TEST_F(EGL_ContextTest, ImageFilesNoTextureCanHoldAreRefused)
{
    make(Context::ORIENTATION_PORTRAIT);
    // REFUSED and TOO_LARGE rows expect a GraphicsException whose message starts with the given
    // text. READER rows expect an IOException that contains it anywhere.
    enum Kind
    {
        REFUSED,
        TOO_LARGE,
        READER
    };
    struct Row
    {
        const char* name;
        std::vector<uint8_t> bytes;
        Kind kind;
        const char* message;
    };
    // Sizes are rounded up to powers of two before the limit check, so 5000 becomes 8192 and 65500
    // becomes 65536. The wide file has no pixel bytes, yet it fails on size rather than in the
    // reader, so the size is checked before any pixels are read. The cut file has 4 of the 16
    // bytes that 2 x 2 pixels need.
    const Row rows[] = {
        {"x8r8g8b8.bmp", bmp(32), REFUSED, "Cannot load image x8r8g8b8.bmp: its pixel format has no texture format"},
        {"r5g5b5.bmp", bmp(16), REFUSED, "Cannot load image r5g5b5.bmp: its pixel format has no texture format"},
        {"r5g5b5.tga", tga(16), REFUSED, "Cannot load image r5g5b5.tga: its pixel format has no texture format"},
        {"float.ntx", ntx(SurfaceFormat::SURFACE_A32B32G32R32F, 1, 1, std::vector<uint8_t>(16)), REFUSED,
         "Cannot load image float.ntx: its pixel format has no texture format"},
        {"depth.ntx", ntx(SurfaceFormat::SURFACE_D16, 1, 1, std::vector<uint8_t>(2)), REFUSED,
         "Cannot load image depth.ntx: its pixel format has no texture format"},
        {"x8.ntx", ntx(SurfaceFormat::SURFACE_X8B8G8R8, 1, 1, std::vector<uint8_t>(4)), REFUSED,
         "Cannot load image x8.ntx: its pixel format has no texture format"},
        {"empty.ntx", ntx(SurfaceFormat::SURFACE_A8B8G8R8, 0, 4, {}), REFUSED,
         "Cannot load image empty.ntx: it has no pixels"},
        {"wide.ntx", ntx(SurfaceFormat::SURFACE_L8, 5000, 1, {}), TOO_LARGE, "Texture is too large: 8192x1"},
        {"huge.jpg", jpegClaiming(65500), TOO_LARGE, "Texture is too large: 65536x65536"},
        {"cut.ntx", ntx(SurfaceFormat::SURFACE_A8B8G8R8, 2, 2, std::vector<uint8_t>(4)), READER,
         "Failed to read"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Each row reads from a fresh stream over its own bytes. The row's name goes to
        // createImage and is expected to appear in the message.
        io::ByteArrayInputStream in(row.bytes.data(), static_cast<int>(row.bytes.size()));
        try
        {
            Ptr<gr::Image> image = ctx->createImage(in, row.name);
            ADD_FAILURE() << "no exception";
        }
        catch (const gr::GraphicsException& e)
        {
            EXPECT_NE(READER, row.kind);
            EXPECT_EQ(0u, MessageOf(e).find(row.message)) << MessageOf(e);
        }
        catch (const io::IOException& e)
        {
            EXPECT_EQ(READER, row.kind);
            EXPECT_NE(std::string::npos, MessageOf(e).find(row.message)) << MessageOf(e);
        }
        // A refused file leaves nothing behind: no listed texture, and no counted image, texture
        // or image memory.
        EXPECT_EQ(0, ctx->textures().size());
        EXPECT_EQ(0u, ctx->statistics().allocatedImages);
        EXPECT_EQ(0u, ctx->statistics().allocatedTextures);
        EXPECT_EQ(0u, ctx->statistics().allocatedImageMemory);
    }

    // A texture read from a file is refused alike, naming the file.
    const std::vector<uint8_t> bytes = bmp(32);
    const std::string path = "refused_x8r8g8b8.bmp";
    // The BMP is written to a file in the working directory so that the path-based createTexture
    // is exercised. The file is removed once the check is done.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    try
    {
        Ptr<gr::Texture> texture = ctx->createTexture(lang::String(path.c_str()));
        ADD_FAILURE() << "no exception";
    }
    catch (const gr::GraphicsException& e)
    {
        // The message starts with the path exactly as it was given.
        EXPECT_EQ(0u, MessageOf(e).find("Cannot load image " + path + ": its pixel format")) << MessageOf(e);
    }
    std::remove(path.c_str());
    EXPECT_EQ(0, ctx->textures().size());
    // As with streams, a refused file leaves the texture counter at zero.
    EXPECT_EQ(0u, ctx->statistics().allocatedTextures);
}

TEST_F(EGL_ContextTest, CaptureDrawnBackGivesTheSamePixels)
{
    for (Context::OrientationType o : {Context::ORIENTATION_LANDSCAPE, Context::ORIENTATION_LANDSCAPE_FLIPPED})
    {
        SCOPED_TRACE(o);
        make(o);
        // Only the two landscape orientations are tried. There the captured image has to be turned
        // back from the 320 x 480 framebuffer.
        clearScreen(BLACK);
        // Nothing here is symmetric: a mirrored or turned picture differs.
        ctx->fillRect2D(RED, 0, 0, 40, 20);
        ctx->fillRect2D(GREEN, 400, 10, 70, 30);
        ctx->fillRect2D(BLUE, 10, 250, 30, 60);
        ctx->fillCircle2D(0xFFFFFF00u, 240, 160, 40);
        ctx->drawLine2D(0xFF00FFFFu, 100, 100, 300, 120, 1);
        ctx->present();
        const std::vector<uint32_t> before = screen();

        // Passing no image makes capture allocate one at the logical screen size, 480 x 320 here.
        Ptr<gr::Image> captured = ctx->capture(static_cast<gr::Image*>(nullptr));
        ASSERT_NE(nullptr, captured.get());
        EXPECT_EQ(480, captured->width());
        EXPECT_EQ(320, captured->height());
        clearScreen(BLACK);
        // The clear really changes the screen, so the equality below can only come from drawing
        // the capture.
        EXPECT_NE(before, screen());
        captured->draw(ctx, 0, 0, 0, 0, 480, 320, 480, 320);
        ctx->present();
        // Every pixel has to match. A capture that was mirrored or turned would fail here, given
        // the asymmetric picture.
        EXPECT_TRUE(before == screen());
        EXPECT_EQ(RED, pixel(5, 5));
    }
}

TEST_F(EGL_ContextTest, NewRenderTargetsKeepTheFramebufferDrawingGoesTo)
{
    make(Context::ORIENTATION_PORTRAIT);
    clearScreen(BLACK);
    Ptr<gr::Texture> target = ctx->createTexture(64, 64, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                                                 EGL_Texture::IS_RENDER_TARGET);
    // The framebuffer object belonging to the target, which setRenderTarget is expected to bind.
    const GLint targetFramebuffer = static_cast<GLint>(static_cast<EGL_Texture*>(target.get())->framebufferName());
    ctx->setRenderTarget(target);
    EXPECT_EQ(targetFramebuffer, glInteger(GL_FRAMEBUFFER_BINDING_OES));

    // Made while drawing goes to the target, under a small clip.
    ctx->getRenderState2D().clip = Rect(0, 0, 4, 4);
    // The scissor is set to a 4 x 4 box while the first target is bound, so that creating another
    // target runs under it.
    ctx->setClipRect(ctx->getRenderState2D().clip);
    Ptr<gr::Texture> other = ctx->createTexture(32, 32, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                                                EGL_Texture::IS_RENDER_TARGET);
    // Creating the second target leaves both the bound framebuffer and the enabled scissor test as
    // they were.
    EXPECT_EQ(targetFramebuffer, glInteger(GL_FRAMEBUFFER_BINDING_OES));
    EXPECT_EQ(GL_TRUE, glIsEnabled(GL_SCISSOR_TEST));
    // Puts back the default clip of a new RenderState2D, so the green fill covers the whole
    // target.
    ctx->getRenderState2D().clip = gr::RenderState2D().clip;
    ctx->fillRect2D(GREEN, 0, 0, ctx->width(), ctx->height());
    ctx->present();
    // egl().readPixel reads from the bound framebuffer, which is the target and not the screen.
    EXPECT_EQ(GREEN, egl().readPixel(10, 10));

    // The other target was cleared whole, whatever the scissor box.
    ctx->setRenderTarget(other);
    // (20, 20) lies outside the 4 x 4 scissor box that was active when this target was created,
    // yet it holds the clear colour.
    EXPECT_EQ(MAGENTA, egl().readPixel(20, 20));
    ctx->setRenderTarget(nullptr);
    EXPECT_EQ(0, glInteger(GL_FRAMEBUFFER_BINDING_OES));
    // The screen stayed black because the green fill went to the target.
    EXPECT_EQ(BLACK, pixel(10, 10));

    // A view drawing into a framebuffer object of its own keeps it too.
    gr::EAGLBackbufferFrameBuffer = static_cast<unsigned int>(targetFramebuffer);
    ctx->setRenderTarget(nullptr);
    EXPECT_EQ(targetFramebuffer, glInteger(GL_FRAMEBUFFER_BINDING_OES));
    Ptr<gr::Texture> third = ctx->createTexture(16, 16, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                                                EGL_Texture::IS_RENDER_TARGET);
    EXPECT_EQ(targetFramebuffer, glInteger(GL_FRAMEBUFFER_BINDING_OES));
    // Resets the global to 0 and rebinds, so later tests draw to framebuffer 0 again.
    gr::EAGLBackbufferFrameBuffer = 0;
    ctx->setRenderTarget(nullptr);
}

TEST_F(EGL_ContextTest, HibernationWithShadowingKeepsThePixels)
{
    // The static state caches are reset by hand because this context is built directly instead of
    // through make.
    EGL_State::sm_current = EGL_State();
    EGL_State::sm_defaults = EGL_State();
    Ptr<ShadowingContext> shadowing = new ShadowingContext(FB_W, FB_H, Context::ORIENTATION_LANDSCAPE, nullptr);
    gr::createShaders(shadowing);
    // Shadowing is switched on before the image is created, so its upload is kept as a copy.
    shadowing->setTextureShadowing(true);
    // Points the fixture at this context, so clearScreen, present, screen and pixel use it.
    ctx = shadowing.get();

    Ptr<gr::Image> image = ctx->createImage(lang::String(dataPath("gradient_100x50.tga").c_str()));
    const auto drawFrame = [&] {
        clearScreen(BLACK);
        image->draw(ctx, 10, 10, 0, 0, 100, 50, 100, 50);
        ctx->present();
        return screen();
    };
    const std::vector<uint32_t> before = drawFrame();
    auto* texture = static_cast<EGL_Texture*>(image->getTexture());
    // One upload, so one shadow copy.
    EXPECT_EQ(1, texture->shadowCopies().size());

    ctx->hibernateContext();
    // Hibernation releases the GL texture name. Resuming makes a new one and refills it from the
    // shadow copy, so the frame is drawn identically.
    EXPECT_EQ(0u, texture->textureName());
    ctx->resumeContext();
    EXPECT_NE(0u, texture->textureName());
    EXPECT_TRUE(before == drawFrame());
    EXPECT_EQ(0xFF020480u, pixel(11, 11));

    // Without shadowing nothing is released.
    shadowing->setTextureShadowing(false);
    ctx->hibernateContext();
    EXPECT_NE(0u, texture->textureName());
    // The image is released before the context.
    image = nullptr;
    shadowing = nullptr;
}

TEST_F(EGL_ContextTest, ObjectsGoBeforeTheContext)
{
    make(Context::ORIENTATION_LANDSCAPE);
    {
        Ptr<gr::Image> image = ctx->createImage(lang::String(dataPath("rgb_3x2.bmp").c_str()));
        Ptr<gr::Texture> texture = ctx->createTexture(8, 8, 0, SurfaceFormat::SURFACE_R5G6B5, nullptr, 0);
        Ptr<gr::Palette> palette = ctx->createPalette(16);
        Ptr<gr::Shader> shader = ctx->createShader("diff-tex", 0);
        gr::VertexFormat vf;
        vf.addPosition(gr::VertexFormat::DF_V3_32);
        Ptr<gr::Primitive> primitive =
            ctx->createPrimitive(gr::Primitive::PRIM_TRI, vf, 3, 0, Context::USAGE_STATIC);
        // An image still waiting in the batch is the context's to release.
        image->draw(ctx, 0, 0, 0, 0, 3, 2, 3, 2);
        // The draw stays pending in the batcher instead of being flushed at once.
        EXPECT_TRUE(ctx->getBatcher().pending());
        // The two listed textures are the image's texture and the plain 8 x 8 one.
        EXPECT_EQ(2, ctx->textures().size());
    }
    // After the block, the image's texture is still listed, because the pending batch still refers
    // to it.
    EXPECT_EQ(1, ctx->textures().size());
    // Dropping the context ends the test. The state cache is expected to be empty afterwards.
    ctx = nullptr;
    // The state cache went with the context.
    EXPECT_EQ(0, EGL_State::sm_current.m_caps.size());
}

} // namespace
