#include <Simulation/Utf8Text.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

struct Case
{
    std::string source;
    int capacity;
    std::string expected;
};

// Copies each source into a field of its capacity with `copy`, which must
// store the expected text, return its length, zero the rest of the field and
// write nothing beyond it.
void ExpectFieldCopies(int (*copy)(char*, int, const char*), const std::vector<Case>& cases)
{
    for (const Case& c : cases)
    {
        char field[16];
        std::memset(field, 'x', sizeof(field));
        const int n = copy(field, c.capacity, c.source.c_str());
        EXPECT_EQ(c.expected, std::string(field)) << c.source << " into " << c.capacity;
        EXPECT_EQ(static_cast<int>(c.expected.size()), n);
        for (int i = n; i < c.capacity; ++i)
            EXPECT_EQ('\0', field[i]) << "byte " << i;
        EXPECT_EQ('x', field[c.capacity]) << "nothing written beyond the field";
    }
}

TEST(Utf8TextTest, CutsOnCharacterBoundariesAndZeroFills)
{
    const std::string e2 = "\xC3\xA9";          // two bytes
    const std::string e3 = "\xE2\x82\xAC";      // three bytes
    const std::string e4 = "\xF0\x9F\x98\x80";  // four bytes
    ExpectFieldCopies(gw::CopyUtf8Cut, {
                                           {"abc", 8, "abc"},
                                           {"abcdefg", 8, "abcdefg"},
                                           {"abcdefgh", 8, "abcdefg"},
                                           {"abcdef" + e2, 8, "abcdef"},     // the letter would need bytes 6 and 7
                                           {"abcde" + e2, 8, "abcde" + e2},  // exactly fills the 7 bytes
                                           {"abcde" + e3, 8, "abcde"},
                                           {"abc" + e4 + "x", 8, "abc" + e4},
                                           {"ab" + e4 + "x", 6, "ab"},
                                           {e3 + e3, 4, e3},
                                           {e4, 4, ""},
                                           {"", 1, ""},
                                           {"abc", 1, ""},
                                           // Stray continuation bytes belong to no character: the cut
                                           // keeps what comes before them.
                                           {"Plucky W\x95\x95\x95l", 10, "Plucky W\x95"},
                                           {"ab\x95\x95\x95\x95\x95", 5, "ab\x95\x95"},
                                       });
}

// A stored name or title is kept as the property-list reader gives it back:
// blanks condensed and trimmed, before and after the cut.
TEST(Utf8TextTest, StoredTextsAreCondensedTrimmedAndCutAsTheFileGivesThemBack)
{
    const std::string e2 = "\xC3\xA9";
    ExpectFieldCopies(gw::CopyStoredText,
                      {
                          {"  two   words  ", 12, "two words"},
                          {"abcdef gh", 8, "abcdef"},  // the cut leaves a blank at the end
                          {"abcde" + e2 + " x", 8, "abcde" + e2},
                          {"abcdef" + e2 + "x", 9, "abcdef" + e2},
                          {"abcdef " + e2, 9, "abcdef"},  // the letter does not fit; nor does the blank
                          {"a\tb \n c", 12, "a\tb \n c"},  // other white space is written as references
                          {"     ", 8, ""},
                          // Bytes that are no UTF-8 go; the readable text around them stays.
                          {"Plucky W\x95\x95\x95l", 8, "Plucky"},
                          {"Plucky W\x95\x95\x95l", 12, "Plucky Wl"},
                          {"a \x95 b\xC0\xAF\xED\xA0\x80" + e2 + "\xFF", 12, "a b" + e2},
                      });
}

} // namespace
