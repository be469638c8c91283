#ifndef LANG_UTFCONVERTER_H
#define LANG_UTFCONVERTER_H

#include <lang/Converter.h>

namespace lang
{

/**
 * Converter for single-byte (ASCII), UTF-8, UTF-16 and UTF-32 text.
 * The native-order encodings become their little-endian forms at
 * construction. Unknown encoding values decode and encode nothing.
 */
class UTFConverter : public Converter
{
public:
    enum EncodingType
    {
        ENCODING_UNKNOWN = 0,
        ENCODING_ASCII = 1,
        ENCODING_UTF8 = 2,
        ENCODING_UTF16 = 3,
        ENCODING_UTF16_BE = 4,
        ENCODING_UTF16_LE = 5,
        ENCODING_UTF32 = 6,
        ENCODING_UTF32_BE = 7,
        ENCODING_UTF32_LE = 8,
    };

    explicit UTFConverter(EncodingType type);

    EncodingType type() const { return m_type; }

    bool decode(const void* src, const void* srcend, int* srcbytes, int* cp) const override;
    bool encode(void* dst, void* dstend, int* dstbytes, int cp) const override;

private:
    EncodingType m_type;
};

} // namespace lang

#endif
