/*
 * Stores the profile's progress record in an enciphered file and applies the game's rules for
 * stars and openings. Save lays out an 8-byte header (tag and version) followed by the 2048-byte
 * record from WriteRecord, fills in the CRC and enciphers the bytes with GameParams::CryptingKey.
 * It writes the file only when its content differs. Load reads at most one byte more than any
 * valid file, and ParseFile checks the decipher, the size, the tag, the version and the checksum.
 * A refused file is renamed aside. AddEarnedStars and CheckForNewLocationUnlocks change the record
 * in memory, while UnlockItems also saves it.
 */
#include <Simulation/Storage/GameProgress.h>

#include <Simulation/Storage/AppConfig.h>
#include <Simulation/GameItem.h>
#include <Simulation/GameParams.h>
#include <Simulation/Storage/SerializationUtils.h>

#include <Core/Crc32.h>
#include <io/AppData.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/AESUtil.h>
#include <lang/Array.h>
#include <lang/Exception.h>
#include <lang/assert.h>

#include <climits>
#include <cstring>

namespace gw
{

// Indexed by built-in chapter. Entry 0 is never compared, because chapter 0 is opened on every
// call of CheckForNewLocationUnlocks.
const int StarsToUnlockLocation[4] = {0, 30, 75, 135};

namespace
{

// Only the first four of the MaxChapters entries count towards stars and openings.
const int BuiltInChapters = 4;

// Plain file content: tag, version, record.
const int HeaderSize = 8;
// 8 + 2048 = 2056 plain bytes.
const int PlainSize = HeaderSize + GameProgressUtils::RecordSize;

// Nothing longer than this is read: a valid file is 2064 bytes.
const int MaxFileSize = 4096;

// Little-endian: 0x01020304 is stored as 04 03 02 01.
void PutU32(unsigned char* p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t GetU32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void PutLocation(unsigned char* p, const LocationProgress& entry)
{
    // Entry layout: flag bytes at 0 to 2, byte 3 unused, stars in bytes 4 to 7. The rest of the
    // 16-byte entry keeps the zeros from the memset in WriteRecord.
    p[0] = entry.unlocked ? 1 : 0;
    p[1] = entry.completeShown ? 1 : 0;
    p[2] = entry.allStarsShown ? 1 : 0;
    PutU32(p + 4, static_cast<uint32_t>(entry.stars));
}

void GetLocation(const unsigned char* p, LocationProgress& entry)
{
    entry.unlocked = p[0] != 0;
    entry.completeShown = p[1] != 0;
    entry.allStarsShown = p[2] != 0;
    // The stored value is read as signed, so a file can carry a negative star count, such as
    // FFFFFFFF read as -1. This is why star sums go through Saturate.
    entry.stars = static_cast<int32_t>(GetU32(p + 4));
}

// Clamps to the int32 range; for example, INT32_MAX + 5 gives INT32_MAX.
int32_t Saturate(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The checksum of stored record bytes, computed with the crc field as 0.
uint32_t RecordChecksum(const unsigned char* record)
{
    // Works on a copy so the caller's bytes stay unchanged. Save computes its CRC with the field
    // set to 0, so both sides agree.
    unsigned char copy[GameProgressUtils::RecordSize];
    std::memcpy(copy, record, sizeof copy);
    PutU32(copy + GameProgressUtils::CrcOffset, 0);
    return crc32(copy, sizeof copy);
}

bool OpenLocation(LocationProgress& entry)
{
    // Reports only a change, so callers can tell a newly opened chapter from one that was already
    // open.
    if (entry.unlocked)
        return false;
    entry.unlocked = true;
    return true;
}

// Reads the whole file into bytes. False when it cannot be opened or read,
// or is longer than any progress file.
bool ReadWholeFile(const lang::String& path, lang::Array<unsigned char>& bytes)
{
    try
    {
        io::AppDataInputStream in(path);
        // The buffer is one byte larger than the limit, so a longer file is detected: 4097 bytes
        // read gives total > MaxFileSize, and the file is refused.
        bytes.resize(MaxFileSize + 1);
        int total = 0;
        while (total < bytes.size())
        {
            const int got = in.read(bytes.data() + total, bytes.size() - total);
            // A read of zero or fewer bytes ends the loop.
            if (got <= 0)
                break;
            total += got;
        }
        if (total > MaxFileSize)
            return false;
        bytes.resize(total);
        return true;
    }
    catch (const lang::Exception&)
    {
        // A lang::Exception from opening or reading becomes false, so Load does not throw for a
        // missing file.
        return false;
    }
}

enum class LoadResult
{
    Valid,
    Refused,
    BadVersion3Checksum
};

// Checks the file's bytes and reads the record into progress (which is new
// on entry) when the content has the right form.
LoadResult ParseFile(const lang::Array<unsigned char>& cipher, GameProgress& progress)
{
    lang::Array<unsigned char> plain;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    // A failed decipher refuses the file, and progress stays new.
    if (!aes.decrypt(GameParams::CryptingKey, cipher, plain))
        return LoadResult::Refused;
    // Anything other than exactly 2056 deciphered bytes is refused.
    if (plain.size() != PlainSize)
        return LoadResult::Refused;

    const unsigned char* p = plain.data();
    if (std::memcmp(p, SerializationUtils::ProgressFileTag, 4) != 0)
        return LoadResult::Refused;
    const uint32_t version = GetU32(p + 4);
    if (version != 3 && version != 4)
        return LoadResult::Refused;

    const unsigned char* record = p + HeaderSize;
    const bool checksumMatches = RecordChecksum(record) == GetU32(record + GameProgressUtils::CrcOffset);
    if (version == 3)
    {
        // An older file: its contents are kept even with a bad checksum, so
        // the caller can rewrite them in the current version.
        GameProgressUtils::ReadRecord(progress, record);
        // For a version-3 record the crc is cleared whether or not the checksum matched.
        progress.crc = 0;
        return checksumMatches ? LoadResult::Valid : LoadResult::BadVersion3Checksum;
    }
    // A version-4 record with a bad checksum is never read into progress.
    if (!checksumMatches)
        return LoadResult::Refused;
    GameProgressUtils::ReadRecord(progress, record);
    return LoadResult::Valid;
}

} // namespace

namespace GameProgressUtils
{

void WriteRecord(const GameProgress& progress, unsigned char* out)
{
    // Zeroing first makes every unused byte 0, so the same progress always gives the same bytes
    // and the same checksum.
    std::memset(out, 0, RecordSize);
    PutLocation(out + OwnLevelsOffset, progress.ownLevels);
    PutLocation(out + DownloadedLevelsOffset, progress.downloadedLevels);
    for (int i = 0; i < GameProgress::MaxChapters; ++i)
        PutLocation(out + ChaptersOffset + i * LocationEntrySize, progress.chapters[i]);
    for (int i = 0; i < GameProgress::MaxItems; ++i)
        out[ItemsOffset + i * ItemEntrySize] = progress.items[i].unlocked ? 1 : 0;
    PutU32(out + CrcOffset, progress.crc);
    // featuredLevels lies after the CRC, at bytes 1956 to 1971; the rest of the record stays zero.
    PutLocation(out + FeaturedLevelsOffset, progress.featuredLevels);
}

void ReadRecord(GameProgress& progress, const unsigned char* in)
{
    GetLocation(in + OwnLevelsOffset, progress.ownLevels);
    GetLocation(in + DownloadedLevelsOffset, progress.downloadedLevels);
    for (int i = 0; i < GameProgress::MaxChapters; ++i)
        GetLocation(in + ChaptersOffset + i * LocationEntrySize, progress.chapters[i]);
    for (int i = 0; i < GameProgress::MaxItems; ++i)
        progress.items[i].unlocked = in[ItemsOffset + i * ItemEntrySize] != 0;
    progress.crc = GetU32(in + CrcOffset);
    GetLocation(in + FeaturedLevelsOffset, progress.featuredLevels);
}

int GetCollectedStarCount(const GameProgress& progress)
{
    // The sum is taken in int64, so four int32 values cannot overflow it. Two chapters at
    // INT32_MAX sum to 4294967294, which is then clamped to INT32_MAX.
    int64_t total = 0;
    for (int i = 0; i < BuiltInChapters; ++i)
        total += progress.chapters[i].stars;
    return Saturate(total);
}

void AddEarnedStars(GameProgress& progress, int stars, int chapter)
{
    ZO_ASSERT(chapter >= 0 && chapter < GameProgress::MaxChapters);
    LocationProgress& entry = progress.chapters[chapter];
    // For example, 10 stars plus 5 gives 15. Negative stars subtract, still held to the int32
    // range.
    entry.stars = Saturate(static_cast<int64_t>(entry.stars) + stars);
    CheckForNewLocationUnlocks(progress);
}

bool CheckForNewLocationUnlocks(GameProgress& progress)
{
    const int total = GetCollectedStarCount(progress);
    // opened is true only if chapter 0 was closed before this call.
    bool opened = OpenLocation(progress.chapters[0]);
    if (progress.chapters[0].completeShown)
        progress.ownLevels.unlocked = true;
    for (int i = 1; i < BuiltInChapters; ++i)
    {
        // Example: with 80 collected stars, chapters 1 and 2 (30 and 75) open and chapter 3 (135)
        // stays closed. The && runs OpenLocation only once the threshold is met.
        if (total >= StarsToUnlockLocation[i] && OpenLocation(progress.chapters[i]))
            opened = true;
    }
    // These two are set on every call but never count towards the return value.
    progress.downloadedLevels.unlocked = true;
    progress.featuredLevels.unlocked = true;
    return opened;
}

void UnlockItems(GameProgress& progress, int profile, int chapter, bool allStars)
{
    using T = ItemType;
    // Item kinds earned per chapter. Each kind's enum value indexes progress.items directly.
    static const ItemType::Enum chapter0[] = {T::Shelf, T::TennisBall, T::SoccerBall, T::Balloon, T::Scissors,
                                              T::Bucket, T::MediumBox, T::SmallBox, T::Star, T::Basket};
    static const ItemType::Enum chapter1[] = {T::BowlingBall, T::Hook, T::Rope, T::BilliardsBall,
                                              T::Pipe, T::Pipe90, T::Skateboard, T::Seesaw,
                                              T::Spring, T::Dart, T::Slingshot};
    static const ItemType::Enum chapter2[] = {T::Doll, T::Magnet, T::Pinball, T::Plane, T::Lamp,
                                              T::Bumper, T::Truck, T::RadioController, T::Trapdoor,
                                              T::TrapdoorLever};
    static const ItemType::Enum chapter3[] = {T::BouncyBall, T::ZipLine};

    struct Earned
    {
        const ItemType::Enum* kinds;
        int count;
        ItemType::Enum allStarsKind;
    };
    static const Earned earned[BuiltInChapters] = {
        {chapter0, static_cast<int>(sizeof chapter0 / sizeof chapter0[0]), T::Book},
        {chapter1, static_cast<int>(sizeof chapter1 / sizeof chapter1[0]), T::BoxingGlove},
        {chapter2, static_cast<int>(sizeof chapter2 / sizeof chapter2[0]), T::Piggy},
        {chapter3, static_cast<int>(sizeof chapter3 / sizeof chapter3[0]), T::Helicopter},
    };

    // Chapters outside 0 to 3 mark nothing, but the progress is still saved below.
    if (chapter >= 0 && chapter < BuiltInChapters)
    {
        const Earned& e = earned[chapter];
        for (int i = 0; i < e.count; ++i)
            progress.items[e.kinds[i]].unlocked = true;
        if (allStars)
            progress.items[e.allStarsKind].unlocked = true;
    }
    // Save can throw, and its exception passes through to the caller.
    SerializationUtils::Save(progress, AppConfig::GameProgressFile, profile);
}

} // namespace GameProgressUtils

namespace SerializationUtils
{

bool Load(GameProgress& progress, const lang::String& name, int profile)
{
    // Resetting first means a missing or refused file returns a new record.
    progress = GameProgress();
    const lang::String path = AllocStateFilePath(name, profile);

    lang::Array<unsigned char> cipher;
    LoadResult result = LoadResult::Refused;
    if (ReadWholeFile(path, cipher))
    {
        result = ParseFile(cipher, progress);
        if (result == LoadResult::Valid)
            return true;
        // BadVersion3Checksum skips this reset, so its contents are kept while the file is still
        // set aside below.
        if (result == LoadResult::Refused)
            progress = GameProgress();
    }
    // Missing: nothing to keep. Present but refused: move it aside before the
    // caller saves a record in its place.
    if (io::AppData::Exists(path))
        SetAsideDamagedFile(path);
    return false;
}

void Save(const GameProgress& progress, const lang::String& name, int profile)
{
    // Works on a copy so the caller's crc is left alone. Zeroing it makes WriteRecord store a 0
    // field, which the CRC below covers, just as RecordChecksum expects.
    GameProgress copy = progress;
    copy.crc = 0;

    lang::Array<unsigned char> plain(PlainSize);
    unsigned char* p = plain.data();
    std::memcpy(p, ProgressFileTag, 4);
    PutU32(p + 4, static_cast<uint32_t>(ProgressFileVersion));
    unsigned char* record = p + HeaderSize;
    GameProgressUtils::WriteRecord(copy, record);
    // The CRC covers all 2048 record bytes with the field set to 0 and is then stored in that
    // field.
    PutU32(record + GameProgressUtils::CrcOffset, crc32(record, GameProgressUtils::RecordSize));

    lang::Array<unsigned char> cipher;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    aes.encrypt(GameParams::CryptingKey, plain, cipher);

    // An unchanged record leaves its file alone.
    const lang::String path = AllocStateFilePath(name, profile);
    // With the zero initial vector the header gives, the same record enciphers to the same bytes,
    // so an unchanged record matches the existing file and no write is made.
    if (io::AppData::HasContent(path, cipher.data(), cipher.size()))
        return;
    io::AppDataOutputStream out(path);
    out.write(cipher.data(), cipher.size());
    out.close();
}

} // namespace SerializationUtils

} // namespace gw
