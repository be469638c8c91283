#ifndef GW_FRAME_TABLE_H
#define GW_FRAME_TABLE_H

#include "Simulation/CountedArray.h"
#include "GameScreen/SpritePage.h"

#include <cstddef>
#include <string>
#include <vector>

namespace gw
{

// Frame tables of sprite pages as text: one frame per line in page order,
//
//     index name x y width height
//
// with the index counting from 0, a name without spaces, (x, y) the frame's
// upper-left pixel (rows counted from the top) and its size in pixels. Blank
// lines and lines starting with '#' are skipped. The tables are game data:
// a bad table is refused with a message, never trusted.
namespace FrameTableUtils
{

// Largest coordinate or size accepted, in pixels.
constexpr int MaxPixels = 8192;

// Reads the table into frames (cleared first). Returns false with a message
// naming the line when a line is malformed, an index is out of order, a
// value is negative or too large, or the frames do not fit; frames then hold
// the lines read before the bad one.
bool Parse(const char* text, size_t length, CountedArray<Frame>& frames, std::string& error);

// Parse that also keeps each frame's name, in table order, in names (cleared
// first) when names is not null.
bool Parse(const char* text, size_t length, CountedArray<Frame>& frames, std::vector<std::string>* names,
           std::string& error);

// Parse of a whole file; a file that cannot be read is refused the same way.
bool LoadFile(const std::string& path, CountedArray<Frame>& frames, std::string& error);

// The frame of a table line.
Frame MakeFrame(int x, int y, int width, int height);

} // namespace FrameTableUtils

} // namespace gw

#endif
