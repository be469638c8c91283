/*
 * Checks the enciphered progress file end to end: its size and byte layout, the checksum at record
 * offset 1952, how missing, damaged and version 3 files load, and the chapter and item unlocking
 * that saves through it. The helpers rebuild the plain form on their own: LE32 and SetLE32 handle
 * little-endian words, ReferenceCrc recomputes the checksum through zlib, PlainFile assembles tag,
 * version and record, and Decipher or storetest::Encipher move between plain and stored bytes.
 * Each fixture test starts from reset app data, and tests that loop over cases reset it again for
 * each case, so no file reaches the next one.
 */
#include "Src/Simulation/Storage/StoredDataTestSupport.h"

#include <Simulation/Storage/AppConfig.h>
#include <Simulation/GameItem.h>
#include <Simulation/Storage/GameProgress.h>

#include <support/TestGameApp.h>

#include <Core/Crc32.h>
#include <io/IOException.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

using namespace gw;

const char* const ProgressName = "State/Profile0/GameProgress.bin";

std::string Decipher(const std::string& bytes)
{
    lang::Array<unsigned char> cipher(static_cast<int>(bytes.size()));
    std::memcpy(cipher.data(), bytes.data(), bytes.size());
    lang::Array<unsigned char> plain;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    if (!aes.decrypt(GameParams::CryptingKey, cipher, plain))
        return "<undecipherable>";
    return std::string(reinterpret_cast<const char*>(plain.data()), static_cast<size_t>(plain.size()));
}

// Builds the word from the highest byte down, so bytes 04 03 02 01 read as 0x01020304; four bytes
// must exist from the offset.
uint32_t LE32(const std::string& bytes, size_t offset)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return v;
}

void SetLE32(std::string& bytes, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The check value by another route: zlib's CRC-32 starts from and ends with an
// inversion, so starting it from ~0 and inverting its result gives the CRC
// from 0 without a final inversion.
uint32_t ReferenceCrc(const std::string& bytes)
{
    const uLong z = ::crc32(0xFFFFFFFFul, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    return ~static_cast<uint32_t>(z);
}

// Plain file content: tag, version and a 2048-byte record whose checksum is
// set correctly unless told otherwise.
std::string PlainFile(const std::string& tag, uint32_t version, std::string record, bool validCrc = true)
{
    // The checksum field is zeroed before the CRC is taken, so the stored value is the CRC of the
    // record with its own field at zero; a bad checksum differs from the good one only in the
    // lowest bit.
    SetLE32(record, 1952, 0);
    if (validCrc)
        SetLE32(record, 1952, ReferenceCrc(record));
    else
        SetLE32(record, 1952, ReferenceCrc(record) ^ 1u);
    std::string plain = tag;
    plain.append(4, '\0');
    SetLE32(plain, 4, version);
    return plain + record;
}

bool SameRecord(const GameProgress& a, const GameProgress& b)
{
    unsigned char ra[GameProgressUtils::RecordSize];
    unsigned char rb[GameProgressUtils::RecordSize];
    GameProgressUtils::WriteRecord(a, ra);
    GameProgressUtils::WriteRecord(b, rb);
    return std::memcmp(ra, rb, sizeof ra) == 0;
}

class ProgressFileTest : public ::testing::Test
{
protected:
    void SetUp() override { storetest::ResetAppData(); }

    test::KeysScope m_keys;

    static std::string File() { return storetest::ReadFile(storetest::Docs(ProgressName)); }
    static std::string BadFile() { return storetest::ReadFile(storetest::Docs(std::string(ProgressName) + ".bad")); }
};

TEST_F(ProgressFileTest, NewRecordFileIsGolden)
{
    // The game's crc32 and the zlib route must give the same value for a fixed input, so later
    // checks against ReferenceCrc test the file rather than the helper.
    EXPECT_EQ(0xCA6598D0u, gw::crc32(reinterpret_cast<const unsigned char*>("abc"), 3));
    EXPECT_EQ(0xCA6598D0u, ReferenceCrc("abc"));

    const GameProgress fresh;
    SerializationUtils::Save(fresh, AppConfig::GameProgressFile, 0);
    const std::string file = File();
    // 2056 plain bytes (8 header, 2048 record) come out of enciphering as 2064, the next multiple
    // of the 16-byte AES block.
    ASSERT_EQ(2064u, file.size());

    const std::string plain = Decipher(file);
    ASSERT_EQ(2056u, plain.size());
    EXPECT_EQ(std::string("pwgp\x04\0\0\0", 8), plain.substr(0, 8));
    std::string record = plain.substr(8);
    const uint32_t stored = LE32(record, 1952);
    SetLE32(record, 1952, 0);
    EXPECT_EQ(std::string(2048, '\0'), record);
    EXPECT_EQ(ReferenceCrc(record), stored);

    GameProgress loaded;
    loaded.chapters[3].stars = 9;
    EXPECT_TRUE(SerializationUtils::Load(loaded, AppConfig::GameProgressFile, 0));
    // Load keeps the stored checksum in crc; clearing it lets the comparison with a fresh record,
    // whose crc is 0, look at the other fields only.
    EXPECT_EQ(stored, loaded.crc);
    loaded.crc = 0;
    EXPECT_TRUE(SameRecord(fresh, loaded));
}

TEST_F(ProgressFileTest, EveryFieldRoundTripsAtItsOffset)
{
    std::mt19937 rng(20240611);
    auto flag = [&] { return (rng() & 1) != 0; };
    auto number = [&] { return static_cast<int32_t>(rng()); };
    auto fill = [&](LocationProgress& e) {
        e.unlocked = flag();
        e.completeShown = flag();
        e.allStarsShown = flag();
        e.stars = number();
    };
    GameProgress progress;
    fill(progress.ownLevels);
    fill(progress.downloadedLevels);
    for (LocationProgress& c : progress.chapters)
        fill(c);
    for (ItemProgress& i : progress.items)
        i.unlocked = flag();
    fill(progress.featuredLevels);
    progress.chapters[7].stars = INT32_MIN;
    progress.featuredLevels = {true, true, true, -5};

    // The stored bytes of a few fields, at their offsets.
    unsigned char bytes[GameProgressUtils::RecordSize];
    GameProgressUtils::WriteRecord(progress, bytes);
    // Chapter entries are 16 bytes from offset 32 with stars at +4, so chapter 7's INT32_MIN sits
    // at 32 + 7 * 16 + 4 as 00 00 00 80; item entries are 16 bytes from 352; featuredLevels begins
    // at 1956, right after the checksum, with its -5 stars at 1960 as FB FF FF FF.
    EXPECT_EQ(1, bytes[1956]);
    EXPECT_EQ(std::string("\xFB\xFF\xFF\xFF", 4), std::string(reinterpret_cast<char*>(bytes + 1960), 4));
    EXPECT_EQ(std::string("\0\0\0\x80", 4), std::string(reinterpret_cast<char*>(bytes + 32 + 7 * 16 + 4), 4));
    EXPECT_EQ(progress.items[42].unlocked ? 1 : 0, bytes[352 + 42 * 16]);
    // No field occupies these offsets, so they must stay zero whatever random values the fields
    // hold.
    for (int offset : {3, 8, 15, 32 + 19 * 16 + 3, 352 + 1, 352 + 99 * 16 + 15, 1972, 2047})
        EXPECT_EQ(0, bytes[offset]) << offset;

    SerializationUtils::Save(progress, AppConfig::GameProgressFile, 0);
    GameProgress loaded;
    ASSERT_TRUE(SerializationUtils::Load(loaded, AppConfig::GameProgressFile, 0));
    loaded.crc = progress.crc;
    EXPECT_TRUE(SameRecord(progress, loaded));
    EXPECT_EQ(progress.featuredLevels.stars, loaded.featuredLevels.stars);
    EXPECT_EQ(progress.items[99].unlocked, loaded.items[99].unlocked);
}

TEST_F(ProgressFileTest, ChapterStarsChangeOnlyTheirBytesAndTheChecksum)
{
    GameProgress progress;
    progress.chapters[0].unlocked = true;
    SerializationUtils::Save(progress, AppConfig::GameProgressFile, 0);
    const std::string before = Decipher(File());
    progress.chapters[2].stars = 0x01020304;
    SerializationUtils::Save(progress, AppConfig::GameProgressFile, 0);
    const std::string after = Decipher(File());

    ASSERT_EQ(2056u, before.size());
    ASSERT_EQ(2056u, after.size());
    std::set<size_t> changed;
    // Each differing plain byte is turned into a record offset by dropping the 8-byte header; only
    // chapter 2's stars at 32 + 2 * 16 + 4 = 68 to 71 and the checksum at 1952 to 1955 may change.
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            changed.insert(i - 8);
    for (size_t offset : changed)
        EXPECT_TRUE((offset >= 68 && offset <= 71) || (offset >= 1952 && offset <= 1955)) << offset;
    EXPECT_EQ(0x01020304u, LE32(after, 8 + 68));
    EXPECT_NE(LE32(before, 8 + 1952), LE32(after, 8 + 1952));
}

TEST_F(ProgressFileTest, BadFilesLoadAsNewRecordAndAreSetAside)
{
    std::string record(2048, '\0');
    record[32] = 1;          // chapter 0 open
    SetLE32(record, 36, 17); // with 17 stars
    const std::string valid = storetest::Encipher(PlainFile("pwgp", 4, record));
    std::string otherKey;
    {
        storetest::OtherKey key;
        otherKey = storetest::Encipher(PlainFile("pwgp", 4, record));
    }

    struct Case
    {
        const char* what;
        bool present;
        std::string bytes;
    };
    // Every case must fail to load: shorter than a block or not a whole number of blocks, cut
    // short or one block long, wrong key, tag or version, a bad checksum, bytes never enciphered
    // though padded to the valid 2064-byte length with eight bytes of 8, and a file far too long.
    const Case cases[] = {
        {"missing", false, ""},
        {"empty", true, ""},
        {"15 bytes", true, valid.substr(0, 15)},
        {"17 bytes", true, valid.substr(0, 17)},
        {"wrong key", true, otherKey},
        {"cut at a block boundary", true, valid.substr(0, 2048)},
        {"one block too many", true, storetest::Encipher(PlainFile("pwgp", 4, record) + std::string(16, 'x'))},
        {"wrong tag", true, storetest::Encipher(PlainFile("pwgq", 4, record))},
        {"version 5", true, storetest::Encipher(PlainFile("pwgp", 5, record))},
        {"version 4 with a bad checksum", true, storetest::Encipher(PlainFile("pwgp", 4, record, false))},
        {"plain bytes", true, PlainFile("pwgp", 4, record) + std::string(8, '\x08')},
        {"longer than any progress file", true, valid + std::string(4096, 'z')},
    };
    const GameProgress fresh;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        storetest::ResetAppData();
        if (c.present)
            storetest::WriteFile(storetest::Docs(ProgressName), c.bytes);

        GameProgress progress;
        progress.items[5].unlocked = true;
        // items[5] is set first, so the checks show a failed Load resets the whole record to a
        // fresh one with crc 0 instead of keeping what was there.
        EXPECT_FALSE(SerializationUtils::Load(progress, AppConfig::GameProgressFile, 0));
        EXPECT_TRUE(SameRecord(fresh, progress));
        EXPECT_EQ(0u, progress.crc);

        // What the chapter selection then does: save the record it holds.
        // The damaged file survives beside it.
        SerializationUtils::Save(progress, AppConfig::GameProgressFile, 0);
        // A missing file leaves nothing to set aside, so the .bad copy is expected to read as
        // "<missing>"; otherwise it holds exactly the bytes written, and the record saved over the
        // main file loads.
        EXPECT_EQ(c.present ? c.bytes : "<missing>", BadFile());
        EXPECT_TRUE(SerializationUtils::Load(progress, AppConfig::GameProgressFile, 0));
    }

    // The valid file itself loads, and is not set aside.
    storetest::ResetAppData();
    storetest::WriteFile(storetest::Docs(ProgressName), valid);
    GameProgress progress;
    EXPECT_TRUE(SerializationUtils::Load(progress, AppConfig::GameProgressFile, 0));
    EXPECT_TRUE(progress.chapters[0].unlocked);
    EXPECT_EQ(17, progress.chapters[0].stars);
    EXPECT_EQ("<missing>", BadFile());
}

TEST_F(ProgressFileTest, Version3KeepsItsContentsAndReportsItsChecksum)
{
    std::string record(2048, '\0');
    // Offset 352 + 16 * 9 is the unlocked flag of item 9, which the test reads back as
    // items[ItemType::Rope]; offset 52 is chapter 1's stars.
    record[352 + 16 * 9] = 1; // rope earned
    SetLE32(record, 52, 31);  // chapter 1: 31 stars

    for (bool validCrc : {true, false})
    {
        SCOPED_TRACE(validCrc ? "matching checksum" : "bad checksum");
        storetest::ResetAppData();
        const std::string bytes = storetest::Encipher(PlainFile("pwgp", 3, record, validCrc));
        storetest::WriteFile(storetest::Docs(ProgressName), bytes);

        GameProgress progress;
        // Version 3 contents are read whether or not the checksum matches; Load returns whether it
        // matched, keeps crc at 0 and, only on a mismatch, sets the file aside during Load itself,
        // before any save.
        EXPECT_EQ(validCrc, SerializationUtils::Load(progress, AppConfig::GameProgressFile, 0));
        EXPECT_TRUE(progress.items[ItemType::Rope].unlocked);
        EXPECT_EQ(31, progress.chapters[1].stars);
        EXPECT_EQ(0u, progress.crc);
        EXPECT_EQ(validCrc ? "<missing>" : bytes, BadFile());

        // Rewritten as the current version with the contents read.
        SerializationUtils::Save(progress, AppConfig::GameProgressFile, 0);
        GameProgress again;
        EXPECT_TRUE(SerializationUtils::Load(again, AppConfig::GameProgressFile, 0));
        EXPECT_EQ(31, again.chapters[1].stars);
        EXPECT_EQ(4u, LE32(Decipher(File()), 4));
    }
}

TEST_F(ProgressFileTest, FailedSaveThrowsAndKeepsThePreviousFile)
{
    GameProgress progress;
    progress.chapters[0].stars = 3;
    SerializationUtils::Save(progress, AppConfig::GameProgressFile, 0);
    const std::string before = File();

    // A folder where the temporary file would go stops the save even for root.
    ASSERT_EQ(0, ::mkdir(storetest::Docs(std::string(ProgressName) + ".tmp").c_str(), 0700));
    progress.chapters[0].stars = 30;
    EXPECT_THROW(SerializationUtils::Save(progress, AppConfig::GameProgressFile, 0), io::IOException);
    EXPECT_EQ(before, File());

    // UnlockItems saves too, and reports the failure the same way.
    EXPECT_THROW(GameProgressUtils::UnlockItems(progress, 0, 0, false), io::IOException);
    EXPECT_EQ(before, File());

    GameProgress loaded;
    EXPECT_TRUE(SerializationUtils::Load(loaded, AppConfig::GameProgressFile, 0));
    EXPECT_EQ(3, loaded.chapters[0].stars);
}

TEST(ProgressUnlockTest, ChaptersOpenAtTheirThresholds)
{
    struct Case
    {
        int chapter;
        int threshold;
    };
    // Each case puts the total one star short of the threshold, then a star in chapter 3 reaches
    // it: for chapter 2, 73 + 1 = 74 leaves it closed and the next star makes 75, opening chapters
    // 1 and 2 but not 3.
    for (const Case& c : {Case{1, 30}, Case{2, 75}, Case{3, 134 + 1}})
    {
        SCOPED_TRACE(c.chapter);
        GameProgress progress;
        progress.chapters[0].stars = c.threshold - 2;
        GameProgressUtils::AddEarnedStars(progress, 1, 0);
        EXPECT_EQ(c.threshold - 1, GameProgressUtils::GetCollectedStarCount(progress));
        EXPECT_FALSE(progress.chapters[c.chapter].unlocked);
        EXPECT_TRUE(progress.chapters[0].unlocked);

        // Stars of any built-in chapter count towards the total.
        GameProgressUtils::AddEarnedStars(progress, 1, 3);
        EXPECT_EQ(c.threshold, GameProgressUtils::GetCollectedStarCount(progress));
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(i <= c.chapter, progress.chapters[i].unlocked) << i;
    }
}

TEST(ProgressUnlockTest, CheckReportsOnlyNewlyOpenedChapters)
{
    GameProgress progress;
    EXPECT_TRUE(GameProgressUtils::CheckForNewLocationUnlocks(progress)); // chapter 0
    EXPECT_FALSE(GameProgressUtils::CheckForNewLocationUnlocks(progress));
    EXPECT_FALSE(progress.ownLevels.unlocked);

    GameProgress open;
    open.chapters[0].unlocked = true;
    open.chapters[1].unlocked = true;
    open.chapters[1].stars = 40;
    // Chapter 1 is already open and 40 stars fall short of chapter 2's 75, so nothing new is
    // reported, though the downloaded and featured levels open here.
    EXPECT_FALSE(GameProgressUtils::CheckForNewLocationUnlocks(open));
    EXPECT_TRUE(open.downloadedLevels.unlocked);
    EXPECT_TRUE(open.featuredLevels.unlocked);
    EXPECT_FALSE(open.ownLevels.unlocked);
    EXPECT_FALSE(open.chapters[2].unlocked);

    // The own levels open once the first chapter's complete screen was shown;
    // that alone is no new chapter.
    open.chapters[0].completeShown = true;
    EXPECT_FALSE(GameProgressUtils::CheckForNewLocationUnlocks(open));
    EXPECT_TRUE(open.ownLevels.unlocked);

    // Star counts from a file may be anything: the total is held to the int
    // range instead of overflowing.
    GameProgress extreme;
    extreme.chapters[0].stars = INT32_MAX;
    extreme.chapters[1].stars = INT32_MAX;
    EXPECT_EQ(INT32_MAX, GameProgressUtils::GetCollectedStarCount(extreme));
    GameProgressUtils::AddEarnedStars(extreme, 5, 0);
    EXPECT_EQ(INT32_MAX, extreme.chapters[0].stars);
    EXPECT_TRUE(extreme.chapters[3].unlocked);
    extreme.chapters[2].stars = INT32_MIN;
    extreme.chapters[3].stars = INT32_MIN;
    extreme.chapters[0].stars = INT32_MIN;
    extreme.chapters[1].stars = 0;
    EXPECT_EQ(INT32_MIN, GameProgressUtils::GetCollectedStarCount(extreme));
}

TEST(ProgressUnlockDeathTest, StarsForAChapterOutsideTheRecordAssert)
{
    GameProgress progress;
    // Chapters 20 and -1 lie outside the record, and the assertion text must appear in the dying
    // process's output.
    EXPECT_DEATH(GameProgressUtils::AddEarnedStars(progress, 1, 20), "chapter >= 0 && chapter < GameProgress::MaxChapters");
    EXPECT_DEATH(GameProgressUtils::AddEarnedStars(progress, 1, -1), "chapter >= 0 && chapter < GameProgress::MaxChapters");
}

TEST_F(ProgressFileTest, UnlockItemsEarnsTheChaptersKindsAndSaves)
{
    // Kind numbers as the item-kind table gives them.
    struct Case
    {
        int chapter;
        std::vector<int> kinds;
        int allStarsKind;
    };
    // Chapters 4 and -1 earn no kinds and have no all-stars kind (-1), yet UnlockItems still saves
    // for them.
    const Case cases[] = {
        {0, {1, 2, 4, 5, 6, 7, 10, 11, 23, 32}, 15},
        {1, {3, 8, 9, 16, 17, 18, 20, 22, 28, 29, 34}, 14},
        {2, {19, 25, 26, 27, 30, 33, 35, 36, 37, 38}, 13},
        {3, {41, 42}, 39},
        {4, {}, -1},
        {-1, {}, -1},
    };
    for (const Case& c : cases)
    {
        for (bool allStars : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << (allStars ? " all stars" : ""));
            storetest::ResetAppData();
            GameProgress progress;
            // Chapter 1's stars make the record differ from a fresh one, and loading index 1, the
            // index passed to UnlockItems, shows the saved file holds the record in memory.
            progress.chapters[1].stars = 12;
            GameProgressUtils::UnlockItems(progress, 1, c.chapter, allStars);

            std::set<int> expected(c.kinds.begin(), c.kinds.end());
            if (allStars && c.allStarsKind >= 0)
                expected.insert(c.allStarsKind);
            for (int kind = 0; kind < GameProgress::MaxItems; ++kind)
                EXPECT_EQ(expected.count(kind) == 1, progress.items[kind].unlocked) << kind;

            GameProgress saved;
            ASSERT_TRUE(SerializationUtils::Load(saved, AppConfig::GameProgressFile, 1));
            saved.crc = 0;
            EXPECT_TRUE(SameRecord(progress, saved));
        }
    }
}

} // namespace
