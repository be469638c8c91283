// Textures and images against a real OpenGL ES 1.1 context: uploads are
// checked by drawing the texture over the whole surface, one texel to a
// pixel, and reading the pixels back.
#include <gr/GraphicsException.h>
#include <gr/ogles/EGL_Extensions.h>
#include <gr/ogles/EGL_Image.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>
#include <gr/ogles/EGL_TextureOwner.h>

#include <support/EglTestContext.h>
#include <support/LangValues.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using gr::EGL_Image;
using gr::EGL_State;
using gr::EGL_Texture;
using gr::SurfaceFormat;

namespace
{

using test::MessageOf;

/** Stands in for the context: creates plain textures and keeps the texture list. */
class TestOwner : public gr::EGL_TextureOwner
{
public:
    // textures mirrors the context's texture list. removed and releasedImages record callbacks in
    // the order they come, so tests can check what destruction did.
    std::vector<gr::Texture*> textures;
    std::vector<gr::Texture*> removed;
    std::vector<gr::Image*> releasedImages;
    bool shadowing = false;

    // Records every call, duplicates included, and takes the texture out of textures.
    void removeTexture(gr::Texture* texture) override
    {
        removed.push_back(texture);
        textures.erase(std::remove(textures.begin(), textures.end(), texture), textures.end());
    }

    // Tests set shadowing to decide whether uploads are kept for later replay.
    bool textureShadowingEnabled() const override { return shadowing; }

    // Makes an EGL_Texture with this owner and lists it. No palette is expected in these tests: a
    // non-null one fails the test, though the texture is still made without it.
    gr::Texture* createTexture(int w, int h, int mipLevels, const SurfaceFormat& format, gr::Palette* palette,
                               int flags) override
    {
        EXPECT_EQ(nullptr, palette);
        EGL_Texture* texture = new EGL_Texture(this, w, h, mipLevels, format, nullptr, flags);
        textures.push_back(texture);
        return texture;
    }

    // Only records the image; DestroyingAnImageReleasesItThenDeletesItsTextureOnce checks the
    // record.
    void releaseImage(gr::Image* image) override { releasedImages.push_back(image); }

    // These tests never draw; render targets go back to framebuffer 0.
    void drawImage2D(gr::Image*, float, float, float, float, const math::float2*) override { ADD_FAILURE(); }
    unsigned int currentFramebuffer() const override { return 0; }

    /** A listed texture, as the context's createTexture gives one. */
    lang::Ptr<EGL_Texture> make(int w, int h, int mipLevels, SurfaceFormat::SurfaceFormatType format, int flags = 0)
    {
        // Goes through createTexture so the texture is listed like one the context makes. The
        // SurfaceFormatType converts to a SurfaceFormat on the way.
        return static_cast<EGL_Texture*>(createTexture(w, h, mipLevels, format, nullptr, flags));
    }
};

// The largest side a texture may have here: the smaller of the device's GL_MAX_TEXTURE_SIZE and
// the class limit, so the size tests hold on any device.
GLint maxSide()
{
    GLint deviceMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &deviceMax);
    return std::min<GLint>(deviceMax, EGL_Texture::MAX_TEXTURE_SIDE);
}

// Binds directly with OpenGL, bypassing EGL_State, reads the minification filter, then binds 0
// again.
GLint minFilterOf(GLuint name)
{
    glBindTexture(GL_TEXTURE_2D, name);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glBindTexture(GL_TEXTURE_2D, 0);
    return filter;
}

class EGL_TextureTest : public test::EglTest
{
protected:
    // Each fixture has its own owner, so the texture lists start empty in every test.
    TestOwner owner;

    void SetUp() override
    {
        test::EglTest::SetUp();
        // Every test has a new OpenGL context, which is in the default state.
        EGL_State::sm_current = EGL_State::sm_defaults;
    }

    // A 128 x 64 surface matches the power-of-two textures most tests draw, so each texel covers
    // one pixel.
    int surfaceWidth() const override { return 128; }
    int surfaceHeight() const override { return 64; }

    /**
     * Draws the texture over the whole surface with OpenGL's own calls, one
     * texel to a pixel: texel (x, y) lands on pixel (x, y).
     */
    void drawWhole(GLuint name)
    {
        // These calls go straight to OpenGL and do not update EGL_State::sm_current. After
        // drawWhole the cache no longer describes the viewport or the projection matrix.
        glViewport(0, 0, surfaceWidth(), surfaceHeight());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Maps the unit square onto the viewport, so the quad from (0, 0) to (1, 1) fills the
        // surface.
        glOrthof(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, name);
        // The same four corners serve as positions and as texture coordinates, so texture
        // coordinate (u, v) lands at surface fraction (u, v).
        const GLfloat quad[] = {0, 0, 1, 0, 0, 1, 1, 1};
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, quad);
        glTexCoordPointer(2, GL_FLOAT, 0, quad);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        // An ASSERT in a void helper only returns from drawWhole; the caller's pixel checks still
        // run after a failure.
        ASSERT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }

    uint32_t pixel(int x, int y) { return egl().readPixel(x, y); }
};

using EGL_TextureDeathTest = EGL_TextureTest;

// Walks every SurfaceFormatType below SURFACE_LAST. getGLFormat must succeed exactly for the
// formats in the table and report their OpenGL format and type; compressed formats report type 0.
TEST(EGL_TextureFormats, OpenGLFormatsOfThePixelFormats)
{
    struct Row
    {
        SurfaceFormat::SurfaceFormatType format;
        GLenum glFormat;
        GLenum glType;
    };
    const Row rows[] = {
        {SurfaceFormat::SURFACE_R8G8B8, GL_RGB, GL_UNSIGNED_BYTE},
        {SurfaceFormat::SURFACE_B8G8R8, GL_RGB, GL_UNSIGNED_BYTE},
        {SurfaceFormat::SURFACE_A8R8G8B8, GL_RGBA, GL_UNSIGNED_BYTE},
        {SurfaceFormat::SURFACE_A8B8G8R8, GL_RGBA, GL_UNSIGNED_BYTE},
        {SurfaceFormat::SURFACE_R5G6B5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {SurfaceFormat::SURFACE_P8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
        {SurfaceFormat::SURFACE_L8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
        {SurfaceFormat::SURFACE_A8L8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
        {SurfaceFormat::SURFACE_R4G4B4A4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {SurfaceFormat::SURFACE_R5G5B5A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, GL_ETC1_RGB8_OES, 0},
    };
    for (int t = 0; t < SurfaceFormat::SURFACE_LAST; ++t)
    {
        const auto type = static_cast<SurfaceFormat::SurfaceFormatType>(t);
        const Row* row = nullptr;
        for (const Row& r : rows)
            if (r.format == type)
                row = &r;
        // Both start at 1, a value no row expects, so a getGLFormat that returns true without
        // writing them fails the checks.
        GLenum f = 1;
        GLenum ty = 1;
        EXPECT_EQ(row != nullptr, EGL_Texture::getGLFormat(type, &f, &ty)) << SurfaceFormat(type).toString();
        if (row)
        {
            EXPECT_EQ(row->glFormat, f) << SurfaceFormat(type).toString();
            EXPECT_EQ(row->glType, ty) << SurfaceFormat(type).toString();
        }
    }
}

TEST(EGL_TextureFormats, ExtensionsAreMatchedAsWholeWords)
{
    // Only a whole space-separated name matches. A longer name or one with a prefix such as XGL_
    // does not count, a later exact entry still does, and an empty or null list has none.
    const char* etc = "GL_OES_compressed_ETC1_RGB8_texture";
    EXPECT_TRUE(gr::EGL_extensionListed("GL_OES_compressed_ETC1_RGB8_texture", etc));
    EXPECT_TRUE(gr::EGL_extensionListed("GL_A GL_OES_compressed_ETC1_RGB8_texture GL_B", etc));
    EXPECT_FALSE(gr::EGL_extensionListed("GL_OES_compressed_ETC1_RGB8_texture_extra GL_B", etc));
    EXPECT_FALSE(gr::EGL_extensionListed("XGL_OES_compressed_ETC1_RGB8_texture", etc));
    EXPECT_TRUE(gr::EGL_extensionListed("XGL_OES_compressed_ETC1_RGB8_texture GL_OES_compressed_ETC1_RGB8_texture",
                                        etc));
    EXPECT_FALSE(gr::EGL_extensionListed("", etc));
    EXPECT_FALSE(gr::EGL_extensionListed(nullptr, etc));
}

TEST(EGL_TextureFormats, FullMipChain)
{
    // fullMipCount counts the levels below the base down to 1 x 1, taken from the larger side. 256
    // gives 8 (128 down to 1), 100 gives 6 (50, 25, 12, 6, 3, 1), and 1 x 1 gives none.
    EXPECT_EQ(0, EGL_Texture::fullMipCount(1, 1));
    EXPECT_EQ(8, EGL_Texture::fullMipCount(256, 64));
    EXPECT_EQ(6, EGL_Texture::fullMipCount(100, 50));
    // powerOfTwoAtLeast rounds up and returns its argument when that is already a power of two; 0
    // rounds to 1.
    EXPECT_EQ(1, EGL_Image::powerOfTwoAtLeast(0));
    EXPECT_EQ(128, EGL_Image::powerOfTwoAtLeast(100));
    EXPECT_EQ(64, EGL_Image::powerOfTwoAtLeast(64));
    // (1 << 29) + 1 rounds to 1 << 30, the largest power of two an int holds.
    EXPECT_EQ(1 << 30, EGL_Image::powerOfTwoAtLeast((1 << 29) + 1));
}

// The image keeps the size asked for, 100 x 50, while its texture is rounded up side by side to
// 128 x 64. A square 64 x 64 image needs no rounding.
TEST_F(EGL_TextureTest, ImagesGetPowerOfTwoTexturesAndKeepTheirOwnSize)
{
    lang::Ptr<EGL_Image> image = new EGL_Image(&owner, 100, 50, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr);
    EXPECT_EQ(100, image->width());
    EXPECT_EQ(50, image->height());
    ASSERT_NE(nullptr, image->getTexture());
    EXPECT_EQ(128, image->getTexture()->width());
    EXPECT_EQ(64, image->getTexture()->height());
    EXPECT_EQ(gr::Rect(0, 0, 128, 64), image->getTexture()->rect());
    EXPECT_EQ(SurfaceFormat(SurfaceFormat::SURFACE_A8B8G8R8), image->format());
    EXPECT_EQ(0, static_cast<EGL_Texture*>(image->getTexture())->flags());
    EXPECT_EQ(gr::ContextObject::CLASSID_IMAGE, image->classId());
    EXPECT_EQ(gr::ContextObject::CLASSID_TEXTURE, image->getTexture()->classId());
    // A new texture has an empty name until setName gives it one.
    EXPECT_TRUE(image->getTexture()->getName().empty());
    image->getTexture()->setName("thumbnails/level-12.jpg");
    EXPECT_EQ(lang::String("thumbnails/level-12.jpg"), image->getTexture()->getName());

    lang::Ptr<EGL_Image> square = new EGL_Image(&owner, 64, 64, 0, SurfaceFormat::SURFACE_R5G6B5, nullptr);
    EXPECT_EQ(64, square->getTexture()->width());
    EXPECT_EQ(64, square->getTexture()->height());
    // Each image made its texture through the owner's createTexture, so both textures are listed.
    EXPECT_EQ(2u, owner.textures.size());
}

// Destroying the image reports it once to releaseImage. Its texture is removed from the owner
// once, and its OpenGL name is deleted.
TEST_F(EGL_TextureTest, DestroyingAnImageReleasesItThenDeletesItsTextureOnce)
{
    lang::Ptr<EGL_Image> image = new EGL_Image(&owner, 30, 20, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr);
    EGL_Texture* texture = static_cast<EGL_Texture*>(image->getTexture());
    const GLuint name = texture->textureName();
    ASSERT_NE(0u, name);
    EXPECT_TRUE(glIsTexture(name));
    gr::Image* raw = image.get();
    // Setting the Ptr to null drops the last reference and destroys the image here.
    image = nullptr;
    ASSERT_EQ(1u, owner.releasedImages.size());
    EXPECT_EQ(raw, owner.releasedImages[0]);
    ASSERT_EQ(1u, owner.removed.size());
    EXPECT_EQ(static_cast<gr::Texture*>(texture), owner.removed[0]);
    EXPECT_TRUE(owner.textures.empty());
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(EGL_TextureTest, TexturesBeyondTheLimitAreRefusedBeforeAnythingIsMade)
{
    const GLint max = maxSide();
    try
    {
        // The size is checked before any OpenGL or owner work, so a refused texture leaves no
        // listed texture, no removal and no OpenGL name.
        owner.make(2 * max, max, 0, SurfaceFormat::SURFACE_A8B8G8R8);
        FAIL() << "no exception";
    }
    catch (const gr::GraphicsException& e)
    {
        const std::string m = std::to_string(max);
        // The message gives the requested size, then the limit as a square of maxSide().
        EXPECT_EQ("Texture is too large: " + std::to_string(2 * max) + "x" + m + ", maximum supported size: " + m +
                      "x" + m,
                  MessageOf(e));
    }
    EXPECT_TRUE(owner.textures.empty());
    EXPECT_TRUE(owner.removed.empty());
    EXPECT_FALSE(glIsTexture(1)) << "a texture name was made";

    // A JPEG whose header claims 5000 x 3000 pixels is refused when its
    // image is made, before any pixel memory exists.
    try
    {
        // The image asks for power-of-two texture sides, so the message quotes 8192 x 4096, not
        // the 5000 x 3000 requested. The expected message takes the limit to be 4096.
        EGL_Image image(&owner, 5000, 3000, 0, SurfaceFormat::SURFACE_B8G8R8, nullptr);
        FAIL() << "no exception";
    }
    catch (const gr::GraphicsException& e)
    {
        EXPECT_EQ("Texture is too large: 8192x4096, maximum supported size: 4096x4096", MessageOf(e));
    }
    // A side that has no power of two in an int is refused the same way.
    EXPECT_THROW(EGL_Image(&owner, (1 << 30) + 1, 1, 0, SurfaceFormat::SURFACE_B8G8R8, nullptr),
                 gr::GraphicsException);
    EXPECT_TRUE(owner.textures.empty());

    // The largest allowed side is accepted.
    lang::Ptr<EGL_Texture> edge = owner.make(max, 4, 0, SurfaceFormat::SURFACE_L8);
    EXPECT_EQ(max, edge->width());
}

// The full chain of 8 levels for 256 x 64 gets mipmapped minification. No levels, or a partial
// chain of 3, get plain GL_LINEAR.
TEST_F(EGL_TextureTest, TheFullMipChainSelectsMipmappedMinification)
{
    lang::Ptr<EGL_Texture> full = owner.make(256, 64, 8, SurfaceFormat::SURFACE_A8B8G8R8);
    lang::Ptr<EGL_Texture> none = owner.make(256, 64, 0, SurfaceFormat::SURFACE_A8B8G8R8);
    lang::Ptr<EGL_Texture> some = owner.make(256, 64, 3, SurfaceFormat::SURFACE_A8B8G8R8);
    EXPECT_EQ(GL_LINEAR_MIPMAP_NEAREST, minFilterOf(full->textureName()));
    EXPECT_EQ(GL_LINEAR, minFilterOf(none->textureName()));
    EXPECT_EQ(GL_LINEAR, minFilterOf(some->textureName()));
    EXPECT_EQ(0u, EGL_State::sm_current.m_boundTextures[0]) << "unit 0 is left unbound";
}

TEST_F(EGL_TextureTest, UploadsLandWhereTheyAreWritten)
{
    lang::Ptr<EGL_Image> image = new EGL_Image(&owner, 100, 50, 0, SurfaceFormat::SURFACE_A8B8G8R8, nullptr);
    // Bytes R, G, B, A in memory: x in red, y in green.
    std::vector<uint8_t> pixels(100 * 50 * 4);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
        {
            uint8_t* p = &pixels[static_cast<size_t>((y * 100 + x) * 4)];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 0x40;
            p[3] = 0xFF;
        }
    // The pitch is 400 bytes, 100 pixels of 4 bytes each, written to level 0.
    image->blt(0, 0, pixels.data(), 400, 0, 100, 50, SurfaceFormat::SURFACE_A8B8G8R8, nullptr, SurfaceFormat());
    const uint8_t block[2 * 2 * 4] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    // A 2 x 2 block at (10, 20) with an 8-byte pitch: the first row is red and the second blue, so
    // it overwrites x 10 and 11 at y 20 and 21.
    image->blt(10, 20, block, 8, 0, 2, 2, SurfaceFormat::SURFACE_A8B8G8R8, nullptr, SurfaceFormat());

    drawWhole(static_cast<EGL_Texture*>(image->getTexture())->textureName());
    EXPECT_EQ(0xFF000040u, pixel(0, 0));
    // Red holds x and green holds y, so (99, 30) reads 0x63, 0x1E, with blue 0x40 everywhere.
    // Pixels beyond x 99 or y 49 fall in the padding of the 128 x 64 texture and are not checked.
    EXPECT_EQ(0xFF631E40u, pixel(99, 30));
    EXPECT_EQ(0xFF3A3140u, pixel(58, 49));
    EXPECT_EQ(0xFFFF0000u, pixel(10, 20));
    EXPECT_EQ(0xFFFF0000u, pixel(11, 20));
    EXPECT_EQ(0xFF0000FFu, pixel(10, 21));
    // (11, 19) sits just below the block and keeps the gradient: 11 is 0x0B and 19 is 0x13.
    EXPECT_EQ(0xFF0B1340u, pixel(11, 19));
}

TEST_F(EGL_TextureTest, EveryUncompressedFormatUploadsItsColours)
{
    struct Case
    {
        SurfaceFormat::SurfaceFormatType format;
        uint32_t value; // one pixel, little-endian
        uint32_t drawn; // 0xAARRGGBB
    };
    // Each value is written little-endian. A8B8G8R8 0x80FF4020 puts bytes 20, 40, FF, 80 in memory
    // as R, G, B, A, which draws as 0x802040FF. B8G8R8 0x2040FF gives bytes FF, 40, 20, which
    // draws with red FF.
    const Case cases[] = {
        {SurfaceFormat::SURFACE_A8B8G8R8, 0x80FF4020u, 0x802040FFu},
        {SurfaceFormat::SURFACE_B8G8R8, 0x2040FFu, 0xFFFF4020u},
        {SurfaceFormat::SURFACE_R5G6B5, 0xF800u, 0xFFFF0000u},
        {SurfaceFormat::SURFACE_R5G6B5, 0x07E0u, 0xFF00FF00u},
        {SurfaceFormat::SURFACE_R4G4B4A4, 0x0F0Fu, 0xFF00FF00u},
        {SurfaceFormat::SURFACE_R5G5B5A1, 0x003Fu, 0xFF0000FFu},
        {SurfaceFormat::SURFACE_L8, 0x80u, 0xFF808080u},
        {SurfaceFormat::SURFACE_A8L8, 0x40C0u, 0x40C0C0C0u},
    };
    // For the 16-bit formats the value is the packed short. R4G4B4A4 0x0F0F has green 15 and alpha
    // 15, R5G5B5A1 0x003F has blue 31 and the alpha bit set, and A8L8 0x40C0 stores luminance C0
    // then alpha 40.
    for (const Case& c : cases)
    {
        const SurfaceFormat fmt(c.format);
        lang::Ptr<EGL_Texture> texture = owner.make(128, 64, 0, c.format);
        const int bytes = fmt.bitsPerPixel() / 8;
        std::vector<uint8_t> pixels(static_cast<size_t>(128 * 64 * bytes));
        // Byte i of the buffer takes byte i mod bytes of the value, so every pixel repeats the
        // same value.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(c.value >> (8 * (i % static_cast<size_t>(bytes))));
        texture->blt(0, 0, pixels.data(), 128 * bytes, 0, 128, 64, fmt, nullptr, SurfaceFormat());
        drawWhole(texture->textureName());
        // The centre pixel is read, away from any edge.
        EXPECT_EQ(c.drawn, pixel(64, 32)) << fmt.toString() << std::hex << " " << pixel(64, 32);
    }
}

TEST_F(EGL_TextureTest, SmallerLevelsTakeTheirOwnUploads)
{
    // A 4 x 4 L8 texture with its full chain of 2 smaller levels, 2 x 2 and 1 x 1. Each level
    // takes its own blt with a pitch equal to its own width.
    lang::Ptr<EGL_Texture> texture = owner.make(4, 4, 2, SurfaceFormat::SURFACE_L8);
    const uint8_t level1[4] = {1, 2, 3, 4};
    const uint8_t level2[1] = {9};
    texture->blt(0, 0, level1, 2, 1, 2, 2, SurfaceFormat::SURFACE_L8, nullptr, SurfaceFormat());
    texture->blt(0, 0, level2, 1, 2, 1, 1, SurfaceFormat::SURFACE_L8, nullptr, SurfaceFormat());
    // Only the absence of an OpenGL error is checked; nothing is drawn.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(EGL_TextureTest, RenderTargetsHaveAFramebufferClearedToMagenta)
{
    // IS_RENDER_TARGET gives the texture a framebuffer and a depth buffer besides its texture
    // name.
    lang::Ptr<EGL_Texture> target =
        owner.make(64, 32, 0, SurfaceFormat::SURFACE_A8B8G8R8, EGL_Texture::IS_RENDER_TARGET);
    ASSERT_TRUE(target->isRenderTarget());
    ASSERT_NE(0u, target->framebufferName());
    ASSERT_NE(0u, target->depthBufferName());
    // Making the target leaves the cached depth mask off.
    EXPECT_FALSE(EGL_State::sm_current.m_depthMask);

    const gr::EGL_FramebufferFunctions& fb = gr::EGL_framebufferFunctions();
    // ok says the framebuffer functions were found; the rest of the test needs them.
    ASSERT_TRUE(fb.ok);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &bound);
    // After making the target, the default framebuffer is bound again, matching the owner's
    // currentFramebuffer of 0.
    EXPECT_EQ(0, bound);
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, target->framebufferName());
    // Opaque magenta, 0xFFFF00FF, fills the 64 x 32 target from corner to corner.
    EXPECT_EQ(0xFFFF00FFu, pixel(0, 0));
    EXPECT_EQ(0xFFFF00FFu, pixel(63, 31));
    fb.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);

    // The texture samples what the framebuffer holds.
    drawWhole(target->textureName());
    EXPECT_EQ(0xFFFF00FFu, pixel(10, 10));

    const GLuint name = target->textureName();
    target = nullptr;
    // Dropping the target deletes its texture name, and the teardown leaves no OpenGL error
    // pending.
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(EGL_TextureTest, DeletingATextureClearsItFromTheCacheOnEveryUnit)
{
    lang::Ptr<EGL_Texture> texture = owner.make(8, 8, 0, SurfaceFormat::SURFACE_L8);
    const GLuint name = texture->textureName();
    EGL_State::activeTexture(GL_TEXTURE1);
    EGL_State::bindTexture(GL_TEXTURE_2D, name);
    EGL_State::activeTexture(GL_TEXTURE0);
    // Destroying the texture clears its name from m_boundTextures on unit 1, even though unit 0 is
    // active.
    texture = nullptr;
    EXPECT_EQ(0u, EGL_State::sm_current.m_boundTextures[1]);

    // A new texture that gets the same name is bound again on unit 1.
    lang::Ptr<EGL_Texture> next = owner.make(8, 8, 0, SurfaceFormat::SURFACE_L8);
    EGL_State::activeTexture(GL_TEXTURE1);
    // Had the cache kept the old name for unit 1, this bind would be skipped when OpenGL reuses
    // the name, leaving unit 1 unbound.
    EGL_State::bindTexture(GL_TEXTURE_2D, next->textureName());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLint>(next->textureName()), bound);
    // Unbinds through the cache so the cache and OpenGL agree when the test ends.
    EGL_State::bindTexture(GL_TEXTURE_2D, 0);
    EGL_State::activeTexture(GL_TEXTURE0);
}

TEST_F(EGL_TextureTest, ShadowedTexturesAreRebuiltFromTheirUploads)
{
    // With shadowing on, each blt also keeps a copy of its position and pixel data.
    owner.shadowing = true;
    lang::Ptr<EGL_Texture> texture = owner.make(128, 64, 0, SurfaceFormat::SURFACE_R5G6B5);
    std::vector<uint16_t> red(128 * 64, 0xF800);
    const uint16_t blue[4] = {0x001F, 0x001F, 0x001F, 0x001F};
    texture->blt(0, 0, red.data(), 256, 0, 128, 64, SurfaceFormat::SURFACE_R5G6B5, nullptr, SurfaceFormat());
    texture->blt(3, 5, blue, 4, 0, 2, 2, SurfaceFormat::SURFACE_R5G6B5, nullptr, SurfaceFormat());
    // The second copy is the blue block: x is 3, and 2 x 2 pixels of 2 bytes each make 8 bytes.
    ASSERT_EQ(2, texture->shadowCopies().size());
    EXPECT_EQ(3, texture->shadowCopies()[1]->x);
    EXPECT_EQ(4 * 2, texture->shadowCopies()[1]->data.size());

    // deallocate gives up the OpenGL texture, leaving name 0. restore makes a new one and replays
    // the copies in order, so the blue block lands on top of the red fill.
    texture->deallocate();
    EXPECT_EQ(0u, texture->textureName());
    texture->restore();
    ASSERT_NE(0u, texture->textureName());
    EXPECT_EQ(2, texture->shadowCopies().size()) << "the replay was recorded again";

    drawWhole(texture->textureName());
    EXPECT_EQ(0xFFFF0000u, pixel(0, 0));
    // The blue block covers x 3 to 4 and y 5 to 6, so (4, 6) is blue and (5, 6) is red.
    EXPECT_EQ(0xFF0000FFu, pixel(4, 6));
    EXPECT_EQ(0xFFFF0000u, pixel(5, 6));

    owner.shadowing = false;
    // With shadowing off, a new blt keeps no copy, so the count stays 2.
    texture->blt(0, 0, blue, 4, 0, 2, 2, SurfaceFormat::SURFACE_R5G6B5, nullptr, SurfaceFormat());
    EXPECT_EQ(2, texture->shadowCopies().size());
}

TEST_F(EGL_TextureTest, CompressedFormatsNeedTheirExtension)
{
    // Each compressed format is tried only if the context lists its extension. Otherwise making
    // the texture must throw before anything is listed.
    if (gr::EGL_hasExtension("GL_IMG_texture_compression_pvrtc"))
    {
        lang::Ptr<EGL_Texture> t = owner.make(32, 32, 0, SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP);
        EXPECT_NE(0u, t->textureName());
    }
    else
    {
        try
        {
            owner.make(32, 32, 0, SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP);
            FAIL() << "no exception";
        }
        catch (const gr::GraphicsException& e)
        {
            EXPECT_EQ("Texture format RGB_PVRTC_GL_4BPP is not supported by this device", MessageOf(e));
        }
        EXPECT_TRUE(owner.textures.empty());
    }

    if (gr::EGL_hasExtension("GL_OES_compressed_ETC1_RGB8_texture"))
    {
        // One 4 x 4 block in individual mode, base colours both pure red
        // (5-bit 31), table 0, every pixel index 0 (+2): red 255.
        lang::Ptr<EGL_Texture> t = owner.make(4, 4, 0, SurfaceFormat::SURFACE_ETC1_RGB_4BPP);
        const uint8_t block[8] = {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        t->blt(0, 0, block, 8, 0, 4, 4, SurfaceFormat::SURFACE_ETC1_RGB_4BPP, nullptr, SurfaceFormat());
        drawWhole(t->textureName());
        // Green and blue read 02 because the modifier +2 is added to each channel's base value of
        // zero.
        EXPECT_EQ(0xFFFF0202u, pixel(64, 32));
    }
    else
    {
        EXPECT_THROW(owner.make(4, 4, 0, SurfaceFormat::SURFACE_ETC1_RGB_4BPP), gr::GraphicsException);
    }
}

TEST_F(EGL_TextureDeathTest, ProgrammingErrorsStopTheProgram)
{
    // Threadsafe death tests rerun this test in a child process for each death statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    lang::Ptr<EGL_Texture> texture = owner.make(128, 64, 0, SurfaceFormat::SURFACE_A8B8G8R8);
    std::vector<uint8_t> pixels(16 * 16 * 4);
    // 120 + 16 = 136 exceeds the texture width of 128.
    EXPECT_DEATH(texture->blt(120, 60, pixels.data(), 64, 0, 16, 16, SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                              SurfaceFormat()),
                 "x\\+w <= width\\(\\)");
    // The source format must equal the texture's own format.
    EXPECT_DEATH(texture->blt(0, 0, pixels.data(), 64, 0, 16, 16, SurfaceFormat::SURFACE_R5G6B5, nullptr,
                              SurfaceFormat()),
                 "fmt == m_format");
    // A 32-byte pitch holds only 8 pixels of 32 bits, fewer than the 16 asked for.
    EXPECT_DEATH(texture->blt(0, 0, pixels.data(), 32, 0, 16, 16, SurfaceFormat::SURFACE_A8B8G8R8, nullptr,
                              SurfaceFormat()),
                 "pitch\\*8 >= w\\*fmt.bitsPerPixel\\(\\)");
    // 9 levels exceeds the full chain of 8 for 256 x 64.
    EXPECT_DEATH(owner.make(256, 64, 9, SurfaceFormat::SURFACE_A8B8G8R8), "mipcount >= 0 && mipcount <= fullMips");
    // DXT1 has no OpenGL format here, so making it fails an assertion rather than throwing.
    EXPECT_DEATH(owner.make(8, 8, 0, SurfaceFormat::SURFACE_DXT1), "Undefined color format!");
    EXPECT_DEATH(texture->clear(), "Not implemented!");
}

} // namespace
