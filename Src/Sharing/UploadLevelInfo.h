#ifndef UPLOADLEVELINFO_H
#define UPLOADLEVELINFO_H

#include <lang/Array.h>
#include <lang/String.h>

/** One upload's record: everything that is sent, and afterwards the returned link. */
struct UploadLevelInfo
{
    /** The player's game-service identifier; for a level "___unknown___" when none is known. */
    lang::String playerId;
    lang::String deviceId;
    lang::String version;
    /** The level or solution as property-list text, not yet enciphered. */
    lang::String levelText;
    /** JPEG bytes of a level upload's picture. */
    lang::Array<unsigned char> levelThumbnail;
    /** JPEG bytes of a solution upload's picture. */
    lang::Array<unsigned char> solutionThumbnail;
    lang::String author;
    bool isPublic = false;
    bool solution = false;
    lang::String locationSlug;
    lang::String levelSlug;
    int score = 0;
    lang::String title;
    /** The link the server returned. */
    lang::String url;

    /** Exchanges every field with other. */
    void Swap(UploadLevelInfo& other);
};

#endif
