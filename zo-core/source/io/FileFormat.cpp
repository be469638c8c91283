/*
 * Guesses a file's format from the last three characters of its name, compared without regard to
 * ASCII case against a table whose index is the value returned.
 */
#include <io/FileFormat.h>

#include <cstring>

namespace io
{

FileFormat guessFileFormat(const lang::String& name)
{
    if (name.length() < 5)
        return FILEFORMAT_UNKNOWN;

    char ext[4];
    const char* end = name.c_str() + name.length() - 3;
    for (int i = 0; i < 3; ++i)
    {
        char c = end[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        ext[i] = c;
    }
    ext[3] = 0;

    // Index in this table is the kind's value.
    static const char* const kExtensions[] = {
        "", "bmp", "tga", "jpg", "dds", "psd", "png", "pcx",
        "pnm", "gif", "tif", "ntx", "pvr", "wav", "mp3", "hgr",
    };
    // Index 0 is skipped, so no name matches the empty entry. memcmp over four bytes includes the
    // terminator, so only an exact three-letter match counts: "photo.JPG" becomes "jpg" and
    // returns index 3.
    for (int i = 1; i < static_cast<int>(sizeof(kExtensions) / sizeof(kExtensions[0])); ++i)
    {
        if (std::memcmp(ext, kExtensions[i], 4) == 0)
            return static_cast<FileFormat>(i);
    }
    return FILEFORMAT_UNKNOWN;
}

} // namespace io
