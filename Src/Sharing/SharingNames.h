#ifndef SHARINGNAMES_H
#define SHARINGNAMES_H

#include <lang/String.h>

/**
 * The one check for names that come from the sharing server or from a link
 * and become file names in the application data, and the reading of the
 * addresses the game requests.
 *
 * An allowed file name is a single path segment made of a stem that passes
 * gw::LocationInfoUtils::IsValidLevelName (letters, digits, "_" and "-", 1 to
 * 63 bytes; so no "..", "/", "\", leading dot or NUL) followed by one of the
 * suffixes ".plist" (a level or solution file), "_<edge>.jpg" (its
 * thumbnail, the edge 1 to 4 digits) or ".plist.cache" (a solution's
 * validators). The stems "0_Location" and "SolutionCachelist", in any case,
 * are the folders' list files and are refused.
 */
namespace SharingNames
{

enum FileKind
{
    NotAllowed = 0,
    LevelFile,
    ThumbnailFile,
    CacheFile
};

/** The kind of an allowed file name; NotAllowed for any other name. */
FileKind Classify(const lang::String& name);

/** Whether name is an allowed file name of any kind. */
bool IsValidFileName(const lang::String& name);

/** The stem of an allowed file name; empty for others. */
lang::String Stem(const lang::String& name);

/** Whether stem may name a stored level: a valid level name that is no list file's stem. */
bool IsValidStem(const lang::String& stem);

/** Edge of downloaded thumbnails: the level thumbnail edge, at most 175. */
int ThumbnailEdge();

/** "<stem>_<edge>.jpg" with ThumbnailEdge(). */
lang::String ThumbnailFileName(const lang::String& stem);

/**
 * Whether text is an http or https address with a host and without user
 * information, query or fragment. path, when given, receives its path part.
 */
bool IsHttpAddress(const lang::String& text, lang::String* path = nullptr);

/**
 * Whether url may be downloaded as a shared level: an http(s) address as
 * above whose last path segment is "<valid stem>.plist". levelName, when
 * given, receives the stem.
 */
bool ParseLevelLink(const lang::String& url, lang::String* levelName = nullptr);

} // namespace SharingNames

#endif
