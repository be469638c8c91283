#ifndef TESTS_TOOLS_CONTENTC_SOUNDMEASURES_H
#define TESTS_TOOLS_CONTENTC_SOUNDMEASURES_H

// Measures of decoded sounds for the content tests: clipping, loudness
// (libebur128), the seam of a loop and the log-mel distance of two sounds.

#include <support/Mp3Samples.h>

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace test
{

constexpr int kRate = 44100;

/** Samples from -1 to 1, interleaved when there are two channels. */
struct Pcm
{
    int channels = 1;
    std::vector<float> samples;
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
    std::vector<float> channel(int c) const
    {
        std::vector<float> out(frames());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        return out;
    }
};

/** An MP3 file decoded by the engine's audio reader (16-bit). */
inline Pcm decodeMp3(const std::string& path)
{
    const Mp3Samples decoded = DecodeMp3Samples(path);
    Pcm pcm;
    pcm.channels = decoded.channels;
    pcm.samples.resize(decoded.samples.size());
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = static_cast<float>(decoded.samples[i]) / 32768.0f;
    return pcm;
}

/** Samples at full scale (16-bit): where the signal was cut off. */
inline size_t clippedSamples(const Pcm& pcm)
{
    return static_cast<size_t>(std::count_if(pcm.samples.begin(), pcm.samples.end(),
                                             [](float s) { return std::fabs(s) >= 32767.0f / 32768.0f; }));
}

using Meter = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

inline Meter meter(int channels, int mode)
{
    return Meter(ebur128_init(static_cast<unsigned>(channels), kRate, mode), [](ebur128_state* p) { ebur128_destroy(&p); });
}

/** Integrated loudness (BS.1770 with gating), LUFS. */
inline double integratedLoudness(const Pcm& pcm)
{
    Meter m = meter(pcm.channels, EBUR128_MODE_I);
    ebur128_add_frames_float(m.get(), pcm.samples.data(), pcm.frames());
    double l = -HUGE_VAL;
    ebur128_loudness_global(m.get(), &l);
    return l;
}

/** Loudness of a short sound: its loudest 200 ms (K-weighted), LUFS. */
inline double effectLoudness(const Pcm& pcm)
{
    Meter m = meter(pcm.channels, EBUR128_MODE_M);
    double loudest = -HUGE_VAL;
    const size_t hop = kRate / 100;
    for (size_t i = 0; i < pcm.frames(); i += hop)
    {
        ebur128_add_frames_float(m.get(), pcm.samples.data() + i * static_cast<size_t>(pcm.channels),
                                 std::min(hop, pcm.frames() - i));
        double l = -HUGE_VAL;
        if (ebur128_loudness_window(m.get(), 200, &l) == EBUR128_SUCCESS)
            loudest = std::max(loudest, l);
    }
    return loudest;
}

/**
 * How much the seam of a loop stands out: the larger of the second
 * differences across the seam (last frames into first), in units of the
 * 99th percentile of the second differences inside the sound, worst
 * channel. A seamless loop stays near 1 or below; a cut gives tens.
 */
inline double seamJump(const Pcm& pcm)
{
    double worst = 0.0;
    for (int c = 0; c < pcm.channels; ++c)
    {
        const std::vector<float> x = pcm.channel(c);
        const size_t n = x.size();
        if (n < 4)
            return HUGE_VAL;
        std::vector<double> d;
        d.reserve(n);
        for (size_t i = 1; i + 1 < n; ++i)
            d.push_back(std::fabs(x[i + 1] - 2.0 * x[i] + x[i - 1]));
        std::nth_element(d.begin(), d.begin() + static_cast<long>(d.size() * 99 / 100), d.end());
        const double typical = std::max(d[d.size() * 99 / 100], 1e-5);
        const double across = std::max(std::fabs(x[0] - 2.0 * x[n - 1] + x[n - 2]),
                                        std::fabs(x[1] - 2.0 * x[0] + x[n - 1]));
        worst = std::max(worst, across / typical);
    }
    return worst;
}

constexpr int kMelBands = 40;
constexpr int kMelSegments = 16;

constexpr double kMelFloor = -50.0;

/**
 * The log-mel spectrogram of a mono sound: 40 mel bands from 50 Hz to
 * 16 kHz over 1024-sample Hann frames, in dB below the loudest cell
 * (floored at -50), averaged into 16 equal parts of the sound's length.
 */
inline std::vector<double> logMel(const std::vector<float>& x)
{
    const size_t size = 1024, hop = 256;
    auto mel = [](double f) { return 2595.0 * std::log10(1.0 + f / 700.0); };
    auto hz = [](double m) { return 700.0 * (std::pow(10.0, m / 2595.0) - 1.0); };
    std::vector<double> edges(kMelBands + 2);
    for (int b = 0; b < kMelBands + 2; ++b)
        edges[static_cast<size_t>(b)] = hz(mel(50.0) + (mel(16000.0) - mel(50.0)) * b / (kMelBands + 1));
    // Each bin's share of the bands whose triangle covers it (two at most).
    std::vector<std::vector<std::pair<int, double>>> shares(size / 2);
    for (size_t k = 1; k < size / 2; ++k)
    {
        const double f = static_cast<double>(k) * kRate / size;
        for (int b = 0; b < kMelBands; ++b)
        {
            const double lo = edges[static_cast<size_t>(b)], mid = edges[static_cast<size_t>(b) + 1],
                         hi = edges[static_cast<size_t>(b) + 2];
            if (f > lo && f < hi)
                shares[k].emplace_back(b, f < mid ? (f - lo) / (mid - lo) : (hi - f) / (hi - mid));
        }
    }
    std::vector<std::vector<double>> frames;
    for (size_t start = 0; start == 0 || start + size / 2 < x.size(); start += hop)
    {
        std::vector<std::complex<double>> a(size);
        for (size_t i = 0; i < size; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / size);
            a[i] = start + i < x.size() ? w * x[start + i] : 0.0;
        }
        Fft(a);
        std::vector<double> bands(kMelBands, 0.0);
        for (size_t k = 1; k < size / 2; ++k)
        {
            const double p = std::norm(a[k]);
            for (const auto& [band, weight] : shares[k])
                bands[static_cast<size_t>(band)] += p * weight;
        }
        for (double& e : bands)
            e = 10.0 * std::log10(e + 1e-12);
        frames.push_back(bands);
    }
    double top = -HUGE_VAL;
    for (const auto& f : frames)
        top = std::max(top, *std::max_element(f.begin(), f.end()));
    std::vector<double> out(static_cast<size_t>(kMelSegments * kMelBands), 0.0);
    for (int s = 0; s < kMelSegments; ++s)
    {
        size_t from = frames.size() * static_cast<size_t>(s) / kMelSegments;
        size_t to = std::max(from + 1, frames.size() * static_cast<size_t>(s + 1) / kMelSegments);
        from = std::min(from, frames.size() - 1);
        to = std::min(to, frames.size());
        for (int b = 0; b < kMelBands; ++b)
        {
            double sum = 0.0;
            for (size_t f = from; f < to; ++f)
                sum += std::max(kMelFloor, frames[f][static_cast<size_t>(b)] - top);
            out[static_cast<size_t>(s * kMelBands + b)] = sum / static_cast<double>(to - from);
        }
    }
    return out;
}

/**
 * How far apart two log-mel spectrograms are, dB: the mean absolute
 * difference over the cells where either sounds (above the floor), at the
 * shift of up to 6 mel bands (about two octaves at 400 Hz) that brings them
 * closest, so that one sound played at another pitch counts as the same.
 */
inline double melDistance(const std::vector<double>& a, const std::vector<double>& b)
{
    double best = HUGE_VAL;
    for (int shift = -6; shift <= 6; ++shift)
    {
        double sum = 0.0;
        int cells = 0;
        for (int s = 0; s < kMelSegments; ++s)
        {
            for (int band = std::max(0, -shift); band < std::min(kMelBands, kMelBands - shift); ++band)
            {
                const double x = a[static_cast<size_t>(s * kMelBands + band)];
                const double y = b[static_cast<size_t>(s * kMelBands + band + shift)];
                if (x > kMelFloor || y > kMelFloor)
                {
                    sum += std::fabs(x - y);
                    ++cells;
                }
            }
        }
        if (cells > 0)
            best = std::min(best, sum / cells);
    }
    return best == HUGE_VAL ? 0.0 : best;
}

} // namespace test

#endif
