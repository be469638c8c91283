/*
 * Holds the HTTP helper rules: only 200 and 304 count as success, header values are found by a
 * line scan, and libcurl's global setup runs once per process.
 */
#include <Sharing/HttpUtils.h>

#include <lang/Array.h>

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

namespace HttpUtils
{

bool IsValidResponseCode(int code)
{
    return code == 200 || code == 304;
}

lang::String ParseHeaderField(const lang::String& headers, const lang::String& name)
{
    lang::String key(name);
    key += ": ";
    const lang::Array<lang::String> lines = headers.split("\r\n");
    for (int i = 0; i < lines.size(); ++i)
    {
        const int at = lines[i].indexOf(key);
        if (at >= 0)
            return lines[i].substring(at + key.length());
    }
    return lang::String();
}

namespace
{

void globalCleanup()
{
    curl_global_cleanup();
}

} // namespace

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The exit hook is registered only when the init succeeded; a failed init is not retried,
        // because call_once has already completed.
        if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
            std::atexit(globalCleanup);
    });
}

} // namespace HttpUtils
