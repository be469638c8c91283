#ifndef LANG_CONVERTER_H
#define LANG_CONVERTER_H

#include <lang/Object.h>

namespace lang
{

/** Decoder and encoder of one code point at a time in some character encoding. */
class Converter : public Object
{
public:
    /**
     * Reads one code point from [src, srcend). On success stores the code
     * point in *cp and the bytes consumed in *srcbytes and returns true. On
     * failure returns false with *srcbytes set to the bytes the failing
     * sequence covers (0 for an empty range).
     */
    virtual bool decode(const void* src, const void* srcend, int* srcbytes, int* cp) const = 0;

    /**
     * Writes one code point into [dst, dstend). On success stores the bytes
     * written in *dstbytes and returns true; returns false when there is no
     * room or the code point cannot be represented.
     */
    virtual bool encode(void* dst, void* dstend, int* dstbytes, int cp) const = 0;
};

} // namespace lang

#endif
