#ifndef DOWLOADLEVELINFO_H
#define DOWLOADLEVELINFO_H

#include <lang/Array.h>
#include <lang/String.h>

/**
 * The result of one level or solution fetch (the name is spelled so): what
 * was asked for, the reply's validators and the bytes of the file and its
 * thumbnail. The sharing manager stores it by kind; every name in it is
 * untrusted and checked before it becomes a file name.
 */
struct DowloadLevelInfo
{
    /** For a solution, the player id of the list entry it belongs to; empty otherwise. */
    lang::String owner;
    /** The last path part of the address (a name with ".plist"). */
    lang::String levelFile;
    /** The last path part of the thumbnail address. */
    lang::String thumbnailFile;
    lang::String url;
    lang::String thumbnailUrl;
    /** The reply's Last-Modified value. */
    lang::String lastModified;
    /** The reply's ETag value. */
    lang::String etag;
    lang::Array<unsigned char> levelData;
    lang::Array<unsigned char> thumbnailData;

    /** Empties every field. */
    void Reset();
};

#endif
