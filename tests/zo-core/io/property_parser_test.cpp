/*
 * Tests PropertyParser, which reads "key = value" text into pairs stored sorted by lower-cased key
 * after "--" comments are removed. Typed lookups throw io::IOException whose message names the key
 * and the set. messageOf runs a call and returns the text of such an exception. keysOf lists the
 * stored keys in order through size and pairAt.
 */
#include <io/IOException.h>
#include <io/PropertyParser.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

using io::PropertyParser;

namespace
{

// Returns "no exception" when the call does not throw, so a missing throw shows as a mismatch of
// text; other exception types pass through.
std::string messageOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const io::IOException& e)
    {
        return e.getMessage().format().c_str();
    }
    return "no exception";
}

std::vector<std::string> keysOf(const PropertyParser& p)
{
    std::vector<std::string> keys;
    for (int i = 0; i < p.size(); ++i)
        keys.emplace_back(p.pairAt(i).key.c_str());
    return keys;
}

} // namespace

TEST(PropertyParser, ReadsPairsSortedByLowerCaseKey)
{
    // A line break and a ";" each end a pair, and the keys come out lower-cased and sorted
    // whatever their input order.
    const PropertyParser p("Size = 3\nColor=red ; Speed=1.5", "set");
    EXPECT_EQ(keysOf(p), (std::vector<std::string>{"color", "size", "speed"}));
    EXPECT_STREQ("red", p.getString("color"));
    EXPECT_STREQ("3", p.getString("size"));
    EXPECT_STREQ("1.5", p.getString("speed"));
    EXPECT_EQ(3, p.getInt("size"));
    EXPECT_FLOAT_EQ(1.5f, p.getFloat("speed"));

    // Keys are stored lower-cased and compared unchanged.
    EXPECT_TRUE(p.hasKey("size"));
    // The lookup key is not lower-cased, so "Size" misses the stored "size".
    EXPECT_FALSE(p.hasKey("Size"));
    EXPECT_FALSE(p.hasKey("siz"));
    EXPECT_FALSE(p.hasKey("sizes"));
    EXPECT_FALSE(p.hasKey(""));
}

TEST(PropertyParser, SplitsKeysAndValuesAtWhiteSpaceEqualsAndSemicolons)
{
    // Values keep inner white space and "="; a ";" ends a value, a line break
    // too, and trailing white space (also a carriage return) goes.
    const PropertyParser p("\t A\t=  two  words \r\nb=x=y;c=;  d\n\n=\n  e  \nE2 = \xc3\x89t\xc3\xa9\n", "s");
    EXPECT_EQ(keysOf(p), (std::vector<std::string>{"a", "b", "c", "d", "e2"}));
    EXPECT_STREQ("two  words", p.getString("a"));
    EXPECT_STREQ("x=y", p.getString("b"));
    EXPECT_STREQ("", p.getString("c"));
    // White space after "=" includes line breaks.
    EXPECT_STREQ("e", p.getString("d"));
    // Only ASCII letters of keys are lower-cased; values stay as they are.
    EXPECT_STREQ("\xc3\x89t\xc3\xa9", p.getString("e2"));

    // Bytes of 128 and above in keys are kept, and sort after ASCII.
    const PropertyParser q("\xc3\x89T=1\nz=2", "s");
    // The first key byte 0xC3 compares above 'z', so key bytes are ordered as unsigned values.
    EXPECT_EQ(keysOf(q), (std::vector<std::string>{"z", "\xc3\x89t"}));
    EXPECT_EQ(1, q.getInt("\xc3\x89t"));

    // A key that is a prefix of another sorts first, and both are found.
    const PropertyParser r("abc=3\nab=2\na=1\nb=4", "s");
    EXPECT_EQ(keysOf(r), (std::vector<std::string>{"a", "ab", "abc", "b"}));
    EXPECT_EQ(1, r.getInt("a"));
    EXPECT_EQ(2, r.getInt("ab"));
    EXPECT_EQ(3, r.getInt("abc"));
    EXPECT_EQ(4, r.getInt("b"));
}

TEST(PropertyParser, CommentsGoWithTheirLineBreakAndTheWhiteSpaceAfterIt)
{
    const PropertyParser p("a = 1 -- note\n   b = 2", "s");
    // The comment goes together with its line break and the following spaces, so "1 " joins "b =
    // 2"; a's value becomes "1 b = 2" and no key b exists.
    EXPECT_STREQ("a = 1 b = 2", p.text().c_str());
    EXPECT_EQ(keysOf(p), (std::vector<std::string>{"a"}));
    EXPECT_STREQ("1 b = 2", p.getString("a"));

    // Whole comment lines, a comment at the end without a line break, and
    // comments right after one another.
    const PropertyParser q("-- header\n-- more\n\nx=1\ny=2;-- tail\nz=3 --", "s");
    // The leading comment lines, the blank line after them, and " -- tail\n" all go, while "z=3
    // --" keeps its space because only the comment itself is at the end.
    EXPECT_STREQ("x=1\ny=2;z=3 ", q.text().c_str());
    EXPECT_EQ(keysOf(q), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(3, q.getInt("z"));

    // A single "-" is text; an empty or comment-only text has no pairs.
    EXPECT_EQ(-4, PropertyParser("n=-4", "s").getInt("n"));
    EXPECT_EQ(0, PropertyParser("", "s").size());
    EXPECT_EQ(0, PropertyParser("  \n-- only a comment", "s").size());
}

TEST(PropertyParser, AKeyWithoutEqualsIsRefusedWithItsLineAndTheText)
{
    // The message gives the key, its line, the set name, then the text read so far.
    EXPECT_EQ("Missing \"x=<value>\" on line 1 of property set \"particles\":\nx",
              messageOf([] { PropertyParser("x", "particles"); }));
    // Keys are reported lower-cased as read; lines are counted in the text
    // after comment removal, up to where the "=" was looked for.
    EXPECT_EQ("Missing \"key=<value>\" on line 4 of property set \"p\":\na=1\n\nb=2\nKey ",
              messageOf([] { PropertyParser("a=1\n\nb=2\nKey -- comment\n", "p"); }));
    EXPECT_EQ("Missing \"b=<value>\" on line 3 of property set \"p\":\nb\n\nc=2",
              messageOf([] { PropertyParser("-- x\n-- x\n-- x\nb\n\nc=2", "p"); }));
    // Text from the set is never taken as a message pattern.
    EXPECT_EQ("Missing \"{0}\\{=<value>\" on line 1 of property set \"{1}\":\n{0}\\{",
              messageOf([] { PropertyParser("{0}\\{", "{1}"); }));
}

TEST(PropertyParser, NumbersMustBeWholeFiniteAndInRange)
{
    const PropertyParser p("int=-12\nexp=2.5e2\nfrac=2.5\nhuge=1e999\nbig=3e9\nneg=-2147483648\n"
                           "trail=1.5abc\nword=abc\ndot=.\nsign=-\nbadexp=1e+\nfloatmax=3.5e38\n"
                           "lead=.5\nd=1d1\nempty=",
                           "nums");
    EXPECT_EQ(-12, p.getInt("int"));
    // "2.5e2" is 250, a whole number, so getInt accepts the exponent form; "1d1" below reads as
    // 10.
    EXPECT_EQ(250, p.getInt("exp"));
    EXPECT_EQ(INT_MIN, p.getInt("neg"));
    EXPECT_EQ(10, p.getInt("d"));
    EXPECT_FLOAT_EQ(2.5f, p.getFloat("frac"));
    // 3e9 is above INT_MAX (2147483647) but is fine as a float.
    EXPECT_FLOAT_EQ(3e9f, p.getFloat("big"));
    EXPECT_FLOAT_EQ(0.5f, p.getFloat("lead"));

    // Only a finite, in-range value with a fraction gets the "(number is not integer)" reason;
    // every other failure has no reason.
    EXPECT_EQ("Failed to parse integer frac from \"nums\" (number is not integer)",
              messageOf([&] { p.getInt("frac"); }));
    EXPECT_EQ("Failed to parse integer lead from \"nums\" (number is not integer)",
              messageOf([&] { p.getInt("lead"); }));
    // "big" fails getInt for range alone, while "trail", "dot", "sign", "badexp" and "empty" fail
    // because the whole value is not a number.
    for (const char* key : {"huge", "big", "trail", "word", "dot", "sign", "badexp", "empty"})
    {
        SCOPED_TRACE(key);
        EXPECT_EQ(std::string("Failed to parse integer ") + key + " from \"nums\"",
                  messageOf([&] { p.getInt(key); }));
    }
    // 3.5e38 is above the largest float (about 3.4e38), so getFloat refuses it the same way as
    // 1e999.
    for (const char* key : {"huge", "floatmax", "trail", "word", "dot", "sign", "badexp", "empty"})
    {
        SCOPED_TRACE(key);
        EXPECT_EQ(std::string("Failed to parse number ") + key + " from \"nums\"",
                  messageOf([&] { p.getFloat(key); }));
    }
    // "INT" is missing because lookups keep their letter case; getInt and getFloat share the
    // "number, no key" message.
    for (const char* key : {"missing", "INT"})
    {
        SCOPED_TRACE(key);
        const std::string expected = std::string("Failed to parse number, no key ") + key + " in \"nums\"";
        EXPECT_EQ(expected, messageOf([&] { p.getInt(key); }));
        EXPECT_EQ(expected, messageOf([&] { p.getFloat(key); }));
    }
}

TEST(PropertyParser, ANulInsideAValueIsNotTakenAsItsEnd)
{
    // The literal is split after each "\0" so that the following digit is not read as part of an
    // octal escape.
    static const char raw[] = "n=12\0" "34\nb=yes\0" "no";
    const std::string text(raw, sizeof raw - 1);
    // The length is given explicitly so the String keeps the bytes after each NUL, and the values
    // "12\0" "34" and "yes\0" "no" are seen whole.
    const PropertyParser p(lang::String(text.data(), static_cast<unsigned>(text.size())), "nul");
    EXPECT_EQ("Failed to parse integer n from \"nul\"", messageOf([&] { p.getInt("n"); }));
    EXPECT_EQ("Failed to parse number n from \"nul\"", messageOf([&] { p.getFloat("n"); }));
    EXPECT_EQ("Failed to parse boolean b from \"nul\"", messageOf([&] { p.getBoolean("b"); }));
}

TEST(PropertyParser, BooleansAreReadInAnyLetterCase)
{
    const PropertyParser p("a=Yes\nb=ENABLED\nc=true\nd=1\ne=No\nf=disabled\ng=FALSE\nh=0\ni=y\nj=2\nk=on", "flags");
    for (const char* key : {"a", "b", "c", "d"})
        EXPECT_TRUE(p.getBoolean(key)) << key;
    for (const char* key : {"e", "f", "g", "h"})
        EXPECT_FALSE(p.getBoolean(key)) << key;
    // Only the four true words and the four false words are accepted, so "y", "2" and "on" are
    // refused.
    for (const char* key : {"i", "j", "k"})
        EXPECT_EQ(std::string("Failed to parse boolean ") + key + " from \"flags\"",
                  messageOf([&] { p.getBoolean(key); }));
    EXPECT_EQ("Failed to parse boolean, no key z in \"flags\"", messageOf([&] { p.getBoolean("z"); }));
    // Only the lookup's copy is lower-cased, not the stored value.
    p.getBoolean("a");
    // getBoolean lower-cases a copy for comparison, so the stored "Yes" keeps its case.
    EXPECT_STREQ("Yes", p.getString("a"));
}

TEST(PropertyParser, AMissingKeyOfAStringLookupIsAnError)
{
    const PropertyParser p("a=1", "strings");
    EXPECT_EQ("Failed to parse string, no key b in \"strings\"", messageOf([&] { p.getString("b"); }));
}

TEST(PropertyParser, ResetReplacesEverythingAndAFailedParseLeavesNoPairs)
{
    PropertyParser p("a=1", "first");
    // reset replaces both the pairs and the name; the old key a is gone.
    p.reset("B = 2", "second");
    EXPECT_FALSE(p.hasKey("a"));
    EXPECT_EQ(2, p.getInt("b"));
    EXPECT_STREQ("second", p.name().c_str());

    // The throw on "d" leaves no pairs, not even c, which was read before the error.
    EXPECT_THROW(p.reset("c=3\nd", "third"), io::IOException);
    EXPECT_EQ(0, p.size());
    EXPECT_FALSE(p.hasKey("c"));
}

TEST(PropertyParser, ManyPairsAreAllFound)
{
    std::string text;
    // 500 keys are written from 499 down to 0 with mixed case, alternating ";" and a line break as
    // separators.
    for (int i = 499; i >= 0; --i)
        text += "Key" + std::to_string(i) + " = " + std::to_string(i * 7) + (i % 2 ? ";" : "\n");
    const PropertyParser p(text.c_str(), "many");
    ASSERT_EQ(500, p.size());
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(i * 7, p.getInt(("key" + std::to_string(i)).c_str())) << i;
    // Each pair compares strictly below the next, so the stored pairs are sorted with no duplicate
    // keys.
    for (int i = 1; i < p.size(); ++i)
        EXPECT_TRUE(p.pairAt(i - 1) < p.pairAt(i));
}
