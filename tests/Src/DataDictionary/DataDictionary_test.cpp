// The dictionary in memory, its printed text and the reading rules.

#include "plist_test_util.h"

#include <DataDictionary/DataDictionary.h>
#include <DataDictionary/TypeConverter.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>

using Containers::DataDictionary;
using plisttest::Doc;
using plisttest::Parse;
using plisttest::Text;

namespace
{

// Joins the keys with commas in stored order, so an order check is one string compare: keys zeta,
// alpha and mid give "zeta,alpha,mid", and an empty dictionary gives "". GetKeys is called again
// on each pass instead of being held.
std::string Keys(const DataDictionary& dictionary)
{
    std::string out;
    for (int i = 0; i < dictionary.GetKeys().size(); ++i)
    {
        // The comma goes before every key but the first, so there is no trailing comma.
        if (i > 0)
            out += ",";
        out += dictionary.GetKeys()[i].c_str();
    }
    return out;
}

} // namespace

// Kind numbers and the tag table must agree: entry i of DictionaryObjectTags is the element name
// of kind i, and RecognizeObjectType maps that name back to i.
TEST(DataDictionaryTags, KindsAndElementNames)
{
    EXPECT_EQ(0, Containers::OBJECT_TYPE_FALSE);
    EXPECT_EQ(6, Containers::OBJECT_TYPE_DICTIONARY);
    const char* expected[] = {"false", "true", "integer", "real", "string", "array", "dict", "key"};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_STREQ(expected[i], Containers::DictionaryObjectTags[i]);
        EXPECT_EQ(i, DataDictionary::RecognizeObjectType(expected[i]));
    }
    // Matching is case-sensitive, and names outside the table, such as "data", also give -1.
    EXPECT_EQ(-1, DataDictionary::RecognizeObjectType("Dict"));
    EXPECT_EQ(-1, DataDictionary::RecognizeObjectType("data"));
}

TEST(DataDictionary, ReplacingAValueKeepsItsPlaceAndFreesTheOldOne)
{
    DataDictionary dictionary;
    dictionary.AddValueInteger("zeta", 1);
    // The child is made with new and handed to the dictionary; the test never deletes it itself.
    DataDictionary* child = new DataDictionary;
    child->AddValueString("inner", "text");
    dictionary.AddValueDictionary("alpha", child);
    dictionary.AddValueBool("mid", true);

    // Replacing a child dictionary by a string frees the child (ASan checks).
    dictionary.AddValueString("alpha", "now a string");
    // Re-adding an existing key keeps its first position and the count, so alpha stays second and
    // is not moved to the end.
    EXPECT_EQ("zeta,alpha,mid", Keys(dictionary));
    EXPECT_EQ(3, dictionary.Size());
    EXPECT_EQ(Containers::OBJECT_TYPE_STRING, dictionary.GetValueType("alpha"));
    EXPECT_EQ("now a string", std::string(dictionary.GetValueString("alpha").c_str()));

    // SetValueString overwrites an entry that is already a string; the death test below shows it
    // asserts that kind.
    dictionary.SetValueString("alpha", "changed in place");
    EXPECT_EQ("changed in place", std::string(dictionary.GetValueString("alpha").c_str()));

    // Clear empties keys and values, and the same object takes new entries, which then stand alone
    // in the key order.
    dictionary.Clear();
    EXPECT_EQ(0, dictionary.Size());
    EXPECT_FALSE(dictionary.ContainsKey("zeta"));
    dictionary.AddValueInteger("again", 2);
    EXPECT_EQ("again", Keys(dictionary));
}

TEST(DataDictionary, GetValueTypeGivesTheKindOrMinusOne)
{
    DataDictionary dictionary;
    dictionary.AddValueBool("f", false);
    dictionary.AddValueBool("t", true);
    dictionary.AddValueInteger("i", 3);
    dictionary.AddValueDouble("r", 2.5);
    dictionary.AddValueString("s", "x");
    dictionary.AddValueArray("a", new DataDictionary);
    dictionary.AddValueDictionary("d", new DataDictionary);

    EXPECT_EQ(Containers::OBJECT_TYPE_FALSE, dictionary.GetValueType("f"));
    EXPECT_EQ(Containers::OBJECT_TYPE_TRUE, dictionary.GetValueType("t"));
    EXPECT_EQ(Containers::OBJECT_TYPE_INTEGER, dictionary.GetValueType("i"));
    EXPECT_EQ(Containers::OBJECT_TYPE_REAL, dictionary.GetValueType("r"));
    EXPECT_EQ(Containers::OBJECT_TYPE_STRING, dictionary.GetValueType("s"));
    EXPECT_EQ(Containers::OBJECT_TYPE_ARRAY, dictionary.GetValueType("a"));
    EXPECT_EQ(Containers::OBJECT_TYPE_DICTIONARY, dictionary.GetValueType("d"));
    // A missing key gives -1, the same value RecognizeObjectType returns for an unknown name.
    EXPECT_EQ(-1, dictionary.GetValueType("absent"));
    // Asking did not create the key.
    EXPECT_FALSE(dictionary.ContainsKey("absent"));
    EXPECT_EQ(7, dictionary.Size());

    EXPECT_FALSE(dictionary.GetValueBool("f"));
    EXPECT_TRUE(dictionary.GetValueBool("t"));
    EXPECT_EQ(2.5, dictionary.GetValueDouble("r"));
}

// An array is a DataDictionary keyed by position strings; the int getters index by insertion
// position, which here matches the keys "0" to "2".
TEST(DataDictionary, GettersByPosition)
{
    DataDictionary array;
    array.AddValueInteger("0", 10);
    array.AddValueString("1", "eleven");
    DataDictionary* child = new DataDictionary;
    child->AddValueInteger("n", 12);
    array.AddValueDictionary("2", child);

    EXPECT_EQ(10, array.GetValueInteger(0));
    EXPECT_EQ("eleven", std::string(array.GetValueString(1).c_str()));
    // The position getter returns the stored pointer itself, not a copy.
    EXPECT_EQ(child, array.GetValueDictionary(2));
    EXPECT_EQ(12, array.GetValueDictionary(2)->GetValueInteger("n"));
}

// The path is split on '/' and each part is looked up in turn: "a" returns a, and "a/b" goes root,
// then a, then b.
TEST(DataDictionary, GetValueDictionaryAtPathFollowsEachPart)
{
    DataDictionary root;
    DataDictionary* a = new DataDictionary;
    DataDictionary* b = new DataDictionary;
    b->AddValueInteger("leaf", 7);
    a->AddValueDictionary("b", b);
    root.AddValueDictionary("a", a);

    EXPECT_EQ(a, root.GetValueDictionaryAtPath("a"));
    EXPECT_EQ(b, root.GetValueDictionaryAtPath("a/b"));
    EXPECT_EQ(7, root.GetValueDictionaryAtPath("a/b")->GetValueInteger("leaf"));
}

TEST(DataDictionaryDeathTest, GettersAssertKindPresenceAndPosition)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    DataDictionary dictionary;
    dictionary.AddValueString("s", "text");
    dictionary.AddValueInteger("i", 1);
    dictionary.AddValueDictionary("d", new DataDictionary);

    // Each typed getter asserts the stored kind; the regexes match the assertion text, so
    // rewording an assertion breaks these checks.
    EXPECT_DEATH(dictionary.GetValueInteger("s"), "object->type == OBJECT_TYPE_INTEGER");
    // The bool getter accepts both kinds because false and true are separate kinds, not one kind
    // with a value.
    EXPECT_DEATH(dictionary.GetValueBool("i"),
                 "object->type == OBJECT_TYPE_FALSE \\|\\| object->type == OBJECT_TYPE_TRUE");
    EXPECT_DEATH(dictionary.GetValueDouble("i"), "object->type == OBJECT_TYPE_REAL");
    EXPECT_DEATH(dictionary.GetValueString("i"), "object->type == OBJECT_TYPE_STRING");
    EXPECT_DEATH(dictionary.GetValueArray("d"), "object->type == OBJECT_TYPE_ARRAY");
    EXPECT_DEATH(dictionary.GetValueDictionary("i"), "object->type == OBJECT_TYPE_DICTIONARY");
    EXPECT_DEATH(dictionary.SetValueString("i", "x"), "object->type == OBJECT_TYPE_STRING");
    // "d" exists but is empty, so the lookup of "s" inside it fails the presence assertion.
    EXPECT_DEATH(dictionary.GetValueDictionaryAtPath("d/s"), "ContainsKey\\(key\\)");

    // An absent key is an assertion, not a null entry that is then read.
    EXPECT_DEATH(dictionary.GetValueInteger("absent"), "ContainsKey\\(key\\)");

    // Position getters assert 0 <= index < size: with three entries, 3 is one past the end and -1
    // is below the start.
    EXPECT_DEATH(dictionary.GetValueInteger(3), "index >= 0 && index < m_size");
    EXPECT_DEATH(dictionary.GetValueString(-1), "index >= 0 && index < m_size");

    char* none = nullptr;
    // IntegerToString asserts that it is given an output buffer.
    EXPECT_DEATH(TypeConverter::IntegerToString(5, none), "buffer != NULL");
}

TEST(TypeConverter, IntegerToStringPrintsDecimal)
{
    // IntegerBufferSize has to hold INT_MIN, whose text "-2147483648" is eleven characters plus
    // the terminator.
    char buffer[TypeConverter::IntegerBufferSize];
    TypeConverter::IntegerToString(INT_MIN, buffer);
    EXPECT_STREQ("-2147483648", buffer);
    // Reusing the buffer shows the terminator is written each time: "42" is not followed by
    // leftovers from the longer number.
    TypeConverter::IntegerToString(42, buffer);
    EXPECT_STREQ("42", buffer);
}

// Printing

TEST(DataDictionaryText, GoldenTextOfAllKinds)
{
    DataDictionary root;
    root.AddValueBool("on", true);
    root.AddValueBool("off", false);
    root.AddValueInteger("count", -42);
    root.AddValueDouble("ratio", 0.1);
    root.AddValueString("name", "Tom & <Jerry>");
    root.AddValueString("empty", "");
    DataDictionary* list = new DataDictionary;
    list->AddValueInteger("0", 7);
    DataDictionary* point = new DataDictionary;
    point->AddValueDouble("x", -1.5);
    list->AddValueDictionary("1", point);
    list->AddValueArray("2", new DataDictionary);
    root.AddValueArray("list", list);
    root.AddValueDictionary("nothing", new DataDictionary);

    // The layout uses four spaces per level, booleans as <true /> and <false />, and a key element
    // before each dictionary value but none inside arrays. &, < and > are escaped, empty
    // containers take the short form while an empty string keeps both tags, and reals print 17
    // digits after the point, so 0.1 shows as 0.10000000000000001 and -1.5 gains trailing zeros.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
        "<plist version=\"1.0\">\n"
        "    <dict>\n"
        "        <key>on</key>\n"
        "        <true />\n"
        "        <key>off</key>\n"
        "        <false />\n"
        "        <key>count</key>\n"
        "        <integer>-42</integer>\n"
        "        <key>ratio</key>\n"
        "        <real>0.10000000000000001</real>\n"
        "        <key>name</key>\n"
        "        <string>Tom &amp; &lt;Jerry&gt;</string>\n"
        "        <key>empty</key>\n"
        "        <string></string>\n"
        "        <key>list</key>\n"
        "        <array>\n"
        "            <integer>7</integer>\n"
        "            <dict>\n"
        "                <key>x</key>\n"
        "                <real>-1.50000000000000000</real>\n"
        "            </dict>\n"
        "            <array />\n"
        "        </array>\n"
        "        <key>nothing</key>\n"
        "        <dict />\n"
        "    </dict>\n"
        "</plist>\n";
    EXPECT_EQ(expected, Text(root));
}

TEST(DataDictionaryText, EmptyDictionaryPrintsShortForm)
{
    DataDictionary root;
    // Even an empty root keeps the xml header and the plist wrapper around its short <dict />.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
              "<plist version=\"1.0\">\n"
              "    <dict />\n"
              "</plist>\n",
              Text(root));
}

// Reading rules

TEST(DataDictionaryReading, ACommentInAnArrayShiftsThePositionKeys)
{
    DataDictionary dictionary;
    // A comment inside an array takes up a position number, so after it key and position no longer
    // match.
    ASSERT_TRUE(Parse(dictionary, Doc("<key>a</key><array><integer>1</integer><!-- note -->"
                                      "<integer>2</integer><string>three</string></array>")));
    DataDictionary* array = dictionary.GetValueArray("a");
    EXPECT_EQ("0,2,3", Keys(*array));
    EXPECT_EQ(1, array->GetValueInteger("0"));
    // By position, index 1 is the second item, whose key is "2".
    EXPECT_EQ(2, array->GetValueInteger(1));
    EXPECT_EQ("three", std::string(array->GetValueString("3").c_str()));
}

TEST(DataDictionaryReading, KeysComeFromTheImmediatelyPrecedingKeyElement)
{
    DataDictionary dictionary;
    // A value with no key element right before it is stored under the empty key, as is the value
    // after an empty key element. Comments between a key and its value are skipped, and of two
    // keys in a row the later one names the value.
    ASSERT_TRUE(Parse(dictionary, Doc("<integer>0</integer>"          // no key before it
                                      "<key>a</key><!-- c --><integer>1</integer>"
                                      "<integer>2</integer>"          // follows a value: empty key
                                      "<key></key><key>b</key><integer>3</integer>"
                                      "<key/><string>empty key</string>")));
    // All four values that land under "" share one entry, which keeps the first place because
    // replacing a value keeps its position.
    EXPECT_EQ(",a,b", Keys(dictionary));
    EXPECT_EQ(1, dictionary.GetValueInteger("a"));
    EXPECT_EQ(3, dictionary.GetValueInteger("b"));
    // The last value under "" replaced the earlier ones in place.
    EXPECT_EQ("empty key", std::string(dictionary.GetValueString("").c_str()));
}

TEST(DataDictionaryReading, TextsAreCondensedAndEntitiesDecoded)
{
    DataDictionary dictionary;
    // Runs of white space inside text shrink to one space and the ends are trimmed, so an
    // all-blank string becomes "". Named and numeric entities are decoded, the numeric one to its
    // UTF-8 bytes, and numbers may have spaces around them or use exponent form: -2.5e3 reads as
    // -2500.
    ASSERT_TRUE(Parse(dictionary, Doc("<key>s</key><string>  My  level\n  one </string>"
                                      "<key>blank</key><string>   </string>"
                                      "<key>e</key><string>a &lt;&amp;&gt; &#233;</string>"
                                      "<key>i</key><integer> 12 </integer>"
                                      "<key>r</key><real>-2.5e3</real>")));
    EXPECT_EQ("My level one", std::string(dictionary.GetValueString("s").c_str()));
    EXPECT_EQ("", std::string(dictionary.GetValueString("blank").c_str()));
    EXPECT_EQ("a <&> \xC3\xA9", std::string(dictionary.GetValueString("e").c_str()));
    EXPECT_EQ(12, dictionary.GetValueInteger("i"));
    EXPECT_EQ(-2500.0, dictionary.GetValueDouble("r"));
}

TEST(DataDictionaryReading, EntriesAreAddedToWhatTheDictionaryHolds)
{
    DataDictionary dictionary;
    dictionary.AddValueInteger("first", 1);
    dictionary.AddValueInteger("shared", 2);
    // Reading merges into the entries already held: a new key is appended, and an existing key
    // keeps its place while its kind changes from integer to string.
    ASSERT_TRUE(Parse(dictionary, Doc("<key>new</key><true/><key>shared</key><string>s</string>")));
    EXPECT_EQ("first,shared,new", Keys(dictionary));
    EXPECT_EQ(Containers::OBJECT_TYPE_STRING, dictionary.GetValueType("shared"));
    EXPECT_EQ(3, dictionary.Size());
}

TEST(DataDictionaryReading, TheRootAndItsContainerAreNotCheckedByName)
{
    DataDictionary dictionary;
    // The names of the root element and of its container are not checked: an array under <root> is
    // read, with its items keyed "0" and "1" by position.
    ASSERT_TRUE(Parse(dictionary, "<root><array><integer>5</integer><false/></array></root>"));
    EXPECT_EQ("0,1", Keys(dictionary));
    EXPECT_EQ(5, dictionary.GetValueInteger(0));
    EXPECT_FALSE(dictionary.GetValueBool("1"));
}
