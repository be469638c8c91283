#ifndef GW_SERIALIZATIONUTILS_H
#define GW_SERIALIZATIONUTILS_H

#include <lang/String.h>

#include <memory>

namespace Containers
{
class DataDictionary;
}

namespace gw
{

/**
 * Where the game's files live, and loading and saving of its dictionaries.
 *
 * Two roots: the bundle (read-only game data: built-in levels and chapter
 * lists, assets, level thumbnails), addressed by full file-system paths, and
 * the application data (own, downloaded and featured levels, solutions,
 * per-profile progress), addressed by paths relative to its root and opened
 * through the application-data streams.
 *
 * The path functions create no folders; the application creates them at
 * start-up. They keep no state.
 */
namespace SerializationUtils
{

// Bundle paths (full file-system paths).

/** The bundle folder joined with name as one path. */
lang::String AllocPathFromBundle(const lang::String& name);

/** The bundle folder joined with "Common/" and name when common, else with the asset profile and name. */
lang::String AllocPathFromBundleAssets(bool common, const lang::String& name);

/**
 * The bundled thumbnail of a level: the bundle folder joined with
 * "LevelThumbnails_<edge>/<name>_<edge>.jpg", the edge being the level
 * thumbnail size of the device.
 */
lang::String AllocPathFromLevelThumbs(const lang::String& name);

// Application-data paths (relative to the application-data root).

/**
 * "<folder>/<name>"; an empty folder gives "/<name>". The result must stay
 * inside the application-data root (no ".." segment): callers check names
 * that come from outside before building paths from them, so a path that
 * would leave the root is a programming error.
 */
lang::String AllocPathFromDocs(const lang::String& folder, const lang::String& name);

/** "State/Profile<profile>/<name>". */
lang::String AllocStateFilePath(const lang::String& name, int profile);

/** "Solutions/<name>". */
lang::String AllocSolutionsFilePath(const lang::String& name);

/** "Sandbox/<name>". */
lang::String AllocSandboxFilePath(const lang::String& name);

/** "Downloaded/<name>". */
lang::String AllocDownloadedFilePath(const lang::String& name);

// Dictionaries.

/**
 * Loads the enciphered property-list file at path (a bundle path with
 * fromBundle, else an application-data path) into a new dictionary. Null
 * when the file is missing, unreadable or refused; nothing is reported.
 */
std::unique_ptr<Containers::DataDictionary> LoadDictionary(const lang::String& path, bool fromBundle);

/**
 * Saves the dictionary to the application-data path, atomically: a failed
 * save leaves the previous file intact and throws io::IOException. A file
 * that already holds the same content is not written again unless `always`
 * asks for it. Returns true once the file is in place.
 */
bool SaveDictionary(const Containers::DataDictionary& dictionary, const lang::String& path, bool always = false);

/** Suffix of a damaged application-data file that was moved aside. */
constexpr const char* DamagedSuffix = ".bad";

/**
 * LoadDictionary from the application data for a file that the game later
 * saves again. When the file exists but cannot be loaded, it is renamed to
 * path + ".bad" (replacing an older one of that name) before null is
 * returned, so the next save cannot destroy what the player had; the file
 * can still be inspected or recovered. A missing file is left alone and
 * nothing is written.
 */
std::unique_ptr<Containers::DataDictionary> LoadDictionaryFromDocs(const lang::String& path);

/**
 * Renames the application-data file at path to path + ".bad". False when
 * the name is refused or the rename fails; never throws.
 */
bool SetAsideDamagedFile(const lang::String& path);

// Level titles.

/**
 * One step of caching the titles of the built-in levels (see
 * gw::LevelInfoUtils::LoadLevelTitle). Called once per frame during
 * start-up: a chapter of n levels takes n + 1 calls, and the call after the
 * last chapter returns true and starts over. Main thread only.
 */
bool PreCacheLevelNames();

} // namespace SerializationUtils

} // namespace gw

#endif
