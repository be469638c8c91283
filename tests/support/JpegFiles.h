#ifndef TESTS_SUPPORT_JPEGFILES_H
#define TESTS_SUPPORT_JPEGFILES_H

// JPEG files made with libjpeg directly, for tests of the readers and of
// the code that refuses pictures of the wrong shape.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace testsupport
{

// A JPEG straight from libjpeg: greyscale or RGB, sequential or progressive.
inline std::vector<uint8_t> EncodeJpeg(int w, int h, int components, bool progressive)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long memSize = 0;
    jpeg_mem_dest(&cinfo, &mem, &memSize);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(w) * components, 128);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<uint8_t> file(mem, mem + memSize);
    std::free(mem);
    return file;
}

} // namespace testsupport

#endif
