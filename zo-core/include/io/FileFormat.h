#ifndef IO_FILEFORMAT_H
#define IO_FILEFORMAT_H

#include <lang/String.h>

namespace io
{

/** Kind of a file, told by the last three letters of its name. */
enum FileFormat
{
    FILEFORMAT_UNKNOWN = 0,
    FILEFORMAT_BMP = 1,
    FILEFORMAT_TGA = 2,
    FILEFORMAT_JPG = 3,
    FILEFORMAT_DDS = 4,
    FILEFORMAT_PSD = 5,
    FILEFORMAT_PNG = 6,
    FILEFORMAT_PCX = 7,
    FILEFORMAT_PNM = 8,
    FILEFORMAT_GIF = 9,
    FILEFORMAT_TIF = 10,
    FILEFORMAT_NTX = 11,
    FILEFORMAT_PVR = 12,
    FILEFORMAT_WAV = 13,
    FILEFORMAT_MP3 = 14,
    FILEFORMAT_HGR = 15,
};

/**
 * The kind of a file from its name: FILEFORMAT_UNKNOWN for a name of fewer
 * than 5 characters; otherwise its last three characters, lower-cased, looked
 * up among the kinds ("A.PNG" is a PNG, "a.jpeg" and "a.tiff" are unknown).
 */
FileFormat guessFileFormat(const lang::String& name);

} // namespace io

#endif
