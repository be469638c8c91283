// Pixel conversion throughput over 1024 x 1024 pixels. Each benchmark times
// the conversion and, in the same run, a memcpy of the destination's bytes;
// the counter "x_memcpy" is conversion time divided by memcpy time.

#include <gr/SurfaceFormat.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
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

void runConversion(benchmark::State& state, SurfaceFormat::SurfaceFormatType dstType,
                   SurfaceFormat::SurfaceFormatType srcType, SurfaceFormat::SurfaceFormatType palType)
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
    state.counters["x_memcpy"] = copySeconds > 0.0 ? convertSeconds / copySeconds : 0.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(dstBytes));
}

void BM_P8_to_A8B8G8R8(benchmark::State& state)
{
    runConversion(state, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_P8, SurfaceFormat::SURFACE_A8R8G8B8);
}

void BM_A8R8G8B8_to_R5G6B5(benchmark::State& state)
{
    runConversion(state, SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_UNKNOWN);
}

void BM_ETC1_to_R5G6B5(benchmark::State& state)
{
    runConversion(state, SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_ETC1_RGB_4BPP,
                  SurfaceFormat::SURFACE_UNKNOWN);
}

} // namespace

BENCHMARK(BM_P8_to_A8B8G8R8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_A8R8G8B8_to_R5G6B5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ETC1_to_R5G6B5)->UseManualTime()->Unit(benchmark::kMillisecond);
