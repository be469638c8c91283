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

/**
 * Whether a usable sharing server is set. Without one nothing is sent or
 * fetched, and what the player sees says why instead of reporting a failure.
 */
bool HasServer();

/** The settings-store key of the news server's base address. */
constexpr const char* NewsServerSettingKey = "NewsServer";

/** The settings-store key of the text a news page reports as its title when it is ours to show. */
constexpr const char* NewsMarkerSettingKey = "NewsMarker";

/** The marker when the store holds none. */
constexpr const char* DefaultNewsMarker = "Widgetron News";

/**
 * The news server's base address (key "NewsServer"), read and checked as
 * Server() is; empty (the default) when none is usable: then no news page
 * is requested.
 */
lang::String NewsServer();

/**
 * The news marker (key "NewsMarker"): the stored text, or DefaultNewsMarker
 * when none is stored. A stored empty text accepts no page.
 */
lang::String NewsMarker();

} // namespace AppConfig

} // namespace gw

#endif
