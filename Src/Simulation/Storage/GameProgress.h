#ifndef GW_GAMEPROGRESS_H
#define GW_GAMEPROGRESS_H

#include <lang/String.h>

#include <cstdint>

namespace gw
{

/**
 * Progress of one chapter-like location: the four built-in chapters and the
 * three player chapters (own, downloaded and featured levels; of those only
 * `unlocked` is used).
 */
struct LocationProgress
{
    bool unlocked = false;
    /** The chapter-complete screen was shown. */
    bool completeShown = false;
    /** The all-stars screen was shown. */
    bool allStarsShown = false;
    /** Stars earned in the chapter. */
    int32_t stars = 0;
};

/** Whether the player has earned an item kind. */
struct ItemProgress
{
    bool unlocked = false;
};

/**
 * The profile-wide progress: open chapters, stars per chapter, the shown
 * chapter-complete screens and the earned item kinds.
 *
 * Stored in the per-profile progress file as a 2048-byte little-endian
 * record (see GameProgressUtils::WriteRecord for the offsets). The struct is
 * never written as memory: this is a 64-bit build of a format defined on a
 * 32-bit device, so the record is written and read field by field.
 *
 * A new record is all zero / false.
 */
struct GameProgress
{
    enum
    {
        /** Chapter entries kept; chapters 0 to 3 exist. */
        MaxChapters = 20,
        /** Item entries kept, by item kind number; kinds 0 to 42 exist. */
        MaxItems = 100
    };

    LocationProgress ownLevels;
    LocationProgress downloadedLevels;
    LocationProgress chapters[MaxChapters];
    ItemProgress items[MaxItems];
    /** CRC-32 of the record with this field 0, as read from or written to the file. */
    uint32_t crc = 0;
    LocationProgress featuredLevels;
};

/** Stars that open each built-in chapter 0 to 3. */
extern const int StarsToUnlockLocation[4];

namespace GameProgressUtils
{

/** Byte layout of the stored record. */
enum
{
    RecordSize = 2048,
    LocationEntrySize = 16,
    ItemEntrySize = 16,
    OwnLevelsOffset = 0,
    DownloadedLevelsOffset = 16,
    ChaptersOffset = 32,
    ItemsOffset = 352,
    CrcOffset = 1952,
    FeaturedLevelsOffset = 1956
};

/**
 * The record's 2048 stored bytes: every field at its offset, little-endian,
 * flags as 0 or 1, unused bytes 0.
 */
void WriteRecord(const GameProgress& progress, unsigned char* out);

/** Fills progress from 2048 stored bytes; a non-zero flag byte reads as true. */
void ReadRecord(GameProgress& progress, const unsigned char* in);

/**
 * The sum of the stars of chapters 0 to 3, held to the int range (a file may
 * carry any star counts).
 */
int GetCollectedStarCount(const GameProgress& progress);

/**
 * Adds stars to the chapter's total (held to the int range), then applies
 * the opening rules (see CheckForNewLocationUnlocks). The chapter must be 0
 * to 19: the game screen calls it for chapter levels only.
 */
void AddEarnedStars(GameProgress& progress, int stars, int chapter);

/**
 * Applies the opening rules: chapter 0 always opens; the own levels open
 * once chapter 0's complete screen was shown; chapters 1, 2 and 3 open at 30,
 * 75 and 135 collected stars; the downloaded and featured levels open.
 * Returns whether this call opened a built-in chapter. Does not save.
 */
bool CheckForNewLocationUnlocks(GameProgress& progress);

/**
 * Marks the item kinds that completing the chapter earns (one kind more with
 * allStars), then saves the profile's progress file. Chapters other than 0 to
 * 3 earn nothing but still save. Failures of the save throw io::IOException.
 */
void UnlockItems(GameProgress& progress, int profile, int chapter, bool allStars);

} // namespace GameProgressUtils

/**
 * The progress file, State/Profile<n>/<name>: the tag "pwgp", version 4
 * (little-endian 32-bit) and the 2048-byte record, 2056 bytes enciphered with
 * the file key (AES-256-CBC, zero initial vector, padded) into 2064 bytes.
 */
namespace SerializationUtils
{

/** Tag of the progress file, "pwgp" as its first four bytes. */
constexpr const char* ProgressFileTag = "pwgp";

/** Version written; versions 3 and 4 are read. */
constexpr int ProgressFileVersion = 4;

/**
 * Reads the progress file name of profile into progress.
 *
 * True when a valid file was read. False with a new record when the file is
 * missing. A file that exists but is refused is first renamed to
 * name + ".bad" (so that the save that follows a false result cannot destroy
 * it) and gives false with a new record; it is refused unless it deciphers to
 * exactly 2056 bytes with the tag, version 3 or 4 and a matching checksum.
 * A version-3 file whose checksum does not match keeps the contents read
 * (with crc 0) but also gives false and is set aside.
 *
 * Never throws for file content and never asserts on it.
 */
bool Load(GameProgress& progress, const lang::String& name, int profile);

/**
 * Writes the progress file name of profile atomically. The profile folder
 * must exist. Failures throw io::IOException and leave the previous file
 * intact; messages never contain the key.
 */
void Save(const GameProgress& progress, const lang::String& name, int profile);

} // namespace SerializationUtils

} // namespace gw

#endif
