/*
 * Keeps the session's listener, its data, the category and the active flag in one function-local
 * static guarded by its mutex. Each setter records its value under the lock and returns 0, and the
 * getters read under the same lock.
 */
#include <audio/iPhone/AudioSession.h>

#include <lang/Mutex.h>

#include <cstring>

namespace audio
{

namespace
{

// Defaults: no listener, category 0, inactive.
struct SessionState
{
    lang::Mutex mutex;
    AudioSessionInterruptionListener listener = nullptr;
    void* userData = nullptr;
    unsigned category = 0;
    bool active = false;
};

SessionState& session()
{
    static SessionState state;
    return state;
}

} // namespace

int AudioSessionInitialize(void*, const char*, AudioSessionInterruptionListener listener, void* userData)
{
    SessionState& s = session();
    lang::MutexLock lock(s.mutex);
    s.listener = listener;
    s.userData = userData;
    return 0;
}

int AudioSessionSetProperty(unsigned propertyId, unsigned size, const void* data)
{
    SessionState& s = session();
    lang::MutexLock lock(s.mutex);
    // Any other property, size or null data is ignored and still returns 0.
    if (propertyId == kAudioSessionProperty_AudioCategory && size == 4 && data)
        std::memcpy(&s.category, data, 4);
    return 0;
}

int AudioSessionSetActive(bool active)
{
    SessionState& s = session();
    lang::MutexLock lock(s.mutex);
    s.active = active;
    return 0;
}

bool AudioSessionIsActive()
{
    SessionState& s = session();
    lang::MutexLock lock(s.mutex);
    return s.active;
}

unsigned AudioSessionGetCategory()
{
    SessionState& s = session();
    lang::MutexLock lock(s.mutex);
    return s.category;
}

void AudioSessionInterrupt(bool begin)
{
    SessionState& s = session();
    AudioSessionInterruptionListener listener;
    void* userData;
    {
        lang::MutexLock lock(s.mutex);
        listener = s.listener;
        userData = s.userData;
    }
    // The listener runs without the lock. startOutput, which it may call, goes back into
    // AudioSessionInitialize and AudioSessionSetProperty, and those would otherwise try to lock
    // the mutex while it is held.
    if (listener)
        listener(userData, begin ? kAudioSessionBeginInterruption : kAudioSessionEndInterruption);
}

void AudioSessionRemoveListener(void* userData)
{
    SessionState& s = session();
    lang::MutexLock lock(s.mutex);
    // The listener is cleared only when this data registered it, so a destroyed object never drops
    // a listener that another registered later.
    if (s.userData == userData)
    {
        s.listener = nullptr;
        s.userData = nullptr;
    }
}

} // namespace audio
