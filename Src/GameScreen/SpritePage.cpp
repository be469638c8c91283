/*
 * Loads a sprite page: its texture through TextureUtils, then a property list whose "frames"
 * dictionary becomes the frame table. ParseFrame turns "{{x,y},{w,h}}" text into a Rect. Load
 * clears the table first. If the list is missing or has no "frames" dictionary, Load unloads the
 * texture and throws. ReadFrames logs and skips entries it cannot use, so later frames move down
 * to lower indices. FrameSize returns a frame's absolute width and height, or zero for an index
 * the table does not have.
 */
#include "GameScreen/SpritePage.h"

#include "DataDictionary/DataDictionary.h"
#include "DataDictionary/DictionaryObject.h"
#include "GameScreen/TextureUtils.h"
#include "Simulation/Storage/SerializationUtils.h"

#include <io/IOException.h>
#include <lang/Debug.h>
#include <lang/Format.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace gw
{

namespace
{

// A whole decimal int, possibly signed, and nothing else.
bool ParseInt(const lang::String& text, long long& value)
{
    // This check is needed because strtol on "" leaves end at start, and that would pass the end
    // test below as the value 0.
    if (text.length() == 0)
        return false;
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(start, &end, 10);
    // end must reach the last character, so "12a" fails. The int range test rejects values where
    // long is wider than int; where it is not, errno ERANGE catches the overflow.
    if (errno != 0 || end != start + text.length() || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = parsed;
    return true;
}

} // namespace

bool SpritePage::ParseFrame(const lang::String& text, Frame& frame)
{
    // Example: "{{10,20},{30,40}}" becomes " 10,20 , 30,40 " and splits into four parts, which are
    // trimmed below. Any parts after the fourth are not read.
    const lang::Array<lang::String> parts = text.replace('{', ' ').replace('}', ' ').split(",");
    if (parts.size() < 4)
        return false;
    long long values[4];
    for (int i = 0; i < 4; ++i)
    {
        if (!ParseInt(parts[i].trim(), values[i]))
            return false;
    }
    const long long x = values[0];
    const long long y = values[1];
    frame.reserved = 0;
    // Example: x 10, y 20, w 30, h 40 give top 60, bottom 20, left 10 and right 40. The sums are
    // done in long long, so two int values cannot overflow before the conversion to float.
    frame.rect.top = static_cast<float>(y + values[3]);
    frame.rect.bottom = static_cast<float>(y);
    frame.rect.left = static_cast<float>(x);
    frame.rect.right = static_cast<float>(x + values[2]);
    return true;
}

void SpritePage::ReadFrames(const Containers::DataDictionary& framesDictionary, CountedArray<Frame>& frames)
{
    const lang::Array<lang::String>& keys = framesDictionary.GetKeys();
    for (int i = 0; i < keys.size() && !frames.isFull(); ++i)
    {
        const lang::String& key = keys[i];
        if (framesDictionary.GetValueType(key) != Containers::OBJECT_TYPE_DICTIONARY)
        {
            lang::Debug::printf("%s doesn't exist in data!\n", key.c_str());
            continue;
        }
        // The dictionary type check above is what guarantees that this entry exists.
        const Containers::DataDictionary* entry = framesDictionary.GetValueDictionary(key);
        Frame frame;
        if (entry->GetValueType("frame") != Containers::OBJECT_TYPE_STRING ||
            !ParseFrame(entry->GetValueString("frame"), frame))
        {
            lang::Debug::printf("%s doesn't have frame data!\n", key.c_str());
            continue;
        }
        frames.add(frame);
    }
}

bool SpritePage::Load(const lang::String& path, SequentialAllocator& allocator)
{
    // Clearing first makes a reload replace the old table. If the texture load throws, frames is
    // left empty.
    frames.clear();
    TextureUtils::LoadCompressedTexture(texture, path, allocator);

    const lang::String plist = lang::Format("{0}.plist", path).format();
    std::unique_ptr<Containers::DataDictionary> dictionary = SerializationUtils::LoadDictionary(plist, true);
    if (!dictionary || dictionary->GetValueType("frames") != Containers::OBJECT_TYPE_DICTIONARY)
    {
        // Unloading here means a failed load keeps neither the texture nor any frames.
        Unload();
        throw io::IOException(lang::Format("Cannot read the frames of {0}", plist));
    }
    ReadFrames(*dictionary->GetValueDictionary("frames"), frames);
    return true;
}

void SpritePage::Unload()
{
    texture.Unload();
    frames.clear();
}

Vec2 FrameSize(const CountedArray<Frame>& frames, int frame)
{
    if (!HasFrame(frames, frame))
        return Vec2{0.0f, 0.0f};
    const Rect& r = frames[frame].rect;
    // fabs makes the size independent of which edge is larger. The frame above measures 30 by 40.
    return Vec2{std::fabs(r.right - r.left), std::fabs(r.top - r.bottom)};
}

} // namespace gw
