#ifndef APP_LEVELLINK_H
#define APP_LEVELLINK_H

#include <string>

namespace gw
{

/** Longest level link taken, in bytes. */
constexpr std::size_t MaxLevelLinkLength = 2048;

/**
 * Checks a level link of the game's own scheme and gives the web address
 * the level downloads from. Links come from outside (a web page, a mail,
 * the command line), so only this form passes:
 *
 *   pwelo://<host>[:<port>]/<segment>/.../<name>.plist
 *
 * - the scheme word "pwelo" in any case, then "//";
 * - a host of letters, digits, dots and hyphens; a port of 1 to 5 digits,
 *   1 to 65535; no user information;
 * - path segments of letters, digits and "._~-", none empty, "." or "..";
 * - the last segment a level name (gw::LocationInfoUtils::IsValidLevelName)
 *   followed by ".plist";
 * - no query, fragment, "%", backslash, space or control byte, and at most
 *   MaxLevelLinkLength bytes in all.
 *
 * True with address = "http" followed by the link after its scheme word;
 * false, address untouched, for anything else.
 */
bool CheckLevelLink(const std::string& link, std::string* address);

} // namespace gw

#endif
