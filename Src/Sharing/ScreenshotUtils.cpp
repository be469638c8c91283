/*
 * Reads a rectangle of a frame buffer back through OpenGL ES into allocator memory, scales it
 * bilinearly to a requested height and swaps the red and blue bytes of every pixel. The level
 * thumbnail first narrows the rectangle to the picture's proportions. The device's bound frame
 * buffer is switched for the read and restored afterwards.
 */
#include "Sharing/ScreenshotUtils.h"

#include "Sharing/ImageUtils.h"

#include <DataStructures/SequentialAllocator.h>
#include <Graphics/GraphicsDevice.h>

#include <GLES/gl.h>

#include <cmath>

namespace gw
{
namespace ScreenshotUtils
{

ImageData CreateScreenshot(int frameBuffer, const Rect& rect, float height, GraphicsDevice& device,
                           SequentialAllocator& allocator)
{
    // Sizes truncate toward zero, so sides 639.7 apart read 639 rows. The absolute value accepts
    // the edges in either order.
    const int sourceHeight = static_cast<int>(std::fabs(rect.top - rect.bottom));
    const int sourceWidth = static_cast<int>(std::fabs(rect.right - rect.left));
    unsigned* source = static_cast<unsigned*>(allocator.Allocate(sourceWidth * sourceHeight * 4, 4));

    const int previous = device.GetFrameBuffer();
    device.SetFrameBuffer(frameBuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(static_cast<int>(rect.left), static_cast<int>(rect.bottom), sourceWidth, sourceHeight, GL_RGBA,
                 GL_UNSIGNED_BYTE, source);
    // A negative previous slot is not selected again, so the device keeps the read buffer bound in
    // that case.
    if (previous >= 0)
        device.SetFrameBuffer(previous);

    // Width and height both use the height ratio: a 960 x 640 read at height 320 gives scale 0.5
    // and a 480 x 320 picture.
    const float scale = height / static_cast<float>(sourceHeight);
    const int targetWidth = static_cast<int>(static_cast<float>(sourceWidth) * scale);
    const int targetHeight = static_cast<int>(static_cast<float>(sourceHeight) * scale);
    unsigned* target = static_cast<unsigned*>(allocator.Allocate(targetWidth * targetHeight * 4, 4));
    ImageUtils::ScaleBilinear(source, target, static_cast<unsigned>(sourceWidth),
                              static_cast<unsigned>(sourceHeight), static_cast<unsigned>(targetWidth),
                              static_cast<unsigned>(targetHeight));
    // Resetting hands both buffers back to the allocator while the target is still read below and
    // returned, so nothing may allocate from it before the caller is done with the picture.
    allocator.Reset();

    // The bytes arrive R, G, B, A: exchanging the first and third makes each
    // word read 0xAARRGGBB on this little-endian machine.
    const int count = targetWidth * targetHeight;
    for (int i = 0; i < count; ++i)
    {
        const unsigned p = target[i];
        target[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }

    ImageData picture;
    picture.width = targetWidth;
    picture.height = targetHeight;
    picture.pixels = target;
    return picture;
}

Rect LevelThumbnailRect(const Rect& rect, float width, float height)
{
    const int sourceWidth = static_cast<int>(std::fabs(rect.right - rect.left));
    const int sourceHeight = static_cast<int>(std::fabs(rect.top - rect.bottom));
    // For a 1024 x 768 rectangle and a 1 : 1 picture, the kept width is 768 and each side loses
    // (1024 - 768) / 2 = 128 pixels.
    const int crop = (sourceWidth - static_cast<int>(width * (static_cast<float>(sourceHeight) / height))) / 2;
    Rect narrowed = rect;
    narrowed.left += static_cast<float>(crop);
    narrowed.right -= static_cast<float>(crop);
    return narrowed;
}

ImageData CreateLevelThumbnail(int frameBuffer, const Rect& rect, float width, float height,
                               GraphicsDevice& device, SequentialAllocator& allocator)
{
    return CreateScreenshot(frameBuffer, LevelThumbnailRect(rect, width, height), height, device, allocator);
}

} // namespace ScreenshotUtils
} // namespace gw
