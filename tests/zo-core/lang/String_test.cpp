/*
 * Tests lang::String: growth from a 15-character inline buffer, deep copies, assign and append
 * whose source lies inside the string itself, byte-wise comparison, searching and splitting,
 * copying transforms, UTF-16 and encoded output, and the static scanners for doubles and words.
 * Death tests check that each broken precondition stops the program with its assertion text.
 */
#include <support/LangValues.h>
#include <lang/Character.h>
#include <lang/String.h>
#include <lang/UTFConverter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using lang::String;

namespace
{

using test::ToVector;

} // namespace

TEST(String, GrowsByHalfFromTheInlineBuffer)
{
    String s;
    std::vector<int> caps{s.capacity()};
    for (int i = 0; i < 60; ++i)
    {
        s.append(1, static_cast<char>('a' + i % 26));
        if (s.capacity() != caps.back())
            caps.push_back(s.capacity());
        // The buffer must stay null-terminated after every append, including the one that moves it
        // from inline storage to the heap.
        ASSERT_EQ(s.c_str()[s.length()], 0);
    }
    // Each step adds half the old capacity, rounded down: 15+7=22, 22+11=33, 33+16=49, 49+24=73,
    // and 60 characters fit in 73.
    EXPECT_EQ(caps, (std::vector<int>{15, 22, 33, 49, 73}));
    EXPECT_EQ(s.length(), 60);
    EXPECT_EQ(s[25], 'z');
}

TEST(String, CopyStartsInlineAndNeverShares)
{
    String a("0123456789abcdefghij");
    String b(a);
    EXPECT_EQ(b, a);
    EXPECT_EQ(b.capacity(), 22); // from 15 by the growth rule
    // Separate buffers, so the append to b below must leave a unchanged.
    EXPECT_NE(a.c_str(), b.c_str());
    b.append("!");
    EXPECT_EQ(a, "0123456789abcdefghij");
}

TEST(String, AssignFromItself)
{
    String s("abcdefg");
    // The source is part of s itself, so the substring cde must be read out before the old
    // contents are replaced.
    s.assign(s, 2, 3);
    EXPECT_EQ(s, "cde");

    String t("abcd");
    t.assign(t.c_str() + 1, 2);
    EXPECT_EQ(t, "bc");

    String heap("0123456789abcdefghijklmnop");
    // The count of 100 is larger than the 6 characters after offset 20, and the result holds only
    // those 6.
    heap.assign(heap.c_str() + 20, 100u);
    EXPECT_EQ(heap, "klmnop");

    String whole("xyz");
    // With no count, assign takes everything from offset 1 to the end.
    whole.assign(whole, 1);
    EXPECT_EQ(whole, "yz");
}

TEST(String, AppendFromItselfWhileGrowing)
{
    // Inline buffer: growth overwrites the inline bytes with the heap pointer.
    String in("0123456789abcde");
    // The string fills all 15 inline bytes, so appending 10 more forces growth while the source
    // still points into the bytes being replaced.
    in.append(in.c_str() + 5, 10);
    EXPECT_EQ(in, "0123456789abcde56789abcde");

    // Heap buffer at full capacity: growth frees the source.
    String heap("0123456789abcdefghijkl");
    // Length equal to capacity guarantees that the append below reallocates and frees the buffer
    // the source points into.
    ASSERT_EQ(heap.capacity(), heap.length());
    heap.append(heap.c_str(), 22);
    EXPECT_EQ(heap, "0123456789abcdefghijkl0123456789abcdefghijkl");

    String self("abc");
    // The first append doubles abc to abcabc, and the second adds the 2 characters from offset 1,
    // bc.
    self.append(self);
    self.append(self, 1, 2);
    EXPECT_EQ(self, "abcabcbc");
}

TEST(String, Compare)
{
    struct Case { const char* a; const char* b; int sign; };
    const Case cases[] = {
        {"abc", "ab", 1}, {"abc", "abd", -1}, {"ab", "ab", 0}, {"a", "ab", -1},
        {"", "", 0}, {"\xC3", "z", 1}, // bytes compare unsigned
    };
    for (const Case& c : cases)
    {
        const int r = String(c.a).compare(c.b);
        // Only the sign of compare is specified, so it is reduced to -1, 0 or 1 before the check.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(String(c.a).compare(String(c.b)), r);
    }
    // The explicit length keeps the embedded zero, so this 4-byte string differs from the 2-byte
    // ab.
    EXPECT_NE(String("ab\0c", 4), String("ab"));
}

TEST(String, Searching)
{
    const String s("abcdcd");
    EXPECT_EQ(s.indexOf(String("cd")), 2);
    EXPECT_EQ(s.indexOf(String("cd"), 3), 4);
    // An empty pattern counts as not found; it does not match at 0.
    EXPECT_EQ(s.indexOf(String("")), -1);
    EXPECT_EQ(String().indexOf(String("a")), -1);
    EXPECT_EQ(s.indexOf(String("x")), -1);
    // lastIndexOf looks for a match that starts at or before the index: from 5 it finds cd at 4,
    // but from 3 it only finds the one at 2.
    EXPECT_EQ(s.lastIndexOf(String("cd"), 5), 4);
    EXPECT_EQ(s.lastIndexOf(String("cd"), 3), 2);
    EXPECT_EQ(s.lastIndexOf(String("ab"), 0), 0);
    EXPECT_EQ(s.indexOf('d', 4), 5);
    EXPECT_EQ(s.lastIndexOf('c'), 4);
    EXPECT_EQ(s.lastIndexOf('c', 3), 2);
    EXPECT_EQ(s.lastIndexOf('x'), -1);
    EXPECT_EQ(String().indexOf('a', 7), -1);
    EXPECT_TRUE(s.endsWith(String("dcd")));
    EXPECT_FALSE(String("cd").endsWith(String("abcd")));
}

TEST(String, Split)
{
    struct Case { const char* text; const char* sep; std::vector<String> pieces; };
    // Empty fields are kept, including a trailing one; an empty separator leaves the text whole;
    // and matches do not overlap, so splitting aaa on aa gives an empty piece and then a.
    const std::vector<Case> cases = {
        {"a,,b,", ",", {"a", "", "b", ""}},
        {"", ",", {""}},
        {"abc", "", {"abc"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"aaa", "aa", {"", "a"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToVector(String(c.text).split(String(c.sep))), c.pieces) << c.text;
}

TEST(String, CopiesWithChanges)
{
    EXPECT_EQ(String(" \tx y \n").trim(), "x y");
    EXPECT_EQ(String("   ").trim(), "");
    // A byte at or above 0x80 is not treated as space, so trimming stops at it.
    EXPECT_EQ(String(" a\xC3").trim(), "a\xC3");
    EXPECT_EQ(String("\xC3\xA9t\xC3\xA9 ok").toUpperCase(), "\xC3\xA9T\xC3\xA9 OK");
    EXPECT_EQ(String("MiXed \xC3\x89").toLowerCase(), "mixed \xC3\x89");
    EXPECT_EQ(String("a/b/c").replace('/', '\\'), "a\\b\\c");

    String e("hello world");
    // A count past the end erases only up to the length.
    e.erase(5, 100);
    EXPECT_EQ(e, "hello");
    e.erase(1, 2);
    EXPECT_EQ(e, "hlo");

    char buf[8];
    // The embedded zero ends the C string after ab.
    String("ab\0cd", 5).cpy(buf, sizeof(buf));
    EXPECT_STREQ(buf, "ab");
    // Only bufsize-1 characters are copied before the terminator, so a size of 4 gives abc.
    String("abcdefghij").cpy(buf, 4);
    EXPECT_STREQ(buf, "abc");

    EXPECT_EQ(String("ab") + String("cd") + "ef", "abcdef");
}

TEST(String, GetUTF16)
{
    struct Case { const char* text; int n; std::vector<short> units; };
    const std::vector<Case> cases = {
        {"abcdef", 4, {'a', 'b', 'c'}},
        {"ab", 4, {'a', 'b'}},
        {"\xE2\x82\xAC", 4, {0x20AC}},
        {"\xF0\x9F\x98\x80!", 8, {short(0xD83D), short(0xDE00), '!'}},
        {"", 1, {}},
        {"abc", 1, {}},
    };
    for (const Case& c : cases)
    {
        // Filling the buffer with 0x7777 first shows exactly which units getUTF16 writes. The
        // returned count leaves out the terminator, which goes at buf[u], so n=1 leaves room only
        // for that terminator.
        std::vector<short> buf(c.n, 0x7777);
        const int u = String(c.text).getUTF16(buf.data(), c.n);
        ASSERT_EQ(u, static_cast<int>(c.units.size())) << c.text;
        EXPECT_EQ(std::vector<short>(buf.begin(), buf.begin() + u), c.units) << c.text;
        EXPECT_EQ(buf[u], 0) << c.text;
    }
}

TEST(String, GetBytesReportsTheWholeSize)
{
    lang::UTFConverter ascii(lang::UTFConverter::ENCODING_ASCII);
    char buf[4] = {'-', '-', '-', '-'};
    // The euro sign has no single-byte form and is dropped.
    EXPECT_EQ(String("ab\xE2\x82\xAC" "cde").getBytes(buf, 3, ascii), 5);
    // Only 3 bytes are written and no terminator, so the fourth byte stays '-'. The return value
    // of 5 counts every byte the whole text would need.
    EXPECT_EQ(std::string(buf, 4), "abc-");
    EXPECT_EQ(String().getBytes(buf, 4, ascii), 0);
}

TEST(String, ScanDouble)
{
    // endOffset is how far scanning got. Text with no number leaves the end at the start without
    // an error. A dot with no digit and a cut-off exponent set the error and report how far they
    // got. D is also accepted as the exponent marker.
    struct Case { const char* text; double value; int endOffset; bool error; };
    const Case cases[] = {
        {"  -12.5e2x", -1250.0, 9, false},
        {"1e5", 100000.0, 3, false},
        {".5", 0.5, 2, false},
        {"12.", 12.0, 3, false},
        {"12", 12.0, 2, false},
        {"12.x", 12.0, 3, false},
        {"+3.25D-2", 0.0325, 8, false},
        {".", 0.0, 0, false},
        {"", 0.0, 0, false},
        {"   ", 0.0, 0, false},
        {"-", 0.0, 0, false},
        {"abc", 0.0, 0, false},
        {".x", 0.0, 1, true},
        {"1ex", 0.0, 2, true},
        {"1e", 0.0, 2, true},
        {"1e+", 0.0, 3, true},
        {"0e400", 0.0, 5, false},
        {"0.1234567890123456789", 0.1234567890123456789, 21, false},
    };
    for (const Case& c : cases)
    {
        const char* end = nullptr;
        // Starting at 77 shows that a successful scan writes zero to error.
        int error = 77;
        const double v = String::scanDouble(c.text, &end, &error);
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        EXPECT_EQ(end - c.text, c.endOffset) << c.text;
        EXPECT_EQ(error != 0, c.error) << c.text;
    }

    const double ninf = String::scanDouble("-1e400", nullptr, nullptr);
    EXPECT_TRUE(std::isinf(ninf) && ninf < 0);
    std::string many(400, '9');
    // Four hundred nines overflow to infinity; null end and error pointers are accepted.
    EXPECT_TRUE(std::isinf(String::scanDouble(many.c_str(), nullptr, nullptr)));
}

TEST(String, ScanString)
{
    char buf[4];
    const char* end = nullptr;
    const char* text = "  hello world";
    // Leading spaces are skipped and at most 3 characters plus a terminator are stored, but end
    // moves past the whole word: 2 spaces plus 5 letters gives offset 7.
    EXPECT_EQ(String::scanString(text, buf, sizeof(buf), &end), 3);
    EXPECT_STREQ(buf, "hel");
    EXPECT_EQ(end - text, 7);
    EXPECT_EQ(String::scanString(end, buf, sizeof(buf), &end), 3);
    EXPECT_STREQ(buf, "wor");
    // At the end of the text nothing is scanned, the count is 0 and buf is left empty.
    EXPECT_EQ(String::scanString(end, buf, sizeof(buf), nullptr), 0);
    EXPECT_STREQ(buf, "");
}

TEST(String, IsDigit)
{
    EXPECT_TRUE(lang::Character::isDigit('7'));
    EXPECT_TRUE(lang::Character::isDigit('0'));
    // Only the ASCII digits count; negative values and larger code values are rejected.
    EXPECT_FALSE(lang::Character::isDigit(-48));
    EXPECT_FALSE(lang::Character::isDigit(0x660));
    EXPECT_FALSE(lang::Character::isDigit('a'));
}

TEST(StringDeathTest, PreconditionsStopTheProgram)
{
    struct Case { std::function<void()> call; const char* message; };
    const String s("abcdcd");
    // Each message is a regular expression, so parentheses are escaped. s has length 6, so s[6]
    // would still be allowed for the terminator but 7 is not.
    const Case cases[] = {
        {[&] { (void)s[7]; }, "pos >= 0 && pos <= m_size"},
        {[&] { (void)s.lastIndexOf(String("cd"), 10); }, "index >= 0 && index < length\\(\\)"},
        {[&] { (void)s.lastIndexOf(String(), 1); }, "str.length\\(\\) > 0"},
        {[&] { (void)s.indexOf('a', 6); }, "index >= 0 && index < length\\(\\)"},
        {[&] { String t; t.assign(s, 7); }, "pos <= str.m_size"},
        {[&] { char b[6]; s.get(b, 6); }, "bufsize > length\\(\\)"},
        {[&] { char b[8]; s.getChars(2, 7, b); }, "end <= length\\(\\)"},
        {[&] { char b[8]; s.getChars(3, 2, b); }, "begin >= 0 && begin <= end"},
        {[&] { char b[8]; s.getChars(7, 7, b); }, "begin >= 0 && begin <= length\\(\\)"},
        {[&] { String t; t.append(s, 7); }, "pos <= str.size\\(\\)"},
        {[&] { String t("ab"); t.erase(3, 1); }, "pos <= m_size"},
        {[&] { (void)s.endsWith(String()); }, "suffix.length\\(\\) > 0"},
        {[&] { (void)s.indexOf(String("cd"), -1); }, "index >= 0"},
        {[&] { char b[1]; s.cpy(b, 0); }, "bufsize > 0"},
        {[&] { short b[1]; s.getUTF16(b, 0); }, "n > 0"},
        {[&] { String t; t.assign(static_cast<const char*>(nullptr)); }, "Assertion failed: s \\("},
        {[&] { String::scanDouble(nullptr, nullptr, nullptr); }, "nptr != 0"},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(c.call(), c.message);
}
