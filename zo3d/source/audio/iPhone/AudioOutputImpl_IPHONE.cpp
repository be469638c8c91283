#include <audio/iPhone/AudioOutputImpl_IPHONE.h>

#include <audio/iPhone/AudioSession.h>

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Functor.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace audio
{

std::atomic<int> AudioOutputImpl::s_outputStartedCount(0);

namespace
{

const int SAMPLE_RATES[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};

// Raise of the output thread's priority over the one it starts with.
const int PRIORITY_RAISE = 5;

// Sleep of the output thread between two polls of the source, in
// milliseconds. A bare yield would keep a whole core busy polling; the six
// queued buffers hold about 279 ms at the game's rate, so a pause of a few
// milliseconds never lets the source run dry.
const int POLL_INTERVAL_MS = 5;

// The ALSA library's error handler type (snd_lib_error_handler_t).
typedef void (*AlsaErrorHandler)(const char* file, int line, const char* function, int err, const char* fmt, ...);

void discardAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Whether the one line about a missing device has been printed in this process.
std::atomic<bool> s_noDeviceReported(false);

bool isSupportedRate(int rate)
{
    for (int r : SAMPLE_RATES)
        if (r == rate)
            return true;
    return false;
}

} // namespace

void AudioOutputImpl::quietLibraryDiagnostics()
{
    if (std::getenv("ALSOFT_LOGLEVEL"))
        return;
    // OpenAL Soft reads its log level when it first initialises, at the
    // first call into it.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL Soft loads the ALSA library when it tries that backend; loaded
    // now, with its handler set, it stays loaded (the handle is kept) and
    // OpenAL's own load finds it as it is. Without the library there is
    // nothing to quieten.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL))
    {
        typedef int (*SetHandler)(AlsaErrorHandler);
        if (SetHandler set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&discardAlsaError);
    }
}

AudioOutputImpl::AudioOutputImpl(const AudioConfiguration& configuration)
    : m_configuration(configuration), m_device(nullptr), m_context(nullptr), m_source(0), m_format(0),
      m_gain(-1.0f), m_minGain(0.0f), m_maxGain(1.0f), m_bufferSize(0), m_running(false),
      m_pollCount(0), m_mixedBufferCount(0)
{
    for (ALuint& buffer : m_buffers)
        buffer = 0;

    if (configuration.channels != 1 && configuration.channels != 2)
        throw lang::Exception(lang::Format("Unsupported count of channels while creating AudioOutput"));
    if (configuration.bitsPerSample != 8 && configuration.bitsPerSample != 16)
        throw lang::Exception(lang::Format("Unsupported bits per sample while creating AudioOutput"));
    if (!isSupportedRate(configuration.sampleRate))
        throw lang::Exception(lang::Format("Unsupported samples per second while creating AudioOutput"));

    m_device = alcOpenDevice(nullptr);
    if (m_device)
    {
        m_context = alcCreateContext(m_device, nullptr);
        if (!m_context)
        {
            alcCloseDevice(m_device);
            m_device = nullptr;
        }
    }
    if (!m_context && !s_noDeviceReported.exchange(true))
        std::fprintf(stderr, "No audio device found; sound is off.\n");

    if (configuration.channels == 1)
        m_format = configuration.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    else
        m_format = configuration.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;

    m_bufferSize = computeBufferSize(configuration);
    m_data.resize(m_bufferSize, 0);
}

AudioOutputImpl::~AudioOutputImpl()
{
    stopOutput();
    AudioSessionRemoveListener(this);
    if (m_context)
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device)
    {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
}

int AudioOutputImpl::computeBufferSize(const AudioConfiguration& configuration)
{
    const int frameBytes = configuration.channels * configuration.bitsPerSample / 8;
    ZO_ASSERT(frameBytes > 0);
    int size = frameBytes * configuration.sampleRate / 40;
    size = (size + frameBytes - 1) / frameBytes * frameBytes;
    int power = 1;
    while (power < size)
        power <<= 1;
    return power;
}

void AudioOutputImpl::mixBlock()
{
    if (m_configuration.bitsPerSample == 16)
        m_mixer.mixUnlimited16(m_configuration, m_data.data(), m_bufferSize);
    else
        m_mixer.mixUnlimited8(m_configuration, m_data.data(), m_bufferSize);
}

void AudioOutputImpl::startOutput()
{
    lang::MutexLock lock(m_mutex);
    if (m_running)
        return;

    m_running = true;
    ++s_outputStartedCount;
    m_mixer.start();

    const unsigned category = kAudioSessionCategory_AmbientSound;
    AudioSessionInitialize(nullptr, nullptr, &AudioOutputImpl::interruptionListenerCallback, this);
    AudioSessionSetProperty(kAudioSessionProperty_AudioCategory, sizeof(category), &category);
    AudioSessionSetActive(true);

    if (m_context)
    {
        alcMakeContextCurrent(m_context);
        alcProcessContext(m_context);

        alGenBuffers(BUFFER_COUNT, m_buffers);
        alGenSources(1, &m_source);

        alGetSourcef(m_source, AL_MIN_GAIN, &m_minGain);
        alGetSourcef(m_source, AL_MAX_GAIN, &m_maxGain);
        if (m_gain == -1.0f)
            m_gain = m_maxGain;

        alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSource3f(m_source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        alSource3f(m_source, AL_DIRECTION, 0.0f, 0.0f, 0.0f);
        alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(m_source, AL_GAIN, m_gain);

        for (ALuint buffer : m_buffers)
        {
            mixBlock();
            alBufferData(buffer, m_format, m_data.data(), m_bufferSize, m_configuration.sampleRate);
        }
        alSourceQueueBuffers(m_source, BUFFER_COUNT, m_buffers);
        alSourcePlay(m_source);
    }

    m_thread = new lang::Thread(lang::Functor(this, &AudioOutputImpl::threadFunc), true);
    m_thread->setPriority(m_thread->priority() + PRIORITY_RAISE);
}

void AudioOutputImpl::stopOutput()
{
    lang::MutexLock lock(m_mutex);
    if (!m_running)
        return;

    m_running = false;
    --s_outputStartedCount;
    m_mixer.wake();

    // Destroying the joinable thread object waits for the thread to leave its loop.
    m_thread.reset();

    if (m_context)
    {
        alSourceStop(m_source);
        ALint state = AL_PLAYING;
        for (int i = 0; i < 1000; ++i)
        {
            alGetSourcei(m_source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING || alGetError() != AL_NO_ERROR)
                break;
            lang::Thread::sleep(1);
        }
        alSourcei(m_source, AL_BUFFER, 0);
        alDeleteSources(1, &m_source);
        alDeleteBuffers(BUFFER_COUNT, m_buffers);
        m_source = 0;
        for (ALuint& buffer : m_buffers)
            buffer = 0;
    }

    m_mixer.stop();

    if (s_outputStartedCount == 0)
        AudioSessionSetActive(false);

    if (m_context)
    {
        alcMakeContextCurrent(nullptr);
        alcSuspendContext(m_context);
    }
}

void AudioOutputImpl::threadFunc()
{
    if (!m_context)
    {
        silentThreadFunc();
        return;
    }
    while (m_running)
    {
        ++m_pollCount;
        // Nothing to be heard: no refills; the queued buffers play out and
        // the source stops, and the first refill after the silence restarts it.
        if (m_mixer.waitWhileSilent(true, m_running))
            continue;
        lang::Thread::sleep(POLL_INTERVAL_MS);
        fillBuffer();
    }
}

void AudioOutputImpl::silentThreadFunc()
{
    // Without a device nothing is ever heard: the thread waits for the
    // mixer's changes and its one-shot clips' ends, and never mixes.
    while (m_running)
    {
        ++m_pollCount;
        m_mixer.waitWhileSilent(false, m_running);
    }
}

void AudioOutputImpl::fillBuffer()
{
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    if (processed < 2)
        return;
    if (processed > BUFFER_COUNT)
        processed = BUFFER_COUNT;

    ALuint buffers[BUFFER_COUNT];
    alSourceUnqueueBuffers(m_source, processed, buffers);
    for (int i = 0; i < processed; ++i)
    {
        mixBlock();
        ++m_mixedBufferCount;
        alBufferData(buffers[i], m_format, m_data.data(), m_bufferSize, m_configuration.sampleRate);
    }
    alSourceQueueBuffers(m_source, processed, buffers);

    ALint state = AL_PLAYING;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED)
        alSourcePlay(m_source);
}

void AudioOutputImpl::interruptionListenerCallback(void* userData, unsigned long state)
{
    AudioOutputImpl* output = static_cast<AudioOutputImpl*>(userData);
    if (!output)
        return;
    if (state == kAudioSessionBeginInterruption)
        output->stopOutput();
    else if (state == kAudioSessionEndInterruption)
        output->startOutput();
}

} // namespace audio
