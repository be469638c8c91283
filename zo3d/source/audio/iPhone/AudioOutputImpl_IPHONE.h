#ifndef AUDIO_IPHONE_AUDIOOUTPUTIMPL_IPHONE_H
#define AUDIO_IPHONE_AUDIOOUTPUTIMPL_IPHONE_H

#include <audio/AudioConfiguration.h>
#include <audio/AudioMixer.h>

#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/Thread.h>

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>

namespace audio
{

/**
 * Plays the mix of its eight-track mixer through OpenAL: a ring of six equal
 * buffers queued on one non-positional source, refilled by an output thread
 * of raised priority, which sleeps a few milliseconds between polls (six
 * buffers hold far longer than that). It also keeps the audio session: the ambient-sound
 * category, active while any output runs, and stopping and restarting
 * around interruptions.
 *
 * When the default device cannot be opened (or no context made on it) the
 * output still works, silently. Whenever nothing can be heard (no device,
 * every track muted, nothing playing) the thread neither decodes nor mixes:
 * it waits in the mixer (AudioMixer::waitWhileSilent) until a change can
 * make a sound heard, while one-shot clips still end when they would have
 * finished playing and looping ones wait where they are.
 *
 * Threads: start and stop, from the main thread and from the interruption
 * listener, are serialised by the output's mutex; the output thread refills
 * without it, reading the atomic running flag, and stop joins it before it
 * touches the source and the buffers.
 *
 * Creation throws lang::Exception "Unsupported count of channels while
 * creating AudioOutput", "Unsupported bits per sample while creating
 * AudioOutput" or "Unsupported samples per second while creating AudioOutput"
 * (checked in this order, before any device is opened).
 */
class AudioOutputImpl : public lang::Object
{
public:
    enum { BUFFER_COUNT = 6 };

    explicit AudioOutputImpl(const AudioConfiguration& configuration);
    ~AudioOutputImpl() override;

    AudioOutputImpl(const AudioOutputImpl&) = delete;
    AudioOutputImpl& operator=(const AudioOutputImpl&) = delete;

    /** Starts the source and the output thread; nothing when running. */
    void startOutput();

    /** Stops the thread and the source; nothing when stopped. */
    void stopOutput();

    /** The output thread's body: polls the source while running. */
    void threadFunc();

    /** One refill check: refills and requeues the processed buffers once two or more are done. */
    void fillBuffer();

    /** The audio session's interruption listener; userData is the output. */
    static void interruptionListenerCallback(void* userData, unsigned long state);

    /**
     * Bytes per buffer: a fortieth of a second of frames, raised to a whole
     * frame and then to a power of two.
     */
    static int computeBufferSize(const AudioConfiguration& configuration);

    AudioMixer& mixer() { return m_mixer; }
    const AudioConfiguration& configuration() const { return m_configuration; }
    int bufferSize() const { return m_bufferSize; }
    bool isRunning() const { return m_running; }
    /** Whether a device and a context were opened (false: the output is silent). */
    bool hasDevice() const { return m_context != nullptr; }
    float gain() const { return m_gain; }

    /** See AudioOutput::quietLibraryDiagnostics. */
    static void quietLibraryDiagnostics();

    /** Number of outputs of the process that are started. */
    static int outputStartedCount() { return s_outputStartedCount; }

    /**
     * Passes of the output thread's loop since creation: each pass is one
     * poll of the source or one wait of a silence (the only kind without a
     * device). With mixedBufferCount this tells how busy the thread is: a
     * pass sleeps a few milliseconds, so there are some ten passes per buffer
     * mixed; a silence's wait ends only for a change or a clip's end.
     */
    unsigned long long pollCount() const { return m_pollCount; }

    /** Blocks the output thread has mixed since creation (the prefill of each start not counted). */
    unsigned long long mixedBufferCount() const { return m_mixedBufferCount; }

private:
    AudioConfiguration m_configuration;
    AudioMixer m_mixer;
    lang::Ptr<lang::Thread> m_thread;
    lang::Mutex m_mutex;
    ALCdevice* m_device;
    ALCcontext* m_context;
    ALuint m_buffers[BUFFER_COUNT];
    ALuint m_source;
    ALenum m_format;
    float m_gain;
    float m_minGain;
    float m_maxGain;
    int m_bufferSize;
    lang::Array<unsigned char> m_data;
    std::atomic<bool> m_running;
    std::atomic<unsigned long long> m_pollCount;
    std::atomic<unsigned long long> m_mixedBufferCount;

    static std::atomic<int> s_outputStartedCount;

    void mixBlock();
    void silentThreadFunc();
};

} // namespace audio

#endif
