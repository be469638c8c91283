/*
 * Tests lang::UTFConverter, mostly through lang::String: building a String from bytes decodes them
 * in the chosen encoding into UTF-8, and getBytes encodes them back. decode and encode each handle
 * one code point and report how many bytes they consumed or wrote. Malformed UTF-8 is skipped
 * instead of failing the whole conversion, and an unknown encoding produces an empty string. On
 * these inputs ENCODING_UTF16 and ENCODING_UTF32 read little-endian.
 */
#include <lang/String.h>
#include <lang/UTFConverter.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lang::String;
using lang::UTFConverter;

namespace
{

// Takes exactly length() bytes, so the comparison covers the whole content, not just up to the
// first zero.
std::string utf8Bytes(const String& s)
{
    return std::string(s.c_str(), s.length());
}

} // namespace

TEST(UTFConverter, DecodesToUTF8)
{
    struct Case { UTFConverter::EncodingType type; std::string input; std::string utf8; };
    const std::vector<Case> cases = {
        {UTFConverter::ENCODING_UTF16_LE, std::string("\x3D\xD8\x00\xDE", 4), "\xF0\x9F\x98\x80"},
        {UTFConverter::ENCODING_UTF16_BE, std::string("\xD8\x3D\xDE\x00\x00\x41", 6), "\xF0\x9F\x98\x80" "A"},
        {UTFConverter::ENCODING_UTF16, std::string("\xAC\x20", 2), "\xE2\x82\xAC"},
        {UTFConverter::ENCODING_UTF32_BE, std::string("\x00\x01\xF6\x00", 4), "\xF0\x9F\x98\x80"},
        {UTFConverter::ENCODING_UTF32, std::string("\xE9\x00\x00\x00", 4), "\xC3\xA9"},
        {UTFConverter::ENCODING_UTF8, "a\x80" "b", "ab"},              // lone continuation byte skipped
        {UTFConverter::ENCODING_UTF8, "x\xE2\x82", "x"},               // cut-off sequence skipped
        {UTFConverter::ENCODING_UTF8, "\xF8\x80\x80\x80\x80z", "z"},   // five-byte lead skipped
        {UTFConverter::ENCODING_ASCII, "\xE9!", "\xC3\xA9!"},          // one byte, one code point
        {UTFConverter::ENCODING_UNKNOWN, "abc", ""},
    };
    for (const Case& c : cases)
    {
        // The length is passed explicitly because UTF-16 and UTF-32 input contains zero bytes.
        const String s(c.input.data(), static_cast<int>(c.input.size()), UTFConverter(c.type));
        EXPECT_EQ(utf8Bytes(s), c.utf8) << "encoding " << c.type;
        EXPECT_EQ(s.c_str()[s.length()], 0);
    }
}

TEST(UTFConverter, RoundTripsThroughEveryEncoding)
{
    const String text("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z");
    const UTFConverter::EncodingType types[] = {
        UTFConverter::ENCODING_UTF8, UTFConverter::ENCODING_UTF16, UTFConverter::ENCODING_UTF16_BE,
        UTFConverter::ENCODING_UTF16_LE, UTFConverter::ENCODING_UTF32, UTFConverter::ENCODING_UTF32_BE,
        UTFConverter::ENCODING_UTF32_LE,
    };
    // The text has five code points taking 1+2+3+4+1=11 bytes in UTF-8. In UTF-16 that is four
    // single units plus one pair, 8+4=12 bytes, and in UTF-32 it is 5*4=20. The sizes are equal
    // with and without an explicit byte order, so no byte-order mark is written.
    const int expectedSize[] = {11, 12, 12, 12, 20, 20, 20};
    for (int i = 0; i < 7; ++i)
    {
        const UTFConverter conv(types[i]);
        std::vector<char> buf(64);
        const int n = text.getBytes(buf.data(), static_cast<int>(buf.size()), conv);
        EXPECT_EQ(n, expectedSize[i]) << types[i];
        EXPECT_EQ(String(buf.data(), n, conv), text) << types[i];
    }
}

TEST(UTFConverter, DecodeFailuresReportConsumedBytes)
{
    struct Case { UTFConverter::EncodingType type; std::string input; int consumed; };
    const std::vector<Case> cases = {
        {UTFConverter::ENCODING_UTF8, "", 0},
        {UTFConverter::ENCODING_UTF8, "\x80", 1},
        {UTFConverter::ENCODING_UTF8, "\xF0\x9F\x98", 1},
        {UTFConverter::ENCODING_UTF8, "\xFC\x80\x80\x80\x80\x80", 1},
        {UTFConverter::ENCODING_UTF16_LE, "\x41", 0},
        {UTFConverter::ENCODING_UTF16_LE, "\x3D\xD8\x00", 2},
        {UTFConverter::ENCODING_UTF32_BE, std::string("\x00\x00\x41", 3), 0},
        {UTFConverter::ENCODING_ASCII, "", 0},
    };
    for (const Case& c : cases)
    {
        int consumed = -1;
        int cp = 0;
        const char* p = c.input.data();
        // On failure, consumed is 0 when there is not even one whole unit (empty, 1 byte for
        // UTF-16, 3 for UTF-32). It is 1 for a bad or cut-off UTF-8 lead byte, and 2 for a UTF-16
        // surrogate whose partner is cut off.
        EXPECT_FALSE(UTFConverter(c.type).decode(p, p + c.input.size(), &consumed, &cp));
        EXPECT_EQ(consumed, c.consumed);
    }
}

TEST(UTFConverter, EncodeLimits)
{
    struct Case { UTFConverter::EncodingType type; int cp; int room; bool ok; int written; };
    // Each case gives the code point, the bytes of room and the expected result. ASCII stops at
    // 0x7F, two UTF-8 bytes stop at 0x7FF, four UTF-8 bytes reach 0x1FFFFF, and 0x200000 is
    // refused whatever the room. A UTF-16 pair needs 4 bytes and stops at 0x10FFFF, and UTF-32
    // always needs 4. written stays 0 on failure.
    const Case cases[] = {
        {UTFConverter::ENCODING_ASCII, 0x7F, 1, true, 1},
        {UTFConverter::ENCODING_ASCII, 0x80, 1, false, 0},
        {UTFConverter::ENCODING_UTF8, 0x7FF, 2, true, 2},
        {UTFConverter::ENCODING_UTF8, 0x800, 2, false, 0},
        {UTFConverter::ENCODING_UTF8, 0x1FFFFF, 4, true, 4},
        {UTFConverter::ENCODING_UTF8, 0x200000, 8, false, 0},
        {UTFConverter::ENCODING_UTF16_BE, 0x10000, 3, false, 0},
        {UTFConverter::ENCODING_UTF16_BE, 0x10FFFF, 4, true, 4},
        {UTFConverter::ENCODING_UTF16_BE, 0x110000, 4, false, 0},
        {UTFConverter::ENCODING_UTF32_LE, 0x41, 3, false, 0},
    };
    for (const Case& c : cases)
    {
        unsigned char buf[8];
        int written = 0;
        EXPECT_EQ(UTFConverter(c.type).encode(buf, buf + c.room, &written, c.cp), c.ok)
            << c.type << " " << c.cp;
        EXPECT_EQ(written, c.written);
    }
    unsigned char pair[4];
    int written = 0;
    ASSERT_TRUE(UTFConverter(UTFConverter::ENCODING_UTF16_BE).encode(pair, pair + 4, &written, 0x1F600));
    // 0x1F600-0x10000=0xF600; its high ten bits 0x3D go to 0xD800+0x3D=0xD83D and its low ten bits
    // 0x200 to 0xDC00+0x200=0xDE00, written big-endian.
    EXPECT_EQ(std::vector<int>(pair, pair + 4), (std::vector<int>{0xD8, 0x3D, 0xDE, 0x00}));
}
