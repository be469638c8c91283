// Helpers of the audio tests: a RIFF/WAVE writer, PCM builders, a scratch
// folder and the test data's MP3 files.
#ifndef TESTS_ZO3D_AUDIO_AUDIOTESTSUPPORT_H
#define TESTS_ZO3D_AUDIO_AUDIOTESTSUPPORT_H

#include <audio/AudioConfiguration.h>
#include <lang/Exception.h>
#include <lang/Thread.h>

#include <support/WaitUntil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// Runs body in a fresh process (OpenAL reads its configuration once per
// process) and expects it to exit with code 0.
#define EXPECT_IN_FRESH_PROCESS(body)                                            \
    do                                                                           \
    {                                                                            \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                          \
        EXPECT_EXIT({ std::exit((body) ? 0 : 1); }, ::testing::ExitedWithCode(0), ""); \
    } while (0)

namespace audiotest
{

// The game's audio output: stereo, 16 bits, 44.1 kHz.
inline const audio::AudioConfiguration GAME(2, 16, 44100);

using Bytes = std::vector<uint8_t>;

/**
 * Waits for the condition up to the deadline of every bounded wait, polling
 * every 5 ms; a bound on how long a test may hang, never a timed assertion:
 * callers assert the result.
 */
inline bool waitFor(const std::function<bool()>& condition)
{
    return testsupport::WaitUntil(condition, {}, testsupport::kWaitDeadline, std::chrono::milliseconds(5));
}

inline std::string message(const lang::Exception& e)
{
    return e.getMessage().format().c_str();
}

inline void putU16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void putU32(Bytes& b, unsigned v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

/** Builds RIFF/WAVE files chunk by chunk, in the order the chunks are added. */
class WavWriter
{
public:
    /** A chunk with any identifier and body; size is the stated size (the body's length by default). */
    WavWriter& chunk(const std::string& id, const Bytes& body, long long size = -1)
    {
        m_body.insert(m_body.end(), id.begin(), id.end());
        putU32(m_body, static_cast<unsigned>(size < 0 ? static_cast<long long>(body.size()) : size));
        m_body.insert(m_body.end(), body.begin(), body.end());
        if (body.size() & 1)
            m_body.push_back(0); // pad byte
        return *this;
    }

    /** A PCM "fmt " chunk (format tag 1 unless given). */
    WavWriter& fmt(int channels, int rate, int bits, int tag = 1, int extra = 0)
    {
        Bytes f;
        putU16(f, static_cast<unsigned>(tag));
        putU16(f, static_cast<unsigned>(channels));
        putU32(f, static_cast<unsigned>(rate));
        putU32(f, static_cast<unsigned>(rate * channels * bits / 8));
        putU16(f, static_cast<unsigned>(channels * bits / 8));
        putU16(f, static_cast<unsigned>(bits));
        for (int i = 0; i < extra; ++i)
            f.push_back(0);
        return chunk("fmt ", f);
    }

    WavWriter& data(const Bytes& pcm, long long statedSize = -1) { return chunk("data", pcm, statedSize); }

    Bytes bytes(const std::string& riff = "RIFF", const std::string& wave = "WAVE") const
    {
        Bytes out(riff.begin(), riff.end());
        putU32(out, static_cast<unsigned>(m_body.size() + 4));
        out.insert(out.end(), wave.begin(), wave.end());
        out.insert(out.end(), m_body.begin(), m_body.end());
        return out;
    }

private:
    Bytes m_body;
};

/** Signed 16-bit samples in the machine's (little-endian) order. */
inline Bytes pcm16(const std::vector<int16_t>& samples)
{
    Bytes b(samples.size() * 2);
    std::memcpy(b.data(), samples.data(), b.size());
    return b;
}

inline std::vector<int16_t> samples16(const void* data, int bytes)
{
    std::vector<int16_t> s(static_cast<size_t>(bytes / 2));
    std::memcpy(s.data(), data, s.size() * 2);
    return s;
}

/** n bytes counting 0, 1, 2, ... (mod 251), to tell positions apart. */
inline Bytes ramp(int n)
{
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        b[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 251);
    return b;
}

inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string dataPath(const std::string& name)
{
    return std::string(ZO_TEST_DATA_DIR) + "/" + name;
}

// The samples of the "data" chunk of a 16-bit stereo capture.
inline std::vector<int16_t> captured(const Bytes& wav)
{
    for (size_t p = 12; p + 8 <= wav.size();)
    {
        const unsigned size = wav[p + 4] | (wav[p + 5] << 8) | (wav[p + 6] << 16) | (static_cast<unsigned>(wav[p + 7]) << 24);
        if (std::string(wav.begin() + static_cast<long>(p), wav.begin() + static_cast<long>(p) + 4) == "data")
        {
            const size_t n = std::min<size_t>(size, wav.size() - p - 8);
            return samples16(wav.data() + p + 8, static_cast<int>(n));
        }
        p += 8 + size + (size & 1);
    }
    return {};
}

/**
 * Makes OpenAL of this process write its output to "<dir>/capture.wav"
 * (stereo, 16 bits, 44100 Hz) through a configuration file "<dir>/alsoft.conf".
 * OpenAL reads its configuration once per process: call it in a fresh one.
 */
inline void useWaveDevice(const std::string& dir)
{
    const std::string conf = dir + "/alsoft.conf";
    const std::string text = "[general]\nfrequency = 44100\nchannels = stereo\nsample-type = int16\n"
                             "[wave]\nfile = " + dir + "/capture.wav\n";
    writeFile(conf, Bytes(text.begin(), text.end()));
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
}

/**
 * Runs play in a fresh process whose OpenAL writes to a wave file (see
 * useWaveDevice) and returns the samples it captured; play returns whether
 * it did what it meant to. The fresh process runs the calling test again
 * from its start and finds the folder in the environment it inherits.
 */
inline std::vector<int16_t> captureInFreshProcess(bool (*play)())
{
    const char* const variable = "ZO_AUDIO_CAPTURE_DIR";
    const char* inherited = std::getenv(variable);
    const std::string folder = inherited ? inherited : [] {
        char pattern[] = "/tmp/zo-capture-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    setenv(variable, folder.c_str(), 1);
    EXPECT_IN_FRESH_PROCESS((useWaveDevice(folder), play()));
    unsetenv(variable);
    const std::vector<int16_t> samples = captured(readFile(folder + "/capture.wav"));
    std::remove((folder + "/capture.wav").c_str());
    std::remove((folder + "/alsoft.conf").c_str());
    rmdir(folder.c_str());
    return samples;
}

/** A scratch folder removed with its files at the end of the scope. */
class TempDir
{
public:
    TempDir()
    {
        char pattern[] = "/tmp/zo-audio-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "/tmp";
    }
    ~TempDir()
    {
        for (const std::string& f : m_files)
            std::remove(f.c_str());
        rmdir(m_path.c_str());
    }
    std::string file(const std::string& name, const Bytes& bytes)
    {
        const std::string path = m_path + "/" + name;
        writeFile(path, bytes);
        m_files.push_back(path);
        return path;
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

} // namespace audiotest

#endif
