/*
 * Supplies wall-clock seconds, plus an effect clock that tests can replace through a function
 * pointer, and a 32-bit seed taken from that clock.
 */
#include <Simulation/TimeUtils.h>

#include <lang/System.h>

#include <cmath>
#include <cstdint>

namespace gw
{
namespace TimeUtils
{

double GetAbsoluteTime()
{
    return static_cast<double>(lang::System::currentTimeMillis()) * 0.001;
}

namespace
{
ClockFunction g_effectClock = nullptr;
}

void SetEffectClock(ClockFunction clock)
{
    g_effectClock = clock;
}

double GetEffectTime()
{
    return g_effectClock != nullptr ? g_effectClock() : GetAbsoluteTime();
}

int GetEffectSeed()
{
    const double millis = std::floor(GetEffectTime() * 1000.0 + 0.5);
    // The rounded milliseconds wrap at 2^32, so 4294967297 ms gives 1; a non-finite time gives
    // seed 0.
    const long long whole = std::isfinite(millis) ? static_cast<long long>(std::fmod(millis, 4294967296.0)) : 0;
    return static_cast<int>(static_cast<uint32_t>(whole));
}

} // namespace TimeUtils
} // namespace gw
