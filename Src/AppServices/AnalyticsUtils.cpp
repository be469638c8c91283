#include <AppServices/AnalyticsUtils.h>

#include <pf/DeviceInfo.h>
#include <pf/WebPageText.h>

#include <io/AppDataOutputStream.h>
#include <lang/System.h>
#include <lang/assert.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace gw
{

const char* const AnalyticsUtils::TabletKey = "MADEUPANALYTICSKEY01";
const char* const AnalyticsUtils::PhoneKey = "MADEUPANALYTICSKEY02";

namespace
{

bool g_sessionStarted = false;
std::string g_timerEventName;
int64_t g_timerStart = 0;
std::function<int64_t()> g_clock;
std::function<void(const std::string&)> g_sink;

int64_t now()
{
    return g_clock ? g_clock() : lang::System::currentTimeMillis();
}

void emit(const std::string& line)
{
    if (g_sink)
    {
        g_sink(line);
        return;
    }
    const lang::String& root = io::AppDataOutputStream::rootPath();
    const std::string path = root.length() ? std::string(root.c_str()) + "/analytics.jsonl" : "analytics.jsonl";
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (out)
        out << line << '\n';
}

} // namespace

std::string AnalyticsUtils::Quote(const char* text)
{
    std::string out = "\"";
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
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
    ZO_ASSERT(timerEventName == "");
    g_timerStart = now();
    g_timerEventName = name.c_str();
}

void AnalyticsUtils::LogTimerEvent(const lang::String& name)
{
    const std::string& timerEventName = g_timerEventName;
    const std::string eventName(name.c_str());
    ZO_ASSERT(timerEventName == eventName);
    const int64_t seconds = (now() - g_timerStart + 500) / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(seconds));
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
    g_sessionStarted = false;
    g_timerEventName.clear();
    g_timerStart = 0;
}

} // namespace gw
