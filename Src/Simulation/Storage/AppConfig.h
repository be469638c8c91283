#ifndef GW_APPCONFIG_H
#define GW_APPCONFIG_H

#include <lang/String.h>

namespace gw
{

/**
 * Names of the game's files and folders in the application data. Every path
 * is built from these by gw::SerializationUtils; no other code spells them.
 */
namespace AppConfig
{

/** The per-profile progress file. */
constexpr const char* GameProgressFile = "GameProgress.bin";

/** Levels downloaded by link. */
constexpr const char* DownloadedDir = "Downloaded";

/** The featured-levels pack. */
constexpr const char* FeaturedDir = "Featured";

/** The player's own levels. */
constexpr const char* SandboxDir = "Sandbox";

/** Stored solutions. */
constexpr const char* SolutionsDir = "Solutions";

/** The settings-store key of the sharing server's base address. */
constexpr const char* ServerSettingKey = "SharingServer";

/**
 * The sharing server's base address from the platform settings store (key
 * "SharingServer"), without trailing "/". Empty when nothing is set or the
 * text is no http or https address with a host (user information, query and
 * fragment are refused): the sharing requests then fail at once.
 */
lang::String Server();

} // namespace AppConfig

} // namespace gw

#endif
