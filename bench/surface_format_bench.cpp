// Pixel conversion throughput over 1024 x 1024 pixels. Each benchmark times
// the conversion and, in the same run, a memcpy of the destination's bytes;
// the counter "x_memcpy" is conversion time divided by memcpy time. After the
// timed runs each benchmark checks the converted pixels against a reference
// of its own and reports an error when they differ.

#include <gr/SurfaceFormat.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using gr::SurfaceFormat;

namespace
{

const int SIZE = 1024;

typedef std::chrono::steady_clock Clock;

std::vector<uint8_t> pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    uint32_t x = seed;
    for (auto& b : v)
    {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return v;
}

// Whether `dst` (SIZE x SIZE pixels) is the right conversion of `src` with
// `palette`.
typedef std::function<bool(const std::vector<uint8_t>& src, const std::vector<uint8_t>& palette,
                           const std::vector<uint8_t>& dst)>
    Check;

// A8R8G8B8 (bytes B, G, R, A) to R5G6B5 by truncating each channel.
uint16_t to565(const uint8_t* argb)
{
    return static_cast<uint16_t>(((argb[2] >> 3) << 11) | ((argb[1] >> 2) << 5) | (argb[0] >> 3));
}

uint16_t read16(const std::vector<uint8_t>& bytes, size_t pixel)
{
    return static_cast<uint16_t>(bytes[2 * pixel] | bytes[2 * pixel + 1] << 8);
}

// Each index picks its palette entry, A8R8G8B8 (B, G, R, A) reordered to
// A8B8G8R8 (R, G, B, A).
bool paletteToABGR(const std::vector<uint8_t>& src, const std::vector<uint8_t>& palette,
                   const std::vector<uint8_t>& dst)
{
    for (size_t i = 0; i < static_cast<size_t>(SIZE) * SIZE; ++i)
    {
        const uint8_t* entry = &palette[4 * src[i]];
        const uint8_t expected[4] = {entry[2], entry[1], entry[0], entry[3]};
        if (std::memcmp(&dst[4 * i], expected, 4) != 0)
            return false;
    }
    return true;
}

bool argbTo565(const std::vector<uint8_t>& src, const std::vector<uint8_t>&, const std::vector<uint8_t>& dst)
{
    for (size_t i = 0; i < static_cast<size_t>(SIZE) * SIZE; ++i)
        if (read16(dst, i) != to565(&src[4 * i]))
            return false;
    return true;
}

// The ETC1 blocks decoded to A8R8G8B8 by the other path of the conversion,
// then truncated to R5G6B5, must give the same pixels; and a decoded image of
// random blocks is not one colour.
bool etc1To565(const std::vector<uint8_t>& src, const std::vector<uint8_t>&, const std::vector<uint8_t>& dst)
{
    const SurfaceFormat argb(SurfaceFormat::SURFACE_A8R8G8B8);
    std::vector<uint8_t> decoded(static_cast<size_t>(SIZE) * SIZE * 4);
    argb.copyPixels(decoded.data(), SIZE * 4, SurfaceFormat(), nullptr,
                    SurfaceFormat(SurfaceFormat::SURFACE_ETC1_RGB_4BPP), src.data(), (SIZE / 4) * 8,
                    SurfaceFormat(), nullptr, SIZE, SIZE);
    bool varied = false;
    for (size_t i = 0; i < static_cast<size_t>(SIZE) * SIZE; ++i)
    {
        if (read16(dst, i) != to565(&decoded[4 * i]))
            return false;
        varied = varied || read16(dst, i) != read16(dst, 0);
    }
    return varied;
}

void runConversion(benchmark::State& state, SurfaceFormat::SurfaceFormatType dstType,
                   SurfaceFormat::SurfaceFormatType srcType, SurfaceFormat::SurfaceFormatType palType,
                   const Check& check)
{
    const SurfaceFormat dstFmt(dstType);
    const SurfaceFormat srcFmt(srcType);
    const SurfaceFormat palFmt(palType);

    const int dstPitch = SIZE * dstFmt.bitsPerPixel() / 8;
    const int srcPitch = srcFmt.compressed() ? (SIZE / 4) * 8 : SIZE * srcFmt.bitsPerPixel() / 8;
    const size_t dstBytes = static_cast<size_t>(dstPitch) * SIZE;

    const std::vector<uint8_t> src = pattern(static_cast<size_t>(srcFmt.getMemoryUsage(SIZE, SIZE)), 1);
    const std::vector<uint8_t> palette = pattern(256 * 4, 2);
    std::vector<uint8_t> dst(dstBytes);
    std::vector<uint8_t> copySrc = pattern(dstBytes, 3);
    std::vector<uint8_t> copyDst(dstBytes);

    double convertSeconds = 0.0;
    double copySeconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        dstFmt.copyPixels(dst.data(), dstPitch, SurfaceFormat(), nullptr, srcFmt, src.data(), srcPitch, palFmt,
                          palette.data(), SIZE, SIZE);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        std::memcpy(copyDst.data(), copySrc.data(), dstBytes);
        benchmark::DoNotOptimize(copyDst.data());
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();

        const double conv = std::chrono::duration<double>(t1 - t0).count();
        convertSeconds += conv;
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(conv);
    }
    if (!check(src, palette, dst))
    {
        state.SkipWithError("the converted pixels differ from the reference");
        return;
    }
    state.counters["x_memcpy"] = copySeconds > 0.0 ? convertSeconds / copySeconds : 0.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dstBytes));
}

void BM_P8_to_A8B8G8R8(benchmark::State& state)
{
    runConversion(state, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_P8, SurfaceFormat::SURFACE_A8R8G8B8,
                  paletteToABGR);
}

void BM_A8R8G8B8_to_R5G6B5(benchmark::State& state)
{
    runConversion(state, SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_UNKNOWN,
                  argbTo565);
}

void BM_ETC1_to_R5G6B5(benchmark::State& state)
{
    runConversion(state, SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_ETC1_RGB_4BPP,
                  SurfaceFormat::SURFACE_UNKNOWN, etc1To565);
}

} // namespace

BENCHMARK(BM_P8_to_A8B8G8R8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A8R8G8B8_to_R5G6B5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ETC1_to_R5G6B5)->UseManualTime()->Unit(benchmark::kMillisecond);
