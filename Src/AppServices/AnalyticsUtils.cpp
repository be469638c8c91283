/*
 * Formats usage events as one-line JSON objects and appends them to a file in the application
 * data, or hands them to a replaceable sink. All state lives in file-scope globals: whether the
 * session has started, the single running timer's name and start, and the replaceable clock and
 * sink. StartSession and the LogEvent overloads build lines with Quote() and pass them to emit().
 * The timer pair records a start from now() and later logs the elapsed whole seconds as an
 * ordinary event.
 */
#include <AppServices/AnalyticsUtils.h>

#include <pf/DeviceInfo.h>
#include <pf/WebPageText.h>

#include <io/AppData.h>
#include <io/IOException.h>
#include <lang/System.h>
#include <lang/assert.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gw
{

const char* const AnalyticsUtils::TabletKey = "MADEUPANALYTICSKEY01";
const char* const AnalyticsUtils::PhoneKey = "MADEUPANALYTICSKEY02";
const char* const AnalyticsUtils::FileName = "analytics.jsonl";

namespace
{

bool g_sessionStarted = false;
std::string g_timerEventName;
int64_t g_timerStart = 0;
std::function<int64_t()> g_clock;
std::function<void(const std::string&)> g_sink;

int64_t now()
{
    // An empty std::function means no replacement clock, so the system milliseconds are used.
    return g_clock ? g_clock() : lang::System::currentTimeMillis();
}

// Appends one event line to "analytics.jsonl" in the application data.
// The whole line goes down in one write on a descriptor opened for
// appending, so a kill leaves either all of it or a torn tail; a file that
// does not end in a newline (such a tail) gets one in the same write, and
// the next session's first event starts a line of its own.
void emit(const std::string& line)
{
    // With a sink set, the file system is never touched.
    if (g_sink)
    {
        g_sink(line);
        return;
    }
    lang::String path;
    try
    {
        path = io::AppData::getFullPath(AnalyticsUtils::FileName);
    }
    catch (const io::IOException&)
    {
        return; // no data folder: the event is dropped, as a lost upload is
    }
    // O_APPEND puts every write at the current end of the file; read access is needed for the
    // pread of the last byte below.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    std::string text;
    struct stat st;
    char last = '\n';
    // Reads the file's last byte; only a regular, non-empty file whose last byte is not a newline
    // gets one in front. If fstat or pread fails, last stays '\n' and nothing is added.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n')
        text += '\n';
    text += line;
    text += '\n';
    ssize_t written;
    // Repeats the write only when a signal interrupted it before anything was written; any other
    // error drops the line.
    do
        written = ::write(fd, text.data(), text.size());
    while (written < 0 && errno == EINTR);
    ::close(fd);
}

} // namespace

std::string AnalyticsUtils::Quote(const char* text)
{
    std::string out = "\"";
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    // end bounds how far ahead the UTF-8 check may look, so a sequence cut short by the terminator
    // is not read past it.
    const unsigned char* const end = s + std::strlen(text);
    while (*s)
    {
        const unsigned char c = *s;
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += static_cast<char>(c);
            ++s;
        }
        else if (c < 0x20 || c == 0x7F)
        {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++s;
        }
        else if (c < 0x80)
        {
            out += static_cast<char>(c);
            ++s;
        }
        else if (int n = pf::utf8SequenceLength(s, static_cast<std::size_t>(end - s)))
        {
            out.append(reinterpret_cast<const char*>(s), n);
            s += n;
        }
        else
        {
            // A byte that starts no valid sequence becomes U+FFFD, and the scan resumes at the
            // next byte.
            out += "\\ufffd";
            ++s;
        }
    }
    out += '"';
    return out;
}

void AnalyticsUtils::StartSession()
{
    if (g_sessionStarted)
        return;
    // The flag is set before the line is emitted, so later calls do nothing even when that line
    // could not be written.
    g_sessionStarted = true;
    const bool tablet = pf::DeviceInfo().getModel().indexOf("iPad") >= 0;
    emit("{\"session\":\"start\",\"key\":" + Quote(tablet ? TabletKey : PhoneKey) + "}");
}

void AnalyticsUtils::EndSession()
{
}

void AnalyticsUtils::LogEvent(const lang::String& name)
{
    LogEvent(name, Parameters());
}

void AnalyticsUtils::LogEvent(const lang::String& name, const lang::String& key, const lang::String& value)
{
    Parameters parameters;
    parameters.put(key, value);
    LogEvent(name, parameters);
}

void AnalyticsUtils::LogEvent(const lang::String& name, const Parameters& parameters)
{
    std::string line = "{\"event\":" + Quote(name.c_str()) + ",\"parameters\":{";
    bool first = true;
    // Parameters appear in the hashtable's iteration order, with both keys and values passed
    // through Quote.
    for (const auto& pair : parameters)
    {
        if (!first)
            line += ',';
        first = false;
        line += Quote(pair.key.c_str()) + ":" + Quote(pair.value.c_str());
    }
    line += "}}";
    emit(line);
}

void AnalyticsUtils::StartTimerEvent(const lang::String& name)
{
    const std::string& timerEventName = g_timerEventName;
    // Only one timed event can run at a time: the name must be empty, and only LogTimerEvent or
    // Reset empties it.
    ZO_ASSERT(timerEventName == "");
    g_timerStart = now();
    g_timerEventName = name.c_str();
}

void AnalyticsUtils::LogTimerEvent(const lang::String& name)
{
    const std::string& timerEventName = g_timerEventName;
    const std::string eventName(name.c_str());
    ZO_ASSERT(timerEventName == eventName);
    // Adding 500 before dividing rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives
    // 2.
    const int64_t seconds = (now() - g_timerStart + 500) / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(seconds));
    // The name is cleared before logging, so a new timer may start right after.
    g_timerEventName.clear();
    LogEvent(name, "seconds", buf);
}

void AnalyticsUtils::SetClock(std::function<int64_t()> clock)
{
    g_clock = std::move(clock);
}

void AnalyticsUtils::SetSink(std::function<void(const std::string&)> sink)
{
    g_sink = std::move(sink);
}

void AnalyticsUtils::Reset()
{
    // The clock and sink are kept across a reset.
    g_sessionStarted = false;
    g_timerEventName.clear();
    g_timerStart = 0;
}

} // namespace gw
