#ifndef AUDIO_IPHONE_AUDIOSESSION_H
#define AUDIO_IPHONE_AUDIOSESSION_H

namespace audio
{

/**
 * The process's audio session: the few operations the audio output needs of
 * the platform's session service (its category, whether it is active, and
 * the listener that hears interruptions such as a phone call).
 *
 * On Linux nothing interrupts the sound, so this is a small deterministic
 * layer of our own: it records what the output asks for and delivers an
 * interruption only when AudioSessionInterrupt is called (by a test, or by
 * platform code that learns of one). Every operation returns 0 (success).
 * All state is guarded by one lock; the listener is called outside it.
 */
typedef void (*AudioSessionInterruptionListener)(void* userData, unsigned long state);

enum
{
    kAudioSessionEndInterruption = 0,
    kAudioSessionBeginInterruption = 1,
};

enum : unsigned
{
    kAudioSessionProperty_AudioCategory = 0x61636174u,  // 'acat'
    kAudioSessionCategory_AmbientSound = 0x616D6269u,   // 'ambi'
};

/**
 * Registers the interruption listener with its data; the run loop and mode
 * are not used. A later call replaces the listener.
 */
int AudioSessionInitialize(void* runLoop, const char* runLoopMode, AudioSessionInterruptionListener listener,
                           void* userData);

/** Stores a property; the audio category is the only one kept (a 4-byte value). */
int AudioSessionSetProperty(unsigned propertyId, unsigned size, const void* data);

/** Activates or deactivates the session. */
int AudioSessionSetActive(bool active);

/** Whether the session is active. */
bool AudioSessionIsActive();

/** The audio category last set, 0 before any. */
unsigned AudioSessionGetCategory();

/**
 * Delivers an interruption to the registered listener: begin (state 1) or
 * end (state 0). Nothing happens without a listener.
 */
void AudioSessionInterrupt(bool begin);

/**
 * Forgets the listener when it was registered with this data, so that no
 * interruption reaches an object that is gone.
 */
void AudioSessionRemoveListener(void* userData);

} // namespace audio

#endif
