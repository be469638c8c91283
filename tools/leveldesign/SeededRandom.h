#ifndef LEVELDESIGN_SEEDEDRANDOM_H
#define LEVELDESIGN_SEEDEDRANDOM_H

#include <cstdint>

namespace leveldesign
{

/** Small, portable random numbers: the same series from a seed on every standard library. */
class SeededRandom
{
public:
    explicit SeededRandom(uint64_t seed) : m_state(seed) {}
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /** Uniform in [lo, hi). */
    double uniform(double lo, double hi) { return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53; }

private:
    uint64_t m_state;
};

} // namespace leveldesign

#endif
