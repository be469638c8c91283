// Fuzzes the sprite page's frame texts and frame tables: any text either
// parses into a frame of whole-number edges or is refused, and any property
// list read from the bytes yields at most a full table of such frames.

#include "DataDictionary/DataDictionary.h"
#include "DataDictionary/DictionaryObject.h"
#include "GameScreen/SpritePage.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckFrame(const gw::Frame& frame)
{
    const gw::Rect& r = frame.rect;
    Check(std::isfinite(r.top) && std::isfinite(r.bottom) && std::isfinite(r.left) && std::isfinite(r.right));
    Check(r.top == std::floor(r.top) && r.left == std::floor(r.left));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20)
        return 0;
    const lang::String text(reinterpret_cast<const char*>(data), static_cast<unsigned>(size));
    gw::Frame frame{};
    if (gw::SpritePage::ParseFrame(text, frame))
        CheckFrame(frame);

    Containers::DataDictionary plist;
    if (plist.FromString(text) && plist.GetValueType("frames") == Containers::OBJECT_TYPE_DICTIONARY)
    {
        gw::CountedArrayStorage<gw::Frame, 4> frames;
        gw::SpritePage::ReadFrames(*plist.GetValueDictionary("frames"), frames);
        Check(frames.count <= frames.capacity);
        for (int i = 0; i < frames.count; ++i)
            CheckFrame(frames[i]);
    }
    return 0;
}
