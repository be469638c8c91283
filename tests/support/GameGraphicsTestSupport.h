#ifndef TESTS_SUPPORT_GAMEGRAPHICSTESTSUPPORT_H
#define TESTS_SUPPORT_GAMEGRAPHICSTESTSUPPORT_H

// The game screen's own drawing in tests: PVR files made in memory and a
// fixture with a current OpenGL ES context, a graphics device whose slot 0
// is the pbuffer (frame buffer 0, its size, scale 1) and a projection in
// pixels (origin bottom left, as OpenGL reads pixels back).

#include <Graphics/GraphicsDevice.h>
#include <Graphics/Texture.h>

#include <support/EglTestContext.h>
#include <zo3d/gr/ogles/EglContextFixture.h>

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace test
{

/** MakePvr's data length when the header announces the pixels' own size. */
constexpr int PixelsLength = INT_MIN;

/** A PVR version 2 file: header then pixels. */
inline std::vector<unsigned char> MakePvr(int pixelType, int width, int height, const std::vector<unsigned char>& pixels,
                                          int alphaMask = 0xFF, int mipmaps = 0, int dataLength = PixelsLength)
{
    const int words[13] = {52, height, width, mipmaps, pixelType | 0x8000,
                           dataLength == PixelsLength ? static_cast<int>(pixels.size()) : dataLength,
                           pixelType == 0x12 ? 32 : 16, 0, 0, 0, alphaMask, 0x21525650, 1};
    std::vector<unsigned char> file;
    for (int word : words)
    {
        const uint32_t w = static_cast<uint32_t>(word);
        for (int shift = 0; shift < 32; shift += 8)
            file.push_back(static_cast<unsigned char>(w >> shift));
    }
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

/** 0xAARRGGBB colours as RGBA 8888 bytes, in the given order (the image's top row first). */
inline std::vector<unsigned char> Rgba(const std::vector<uint32_t>& colours)
{
    std::vector<unsigned char> bytes;
    for (uint32_t c : colours)
    {
        bytes.push_back(static_cast<unsigned char>(c >> 16));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
        bytes.push_back(static_cast<unsigned char>(c));
        bytes.push_back(static_cast<unsigned char>(c >> 24));
    }
    return bytes;
}

/** The same for a list of colours. */
inline std::vector<unsigned char> Rgba(std::initializer_list<uint32_t> colours)
{
    return Rgba(std::vector<uint32_t>(colours));
}

/** 16-bit pixels in little-endian byte order. */
inline std::vector<unsigned char> Shorts(std::initializer_list<uint16_t> values)
{
    std::vector<unsigned char> bytes;
    for (uint16_t v : values)
    {
        bytes.push_back(static_cast<unsigned char>(v));
        bytes.push_back(static_cast<unsigned char>(v >> 8));
    }
    return bytes;
}

inline void LoadPvr(gw::Texture& texture, std::vector<unsigned char> file)
{
    texture.Load(file.data(), static_cast<int>(file.size()));
}

/** Nearest filtering, so that drawn texels read back exactly. */
inline void UseNearest(const gw::Texture& texture)
{
    glBindTexture(GL_TEXTURE_2D, texture.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
}

inline GLint GetInt(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class GameGlTest : public EglTest
{
protected:
    static constexpr int Size = 64;

    std::unique_ptr<gw::GraphicsDevice> device;
    int heapAtStart = 0;

    void SetUp() override
    {
        EglTest::SetUp();
        device.reset(new gw::GraphicsDevice);
        gw::GraphicsDevice::FrameBuffer screen = {true, 0, 0, 0, Size, Size, 1.f};
        ASSERT_EQ(0, device->CreateFrameBuffer(screen));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0.f, static_cast<float>(Size), 0.f, static_cast<float>(Size), -1.f, 1.f);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        heapAtStart = gw::g_textureHeap.total;
    }

    void TearDown() override
    {
        device.reset();
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
        EglTest::TearDown();
    }

    int surfaceWidth() const override { return Size; }
    int surfaceHeight() const override { return Size; }
};

} // namespace test

#endif
