/*
 * Mixes the clip instances of eight tracks into one buffer of 16-bit or 8-bit PCM per output pass,
 * and lets the output thread sleep while nothing can be heard. Main-thread calls such as playClip,
 * stopClip and the volume setters add to m_queue or change flags and volumes under m_mutex. They
 * then call wake, which bumps the change counter the output thread waits on. Each pass on the
 * output thread starts with flushQueueAndRemoveEndedClips, which moves queued instances into
 * m_playing and drops ended ones. The mix then fetches each instance's data, scales it by a
 * fixed-point gain from gainOf, sums it into m_accumulator through accumulate and clamps the
 * result to the output range.
 */
#include <audio/AudioMixer.h>

#include <lang/Exception.h>
#include <lang/Format.h>

#include <chrono>
#include <cstdint>
#include <cstring>

namespace audio
{

namespace
{

// Gains are fixed-point factors; a volume above 1 is allowed, up to this
// many times the recorded level, so that products stay far inside 64 bits
// and sums inside the accumulator.
const float MAX_VOLUME = 16.0f;

// Sums are kept inside this range, far beyond any sample, so that no count
// of instances can wrap the accumulator.
const int64_t ACCUMULATOR_LIMIT = 1 << 30;

// Turns a clip volume and a track volume into an integer gain in units of 1/unity. For example,
// 0.5 at track volume 1 with unity 4096 gives 2048, which the mix applies with a shift by 12.
// Anything under one unit, a negative product or NaN yields 0, so callers can skip the instance. A
// volume of 100 is capped at 16 * 4096 = 65536.
int gainOf(float volume, float trackVolume, float unity)
{
    const float g = volume * trackVolume * unity;
    if (!(g >= 1.0f)) // also NaN
        return 0;
    const float max = MAX_VOLUME * unity;
    return g > max ? static_cast<int>(max) : static_cast<int>(g);
}

// Adds v into one accumulator slot and saturates at plus or minus 2^30, so many loud instances
// never wrap the int; the clamp to the sample range comes later.
inline void accumulate(int& entry, int64_t v)
{
    int64_t sum = static_cast<int64_t>(entry) + v;
    if (sum > ACCUMULATOR_LIMIT)
        sum = ACCUMULATOR_LIMIT;
    else if (sum < -ACCUMULATOR_LIMIT)
        sum = -ACCUMULATOR_LIMIT;
    entry = static_cast<int>(sum);
}

} // namespace

// Every track starts at full volume with limit -1. playClip compares the limit as unsigned, where
// -1 is the largest value, so such a track never counts as full.
AudioMixer::AudioMixer() : m_nextId(0), m_running(false), m_changes(0)
{
    for (int i = 0; i < TRACK_COUNT; ++i)
    {
        m_trackVolumes[i] = 1.0f;
        m_trackLimits[i] = -1;
    }
}

AudioMixer::~AudioMixer()
{
    // Taking m_mutex waits for any main-thread call inside its locked section before the flag
    // drops.
    lang::MutexLock lock(m_mutex);
    m_running = false;
}

void AudioMixer::start()
{
    m_running = true;
    // The wake makes a pending waitWhileSilent return and check the instances again.
    wake();
}

void AudioMixer::stop()
{
    // Instances already queued or playing stay; only later playClip calls are refused.
    m_running = false;
    wake();
}

void AudioMixer::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        // The counter changes under m_wakeMutex, so a waiter that read the old value either sees
        // the new one in its predicate or is already waiting when the notify comes. Notifying
        // after the unlock keeps the woken thread from blocking on the mutex.
        ++m_changes;
    }
    m_wakeCondition.notify_all();
}

void AudioMixer::checkTrack(int track)
{
    if (track < 0 || track >= TRACK_COUNT)
        throw lang::Exception(lang::Format("Invalid track {0}", track));
}

int AudioMixer::playClip(AudioClip* clip, float volume, bool loop, int track)
{
    ZO_ASSERT(clip != nullptr);
    if (!m_running)
        return -1;
    // An invalid track throws from getPlayingClipCount. With a limit of -1 this comparison is
    // never true, so only a track with a non-negative limit can refuse a play.
    if (static_cast<unsigned>(getPlayingClipCount(track)) >= static_cast<unsigned>(m_trackLimits[track]))
        return -1;

    int id;
    {
        lang::MutexLock lock(m_mutex);
        // The instance gets its own cursor, so two plays of one clip read independently. It goes
        // to m_queue, not m_playing, because only the output thread changes the shape of the
        // playing list.
        AudioClipInstance instance;
        instance.clip = clip;
        instance.cursor = new AudioClipCursor();
        instance.volume = volume;
        // Ids grow by one per accepted play; refused plays use none.
        instance.id = m_nextId++;
        instance.track = track;
        instance.loop = loop;
        instance.paused = false;
        instance.ended = false;
        m_queue.add(instance);
        id = instance.id;
    }
    wake();
    return id;
}

void AudioMixer::stopClip(int id)
{
    {
        lang::MutexLock lock(m_mutex);
        // Both lists are searched because the instance may still be waiting in the queue. It is
        // only flagged here; the next flush removes it.
        for (AudioClipInstance& instance : m_playing)
            if (instance.id == id)
                instance.ended = true;
        for (AudioClipInstance& instance : m_queue)
            if (instance.id == id)
                instance.ended = true;
    }
    wake();
}

void AudioMixer::stopClip(AudioClip* clip)
{
    {
        lang::MutexLock lock(m_mutex);
        for (AudioClipInstance& instance : m_playing)
            if (instance.clip.ptr() == clip)
                instance.ended = true;
        for (AudioClipInstance& instance : m_queue)
            if (instance.clip.ptr() == clip)
                instance.ended = true;
    }
    wake();
}

void AudioMixer::setClipVolume(int id, float volume)
{
    {
        lang::MutexLock lock(m_mutex);
        // The volume is stored unclamped; gainOf later caps its effect at 16 times and turns a
        // negative value or NaN into silence.
        for (AudioClipInstance& instance : m_playing)
            if (instance.id == id)
                instance.volume = volume;
        for (AudioClipInstance& instance : m_queue)
            if (instance.id == id)
                instance.volume = volume;
    }
    wake();
}

bool AudioMixer::isClipPlaying(int id)
{
    lang::MutexLock lock(m_mutex);
    for (const AudioClipInstance& instance : m_playing)
        if (instance.id == id && !instance.ended)
            return true;
    for (const AudioClipInstance& instance : m_queue)
        if (instance.id == id && !instance.ended)
            return true;
    return false;
}

int AudioMixer::getPlayingClipCount(int track)
{
    checkTrack(track);
    lang::MutexLock lock(m_mutex);
    // Queued instances count too, so plays made before the output thread flushes still count
    // against the track.
    int count = 0;
    for (const AudioClipInstance& instance : m_playing)
        if (instance.track == track && !instance.ended)
            ++count;
    for (const AudioClipInstance& instance : m_queue)
        if (instance.track == track && !instance.ended)
            ++count;
    return count;
}

float AudioMixer::getTrackVolume(int track) const
{
    checkTrack(track);
    return m_trackVolumes[track];
}

void AudioMixer::setTrackVolume(float volume, int track)
{
    checkTrack(track);
    // Example: -0.5 and NaN become 0, and 1.5 becomes 1.
    if (!(volume >= 0.0f)) // also NaN
        volume = 0.0f;
    else if (volume > 1.0f)
        volume = 1.0f;
    m_trackVolumes[track] = volume;
    wake();
}

int AudioMixer::getClipPosition(int id)
{
    lang::MutexLock lock(m_mutex);
    // Unlike getClipVolume, this also reports the position of an ended instance that is still in
    // either list, until a flush drops it.
    for (const AudioClipInstance& instance : m_playing)
        if (instance.id == id)
            return instance.cursor->position();
    for (const AudioClipInstance& instance : m_queue)
        if (instance.id == id)
            return instance.cursor->position();
    return -1;
}

float AudioMixer::getClipVolume(int id)
{
    lang::MutexLock lock(m_mutex);
    for (const AudioClipInstance& instance : m_playing)
        if (instance.id == id && !instance.ended)
            return instance.volume;
    for (const AudioClipInstance& instance : m_queue)
        if (instance.id == id && !instance.ended)
            return instance.volume;
    return -1.0f;
}

bool AudioMixer::waitWhileSilent(bool heard, const std::atomic<bool>& running)
{
    unsigned seen;
    {
        // The change count is read before anything is checked. A wake that arrives while this pass
        // examines the instances then makes the wait below return at once instead of being lost.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        seen = m_changes;
    }
    flushQueueAndRemoveEndedClips();
    const int count = m_playing.size();
    if (heard)
    {
        for (int i = 0; i < count; ++i)
        {
            const AudioClipInstance& instance = m_playing[i];
            // One audible instance is enough to end the silence.
            if (!instance.paused && !instance.ended && gainOf(instance.volume, m_trackVolumes[instance.track], 4096.0f) >= 1)
                return false;
        }
    }
    // One-shot instances end by the clock; the earliest end still to come
    // bounds the wait.
    using Clock = std::chrono::steady_clock;
    const long long now =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
    long long next = -1;
    for (int i = 0; i < count; ++i)
    {
        AudioClipInstance& instance = m_playing[i];
        if (instance.ended || instance.loop)
            continue;
        if (instance.paused)
        {
            // A paused one-shot instance loses its deadline, so the clock starts again from its
            // position when it resumes.
            instance.silentEnd = -1;
            continue;
        }
        if (instance.silentEnd < 0)
        {
            const long long size = instance.clip->dataSize();
            const long long rate = instance.clip->byteRate();
            const long long left = size - instance.cursor->position();
            // Example: 88200 bytes left at 176400 bytes per second ends 500000 microseconds from
            // now. An unknown size of -1, a zero rate or nothing left sets the deadline to now, so
            // the instance ends on this pass.
            instance.silentEnd = size > 0 && rate > 0 && left > 0 ? now + left * 1000000 / rate : now;
        }
        if (instance.silentEnd <= now)
            instance.ended = true;
        else if (next < 0 || instance.silentEnd < next)
            next = instance.silentEnd;
    }
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    auto woken = [&] { return m_changes != seen || !running; };
    // With no deadline, the wait lasts until the change count moves or running turns false.
    // Otherwise the time point is built from the same steady-clock microseconds as now.
    if (next < 0)
        m_wakeCondition.wait(lock, woken);
    else
        m_wakeCondition.wait_until(lock, Clock::time_point(std::chrono::microseconds(next)), woken);
    return true;
}

void AudioMixer::flushQueueAndRemoveEndedClips()
{
    lang::MutexLock lock(m_mutex);
    // Queued instances are appended before ended ones are removed, so an instance stopped while
    // still queued disappears in the same flush. Removal walks backwards so that the indices still
    // to be visited stay valid.
    for (const AudioClipInstance& instance : m_queue)
        m_playing.add(instance);
    for (int i = m_playing.size() - 1; i >= 0; --i)
        if (m_playing[i].ended)
            m_playing.remove(i);
    m_queue.clear();
}

int AudioMixer::fetch(AudioClipInstance& instance, unsigned char* buffer, int bytes)
{
    try
    {
        return instance.fetchData(buffer, bytes);
    }
    catch (const lang::Exception&)
    {
        // A file that fails while it plays (a read error) stops its instance
        // instead of the output thread.
        instance.ended = true;
        return 0;
    }
}

void AudioMixer::mixUnlimited16(const AudioConfiguration& configuration, void* out, int bytes)
{
    ZO_ASSERT(out != nullptr && bytes >= 0);
    const int samples = bytes / 2;
    // Both buffers follow this pass's request size. With an odd byte count, the last output byte
    // is zeroed at the end.
    m_mixBuffer.resize(bytes);
    m_accumulator.resize(samples);
    if (samples > 0)
        std::memset(m_accumulator.data(), 0, sizeof(int) * static_cast<size_t>(samples));

    // Instances played after this flush wait for the next pass.
    flushQueueAndRemoveEndedClips();

    unsigned char* mix = m_mixBuffer.data();
    int* acc = m_accumulator.data();
    const int count = m_playing.size();
    for (int i = 0; i < count; ++i)
    {
        AudioClipInstance& instance = m_playing[i];
        // Mixing clears the silence deadline, so the next silence measures the time left from the
        // cursor's new position.
        instance.silentEnd = -1;
        if (instance.paused || instance.ended)
            continue;
        // A mono clip on a stereo output fetches half the bytes and writes each sample to both
        // channels. For example, 4096 output bytes read 2048 clip bytes, which are 1024 samples,
        // each filling a left and a right slot.
        const bool monoOnStereo = configuration.channels == 2 && instance.clip->channels() == 1;
        const int request = monoOnStereo ? bytes / 2 : bytes;
        // Data is fetched before the gain test, so a muted instance's cursor still advances and it
        // stays in time.
        const int n = fetch(instance, mix, request);
        const int gain = gainOf(instance.volume, m_trackVolumes[instance.track], 4096.0f);
        if (gain < 1)
            continue;
        const int fetchedSamples = n / 2;
        for (int k = 0; k < fetchedSamples; ++k)
        {
            int16_t s;
            std::memcpy(&s, mix + 2 * k, 2);
            // Example: gain 2048 and sample 10000 give 20480000 >> 12 = 5000.
            const int64_t v = (static_cast<int64_t>(gain) * s) >> 12;
            if (monoOnStereo)
            {
                accumulate(acc[2 * k], v);
                accumulate(acc[2 * k + 1], v);
            }
            else
            {
                accumulate(acc[k], v);
            }
        }
    }

    unsigned char* o = static_cast<unsigned char*>(out);
    // The sum is clamped to the 16-bit range only here, so instances that cancel each other out
    // are not cut early. Slots no instance filled stay 0, which is silence.
    for (int k = 0; k < samples; ++k)
    {
        int e = acc[k];
        if (e > 32767)
            e = 32767;
        else if (e < -32768)
            e = -32768;
        const int16_t s = static_cast<int16_t>(e);
        std::memcpy(o + 2 * k, &s, 2);
    }
    if (bytes & 1)
        o[bytes - 1] = 0;
}

// Works like mixUnlimited16 for unsigned 8-bit samples of one byte each, without spreading mono to
// stereo; the configuration is not read.
void AudioMixer::mixUnlimited8(const AudioConfiguration&, void* out, int bytes)
{
    ZO_ASSERT(out != nullptr && bytes >= 0);
    m_mixBuffer.resize(bytes);
    m_accumulator.resize(bytes);
    if (bytes > 0)
        std::memset(m_accumulator.data(), 0, sizeof(int) * static_cast<size_t>(bytes));

    flushQueueAndRemoveEndedClips();

    unsigned char* mix = m_mixBuffer.data();
    int* acc = m_accumulator.data();
    const int count = m_playing.size();
    for (int i = 0; i < count; ++i)
    {
        AudioClipInstance& instance = m_playing[i];
        instance.silentEnd = -1;
        if (instance.paused || instance.ended)
            continue;
        const int n = fetch(instance, mix, bytes);
        // The gain is in units of 1/256. For example, 0.5 gives 128, so sample byte 200, which is
        // 72 above the midpoint 128, adds (128 * 72) >> 8 = 36.
        const int gain = gainOf(instance.volume, m_trackVolumes[instance.track], 256.0f);
        if (gain < 1)
            continue;
        for (int k = 0; k < n; ++k)
            accumulate(acc[k], (static_cast<int64_t>(gain) * (mix[k] - 128)) >> 8);
    }

    unsigned char* o = static_cast<unsigned char*>(out);
    for (int k = 0; k < bytes; ++k)
    {
        // Adding 128 restores the unsigned midpoint, so a sum of 36 becomes byte 164 and an
        // untouched slot becomes 128.
        int e = acc[k] + 128;
        if (e > 255)
            e = 255;
        else if (e < 0)
            e = 0;
        o[k] = static_cast<unsigned char>(e);
    }
}

} // namespace audio
