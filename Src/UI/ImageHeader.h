#ifndef UI_IMAGEHEADER_H
#define UI_IMAGEHEADER_H

namespace io
{
class InputStream;
}

namespace UI
{

/**
 * The picture size a PNG or JPEG file declares in its header, read from the
 * stream's current position without decoding (the PNG "IHDR" chunk, the
 * first JPEG frame header). False, with the sizes untouched, for any other
 * or unreadable file: the image reader then judges it.
 */
bool ReadDeclaredImageSize(io::InputStream& in, int& width, int& height);

} // namespace UI

#endif
