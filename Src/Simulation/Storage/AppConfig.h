#ifndef GW_APPCONFIG_H
#define GW_APPCONFIG_H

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

} // namespace AppConfig

} // namespace gw

#endif
