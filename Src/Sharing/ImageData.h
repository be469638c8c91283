#ifndef GW_SHARING_IMAGE_DATA_H
#define GW_SHARING_IMAGE_DATA_H

namespace gw
{

// A picture: width x height 32-bit words, row after row, each 0xAARRGGBB
// (the A8R8G8B8 format the JPEG writer takes). The record does not own its
// pixels.
struct ImageData
{
    int width = 0;
    int height = 0;
    unsigned* pixels = nullptr;
};

} // namespace gw

#endif
