#ifndef TESTS_SUPPORT_FRAMEFILES_H
#define TESTS_SUPPORT_FRAMEFILES_H

// Frames of the current OpenGL ES draw surface written as JPEG files, so
// that a person can look at what a drawing test saw, and a temporary
// folder per test run to put them in.

#include <GLES/gl.h>

#include <gr/SurfaceFormat.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Array.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace test
{

/** A new folder below /tmp named after the prefix; empty when none could be made. */
inline std::string MakeFrameFolder(const std::string& prefix)
{
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

/**
 * Reads the width x height pixels at the surface's bottom left and writes
 * them, top row first, as a JPEG file; the file's size in bytes (0 when it
 * could not be written).
 */
inline size_t WriteFrameJpeg(int width, int height, const std::string& path)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // A8R8G8B8 words in memory order (B, G, R, A); GL rows run bottom-up.
    std::vector<uint8_t> argb(rgba.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* s = &rgba[((height - 1 - y) * width + x) * 4];
            uint8_t* d = &argb[(y * width + x) * 4];
            d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = 0xFF;
        }
    lang::Array<unsigned char> jpeg;
    {
        io::ByteArrayOutputStream out(&jpeg);
        img::ImageWriter::writeJPG(&out, argb.data(), width, height, gr::SurfaceFormat::SURFACE_A8R8G8B8, 95);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());
    return file.good() ? static_cast<size_t>(jpeg.size()) : 0;
}

/**
 * The same pixels as a PNG file (8-bit RGBA, alpha kept); the file's size in
 * bytes, 0 when it could not be written.
 */
inline size_t WriteFramePng(int width, int height, const std::string& path)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // A8B8G8R8 words are bytes R, G, B, A in memory; GL rows run bottom-up.
    std::vector<uint8_t> topDown(rgba.size());
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy(&rgba[(height - 1 - y) * row], &rgba[(height - 1 - y) * row] + row, &topDown[y * row]);
    lang::Array<unsigned char> png;
    {
        io::ByteArrayOutputStream out(&png);
        img::ImageWriter::writePNG(&out, topDown.data(), width, height, gr::SurfaceFormat::SURFACE_A8B8G8R8);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), png.size());
    return file.good() ? static_cast<size_t>(png.size()) : 0;
}

} // namespace test

#endif
