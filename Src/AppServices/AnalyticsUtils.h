#ifndef GW_ANALYTICSUTILS_H
#define GW_ANALYTICSUTILS_H

#include <lang/Hashtable.h>
#include <lang/String.h>

#include <cstdint>
#include <functional>
#include <string>

namespace gw
{

/**
 * The one gate through which the game reports usage: named events with
 * optional string parameters, one session per run and one timed event at a
 * time, reported in whole seconds.
 *
 * The client behind it writes one JSON object per line to "analytics.jsonl"
 * in the application data: {"session":"start","key":...} for the session,
 * {"event":name,"parameters":{...}} for each event. Texts are escaped so
 * that every line is valid JSON whatever bytes they hold (control bytes as
 * \u escapes, invalid UTF-8 as U+FFFD). Each line is appended with one
 * write, and a file whose last line was torn by a kill first gets the
 * missing newline, so a torn line never runs into the next one. A line that
 * cannot be written (or has no data folder) is lost; the game never
 * notices. Main thread only.
 */
class AnalyticsUtils
{
public:
    typedef lang::Hashtable<lang::String, lang::String> Parameters;

    /** Application keys of the analytics service for tablets and for other devices. */
    static const char* const TabletKey;
    static const char* const PhoneKey;
    /** The events' file in the application data. */
    static const char* const FileName;

    /** Starts the session once per run, with the tablet key when the device model contains "iPad". */
    static void StartSession();
    /** Does nothing: the session ends with the process. */
    static void EndSession();

    static void LogEvent(const lang::String& name);
    static void LogEvent(const lang::String& name, const lang::String& key, const lang::String& value);
    static void LogEvent(const lang::String& name, const Parameters& parameters);

    /** Starts the one timed event; one already running is a programming error. */
    static void StartTimerEvent(const lang::String& name);
    /** Sends the running timed event with "seconds", its rounded whole seconds; another name is a programming error. */
    static void LogTimerEvent(const lang::String& name);

    /** Replaces the millisecond clock (null restores the system clock). */
    static void SetClock(std::function<int64_t()> clock);
    /** Replaces where lines go (null restores "analytics.jsonl"); each line comes without its newline. */
    static void SetSink(std::function<void(const std::string&)> sink);
    /** Forgets the session and any running timed event, for a fresh run in the same process. */
    static void Reset();

    /** The text as a JSON string literal, quotes included. */
    static std::string Quote(const char* text);
};

} // namespace gw

#endif
