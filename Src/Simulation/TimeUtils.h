#ifndef GW_TIMEUTILS_H
#define GW_TIMEUTILS_H

namespace gw
{

namespace TimeUtils
{

/** Wall-clock seconds since 1 January 1970, with millisecond resolution. */
double GetAbsoluteTime();

/**
 * The clock that seeds the visual effects' random draws: GetAbsoluteTime
 * unless a test pins it with SetEffectClock, so that effects repeat. Null
 * restores the wall clock.
 */
using ClockFunction = double (*)();
void SetEffectClock(ClockFunction clock);
double GetEffectTime();

/** A seed from the effect clock: its whole milliseconds, wrapped to 32 bits. */
int GetEffectSeed();

} // namespace TimeUtils

} // namespace gw

#endif
