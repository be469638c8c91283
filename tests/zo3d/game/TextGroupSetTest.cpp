/*
 * Tests TextGroupSet, which reads a list of locale codes and then, per locale, a TextGroup of
 * texts keyed by identifier, from bytes, a file path or a stream. Two layouts are covered: a ZO3D
 * container whose version-1 "TEXT" chunk holds "LDAT" with the codes, "LIDS" with the identifiers
 * and one "TXGP" per locale, and the older layout that headerless() builds. loadLocaleCodes has to
 * run before loadTextGroup can find a locale; getTextGroup and releaseTextGroup then work on what
 * was loaded, and "ALL" stands for every listed locale. Two parameterized suites drive good loads
 * from LoadCase rows and malformed bytes from BadCase rows, the latter expecting io::IOException
 * with fixed messages.
 */
#include <game/TextGroup.h>
#include <game/TextGroupSet.h>

#include <support/TestTexts.h>
#include <support/Zo3dWriter.h>

#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// Identifiers and each language's texts in the same order; the second German text holds a
// multi-byte UTF-8 character, so reading must decode more than ASCII.
const Strings IDS = {"HELLO", "BYE"};
const std::vector<Strings> EN_DE_TEXTS = {{"Hello", "Bye"}, {"Hallo", "Tsch\xC3\xBCss"}};

std::string message(const lang::Exception& e)
{
    // Formats the exception's message into a std::string so that it compares with string literals.
    return e.getMessage().format().c_str();
}

lang::Ptr<game::TextGroupSet> setOver(const Bytes& bytes)
{
    // "texts.dat" is the name that the expected error messages quote.
    return new game::TextGroupSet("texts.dat", bytes.data(), static_cast<int>(bytes.size()));
}

Bytes enDe()
{
    // Two languages, en_EN then de_DE, in the container layout.
    return test::textContainer({"en_EN", "de_DE"}, IDS, EN_DE_TEXTS);
}

// The older layout: ignored byte, language block, ids, offset table, texts.
Bytes headerless(const Strings& locales, const Strings& ids, const std::vector<Strings>& texts)
{
    // The language block is a u8 count followed by each code as a string with a 2-byte length, so
    // "en_EN" takes 7 bytes.
    test::Zo3dWriter block;
    block.u8(static_cast<int>(locales.size()));
    for (const auto& locale : locales)
        block.utf(locale);

    std::vector<Bytes> languages;
    for (const auto& language : texts)
    {
        test::Zo3dWriter t;
        for (const auto& text : language)
            t.utf(text);
        languages.push_back(t.bytes());
    }

    test::Zo3dWriter w;
    // A load uses the i32 length written before the block to step over it; badCases shows a bad
    // length failing only on load.
    w.u8(7).i32(static_cast<int32_t>(block.size())).raw(block.bytes().data(), block.size());
    w.i16(static_cast<int>(ids.size()));
    for (const auto& id : ids)
        w.utf(id);
    // Entry i counts from its own end to the first text of language i.
    size_t before = 0;
    // With the English texts "Hello" and "Bye" taking 7 + 5 = 12 bytes, entry 0 is 1 * 4 + 0 = 4,
    // which skips entry 1, and entry 1 is 0 + 12 = 12, which skips the English texts.
    for (size_t i = 0; i < languages.size(); ++i)
    {
        const size_t entriesAfter = (languages.size() - 1 - i) * 4;
        w.i32(static_cast<int32_t>(entriesAfter + before));
        before += languages[i].size();
    }
    for (const auto& language : languages)
        w.raw(language.data(), language.size());
    return w.bytes();
}

// One file, one language asked for: the text of "HELLO" in the returned
// group, no group at all, or the message of the exception thrown.
struct LoadCase
{
    // Printed as the case's name and used as the test name.
    const char* name;
    Bytes file;
    std::string locale;
    const char* hello;      // expected text of HELLO; null: the load returns null
    std::string error;      // non-empty: the load throws this message
    std::string alsoLoaded; // a further locale that the load leaves loaded
};

// Cases print as their names: the file bytes would make unstable test names.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<LoadCase> loadCases()
{
    std::vector<LoadCase> cases;
    cases.push_back({"FirstLanguage", enDe(), "en_EN", "Hello", "", ""});
    cases.push_back({"SecondLanguageTakesSecondTXGP", enDe(), "de_DE", "Hallo", "", ""});
    // ALL loads every listed language and returns the group of the first; alsoLoaded checks that
    // de_DE is loaded too.
    cases.push_back({"AllLoadsEveryLanguageAndReturnsTheFirst", enDe(), "ALL", "Hello", "", "de_DE"});
    cases.push_back({"LanguageNotInList", enDe(), "fr_FR", nullptr,
                     "Trying to load TextGroup for language not present in data file. Language: \"fr_FR\"", ""});
    // Only the upper-case word ALL is special.
    cases.push_back({"LowerCaseAllIsAnOrdinaryCode", enDe(), "all", nullptr,
                     "Trying to load TextGroup for language not present in data file. Language: \"all\"", ""});
    cases.push_back({"LowerCaseAllInTheListIsOneLanguage",
                     test::textContainer({"all", "en_EN"}, IDS, EN_DE_TEXTS), "all", "Hello", "", ""});
    // A listed locale without a TXGP of its own loads as null rather than throwing.
    cases.push_back({"MissingTXGPGivesNull",
                     test::textContainer({"en_EN", "de_DE", "fr_FR"}, IDS, EN_DE_TEXTS), "fr_FR", nullptr, "", ""});
    {
        // The "TXGP" of language 0 comes before "LIDS": every load fails.
        test::Zo3dWriter w;
        w.beginContainer();
        w.beginChunk("TEXT").i16(1);
        w.beginChunk("LDAT").i16(2).utf("en_EN").utf("de_DE").endChunk();
        w.beginChunk("TXGP").utf("Hello").utf("Bye").endChunk();
        w.beginChunk("LIDS").i16(2).utf("HELLO").utf("BYE").endChunk();
        w.beginChunk("TXGP").utf("Hallo").utf("Bye").endChunk();
        const Bytes file = w.end();
        cases.push_back({"TXGPBeforeLIDS", file, "en_EN", nullptr,
                         "Missing LIDS chunk before TXGP chunk in file texts.dat", ""});
        // The same file fails for de_DE too, because the order of the chunks is wrong.
        cases.push_back({"TXGPBeforeLIDSForAnyLanguage", file, "de_DE", nullptr,
                         "Missing LIDS chunk before TXGP chunk in file texts.dat", ""});
    }
    {
        // "LIDS" without identifiers counts as no "LIDS".
        test::Zo3dWriter w;
        w.beginContainer();
        w.beginChunk("TEXT").i16(1);
        // No identifiers, so the LIDS written here is empty.
        test::writeTextSubChunks(w, {"en_EN"}, {}, {{}});
        cases.push_back({"EmptyLIDS", w.end(), "en_EN", nullptr,
                         "Missing LIDS chunk before TXGP chunk in file texts.dat", ""});
    }
    {
        // Other chunks and a "TEXT" of version 2 are skipped by their size;
        // a chunk after "TEXT" is read as one of its sub-chunks and skipped.
        test::Zo3dWriter w;
        w.beginContainer();
        w.chunk("SPRT", 1, {1, 2, 3});
        // The payload of the version-2 TEXT looks like a LIDS header; skipping by size keeps it
        // from being read.
        w.chunk("TEXT", 2, {'L', 'I', 'D', 'S', 0, 0, 0, 0});
        w.beginChunk("TEXT").i16(1);
        w.beginChunk("LDAT").i16(3).utf("en_EN").utf("de_DE").utf("fr_FR").endChunk();
        // An unknown sub-chunk is skipped by its size, so its -1 payload is never read.
        w.beginChunk("JUNK").i32(-1).endChunk();
        w.beginChunk("LIDS").i16(2).utf("HELLO").utf("BYE").endChunk();
        w.beginChunk("TXGP").utf("Hello").utf("Bye").endChunk();
        w.beginChunk("TXGP").utf("Hallo").utf("Bye").endChunk();
        w.endChunk();
        // FONT follows the TEXT chunk and is taken as one of its sub-chunks, so fr_FR finds no
        // third TXGP and loads as null.
        w.chunk("FONT", 1, {9, 9});
        const Bytes file = w.end();
        cases.push_back({"SkipsOtherChunksAndVersions", file, "de_DE", "Hallo", "", ""});
        cases.push_back({"ChunkAfterTEXTIsASubChunk", file, "fr_FR", nullptr, "", ""});
    }
    {
        // A later "LIDS" replaces the identifiers; a later "LDAT" the list.
        test::Zo3dWriter w;
        w.beginContainer();
        w.beginChunk("TEXT").i16(1);
        w.beginChunk("LDAT").i16(1).utf("xx_XX").endChunk();
        w.beginChunk("LIDS").i16(1).utf("OTHER").endChunk();
        test::writeTextSubChunks(w, {"en_EN"}, IDS, {{"Hello", "Bye"}});
        cases.push_back({"LaterLDATAndLIDSReplaceEarlierOnes", w.end(), "en_EN", "Hello", "", ""});
    }
    {
        // The container length may be smaller than the data, and the text
        // reader compares it as a signed number.
        Bytes shortLength = enDe();
        test::Zo3dWriter patch;
        // Offset 4 holds the container length after the 4-byte magic; 6 is far below the real
        // size, and loading still works.
        patch.raw(shortLength.data(), shortLength.size()).patchI32(4, 6);
        cases.push_back({"LengthBelowTheData", patch.bytes(), "de_DE", "Hallo", "", ""});
        // Patching the same copy again: -5 compared as a signed number is below any size, so it
        // passes too.
        patch.patchI32(4, -5);
        cases.push_back({"NegativeLengthPasses", patch.bytes(), "de_DE", "Hallo", "", ""});
    }
    cases.push_back({"HeaderlessFirst", headerless({"en_EN", "de_DE"}, IDS, EN_DE_TEXTS), "en_EN", "Hello", "", ""});
    cases.push_back({"HeaderlessSecond", headerless({"en_EN", "de_DE"}, IDS, EN_DE_TEXTS), "de_DE", "Hallo", "", ""});
    cases.push_back({"HeaderlessAll", headerless({"en_EN", "de_DE"}, IDS, EN_DE_TEXTS), "ALL", "Hello", "", "de_DE"});
    // A file that lists "ALL" as a language: loading all does not recurse.
    cases.push_back({"ListedALLDoesNotRecurse", test::textContainer({"en_EN", "ALL"}, IDS, EN_DE_TEXTS), "ALL",
                     "Hello", "", "ALL"});
    return cases;
}

class TextGroupLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(TextGroupLoad, LoadsTheLanguageAskedFor)
{
    const LoadCase& c = GetParam();
    const lang::String locale(c.locale.c_str());
    lang::Ptr<game::TextGroupSet> set = setOver(c.file);
    // Needed before any load can find a locale.
    set->loadLocaleCodes();

    if (!c.error.empty())
    {
        try
        {
            set->loadTextGroup(locale);
            FAIL() << "no exception";
        }
        catch (const lang::Exception& e)
        {
            EXPECT_EQ(c.error, message(e));
        }
        return;
    }

    game::TextGroup* group = set->loadTextGroup(locale);
    if (!c.hello)
    {
        EXPECT_EQ(nullptr, group);
        // A null load leaves nothing registered, so getTextGroup throws.
        EXPECT_THROW(set->getTextGroup(locale), lang::Exception);
        return;
    }
    ASSERT_NE(nullptr, group);
    EXPECT_STREQ(c.hello, group->get("HELLO").c_str());
    // For ALL the returned group is stored under the first listed code.
    const lang::String first = c.locale == "ALL" ? set->getLocales()[0] : locale;
    EXPECT_EQ(group, set->getTextGroup(first));
    if (!c.alsoLoaded.empty())
    {
        EXPECT_NE(nullptr, set->getTextGroup(c.alsoLoaded.c_str()));
    }
}

// The lambda turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(TextGroupSet, TextGroupLoad, ::testing::ValuesIn(loadCases()),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST(TextGroupSet, ReadsTheLocaleListInFileOrder)
{
    // Both layouts must give the same list and the same texts.
    for (const Bytes& file : {enDe(), headerless({"en_EN", "de_DE"}, IDS, EN_DE_TEXTS)})
    {
        lang::Ptr<game::TextGroupSet> set = setOver(file);
        // The list stays empty until loadLocaleCodes runs.
        EXPECT_EQ(0, set->getLocales().size());
        set->loadLocaleCodes();
        ASSERT_EQ(2, set->getLocales().size());
        EXPECT_STREQ("en_EN", set->getLocales()[0].c_str());
        EXPECT_STREQ("de_DE", set->getLocales()[1].c_str());
        EXPECT_STREQ("Tsch\xC3\xBCss", set->loadTextGroup("de_DE")->get("BYE").c_str());
    }
}

TEST(TextGroup, UnknownIdIsItsOwnTextAndIsStored)
{
    lang::Ptr<game::TextGroupSet> set = setOver(enDe());
    set->loadLocaleCodes();
    const game::TextGroup* group = set->loadTextGroup("en_EN");
    ASSERT_EQ(2, group->size());

    // An unknown identifier returns itself and is added, growing the group from 2 to 3; asking
    // again finds the stored entry at the same address and adds nothing.
    const lang::String& missing = group->get("NO_SUCH_TEXT");
    EXPECT_STREQ("NO_SUCH_TEXT", missing.c_str());
    EXPECT_EQ(3, group->size());
    EXPECT_EQ(&missing, &group->get("NO_SUCH_TEXT"));
    EXPECT_EQ(3, group->size());

    // Texts stay where they are while the table grows.
    const lang::String& hello = group->get("HELLO");
    // 200 new identifiers force the table to grow; references taken before must still point at the
    // same strings.
    for (int i = 0; i < 200; ++i)
        group->get(lang::String("ID_") + lang::String(std::to_string(i).c_str()));
    EXPECT_EQ(&hello, &group->get("HELLO"));
    EXPECT_STREQ("Hello", hello.c_str());
    EXPECT_STREQ("NO_SUCH_TEXT", missing.c_str());
}

TEST(TextGroupSet, GetAndReleaseFollowTheLocaleList)
{
    lang::Ptr<game::TextGroupSet> set = setOver(enDe());
    set->loadLocaleCodes();
    game::TextGroup* en = set->loadTextGroup("en_EN");
    set->loadTextGroup("de_DE");

    // Loading again replaces the group.
    lang::Ptr<game::TextGroup> oldEn = en;
    game::TextGroup* en2 = set->loadTextGroup("en_EN");
    EXPECT_NE(oldEn.ptr(), en2);
    EXPECT_EQ(1, oldEn->references());
    oldEn.reset();

    set->releaseTextGroup("en_EN");
    try
    {
        set->getTextGroup("en_EN");
        FAIL() << "released group still there";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ("Trying to get TextGroup for language which is not loaded. Language: \"en_EN\"", message(e));
    }
    // Releasing a known locale that is not loaded does not throw and leaves other groups loaded.
    set->releaseTextGroup("en_EN");
    EXPECT_NE(nullptr, set->getTextGroup("de_DE"));

    try
    {
        set->getTextGroup("fr_FR");
        FAIL() << "got a group of an unknown language";
    }
    catch (const lang::Exception& e)
    {
        // Unknown locales get a different message from known ones that are not loaded.
        EXPECT_EQ("Trying to get TextGroup for language not present in data file. Language: \"fr_FR\"", message(e));
    }
    try
    {
        set->releaseTextGroup("fr_FR");
        FAIL() << "released an unknown language";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_EQ("Trying to release TextGroup for language not present in data file. Language: \"fr_FR\"",
                  message(e));
    }

    // ALL releases every loaded group.
    set->releaseTextGroup("ALL");
    EXPECT_THROW(set->getTextGroup("de_DE"), lang::Exception);
}

TEST(TextGroupSet, LoadsBeforeLocaleCodesFindNoLanguage)
{
    lang::Ptr<game::TextGroupSet> set = setOver(enDe());
    // Before loadLocaleCodes, ALL finds no language and returns null, while a named locale is
    // unknown and throws.
    EXPECT_EQ(nullptr, set->loadTextGroup("ALL"));
    EXPECT_THROW(set->loadTextGroup("en_EN"), lang::Exception);
}

TEST(TextGroupSet, ReadsFilesAndStreams)
{
    char path[] = "/tmp/zo_texts_XXXXXX";
    // mkstemp fills in the XXXXXX in place, so path names the created file.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const Bytes bytes = enDe();
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), write(fd, bytes.data(), bytes.size()));
    close(fd);

    lang::Ptr<game::TextGroupSet> fromFile = new game::TextGroupSet(path);
    fromFile->loadLocaleCodes();
    EXPECT_STREQ("Hallo", fromFile->loadTextGroup("de_DE")->get("HELLO").c_str());

    io::ByteArrayInputStream stream(bytes.data(), static_cast<int>(bytes.size()));
    // The stream form reads the whole stream while it is constructed, leaving 0 bytes available.
    lang::Ptr<game::TextGroupSet> fromStream = new game::TextGroupSet("stream.dat", &stream);
    EXPECT_EQ(0, stream.available());
    fromStream->loadLocaleCodes();
    EXPECT_STREQ("Hallo", fromStream->loadTextGroup("de_DE")->get("HELLO").c_str());

    // Each load reads the file anew.
    std::remove(path);
    try
    {
        fromFile->loadTextGroup("en_EN");
        FAIL() << "read a removed file";
    }
    catch (const io::IOException& e)
    {
        // errno 2 is ENOENT, the error for the removed file.
        EXPECT_EQ("Failed to open " + std::string(path) + " with errno 2", message(e));
    }
    // A failed load leaves groups loaded earlier in place.
    EXPECT_NE(nullptr, fromFile->getTextGroup("de_DE"));
}

// Bad bytes: each file fails with io::IOException, either while reading the
// locale list or while loading "en_EN" (after a good list).
struct BadCase
{
    const char* name;
    Bytes file;
    bool failsOnLoad;
    const char* error;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Expected messages: bad sizes or counts, data running out, and bad string bytes.
const char* const MALFORMED_TEXTS = "Malformed ZO3D file: texts.dat";
const char* const CUT_TEXTS = "Unexpected end of file in ByteArrayInputStream.";
const char* const BAD_UTF = "Invalid UTF-8 data in ByteArrayInputStream.";

// A container with one "TEXT" chunk whose sub-chunks follow a good "LDAT".
Bytes afterLdat(const std::function<void(test::Zo3dWriter&)>& rest)
{
    test::Zo3dWriter w;
    w.beginContainer();
    w.beginChunk("TEXT").i16(1);
    w.beginChunk("LDAT").i16(1).utf("en_EN").endChunk();
    rest(w);
    return w.end();
}

Bytes dropLast(Bytes bytes, size_t n)
{
    // Callers keep n at most the size of the vector.
    bytes.resize(bytes.size() - n);
    return bytes;
}

// A container cut short, its length word set to what is left.
Bytes cutContainer(const Bytes& bytes, size_t n)
{
    test::Zo3dWriter w;
    const Bytes shorter = dropLast(bytes, n);
    // Offset 4 is the length word after the magic; the size minus 8 leaves out the magic and the
    // length word themselves.
    w.raw(shorter.data(), shorter.size()).patchI32(4, static_cast<int32_t>(shorter.size() - 8));
    return w.bytes();
}

std::vector<BadCase> badCases()
{
    using W = test::Zo3dWriter;
    std::vector<BadCase> cases;
    // Too short for the 4-byte magic or the 4-byte length, so reading runs out of data.
    cases.push_back({"Empty", {}, false, CUT_TEXTS});
    cases.push_back({"ShorterThanMagic", {'Z', 'O', '3'}, false, CUT_TEXTS});
    cases.push_back({"CutLength", {'Z', 'O', '3', 'D', 0, 0}, false, CUT_TEXTS});
    // A length of 9 exceeds the 4 bytes that follow the header.
    cases.push_back({"LengthPastTheData", W().tag("ZO3D").i32(9).tag("TEXT").bytes(), false, MALFORMED_TEXTS});
    cases.push_back({"CutChunkHeader", W().tag("ZO3D").i32(0).tag("TEX").bytes(), false, CUT_TEXTS});
    cases.push_back({"NegativeChunkSize", W().tag("ZO3D").i32(0).tag("SPRT").i32(-4).i32(0).bytes(), false, MALFORMED_TEXTS});
    cases.push_back({"ChunkSizePastTheData", W().tag("ZO3D").i32(0).tag("SPRT").i32(5).i32(0).bytes(), false, MALFORMED_TEXTS});
    // Even the largest i32 chunk size is rejected as past the data.
    cases.push_back({"HugeChunkSize", W().tag("ZO3D").i32(0).tag("TEXT").i32(0x7fffffff).i16(2).bytes(), false, MALFORMED_TEXTS});
    // A size of 1 cannot hold the TEXT chunk's 2-byte version.
    cases.push_back({"TEXTTooSmallForVersion", W().tag("ZO3D").i32(0).tag("TEXT").i32(1).u8(0).bytes(), false, MALFORMED_TEXTS});
    cases.push_back({"SubChunkSizeNegative", afterLdat([](W& w) { w.tag("LIDS").i32(-1); }), false, MALFORMED_TEXTS});
    cases.push_back({"SubChunkSizePastTheData", afterLdat([](W& w) { w.tag("LIDS").i32(100).i16(0); }), false, MALFORMED_TEXTS});
    cases.push_back({"NegativeLocaleCount", afterLdat([](W& w) { w.beginChunk("LDAT").i16(-1).endChunk(); }), false, MALFORMED_TEXTS});
    // A negative string length is reported as bad UTF-8, not as data running out.
    cases.push_back({"NegativeStringLength", afterLdat([](W& w) { w.beginChunk("LDAT").i16(1).i16(-3).endChunk(); }), false, BAD_UTF});
    // TEXT size 14 is version 2 + LDAT tag 4 + size 4 + payload 4; that payload is count 1 and a
    // string length of 100 with no bytes behind it.
    cases.push_back({"StringPastTheData", W().tag("ZO3D").i32(0).tag("TEXT").i32(14).i16(1).tag("LDAT").i32(4).i16(1).i16(100).bytes(),
                     false, CUT_TEXTS});
    {
        // The list claims more codes than its payload holds.
        test::Zo3dWriter w;
        w.beginContainer();
        w.beginChunk("TEXT").i16(1);
        w.beginChunk("LDAT").i16(2).utf("en_EN").endChunk();
        // Read as the second code, this header passes the size.
        const uint8_t next[] = {0, 2, 'd', 'e', 0, 0, 0, 0};
        w.raw(next, sizeof next);
        cases.push_back({"LDATReadsPastItsSize", w.end(), false, MALFORMED_TEXTS});
    }
    // Rows with failsOnLoad set read the locale list without error; only loadTextGroup reaches the
    // bad part.
    cases.push_back({"NegativeIdCount", afterLdat([](W& w) { w.beginChunk("LIDS").i16(-2).endChunk(); }), true, MALFORMED_TEXTS});
    cases.push_back({"CutTexts", afterLdat([](W& w) {
                         w.beginChunk("LIDS").i16(2).utf("HELLO").utf("BYE").endChunk();
                         w.beginChunk("TXGP").utf("Hello").endChunk();
                     }), true, CUT_TEXTS});
    // Dropping 2 bytes leaves the last TXGP shorter than its declared size.
    cases.push_back({"TruncatedTXGP", cutContainer(test::textContainer({"en_EN"}, IDS, {{"Hello", "Bye"}}), 2), true,
                     MALFORMED_TEXTS});
    cases.push_back({"TXGPSizePastTheData", afterLdat([](W& w) {
                         w.beginChunk("LIDS").i16(1).utf("HELLO").endChunk();
                         // TXGP claims 64 bytes, but only "Hello" follows.
                         w.tag("TXGP").i32(64).utf("Hello");
                     }), true, MALFORMED_TEXTS});
    cases.push_back({"TextsReadPastTXGPSize", afterLdat([](W& w) {
                         w.beginChunk("LIDS").i16(2).utf("HELLO").utf("BYE").endChunk();
                         w.beginChunk("TXGP").utf("Hello").endChunk();
                         // Read as the empty second text, this header passes the size.
                         const uint8_t junk[] = {0, 0, 'X', 'X', 0, 0, 0, 0};
                         w.raw(junk, sizeof junk);
                     }), true, MALFORMED_TEXTS});
    {
        // Offsets into this file: 0 is the ignored byte, 1 to 4 the block length, 5 the language
        // count, 20 the identifier count, 34 the first offset entry.
        const Bytes good = headerless({"en_EN", "de_DE"}, IDS, EN_DE_TEXTS);
        Bytes bytes = good;
        // Read as a signed byte, 0xff is a negative count.
        bytes[5] = 0xff; // language count
        cases.push_back({"HeaderlessNegativeLocaleCount", bytes, false, MALFORMED_TEXTS});
        bytes = good;
        // Setting the top byte of the big-endian length makes it negative; the list still reads
        // and only the load fails.
        bytes[1] = 0xff; // language block length
        cases.push_back({"HeaderlessNegativeBlockLength", bytes, true, MALFORMED_TEXTS});
        bytes = good;
        // 0x7f in the second byte makes the length reach far beyond the file.
        bytes[2] = 0x7f;
        cases.push_back({"HeaderlessBlockPastTheData", bytes, true, MALFORMED_TEXTS});
        const size_t ids = 1 + 4 + 1 + 7 + 7; // byte, length, count, two codes
        bytes = good;
        // 0x80 in the high byte makes the 2-byte count negative.
        bytes[ids] = 0x80;
        cases.push_back({"HeaderlessNegativeIdCount", bytes, true, MALFORMED_TEXTS});
        // Past the count (2) and the identifiers "HELLO" (7) and "BYE" (5).
        const size_t table = ids + 2 + 7 + 5;
        bytes = good;
        bytes[table] = 0x80;
        cases.push_back({"HeaderlessNegativeOffset", bytes, true, MALFORMED_TEXTS});
        bytes = good;
        bytes[table + 1] = 0x7f;
        cases.push_back({"HeaderlessOffsetPastTheData", bytes, true, MALFORMED_TEXTS});
        // Dropping 20 bytes cuts into the texts, so reading them runs out of data.
        cases.push_back({"HeaderlessCutTexts", dropLast(good, 20), true, CUT_TEXTS});
        // Keeps 9 bytes: the ignored byte, the length, the count and 3 bytes of the first code, so
        // reading the list runs out.
        cases.push_back({"HeaderlessCutList", dropLast(good, good.size() - 9), false, CUT_TEXTS});
    }
    return cases;
}

class TextGroupBadBytes : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(TextGroupBadBytes, FailWithIOException)
{
    const BadCase& c = GetParam();
    lang::Ptr<game::TextGroupSet> set = setOver(c.file);
    try
    {
        set->loadLocaleCodes();
        // A row not marked failsOnLoad must already have thrown inside loadLocaleCodes.
        ASSERT_TRUE(c.failsOnLoad) << "the locale list was read";
        set->loadTextGroup("en_EN");
        FAIL() << "the texts were read";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ(c.error, message(e));
    }
}

INSTANTIATE_TEST_SUITE_P(TextGroupSet, TextGroupBadBytes, ::testing::ValuesIn(badCases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(TextGroupSet, FailedLoadsKeepWhatWasLoaded)
{
    // de_DE's texts are cut; en_EN's are whole.
    test::Zo3dWriter w;
    w.beginContainer();
    w.beginChunk("TEXT").i16(1);
    // de_DE has one text for two identifiers, so its texts run out.
    test::writeTextSubChunks(w, {"en_EN", "de_DE"}, IDS, {{"Hello", "Bye"}, {"Hallo"}});
    const Bytes file = w.end();
    lang::Ptr<game::TextGroupSet> set = setOver(file);
    set->loadLocaleCodes();
    game::TextGroup* en = set->loadTextGroup("en_EN");
    ASSERT_NE(nullptr, en);
    EXPECT_THROW(set->loadTextGroup("de_DE"), io::IOException);
    EXPECT_EQ(en, set->getTextGroup("en_EN"));
    EXPECT_THROW(set->getTextGroup("de_DE"), lang::Exception);
    // ALL fails on de_DE but still leaves en_EN loaded.
    EXPECT_THROW(set->loadTextGroup("ALL"), io::IOException);
    EXPECT_NE(nullptr, set->getTextGroup("en_EN"));
    EXPECT_THROW(set->getTextGroup("de_DE"), lang::Exception);
}

} // namespace
