#ifndef LANG_HUFFMAN16_H
#define LANG_HUFFMAN16_H

#include <lang/Array.h>

#include <cstdint>

namespace lang
{

/**
 * Decoder of 16-bit symbols packed with a canonical Huffman code (the packed
 * bodies of NTX textures).
 *
 * Stream layout, numbers little-endian:
 * - u8 L, the number of code-length entries;
 * - L entries {u8 code length, u16 number of symbols of that length}, each
 *   length at most once;
 * - the u16 symbols, by code length ascending (whatever the order of the
 *   entries), within one length in the order given;
 * - u32 B, the number of code bits;
 * - ceil(B / 8) bytes of code bits, least significant bit first.
 * The stream ends exactly after the last code byte.
 *
 * Codes are assigned canonically (as DEFLATE does): sorted by (length,
 * symbol), the first gets 0 and each next one the previous plus one, shifted
 * left when the length grows. A lone symbol of length 0 is decoded from every
 * 0 bit.
 *
 * The streams come from files, so a damaged one is a refusal, never an
 * assertion: decompress() returns -1.
 */
class Huffman16
{
public:
    /** A node of the decoding tree. */
    struct HuffmanNode16
    {
        HuffmanNode16* left;
        HuffmanNode16* right;
        HuffmanNode16* parent;
        /** -1 for inner nodes. */
        int32_t symbol;
        /** The code, bit-reversed within its length (first stream bit lowest). */
        uint64_t code;
        /** Depth in the tree (the code length for leaves); -1 until set. */
        int level;
        /** Depth of the subtree below the node. */
        int depth;
        /** level x 65536 + symbol. */
        int64_t key;
    };

    /** Orders nodes by ascending sort key. */
    struct HuffmanNodeSorter16
    {
        bool operator()(const HuffmanNode16* a, const HuffmanNode16* b) const { return a->key < b->key; }
    };

    /** Longest code accepted. */
    enum { MAX_CODE_LENGTH = 63 };

    Huffman16();
    ~Huffman16();

    Huffman16(const Huffman16&) = delete;
    Huffman16& operator=(const Huffman16&) = delete;

    /**
     * Decodes the whole stream of count bytes at data into out, one value
     * per symbol, in stream order. Returns the number of symbols written, or
     * -1 when the stream is damaged (bad code lengths, a code running into
     * another, a bit sequence that names no symbol, missing or trailing
     * bytes) or would write more than capacity symbols.
     */
    int decompress(const void* data, int count, uint16_t* out, int capacity);

private:
    /** Leaves, in symbol-list order, then sorted. */
    Array<HuffmanNode16*> m_huffmanArray;
    /** Number of symbols per code length. */
    int m_levelCounts[256];
    /** Every node of the tree: leaves, root, inner nodes. */
    Array<HuffmanNode16> m_allocNodes;
    int m_allocUsed;
    HuffmanNode16* m_huffmanTree;

    /** Reads the header and builds the tree; returns the header bytes, or -1. */
    int readTree(const uint8_t* data, int count);
    bool assignCodes();
    bool getLevelCounts(const uint8_t* data, int count, int entries);
    bool updateDepth(HuffmanNode16* node, int level);
    static int getDepth(const HuffmanNode16* node);
    void deleteTree();
    HuffmanNode16* allocNode();
};

} // namespace lang

#endif
