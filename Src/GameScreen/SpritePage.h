#ifndef GW_SPRITE_PAGE_H
#define GW_SPRITE_PAGE_H

#include "Simulation/CountedArray.h"

#include <DataStructures/SequentialAllocator.h>
#include <Graphics/Texture.h>
#include <Math/Rect.h>
#include <Math/Vec2.h>

#include <lang/String.h>

namespace Containers
{
class DataDictionary;
}

namespace gw
{

// One frame of a sprite page: its rectangle in texture pixels (top = y + h,
// bottom = y, left = x, right = x + w, with (x, y) the frame's upper-left
// pixel counted from the image's top row), preceded by a word nothing reads.
struct Frame
{
    int reserved;
    Rect rect;
};

// A texture with a table of named frames. Sprites are referred to by their
// index in the table, which follows the order of the frame file's keys.
// Texture name 0 means the page is not loaded.
struct SpritePage
{
    enum
    {
        MaxFrames = 256
    };

    CountedArrayStorage<Frame, MaxFrames> frames;
    Texture texture;

    // Loads "<path>.pvr" into the texture and the frames of the enciphered
    // property list "<path>.plist" (its "frames" dictionary). File data goes
    // through the allocator, which is reset afterwards. Throws
    // io::IOException when a file cannot be read or the property list has no
    // "frames" dictionary; the page is then left empty. Returns true.
    bool Load(const lang::String& path, SequentialAllocator& allocator);

    // Unloads the texture and forgets the frames.
    void Unload();

    // The frame of a "frame" text such as "{{10,20},{30,40}}" (position,
    // then size): braces become blanks, the text is split at commas and the
    // first four parts, trimmed, must each be a whole decimal int. False,
    // with frame untouched, otherwise.
    static bool ParseFrame(const lang::String& text, Frame& frame);

    // Appends the frames of a "frames" dictionary in key order. A key whose
    // value is not a dictionary, has no "frame" text, or whose text does not
    // parse takes no index; once frames is full the rest is ignored.
    static void ReadFrames(const Containers::DataDictionary& framesDictionary, CountedArray<Frame>& frames);
};

// Whether a frame list holds frame `frame`. Frame numbers in the drawing are
// fixed while pages come from files, so every lookup asks first.
inline bool HasFrame(const CountedArray<Frame>& frames, int frame)
{
    return frame >= 0 && frame < frames.count;
}

inline bool HasFrame(const SpritePage& page, int frame)
{
    return HasFrame(page.frames, frame);
}

// Width and height of a frame in texels; zero for a frame the list lacks.
Vec2 FrameSize(const CountedArray<Frame>& frames, int frame);

inline Vec2 FrameSize(const SpritePage& page, int frame)
{
    return FrameSize(page.frames, frame);
}

} // namespace gw

#endif
