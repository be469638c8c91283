#include <Core/Random.h>

#include <lang/assert.h>

#include <algorithm>

namespace gw
{

Random::Random()
    : m_state(1)
    , m_presetCount(0)
    , m_presets{}
{
}

void Random::SetSeed(int seed)
{
    m_state = static_cast<uint32_t>(seed);
}

void Random::PushPreset(float value)
{
    ZO_ASSERT(m_presetCount < MAX_PRESETS);
    m_presets[m_presetCount++] = value;
}

uint32_t Random::Next()
{
    // Unsigned arithmetic: the product wraps modulo 2^32 by definition.
    m_state = m_state * 1103515245u + 12345u;
    return (m_state >> 16) & 0x7FFFu;
}

bool Random::PopPreset(float* value)
{
    if (m_presetCount <= 0)
        return false;
    *value = m_presets[--m_presetCount];
    return true;
}

float Random::GetFloat(float a, float b)
{
    float p;
    if (PopPreset(&p))
        return a + (b - a) * p;
    const uint32_t r = Next();
    return a + (b - a) * (static_cast<float>(r) / static_cast<float>(MAX_VALUE));
}

int Random::GetInt(int a, int b)
{
    float p;
    const bool preset = PopPreset(&p);
    const uint32_t r = preset ? 0 : Next();
    if (b < a)
        return a;

    // The width can exceed the int range for extreme bounds.
    const int64_t width = static_cast<int64_t>(b) - a + 1;
    if (preset)
    {
        // A preset outside [0, 1] (or NaN) is clamped so that the result
        // always lies in [a, b].
        if (!(p >= 0.f))
            p = 0.f;
        if (p > 1.f)
            p = 1.f;
        const int64_t v = a + static_cast<int64_t>(p * static_cast<float>(width));
        return static_cast<int>(std::min<int64_t>(v, b));
    }
    return static_cast<int>(a + static_cast<int64_t>(r) % width);
}

} // namespace gw
