/*
 * Checks lang::Format pattern expansion and number specs, its error messages, and writing into
 * caller buffers of any size. It also checks exceptions built from a Format and the parsing of
 * lang::Float near the edges of its range. Each case table formats and compares text, printing the
 * pattern on a mismatch.
 */
#include <lang/Exception.h>
#include <lang/Float.h>
#include <lang/Format.h>
#include <lang/FormatException.h>
#include <lang/Math.h>
#include <lang/OutOfMemoryException.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using lang::Format;
using lang::Formattable;
using lang::String;

TEST(Format, PatternsAndNumberSpecs)
{
    struct Case { Format format; const char* expected; };
    // The rows show the spec rules. Zeros pad the integer part, and # or . set decimals. x and X
    // give hex, after a comma or colon. i and d truncate, clamp to the int range and turn NaN into
    // 0. A backslash escapes the next character, and a lone brace is copied. Text arguments stop
    // at a NUL and are not parsed.
    const std::vector<Case> cases = {
        {Format("{0}.plist", "Level1"), "Level1.plist"},
        {Format("{0}_{1}", "toolboxSlots", 3), "toolboxSlots_3"},
        {Format("{0,0000}{1,00}{2,00}", 2012, 5, 9), "20120509"},
        {Format("{0}", 3), "3"},
        {Format("{0}", 0.5), "0.5"},
        {Format("{0}", 2.5), "2.5"},
        {Format("{0,#}", 2.5), "2"},
        {Format("{0,0.00}", 2.5), "2.50"},
        {Format("{0,.##}", 3.14159), "3.14"},
        {Format("{0,#.##}", 3.14159), "3.14"},
        {Format("{0,00.0}", 3.14159), "3.1"}, // total width 2: point and decimal included
        {Format("{0,0000.0}", 3.14159), "03.1"},
        {Format("{0,x}", 255), "ff"},
        {Format("{0,X}", -1), "FFFFFFFF"},
        {Format("{0:x}", 255), "ff"},
        {Format("{0,i}", 7.9), "7"},
        {Format("{0,d}", -7.9), "-7"},
        {Format("{0,d}", 1e12), "2147483647"},
        {Format("{0,d}", NAN), "0"},
        {Format("{0,5}", 1.5), "1.5"},
        {Format("{10}", 7, 8), "8"},
        {Format("{0}{0}", "ab"), "abab"},
        {Format("a\\{b}"), "a{b}"},
        {Format("a\\\\b\\c\\"), "a\\bc"},
        {Format("{"), "{"},
        {Format("x}{0}", 1), "x}1"},
        {Format("{0}", String("with NUL\0after", 14)), "with NUL"},
        {Format("{0} {1} {2} {3} {4} {5} {6}", 0, 1, 2, 3, 4, 5, 6), "0 1 2 3 4 5 6"},
        {Format("[{0}]", "{1}"), "[{1}]"}, // text arguments are never parsed
        {Format(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.format.format(), c.expected) << c.format.pattern().c_str();
}

TEST(Format, PatternErrorsNameThePosition)
{
    struct Case { Format format; const char* message; };
    // Each message quotes the pattern and gives the character index where parsing failed.
    const std::vector<Case> cases = {
        {Format("x{0"), "Failed to format \"x{0\", '}' not found after 2"},
        {Format("{}"), "Failed to format \"{}\", argument index not found at 1"},
        {Format("{a}"), "Failed to format \"{a}\", digit expected at 1"},
        {Format("ab{1}", 5), "Failed to format \"ab{1}\", invalid argument index at 3"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.format.format();
            // Reached only if format() did not throw.
            ADD_FAILURE() << "no exception for " << c.format.pattern().c_str();
        }
        catch (const lang::FormatException& e)
        {
            EXPECT_EQ(e.getMessage().format(), c.message);
        }
    }
}

TEST(Format, BufferSizesAndLongResults)
{
    char small[4];
    // The return is the size the whole result needs with its terminator: 6 letters plus 1 gives 7.
    // The buffer gets as much as fits, zero-terminated.
    EXPECT_EQ(Format("abcdef").format(small, sizeof(small)), 7);
    EXPECT_STREQ(small, "abc");
    char tiny[3] = {'x', 'x', 'x'};
    // "abcdef!" needs 8, and a buffer of 3 receives "ab" and the terminator.
    EXPECT_EQ(Format("{0}!", "abcdef").format(tiny, 3), 8);
    EXPECT_STREQ(tiny, "ab");
    // A null buffer of size 0 only measures: "abc" needs 4.
    EXPECT_EQ(Format("{0}", "abc").format(nullptr, 0), 4);

    const std::string longText(600, 'z');
    // A 600-character argument comes back whole, 602 characters with the brackets.
    const String result = Format("<{0}>", longText.c_str()).format();
    EXPECT_EQ(result.length(), 602);
    EXPECT_EQ(std::string(result.c_str()), "<" + longText + ">");

    // A huge value with a fixed-point spec is printed whole.
    char expected[400];
    // The expected digits come from the C library's own %.2f, so both sides print 1e300 the same
    // way.
    std::snprintf(expected, sizeof(expected), "%.2f", 1e300);
    EXPECT_EQ(Format("{0,0.00}", 1e300).format(), expected);
    // A spec of 47 zeros pads 1 to 47 digits.
    EXPECT_EQ(std::string(Format("{0,00000000000000000000000000000000000000000000000}", 1).format().c_str()),
              std::string(46, '0') + "1");
}

TEST(Format, ExceptionsCarryTheirMessage)
{
    try
    {
        throw lang::Exception(Format("Failed to open {0}", "a.plist"));
    }
    catch (const lang::Throwable& e)
    {
        EXPECT_EQ(e.getMessage().format(), "Failed to open a.plist");
    }

    try
    {
        lang::throw_OutOfMemoryException();
    }
    catch (const lang::Exception& e)
    {
        // The message of throw_OutOfMemoryException formats as empty text.
        EXPECT_EQ(e.getMessage().format(), "");
    }

    // A malformed message pattern fails where the exception is made.
    EXPECT_THROW(lang::Exception(Format("bad {0")), lang::FormatException);
}

TEST(Format, FloatParse)
{
    const char* end = nullptr;
    // end is set to the first character not parsed, here the 'x'.
    EXPECT_FLOAT_EQ(lang::Float::parse("1.5x", &end, nullptr), 1.5f);
    EXPECT_EQ(*end, 'x');
    try
    {
        // With no error pointer, a failed parse throws FormatException.
        lang::Float::parse(".x", nullptr, nullptr);
        ADD_FAILURE() << "no exception";
    }
    catch (const lang::FormatException& e)
    {
        EXPECT_EQ(e.getMessage().format(), "Double::parse(.x) failed");
    }
    int error = 0;
    // With an error pointer, the failure returns 0 and sets the error instead of throwing.
    EXPECT_EQ(lang::Float::parse(".x", nullptr, &error), 0.0f);
    EXPECT_NE(error, 0);
    // Values beyond the float range give infinity with their sign.
    EXPECT_TRUE(std::isinf(lang::Float::parse("1e300")));
    EXPECT_TRUE(std::isinf(lang::Float::parse("-1e39")) && lang::Float::parse("-1e39") < 0);

    // The edge of the float range rounds as a conversion to nearest would:
    // the largest float's own text reads back as the largest float, and only
    // from half a unit above it on does a value become infinite.
    char largest[32];
    // %.9g prints enough digits for any float to read back exactly.
    std::snprintf(largest, sizeof(largest), "%.9g", FLT_MAX);
    EXPECT_EQ(lang::Float::parse(largest), FLT_MAX) << largest;
    EXPECT_EQ(lang::Float::parse("3.4028235e38"), FLT_MAX);
    EXPECT_EQ(lang::Float::parse("-3.4028235e38"), -FLT_MAX);
    EXPECT_TRUE(std::isinf(lang::Float::parse("3.40282357e38")));
    EXPECT_EQ(lang::Float::parse("-3.40282357e38"), -INFINITY);

    // MIN_VALUE equals the smallest positive normal float.
    EXPECT_EQ(lang::Float::MIN_VALUE, 1.1754944e-38f);
    EXPECT_FLOAT_EQ(lang::Math::PI, 3.14159265f);
}

TEST(FormatDeathTest, NullTextArgumentStops)
{
    // A null text argument fails the assertion; the regex escapes the parenthesis.
    EXPECT_DEATH(Formattable(static_cast<const char*>(nullptr)), "Assertion failed: s \\(");
}
