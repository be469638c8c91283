/*
 * Tests lang::Huffman16::decompress, which reads a header of code lengths and 16-bit symbols,
 * builds a canonical code from it, and decodes the stated number of bits into 16-bit output
 * values. stream() lays out that header little-endian: an entry-count byte, then a length byte and
 * 16-bit count for each entry, the symbols, a 32-bit bit count, and the code bytes, read from the
 * lowest bit first. decompress returns the number of symbols, or -1 for any malformed stream, and
 * one decoder can be reused after a failure.
 */
#include <lang/Huffman16.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

struct Entry
{
    int length;
    int count;
};

void putU16(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void putU32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A stream of the given entries, symbols (by length ascending) and code bits.
Bytes stream(const std::vector<Entry>& entries, const std::vector<int>& symbols, uint32_t bits,
             const Bytes& code)
{
    Bytes b;
    b.push_back(static_cast<uint8_t>(entries.size()));
    for (const Entry& e : entries)
    {
        b.push_back(static_cast<uint8_t>(e.length));
        putU16(b, e.count);
    }
    for (int s : symbols)
        putU16(b, s);
    putU32(b, bits);
    b.insert(b.end(), code.begin(), code.end());
    return b;
}

// Returns {-1} on failure, which cannot be confused with real output because every value here is
// small and non-negative; capacity limits how many symbols may be written.
std::vector<int> decode(const Bytes& b, int capacity = 64)
{
    lang::Huffman16 h;
    std::vector<uint16_t> out(capacity);
    const int n = h.decompress(b.data(), static_cast<int>(b.size()), out.data(), capacity);
    if (n < 0)
        return {-1};
    return std::vector<int>(out.begin(), out.begin() + n);
}

TEST(Huffman16Test, DecodesCanonicalCodes)
{
    struct Case
    {
        const char* what;
        Bytes data;
        std::vector<int> expected;
    };
    // Two symbols of length 1 get 7 -> 0 and 9 -> 1, and the low three bits of 0x05 are 1,0,1,
    // giving 9,7,9. For lengths 1 and 2, 0x0D read from bit 0 is 10,11,0, giving 2,3,1. A lone
    // length-0 symbol uses one 0 bit per output.
    const Case cases[] = {
        {"lone symbol of length 0", stream({{0, 1}}, {0x1234}, 3, {0x00}), {0x1234, 0x1234, 0x1234}},
        {"two symbols of length 1", stream({{1, 2}}, {7, 9}, 3, {0x05}), {9, 7, 9}},
        {"lengths 1 and 2", stream({{1, 1}, {2, 2}}, {1, 2, 3}, 5, {0x0D}), {2, 3, 1}},
        // Symbols are ranked by value within a length, whatever the listed order.
        {"symbols listed out of order", stream({{1, 1}, {2, 2}}, {1, 3, 2}, 5, {0x0D}), {2, 3, 1}},
        // Entries in any order give the same code: 1 -> "0", 2 -> "10", 3 -> "11".
        {"entries listed 2 then 1", stream({{2, 2}, {1, 1}}, {1, 2, 3}, 5, {0x0D}), {2, 3, 1}},
        {"no code bits", stream({{1, 2}}, {7, 9}, 0, {}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, decode(c.data)) << c.what;
}

TEST(Huffman16Test, LengthsAcrossBytesMatchEitherEntryOrder)
{
    // Lengths 1 (symbol 5), 3 (symbols 6, 7, 8, 9): codes 0, 100, 101, 110, 111.
    // Bits (first in stream first): 111 0 100 110 101 -> symbols 9 5 6 8 7.
    const int bitSeq[] = {1, 1, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 1};
    Bytes code(2, 0);
    // Bit i of the sequence goes into byte i/8 at position i%8, matching the decoder's
    // lowest-bit-first order.
    for (int i = 0; i < 13; ++i)
        code[i / 8] |= static_cast<uint8_t>(bitSeq[i] << (i % 8));
    const std::vector<int> expected = {9, 5, 6, 8, 7};
    EXPECT_EQ(expected, decode(stream({{1, 1}, {3, 4}}, {5, 6, 7, 8, 9}, 13, code)));
    EXPECT_EQ(expected, decode(stream({{3, 4}, {1, 1}}, {5, 6, 7, 8, 9}, 13, code)));
}

TEST(Huffman16Test, RefusesDamagedStreams)
{
    // Decodes to 3 symbols; the copies below gain or lose one code byte, so the number of code
    // bytes must match the bit count exactly.
    const Bytes good = stream({{1, 2}}, {7, 9}, 3, {0x05});
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes missing = good;
    missing.pop_back();

    struct Case
    {
        const char* what;
        Bytes data;
        int capacity;
    };
    // Capacity 2 is too small for the 3 symbols of good. Cutting after 5 bytes keeps the count,
    // the one entry and half of the first symbol.
    const Case cases[] = {
        {"trailing byte", trailing, 64},
        {"missing code byte", missing, 64},
        {"output overflow", good, 2},
        {"empty stream", {}, 64},
        {"header cut inside the symbols", Bytes(good.begin(), good.begin() + 5), 64},
        {"no symbols", stream({{1, 0}}, {}, 0, {}), 64},
        // Three codes of length 1 cannot be told apart.
        {"over-subscribed length", stream({{1, 3}}, {1, 2, 3}, 1, {0x00}), 64},
        {"length 0 beside other symbols", stream({{0, 1}, {1, 1}}, {1, 2}, 1, {0x00}), 64},
        {"same length twice", stream({{1, 1}, {1, 1}}, {1, 2}, 1, {0x00}), 64},
        {"length over the limit", stream({{64, 1}}, {1}, 1, {0x00}), 64},
        // Lone symbol of length 0 is coded "0": a 1 bit names nothing.
        {"bit with no child", stream({{0, 1}}, {4}, 1, {0x01}), 64},
        // One symbol of length 5 needs more inner nodes than the pool holds.
        {"incomplete deep code", stream({{5, 1}}, {4}, 5, {0x00}), 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::vector<int>{-1}, decode(c.data, c.capacity)) << c.what;
}

TEST(Huffman16Test, DecoderIsReusable)
{
    lang::Huffman16 h;
    uint16_t out[8];
    const Bytes a = stream({{1, 2}}, {7, 9}, 3, {0x05});
    const Bytes bad = stream({{1, 3}}, {1, 2, 3}, 1, {0x00});
    const Bytes c = stream({{1, 1}, {2, 2}}, {1, 2, 3}, 5, {0x0D});
    EXPECT_EQ(3, h.decompress(a.data(), static_cast<int>(a.size()), out, 8));
    EXPECT_EQ(-1, h.decompress(bad.data(), static_cast<int>(bad.size()), out, 8));
    // The failure just before must leave nothing behind that changes how this stream decodes.
    ASSERT_EQ(3, h.decompress(c.data(), static_cast<int>(c.size()), out, 8));
    EXPECT_EQ(2, out[0]);
    EXPECT_EQ(3, out[1]);
    EXPECT_EQ(1, out[2]);
}

} // namespace
