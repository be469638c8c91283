#ifndef APP_LAUNCHRECORD_H
#define APP_LAUNCHRECORD_H

#include <lang/String.h>

#include <ctime>
#include <functional>

namespace gw
{

/**
 * The launch record "BI_data.plist" in the application data: one key,
 * "last_launch_date", the local date ("YYYYMMDD") of the last activation
 * that counted as a new day. It gives the usage analytics their new users
 * and daily actives.
 */
namespace LaunchRecord
{

constexpr const char* FileName = "BI_data.plist";
constexpr const char* LastLaunchDateKey = "last_launch_date";

/**
 * One activation: reads the record; a record that is missing or cannot be
 * read counts as a new user ("New User"), a damaged one is set aside as
 * ".bad" first; a stored date that is not text reads as empty. When the
 * stored date is lower than today (byte-wise), today is stored and "Daily
 * Active" is logged. The record is saved every time; a failed save is lost
 * (the next activation tries again).
 */
void Update();

/** Today's local date as "YYYYMMDD" from the record's clock. */
lang::String Today();

/** Replaces the clock (seconds since the epoch); null restores the system clock. */
void SetClock(std::function<std::time_t()> clock);

} // namespace LaunchRecord

} // namespace gw

#endif
