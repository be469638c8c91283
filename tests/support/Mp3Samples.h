#ifndef TESTS_SUPPORT_MP3SAMPLES_H
#define TESTS_SUPPORT_MP3SAMPLES_H

// Sound files read back as the game reads them, and the transform the tests
// that listen to them use.

#include <audio/AudioReader.h>
#include <io/FileInputStream.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test
{

/** An MP3 file decoded by the engine's audio reader. */
struct Mp3Samples
{
    int rate = 0;
    int bitsPerSample = 0;
    int channels = 0;
    std::vector<int16_t> samples; // interleaved when there are two channels
};

inline Mp3Samples DecodeMp3Samples(const std::string& path)
{
    io::FileInputStream in(path.c_str());
    audio::AudioReader reader(&in, io::FILEFORMAT_MP3);
    Mp3Samples out;
    out.rate = reader.sampleRate();
    out.bitsPerSample = reader.bitsPerSample();
    out.channels = reader.channels();
    std::vector<int16_t> buffer(1 << 15);
    for (int position = 0;;)
    {
        const int n = reader.readData(buffer.data(), position, static_cast<int>(buffer.size() * 2));
        if (n <= 0)
            break;
        position += n;
        out.samples.insert(out.samples.end(), buffer.begin(), buffer.begin() + n / 2);
    }
    return out;
}

/** In-place radix-2 transform of a power-of-two length (unscaled both ways). */
inline void Fft(std::vector<std::complex<double>>& a, bool inverse = false)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = (inverse ? 2.0 : -2.0) * M_PI / static_cast<double>(len);
        const std::complex<double> w(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

} // namespace test

#endif
