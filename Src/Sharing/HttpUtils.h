#ifndef HTTPUTILS_H
#define HTTPUTILS_H

#include <lang/String.h>

/** The two rules of the sharing protocol's HTTP layer, and libcurl's set-up. */
namespace HttpUtils
{

/** Whether a status counts as success: exactly 200 and 304. */
bool IsValidResponseCode(int code);

/**
 * The value of the header name in a block of header lines: the rest of the
 * first "\r\n"-separated line holding name + ": " anywhere (case-sensitive),
 * from just after that key, untrimmed; empty when no line holds it.
 */
lang::String ParseHeaderField(const lang::String& headers, const lang::String& name);

/**
 * Initialises libcurl for the process, once; later calls do nothing. The
 * sharing manager calls it on the main thread before the first request;
 * libcurl's global state is released at process exit, after the manager.
 */
void GlobalInit();

} // namespace HttpUtils

#endif
