/*
 * Converts single code points between integers and ASCII, UTF-8, UTF-16 or UTF-32 bytes in either
 * byte order. Every decoder and encoder works on one code point at a time between a start pointer
 * and an end pointer. Each one returns false when the data is bad, when the buffer is too short or
 * when the value cannot be written in that encoding. UTFConverter picks the pair of helpers from
 * the encoding it stores, so the caller moves its own pointers forward by the byte count it gets
 * back.
 */
#include <lang/UTFConverter.h>

#include <cstdint>

namespace lang
{

namespace
{

// Reads one UTF-8 sequence. The lead byte's high bits give the number of continuation bytes, and
// its low bits start the value. On failure, srcbytes is 1 when a bad or cut-off sequence should be
// skipped one byte at a time, and 0 only when no input is left.
bool decodeUTF8(const uint8_t* src, const uint8_t* end, int* srcbytes, int* cp)
{
    *srcbytes = 0;
    if (src >= end)
        return false;
    const uint8_t lead = src[0];
    if (lead < 0x80)
    {
        *cp = lead;
        *srcbytes = 1;
        return true;
    }
    int follow;
    uint32_t value;
    if ((lead & 0xE0) == 0xC0)
    {
        follow = 1;
        value = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        follow = 2;
        value = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        follow = 3;
        value = lead & 0x07;
    }
    else
    {
        // A lone continuation byte or a lead byte announcing four or more.
        *srcbytes = 1;
        return false;
    }
    // The whole sequence must lie before end: a 3-byte lead with only two bytes left fails here
    // without reading past end.
    if (end - src < follow + 1)
    {
        *srcbytes = 1;
        return false;
    }
    // Each continuation byte adds its low six bits; for example E2 82 AC gives 0x2 << 12 | 0x2 <<
    // 6 | 0x2C = 0x20AC.
    for (int i = 1; i <= follow; ++i)
        value = (value << 6) | (src[i] & 0x3F);
    *cp = static_cast<int>(value);
    *srcbytes = follow + 1;
    return true;
}

bool encodeUTF8(uint8_t* dst, uint8_t* end, int* dstbytes, uint32_t cp)
{
    // The byte length follows from the value's size: 0x20AC is below 0x10000, so it takes three
    // bytes. Values up to 0x1FFFFF take four bytes, and anything larger is refused.
    int n;
    if (cp < 0x80)
        n = 1;
    else if (cp < 0x800)
        n = 2;
    else if (cp < 0x10000)
        n = 3;
    else if (cp <= 0x1FFFFF)
        n = 4;
    else
        return false;
    // Nothing is written unless the whole sequence fits, so a failed call leaves dst unchanged.
    if (end - dst < n)
        return false;
    switch (n)
    {
    case 1:
        dst[0] = static_cast<uint8_t>(cp);
        break;
    case 2:
        dst[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
        dst[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        break;
    case 3:
        dst[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
        dst[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        dst[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        break;
    default:
        dst[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
        dst[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
        dst[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        dst[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        break;
    }
    *dstbytes = n;
    return true;
}

// Joins two bytes into one 16-bit unit in the requested byte order: bytes 3D D8 give 0xD83D
// little-endian and 0x3DD8 big-endian.
uint32_t readUnit16(const uint8_t* p, bool bigEndian)
{
    return bigEndian ? (uint32_t(p[0]) << 8) | p[1] : (uint32_t(p[1]) << 8) | p[0];
}

void writeUnit16(uint8_t* p, uint32_t unit, bool bigEndian)
{
    const uint8_t hi = static_cast<uint8_t>(unit >> 8);
    const uint8_t lo = static_cast<uint8_t>(unit);
    p[0] = bigEndian ? hi : lo;
    p[1] = bigEndian ? lo : hi;
}

// Reads one UTF-16 code point. A unit outside the high-surrogate range D800 to DBFF stands alone;
// a high surrogate takes the following unit as its low half.
bool decodeUTF16(const uint8_t* src, const uint8_t* end, int* srcbytes, int* cp, bool bigEndian)
{
    *srcbytes = 0;
    if (end - src < 2)
        return false;
    const uint32_t unit = readUnit16(src, bigEndian);
    if (unit < 0xD800 || unit > 0xDBFF)
    {
        *cp = static_cast<int>(unit);
        *srcbytes = 2;
        return true;
    }
    // A high surrogate in the last two bytes fails with srcbytes 2, so the caller can step over
    // it.
    if (end - src < 4)
    {
        *srcbytes = 2;
        return false;
    }
    // 0x35FDC00 is (0xD800 << 10) + 0xDC00 - 0x10000, which removes both surrogate offsets in one
    // step. For example, D83D DE00 gives 0x360F400 + 0xDE00 - 0x35FDC00 = 0x1F600.
    const uint32_t low = readUnit16(src + 2, bigEndian);
    *cp = static_cast<int>((unit << 10) + low - 0x35FDC00u);
    *srcbytes = 4;
    return true;
}

bool encodeUTF16(uint8_t* dst, uint8_t* end, int* dstbytes, uint32_t cp, bool bigEndian)
{
    if (cp < 0x10000)
    {
        if (end - dst < 2)
            return false;
        writeUnit16(dst, cp, bigEndian);
        *dstbytes = 2;
        return true;
    }
    // Beyond the last plane no surrogate pair exists.
    if (cp > 0x10FFFF)
        return false;
    if (end - dst < 4)
        return false;
    // 0xD7C0 is 0xD800 - (0x10000 >> 10). For 0x1F600 this writes 0xD7C0 + 0x7D = 0xD83D and then
    // 0xDC00 + 0x200 = 0xDE00.
    writeUnit16(dst, 0xD7C0 + (cp >> 10), bigEndian);
    writeUnit16(dst + 2, 0xDC00 + (cp & 0x3FF), bigEndian);
    *dstbytes = 4;
    return true;
}

// Takes any 32-bit value as the code point with no range check, so values above 0x7FFFFFFF come
// out negative through the int.
bool decodeUTF32(const uint8_t* src, const uint8_t* end, int* srcbytes, int* cp, bool bigEndian)
{
    *srcbytes = 0;
    if (end - src < 4)
        return false;
    uint32_t v;
    if (bigEndian)
        v = (uint32_t(src[0]) << 24) | (uint32_t(src[1]) << 16) | (uint32_t(src[2]) << 8) | src[3];
    else
        v = (uint32_t(src[3]) << 24) | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
    *cp = static_cast<int>(v);
    *srcbytes = 4;
    return true;
}

bool encodeUTF32(uint8_t* dst, uint8_t* end, int* dstbytes, uint32_t cp, bool bigEndian)
{
    if (end - dst < 4)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        // Byte i takes bits shift to shift + 7: big-endian puts the top byte first, little-endian
        // the bottom byte.
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        dst[i] = static_cast<uint8_t>(cp >> shift);
    }
    *dstbytes = 4;
    return true;
}

} // namespace

UTFConverter::UTFConverter(EncodingType type) : m_type(type)
{
    // The target is little-endian: native order is little-endian order.
    if (m_type == ENCODING_UTF16)
        m_type = ENCODING_UTF16_LE;
    else if (m_type == ENCODING_UTF32)
        m_type = ENCODING_UTF32_LE;
}

// Sends the bytes to the decoder for the stored encoding. An encoding not handled here fails with
// srcbytes 0.
bool UTFConverter::decode(const void* src, const void* srcend, int* srcbytes, int* cp) const
{
    const uint8_t* s = static_cast<const uint8_t*>(src);
    const uint8_t* e = static_cast<const uint8_t*>(srcend);
    switch (m_type)
    {
    // An ASCII byte is taken as it is, so bytes 128 to 255 decode to those values without any
    // error.
    case ENCODING_ASCII:
        *srcbytes = 0;
        if (s >= e)
            return false;
        *cp = s[0];
        *srcbytes = 1;
        return true;
    case ENCODING_UTF8:
        return decodeUTF8(s, e, srcbytes, cp);
    case ENCODING_UTF16_BE:
        return decodeUTF16(s, e, srcbytes, cp, true);
    case ENCODING_UTF16_LE:
        return decodeUTF16(s, e, srcbytes, cp, false);
    case ENCODING_UTF32_BE:
        return decodeUTF32(s, e, srcbytes, cp, true);
    case ENCODING_UTF32_LE:
        return decodeUTF32(s, e, srcbytes, cp, false);
    default:
        *srcbytes = 0;
        return false;
    }
}

bool UTFConverter::encode(void* dst, void* dstend, int* dstbytes, int cp) const
{
    uint8_t* d = static_cast<uint8_t*>(dst);
    uint8_t* e = static_cast<uint8_t*>(dstend);
    const uint32_t c = static_cast<uint32_t>(cp);
    switch (m_type)
    {
    case ENCODING_ASCII:
        // ASCII accepts only code points 0 to 127; a negative cp becomes a huge unsigned value and
        // is refused here as well.
        if (c >= 128 || d >= e)
            return false;
        d[0] = static_cast<uint8_t>(c);
        *dstbytes = 1;
        return true;
    case ENCODING_UTF8:
        return encodeUTF8(d, e, dstbytes, c);
    case ENCODING_UTF16_BE:
        return encodeUTF16(d, e, dstbytes, c, true);
    case ENCODING_UTF16_LE:
        return encodeUTF16(d, e, dstbytes, c, false);
    case ENCODING_UTF32_BE:
        return encodeUTF32(d, e, dstbytes, c, true);
    case ENCODING_UTF32_LE:
        return encodeUTF32(d, e, dstbytes, c, false);
    default:
        return false;
    }
}

} // namespace lang
