/*
 * Decodes a canonical-Huffman stream of 16-bit symbols. The header holds an entry count byte, then
 * one (length byte, little-endian u16 count) entry per code length, then the u16 symbols in
 * ascending length order. A u32 bit count follows, then the code bytes, which are read
 * least-significant bit first. readTree checks the header, makes one pooled leaf per symbol, and
 * gives each leaf a canonical code stored bit-reversed. It then threads the leaves into a binary
 * tree and checks their depths. decompress walks that tree one bit at a time, and each readTree
 * first drops the previous tree and pool.
 */
#include <lang/Huffman16.h>

#include <algorithm>
#include <cstring>

namespace lang
{

namespace
{

int readU16(const uint8_t* p)
{
    // Little-endian: byte 0 is the low byte.
    return p[0] | (p[1] << 8);
}

uint32_t readU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Example: the code 0b011 of length 3 becomes 0b110, so the first bit of the code ends up in bit
// 0.
uint64_t reverseBits(uint64_t code, int length)
{
    uint64_t r = 0;
    for (int i = 0; i < length; ++i)
    {
        r = (r << 1) | (code & 1);
        code >>= 1;
    }
    return r;
}

} // namespace

Huffman16::Huffman16() : m_allocUsed(0), m_huffmanTree(nullptr)
{
    std::memset(m_levelCounts, 0, sizeof(m_levelCounts));
}

Huffman16::~Huffman16()
{
    deleteTree();
}

void Huffman16::deleteTree()
{
    // Every node lives in the pool: dropping the pool frees the tree.
    m_huffmanTree = nullptr;
    m_huffmanArray.remove(0, m_huffmanArray.size());
    m_allocNodes.remove(0, m_allocNodes.size());
    m_allocUsed = 0;
}

Huffman16::HuffmanNode16* Huffman16::allocNode()
{
    // An exhausted pool returns null, which readTree treats as a malformed stream.
    if (m_allocUsed >= m_allocNodes.size())
        return nullptr;
    HuffmanNode16* node = &m_allocNodes[m_allocUsed++];
    node->left = nullptr;
    node->right = nullptr;
    node->parent = nullptr;
    node->symbol = -1;
    node->code = 0;
    node->level = -1;
    node->depth = 0;
    node->key = 0;
    return node;
}

bool Huffman16::getLevelCounts(const uint8_t* data, int count, int entries)
{
    std::memset(m_levelCounts, 0, sizeof(m_levelCounts));
    bool seen[256] = {};
    // All the length entries must lie within count before any of them is read.
    if (1 + 3 * entries > count)
        return false;
    for (int i = 0; i < entries; ++i)
    {
        const uint8_t* e = data + 1 + 3 * i;
        const int length = e[0];
        const int symbols = readU16(e + 1);
        // A length listed twice is rejected. length comes from a byte, so it always indexes
        // seen[256] inside its bounds.
        if (seen[length] || length > MAX_CODE_LENGTH)
            return false;
        seen[length] = true;
        m_levelCounts[length] = symbols;
    }
    return true;
}

int Huffman16::readTree(const uint8_t* data, int count)
{
    deleteTree();
    if (count < 1)
        return -1;
    const int entries = data[0];
    if (!getLevelCounts(data, count, entries))
        return -1;

    // The sum runs in long long. It is at most 256 × 65535, so adding the header size cannot
    // overflow.
    long long symbols = 0;
    for (int length = 0; length < 256; ++length)
        symbols += m_levelCounts[length];
    // The whole header must be present before anything is allocated for it.
    const long long headerBytes = 1 + 3LL * entries + 2 * symbols;
    if (symbols == 0 || headerBytes > count)
        return -1;
    // A code of length 0 stands only for the lone symbol of a one-symbol stream.
    if (m_levelCounts[0] != 0 && symbols != 1)
        return -1;

    const int n = static_cast<int>(symbols);
    int pow2 = 1;
    while (pow2 < n)
        pow2 <<= 1;
    // The pool holds 2 × (n rounded up to a power of two) nodes, and at least 2. For example, 5
    // symbols give 16 nodes.
    m_allocNodes.resize(std::max(2, 2 * pow2));
    m_allocUsed = 0;

    // Leaves in list order: lengths ascending, as many of each as counted.
    const uint8_t* p = data + 1 + 3 * entries;
    m_huffmanArray.resize(n);
    int index = 0;
    for (int length = 0; length < 256; ++length)
    {
        for (int i = 0; i < m_levelCounts[length]; ++i)
        {
            HuffmanNode16* leaf = allocNode();
            // This read stays inside the data because the header size was checked against count
            // above.
            leaf->symbol = readU16(p + 2 * index);
            leaf->level = length;
            // The key packs the length above the symbol. Example: length 3 with symbol 5 gives
            // 196613.
            leaf->key = static_cast<int64_t>(length) * 65536 + leaf->symbol;
            m_huffmanArray[index++] = leaf;
        }
    }
    std::stable_sort(m_huffmanArray.begin(), m_huffmanArray.end(), HuffmanNodeSorter16());

    if (!assignCodes())
        return -1;

    m_huffmanTree = allocNode();
    if (!m_huffmanTree)
        return -1;
    for (HuffmanNode16* leaf : m_huffmanArray)
    {
        HuffmanNode16* node = m_huffmanTree;
        const int length = leaf->level;
        for (int k = 0; k < length; ++k)
        {
            // Bit k of the reversed code picks the child at depth k, so the first bit read from
            // the stream picks the root's child.
            HuffmanNode16*& child = ((leaf->code >> k) & 1) ? node->right : node->left;
            if (k + 1 == length)
            {
                // A node already in the final position means two leaves got the same code.
                if (child)
                    return -1;
                child = leaf;
                leaf->parent = node;
                break;
            }
            if (!child)
            {
                child = allocNode();
                if (!child)
                    return -1;
                child->parent = node;
            }
            else if (child->symbol >= 0)
            {
                // The code runs into a shorter one.
                return -1;
            }
            node = child;
        }
    }

    // Every leaf must sit at the depth of its code length.
    if (!updateDepth(m_huffmanTree, 0))
        return -1;
    // The root's depth is the longest path below it. That path is bounded by the code lengths,
    // which also bounds getDepth's recursion.
    m_huffmanTree->depth = getDepth(m_huffmanTree);
    // On success this returns the number of header bytes, which is where the bit count starts.
    return static_cast<int>(headerBytes);
}

bool Huffman16::assignCodes()
{
    // A lone symbol of length 0 is coded as a single 0 bit.
    if (m_huffmanArray.size() == 1 && m_huffmanArray[0]->level == 0)
    {
        m_huffmanArray[0]->level = 1;
        m_huffmanArray[0]->code = 0;
        return true;
    }
    uint64_t code = 0;
    int previous = 0;
    for (int i = 0; i < m_huffmanArray.size(); ++i)
    {
        HuffmanNode16* leaf = m_huffmanArray[i];
        const int length = leaf->level;
        // Canonical step: add one to the previous code, then shift it left by the growth in
        // length. Example: lengths 1, 2 and 2 get 0, 10 and 11. Lengths 1, 1 and 1 fail on the
        // third code, 2, which needs two bits.
        if (i > 0)
        {
            ++code;
            code <<= (length - previous);
        }
        // More codes of a length than the length can tell apart.
        if (length < 64 && (code >> length) != 0)
            return false;
        leaf->code = reverseBits(code, length);
        previous = length;
    }
    return true;
}

bool Huffman16::updateDepth(HuffmanNode16* node, int level)
{
    // Inner nodes take their depth; leaves already carry their code length,
    // which must agree. Iterative, so no stream can exhaust the call stack.
    Array<HuffmanNode16*> stack;
    Array<int> levels;
    stack.add(node);
    levels.add(level);
    while (!stack.empty())
    {
        HuffmanNode16* n = stack.last();
        const int l = levels.last();
        stack.resize(stack.size() - 1);
        levels.resize(levels.size() - 1);
        if (n->level != -1 && n->level != l)
            return false;
        // Inner nodes start at level -1 and take their depth from this walk. A leaf whose stored
        // length differs from its depth fails the check above.
        n->level = l;
        for (HuffmanNode16* child : {n->left, n->right})
        {
            if (child)
            {
                stack.add(child);
                levels.add(l + 1);
            }
        }
    }
    return true;
}

int Huffman16::getDepth(const HuffmanNode16* node)
{
    int deepest = 0;
    for (const HuffmanNode16* child : {node->left, node->right})
        if (child)
            deepest = std::max(deepest, 1 + getDepth(child));
    return deepest;
}

int Huffman16::decompress(const void* data, int count, uint16_t* out, int capacity)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || count <= 0 || capacity < 0)
        return -1;
    const int header = readTree(bytes, count);
    if (header < 0 || !m_huffmanTree)
        return -1;
    // There must be room for the 4-byte bit count after the header.
    if (static_cast<long long>(header) + 4 > count)
        return -1;
    const uint32_t bits = readU32(bytes + header);
    // The number of code bytes is bits rounded up to whole bytes. For example, 13 bits need 2
    // bytes.
    const long long codeBytes = (static_cast<long long>(bits) + 7) / 8;
    // The stream ends exactly after its last code byte.
    if (header + 4 + codeBytes != count)
        return -1;

    const uint8_t* code = bytes + header + 4;
    const HuffmanNode16* root = m_huffmanTree;
    const HuffmanNode16* node = root;
    int written = 0;
    for (uint32_t i = 0; i < bits; ++i)
    {
        // Bit i is bit (i & 7) of byte i >> 3. A missing child means the stream holds a bit
        // sequence that no code covers.
        node = ((code[i >> 3] >> (i & 7)) & 1) ? node->right : node->left;
        if (!node)
            return -1;
        if (node->symbol >= 0)
        {
            // A full output buffer fails the whole call instead of truncating. Bits that stop
            // partway through a code add no symbol.
            if (written >= capacity)
                return -1;
            out[written++] = static_cast<uint16_t>(node->symbol);
            node = root;
        }
    }
    return written;
}

} // namespace lang
