#ifndef GW_TIMEUTILS_H
#define GW_TIMEUTILS_H

namespace gw
{

namespace TimeUtils
{

/** Wall-clock seconds since 1 January 1970, with millisecond resolution. */
double GetAbsoluteTime();

} // namespace TimeUtils

} // namespace gw

#endif
