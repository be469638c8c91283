#include "ImageHeader.h"

#include <io/InputStream.h>

namespace UI
{

namespace
{

bool ReadFully(io::InputStream& in, unsigned char* data, int size)
{
    int done = 0;
    while (done < size)
    {
        const int n = in.read(data + done, size - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

int BigEndian16(const unsigned char* p)
{
    return (p[0] << 8) | p[1];
}

long long BigEndian32(const unsigned char* p)
{
    return (static_cast<long long>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

/** A JPEG marker that starts a frame header (SOF0 to SOF15 but DHT, JPG and DAC). */
bool IsFrameMarker(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool ReadJpegSize(io::InputStream& in, int& width, int& height)
{
    // Segments up to the first frame header; a thumbnail's header is small,
    // so a file that wanders on for long is left to the reader.
    unsigned char segment[4];
    for (int segments = 0; segments < 64; ++segments)
    {
        if (!ReadFully(in, segment, 2) || segment[0] != 0xFF)
            return false;
        int marker = segment[1];
        while (marker == 0xFF)
        {
            if (!ReadFully(in, segment + 1, 1))
                return false;
            marker = segment[1];
        }
        if (!ReadFully(in, segment, 2))
            return false;
        const int length = BigEndian16(segment);
        if (length < 2)
            return false;
        if (IsFrameMarker(marker))
        {
            unsigned char frame[5];
            if (length < 7 || !ReadFully(in, frame, 5))
                return false;
            height = BigEndian16(frame + 1);
            width = BigEndian16(frame + 3);
            return true;
        }
        if (in.skip(length - 2) != length - 2)
            return false;
    }
    return false;
}

} // namespace

bool ReadDeclaredImageSize(io::InputStream& in, int& width, int& height)
{
    unsigned char head[24];
    if (!ReadFully(in, head, 2))
        return false;
    if (head[0] == 0xFF && head[1] == 0xD8)
        return ReadJpegSize(in, width, height);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!ReadFully(in, head + 2, 22))
        return false;
    for (int i = 0; i < 8; ++i)
    {
        if (head[i] != png[i])
            return false;
    }
    if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R')
        return false;
    const long long w = BigEndian32(head + 16);
    const long long h = BigEndian32(head + 20);
    // Sides beyond the int range read as the largest int: they are refused all the same.
    width = w > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(w);
    height = h > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(h);
    return true;
}

} // namespace UI
