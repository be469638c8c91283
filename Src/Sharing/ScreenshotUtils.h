#ifndef GW_SHARING_SCREENSHOT_UTILS_H
#define GW_SHARING_SCREENSHOT_UTILS_H

#include "Sharing/ImageData.h"

#include <Math/Rect.h>

namespace gw
{

class GraphicsDevice;
class SequentialAllocator;

// Pictures of a rendered frame buffer for thumbnails and uploads.
namespace ScreenshotUtils
{

// Reads the rectangle (frame-buffer pixels, y upwards) of the device's
// frame-buffer slot back from OpenGL ES and scales it to a picture of the
// requested height, keeping the proportions. The device's bound slot is
// selected again afterwards. Both buffers come from the allocator, which is
// reset before returning: the picture stays valid until the allocator's next
// allocation, so use it at once. The allocator must hold the source and the
// target (each width x height x 4 bytes). Every pixel's alpha is 0xFF.
ImageData CreateScreenshot(int frameBuffer, const Rect& rect, float height, GraphicsDevice& device,
                           SequentialAllocator& allocator);

// The part of the rectangle a picture of width : height proportions keeps:
// the rectangle narrowed evenly on both sides by a whole number of pixels to
// those proportions (a negative crop widens it); top and bottom stay.
Rect LevelThumbnailRect(const Rect& rect, float width, float height);

// The same for a picture of width : height proportions: the rectangle first
// narrows to LevelThumbnailRect, then it is scaled to the height.
ImageData CreateLevelThumbnail(int frameBuffer, const Rect& rect, float width, float height,
                               GraphicsDevice& device, SequentialAllocator& allocator);

} // namespace ScreenshotUtils

} // namespace gw

#endif
