// Packed NTX reading over a 1024 x 1024 R5G6B5 texture. The benchmark times
// img::ImageReader (header, Huffman16 unpacking and delivery of the rows in
// one read) and, in the same run, a memcpy of the delivered 2 MB; the counter
// "x_memcpy" is reader time divided by memcpy time.

#include <img/ImageReader.h>

#include <io/ByteArrayInputStream.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <queue>
#include <vector>

using gr::SurfaceFormat;

namespace
{

// Side of the square texture. 1024 x 1024 words make the 2,097,152 bytes that the reader delivers
// and memcpy copies.
const int SIZE = 1024;

typedef std::chrono::steady_clock Clock;

// Writes little-endian: 0x0104 goes out as 0x04 then 0x01. Every field of the packed file uses
// this byte order.
void put16(std::vector<uint8_t>& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the low byte first, as put16 does.
void put32(std::vector<uint8_t>& b, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// R5G6B5 gradients with a little noise: a few thousand distinct values.
std::vector<uint16_t> texture()
{
    std::vector<uint16_t> px(static_cast<size_t>(SIZE) * SIZE);
    uint32_t seed = 7;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
        {
            // Linear congruential step. seed >> 30 keeps the top two bits, so the noise n is 0 to
            // 3 and only nudges each channel.
            seed = seed * 1664525u + 1013904223u;
            const int n = static_cast<int>(seed >> 30);
            // Red changes every 32 columns, green every 16 rows and blue every 64 steps along the
            // diagonal. The masks 31, 63 and 31 keep each channel within its 5, 6 and 5 bits, so
            // there are few distinct values and the codes stay short.
            const unsigned r = ((x / 32) + n) & 31;
            const unsigned g = ((y / 16) + n) & 63;
            const unsigned b = ((x + y) / 64) & 31;
            px[static_cast<size_t>(y) * SIZE + x] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
        }
    return px;
}

// Canonical Huffman16 stream of the words (a plain Huffman code built from
// their frequencies).
std::vector<uint8_t> huffman16(const std::vector<uint16_t>& words)
{
    std::map<uint16_t, uint64_t> freq;
    for (uint16_t w : words)
        ++freq[w];

    // Code lengths from the usual merge of the two rarest subtrees.
    struct Node
    {
        uint64_t weight;
        int left, right, symbol;
    };
    std::vector<Node> nodes;
    typedef std::pair<uint64_t, int> Item;
    // Min-heap on (weight, node index). Equal weights fall back to the lower index, so the tree,
    // and with it the stream, comes out the same on every run.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (const auto& f : freq)
    {
        nodes.push_back({f.second, -1, -1, f.first});
        queue.push({f.second, static_cast<int>(nodes.size()) - 1});
    }
    // Each merge pops the two lightest subtrees and pushes a parent holding their summed weight.
    // The one item left at the end is the root.
    while (queue.size() > 1)
    {
        const Item a = queue.top();
        queue.pop();
        const Item b = queue.top();
        queue.pop();
        nodes.push_back({a.first + b.first, a.second, b.second, -1});
        queue.push({a.first + b.first, static_cast<int>(nodes.size()) - 1});
    }
    std::map<uint16_t, int> length;
    std::vector<std::pair<int, int>> stack = {{queue.top().second, 0}};
    while (!stack.empty())
    {
        const auto [index, depth] = stack.back();
        stack.pop_back();
        const Node& n = nodes[index];
        // A leaf's depth is its code length. A lone symbol would sit at depth 0, so max gives it
        // one bit.
        if (n.symbol >= 0)
            length[static_cast<uint16_t>(n.symbol)] = std::max(depth, 1);
        else
        {
            stack.push_back({n.left, depth + 1});
            stack.push_back({n.right, depth + 1});
        }
    }

    // Canonical codes in (length, symbol) order.
    std::vector<std::pair<int, uint16_t>> order;
    for (const auto& l : length)
        order.push_back({l.second, l.first});
    std::sort(order.begin(), order.end());
    std::map<uint16_t, std::pair<uint64_t, int>> code;
    uint64_t c = 0;
    for (size_t i = 0; i < order.size(); ++i)
    {
        // Canonical step: each code is the previous one plus one, shifted left by the growth in
        // length. Lengths 1, 2, 2 give the codes 0, 10, 11.
        if (i > 0)
            c = (c + 1) << (order[i].first - order[i - 1].first);
        code[order[i].second] = {c, order[i].first};
    }

    std::vector<uint8_t> out;
    std::map<int, int> perLength;
    for (const auto& o : order)
        ++perLength[o.first];
    // Stream header: the number of distinct lengths, each length with its symbol count, then every
    // symbol in canonical order. From these a reader can rebuild the codes without the tree.
    out.push_back(static_cast<uint8_t>(perLength.size()));
    for (const auto& p : perLength)
    {
        out.push_back(static_cast<uint8_t>(p.first));
        put16(out, static_cast<unsigned>(p.second));
    }
    for (const auto& o : order)
        put16(out, o.second);

    std::vector<uint8_t> bits;
    uint64_t count = 0;
    for (uint16_t w : words)
    {
        const auto& cl = code[w];
        // Code bits are written most significant first. Each one fills the next free bit of the
        // current byte, starting at bit 0, and a fresh zero byte is added every eight bits.
        for (int k = cl.second - 1; k >= 0; --k, ++count)
        {
            if (count % 8 == 0)
                bits.push_back(0);
            bits.back() |= static_cast<uint8_t>(((cl.first >> k) & 1) << (count % 8));
        }
    }
    // Total number of code bits, which marks where the data ends inside the last, partly filled
    // byte.
    put32(out, static_cast<unsigned>(count));
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

std::vector<uint8_t> packedNtx(const std::vector<uint16_t>& px)
{
    std::vector<uint8_t> file;
    // Seven 16-bit header fields, among them the width, height and R5G6B5 format. The 32-bit word
    // count and the Huffman stream follow.
    put16(file, 260);
    put16(file, SIZE);
    put16(file, SIZE);
    put16(file, SurfaceFormat::SURFACE_R5G6B5);
    put16(file, 0);
    put16(file, 2);
    put16(file, 0);
    put32(file, static_cast<unsigned>(px.size()));
    const std::vector<uint8_t> stream = huffman16(px);
    file.insert(file.end(), stream.begin(), stream.end());
    return file;
}

void BM_PackedNtx_R5G6B5(benchmark::State& state)
{
    const std::vector<uint16_t> px = texture();
    const std::vector<uint8_t> file = packedNtx(px);
    const size_t bytes = px.size() * 2;
    std::vector<uint8_t> dst(bytes);
    std::vector<uint8_t> copyDst(bytes);

    double readSeconds = 0.0;
    double copySeconds = 0.0;
    for (auto _ : state)
    {
        // The timed read includes building the input stream and the reader, so header parsing
        // counts along with unpacking.
        const Clock::time_point t0 = Clock::now();
        {
            io::ByteArrayInputStream in(file.data(), static_cast<int>(file.size()));
            img::ImageReader reader(&in, io::FILEFORMAT_NTX);
            reader.readSurface(dst.data(), SIZE * 2, SIZE, SIZE, SurfaceFormat::SURFACE_R5G6B5, nullptr,
                               SurfaceFormat());
        }
        // DoNotOptimize and ClobberMemory make the decoded rows count as used before the clock
        // stops.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        std::memcpy(copyDst.data(), dst.data(), bytes);
        benchmark::DoNotOptimize(copyDst.data());
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();

        const double read = std::chrono::duration<double>(t1 - t0).count();
        readSeconds += read;
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        // With manual time, the reported time is the read alone. The memcpy time is only summed
        // for the ratio.
        state.SetIterationTime(read);
    }
    // Only the last iteration's output is checked, byte for byte against the source words.
    if (std::memcmp(dst.data(), px.data(), bytes) != 0)
        state.SkipWithError("decoded texture differs");
    // For example, 6 ms of reading over 0.5 ms of copying gives 12. The counter is zero when
    // copying took no measurable time.
    state.counters["x_memcpy"] = copySeconds > 0.0 ? readSeconds / copySeconds : 0.0;
    state.counters["packed_bytes"] = static_cast<double>(file.size());
    // Bytes delivered, 2 MB per iteration, give the throughput figure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

} // namespace

BENCHMARK(BM_PackedNtx_R5G6B5)->UseManualTime()->Unit(benchmark::kMillisecond);
