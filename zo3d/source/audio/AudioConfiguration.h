#ifndef AUDIO_AUDIOCONFIGURATION_H
#define AUDIO_AUDIOCONFIGURATION_H

namespace audio
{

/** Layout of PCM sound: channel count, bits per sample and frames per second. */
struct AudioConfiguration
{
    int channels;
    int bitsPerSample;
    int sampleRate;

    AudioConfiguration() : channels(0), bitsPerSample(0), sampleRate(0) {}
    AudioConfiguration(int channels, int bitsPerSample, int sampleRate)
        : channels(channels), bitsPerSample(bitsPerSample), sampleRate(sampleRate)
    {
    }
};

} // namespace audio

#endif
