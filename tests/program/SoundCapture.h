#ifndef TESTS_PROGRAM_SOUNDCAPTURE_H
#define TESTS_PROGRAM_SOUNDCAPTURE_H

// What a run of the program played: OpenAL Soft's wave-file device writes
// the mixed output to a file (a configuration file names it), and a sound of
// the bundle, decoded by the game's own reader, is looked for in it by
// normalised cross-correlation.

#include <support/Mp3Samples.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace program
{

/** Environment entries that make OpenAL write its output to "<folder>/capture.wav" (stereo, 16 bits, 44100 Hz). */
inline std::vector<std::string> WaveFileAudio(const std::string& folder)
{
    std::ofstream(folder + "/alsoft.conf") << "[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
                                           << "[wave]\nfile = " << folder << "/capture.wav\n";
    return {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + folder + "/alsoft.conf"};
}

/**
 * The "data" chunk of a 16-bit stereo wave file as mono samples from -1 to
 * 1 (the mean of the two channels); nothing when the file is missing or of
 * another format.
 */
inline std::vector<float> ReadCapture(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> mono;
    bool stereo16 = false;
    for (size_t p = 12; p + 8 <= wav.size();)
    {
        const uint32_t size =
            wav[p + 4] | (wav[p + 5] << 8) | (wav[p + 6] << 16) | (static_cast<uint32_t>(wav[p + 7]) << 24);
        const auto id = wav.begin() + static_cast<long>(p);
        if (std::equal(id, id + 4, "fmt ") && size >= 16 && p + 8 + 16 <= wav.size())
            stereo16 = wav[p + 10] == 2 && wav[p + 11] == 0 && wav[p + 22] == 16 && wav[p + 23] == 0;
        if (std::equal(id, id + 4, "data") && stereo16)
        {
            // The device writes the size when it closes; a cut file counts what is there.
            const size_t n = std::min<size_t>(size, wav.size() - p - 8) / 4;
            const uint8_t* d = wav.data() + p + 8;
            mono.resize(n);
            for (size_t i = 0; i < n; ++i)
            {
                const int16_t l = static_cast<int16_t>(d[4 * i] | (d[4 * i + 1] << 8));
                const int16_t r = static_cast<int16_t>(d[4 * i + 2] | (d[4 * i + 3] << 8));
                mono[i] = (l + r) / 65536.0f;
            }
            break;
        }
        p += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return mono;
}

/** A sound file of the bundle decoded by the game's reader, as mono samples from -1 to 1. */
inline std::vector<float> DecodeSound(const std::string& path)
{
    const test::Mp3Samples decoded = test::DecodeMp3Samples(path);
    const int channels = std::max(decoded.channels, 1);
    std::vector<float> mono(decoded.samples.size() / static_cast<size_t>(channels));
    for (size_t i = 0; i < mono.size(); ++i)
    {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += decoded.samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        mono[i] = sum / (32768.0f * static_cast<float>(channels));
    }
    return mono;
}

using test::Fft;

/** The best match of a sound in a recording: where it starts and how alike the two are there. */
struct SoundMatch
{
    /** Normalised cross-correlation: 1 for a scaled copy of the sound, near 0 for unrelated sound or silence. */
    double likeness = 0.0;
    /** Where in the recording, in frames. */
    size_t at = 0;
};

/**
 * Finds sounds in a recording: for each, the window of the recording of
 * the sound's length whose normalised cross-correlation with the sound is
 * largest. Both are taken at half the rate (pairs of frames averaged),
 * which keeps what tells sounds apart and halves the work.
 */
class SoundFinder
{
public:
    explicit SoundFinder(const std::vector<float>& recording) : m_recording(Halve(recording))
    {
        m_energy.assign(m_recording.size() + 1, 0.0);
        for (size_t i = 0; i < m_recording.size(); ++i)
            m_energy[i + 1] = m_energy[i] + static_cast<double>(m_recording[i]) * m_recording[i];
    }

    /** The best match of each sound, in the order given. */
    std::vector<SoundMatch> find(const std::vector<std::vector<float>>& fullRateSounds) const
    {
        std::vector<SoundMatch> matches(fullRateSounds.size());
        // Two real sounds share one complex transform, one as its real part
        // and the other as its imaginary part; so do their correlations.
        for (size_t first = 0; first < fullRateSounds.size(); first += 2)
        {
            const size_t count = std::min<size_t>(2, fullRateSounds.size() - first);
            std::vector<float> sounds[2];
            double norms[2] = {0.0, 0.0};
            size_t longest = 0;
            for (size_t j = 0; j < count; ++j)
            {
                sounds[j] = Halve(fullRateSounds[first + j]);
                if (sounds[j].size() > m_recording.size())
                    sounds[j].clear();
                for (float v : sounds[j])
                    norms[j] += static_cast<double>(v) * v;
                longest = std::max(longest, sounds[j].size());
            }
            size_t n = 1;
            while (n < m_recording.size() + longest)
                n <<= 1;
            if (m_spectrum.size() != n)
            {
                m_spectrum.assign(n, 0.0);
                std::copy(m_recording.begin(), m_recording.end(), m_spectrum.begin());
                Fft(m_spectrum, false);
            }
            std::vector<std::complex<double>> c(n, 0.0);
            for (size_t j = 0; j < count; ++j)
            {
                for (size_t i = 0; i < sounds[j].size(); ++i)
                    c[i] += j == 0 ? std::complex<double>(sounds[j][i], 0.0) : std::complex<double>(0.0, sounds[j][i]);
            }
            Fft(c, false);
            // Each correlation is the inverse transform of the recording's
            // spectrum times the conjugate of the sound's; the two sounds'
            // spectra are the even and odd parts of the shared one.
            for (size_t k = 0; k <= n / 2; ++k)
            {
                const size_t m = (n - k) % n;
                const std::complex<double> zk = c[k], zm = c[m];
                const std::complex<double> a = 0.5 * (zk + std::conj(zm));
                const std::complex<double> b = std::complex<double>(0.0, -0.5) * (zk - std::conj(zm));
                const std::complex<double> am = std::conj(a), bm = std::conj(b); // the spectra at m
                c[k] = m_spectrum[k] * (std::conj(a) + std::complex<double>(0.0, 1.0) * std::conj(b));
                c[m] = m_spectrum[m] * (std::conj(am) + std::complex<double>(0.0, 1.0) * std::conj(bm));
            }
            Fft(c, true);
            for (size_t j = 0; j < count; ++j)
            {
                const size_t length = sounds[j].size();
                SoundMatch& best = matches[first + j];
                if (length == 0 || norms[j] <= 0.0)
                    continue;
                // Windows nearly silent in the recording are left out: their correlation means nothing.
                const double floor = norms[j] * 1e-4;
                for (size_t lag = 0; lag + length <= m_recording.size(); ++lag)
                {
                    const double window = m_energy[lag + length] - m_energy[lag];
                    if (window <= floor)
                        continue;
                    const double correlation = (j == 0 ? c[lag].real() : c[lag].imag()) / static_cast<double>(n);
                    const double likeness = correlation / std::sqrt(norms[j] * window);
                    if (likeness > best.likeness)
                        best = {likeness, lag * 2};
                }
            }
        }
        return matches;
    }

private:
    static std::vector<float> Halve(const std::vector<float>& x)
    {
        std::vector<float> out(x.size() / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = 0.5f * (x[2 * i] + x[2 * i + 1]);
        return out;
    }

    std::vector<float> m_recording;
    std::vector<double> m_energy;
    mutable std::vector<std::complex<double>> m_spectrum;
};

} // namespace program

#endif
