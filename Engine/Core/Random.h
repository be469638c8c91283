#ifndef GW_CORE_RANDOM_H
#define GW_CORE_RANDOM_H

#include <Math/Range.h>

#include <cstdint>

namespace gw
{

// Seeded linear-congruential generator, so that a level plays out the same
// way on every run and every machine: each draw sets
// state = state * 1103515245 + 12345 (modulo 2^32) and takes bits 16-30 of
// the new state (0 to 32767).
//
// Up to MAX_PRESETS values in [0, 1] can be queued with PushPreset; while any
// are queued, draws use them last in, first out instead of advancing the
// state.
class Random
{
public:
    enum { MAX_PRESETS = 8, MAX_VALUE = 32767 };

    // State 1, no presets.
    Random();

    void SetSeed(int seed);
    int GetSeed() const { return static_cast<int>(m_state); }

    // Queues a value that the next draw uses in place of the generator.
    // Asserts when MAX_PRESETS values are already queued.
    void PushPreset(float value);
    int GetPresetCount() const { return m_presetCount; }

    // a + (b - a)*(r / 32767): both bounds reachable. With a preset p,
    // a + (b - a)*p.
    float GetFloat(float a, float b);
    float GetFloat(Range range) { return GetFloat(range.lower, range.upper); }

    // a + r mod (b - a + 1). With a preset p, min(a + trunc(p*(b + 1 - a)), b),
    // p taken as clamped to [0, 1] so the result stays within [a, b].
    // An empty range (b < a) still consumes one draw and gives a.
    int GetInt(int a, int b);

private:
    uint32_t m_state;
    int m_presetCount;
    float m_presets[MAX_PRESETS];

    // Advances the state and returns r in [0, MAX_VALUE].
    uint32_t Next();
    // Takes the most recently queued preset when there is one.
    bool PopPreset(float* value);
};

} // namespace gw

#endif
