// Round trips through text and enciphered files, refused input, and the
// atomic save.

#include "plist_test_util.h"

#include "External/zo-extensions/io/app_data_environment.h"

#include <DataDictionary/DataDictionary.h>
#include <Simulation/GameParams.h>

#include <io/AppDataOutputStream.h>
#include <io/IOException.h>
#include <lang/AESUtil.h>

#include <support/TempFiles.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using Containers::DataDictionary;
using plisttest::Doc;
using plisttest::Parse;
using test::ReadFile;
using plisttest::Text;

namespace
{

// Full path of a file under the test environment's application data root, where Save puts a name.
std::string AppDataPath(const std::string& name)
{
    return testenv::appDataRoot() + "/" + name;
}

// Writes raw bytes, replacing any earlier content, to plant a file for Load.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Enciphers the text with AES-256 under the given key, so a test can build the exact bytes Save
// should produce, or a file Load must refuse.
std::string Encipher(const std::string& plain, const lang::Array<unsigned char>& key)
{
    lang::Array<unsigned char> in;
    for (char c : plain)
        in.add(static_cast<unsigned char>(c));
    lang::Array<unsigned char> out;
    lang::AESUtil aes(lang::AESUtil::KEYLENGTH_256BIT);
    aes.encrypt(key, in, out);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

/** A tree that exercises what must survive a round trip. */
void FillTree(DataDictionary& root)
{
    // First key, yet not first alphabetically: the tree keeps insertion order, not sorted order.
    root.AddValueString("zeta", "first key, not sorted");
    root.AddValueInteger("alpha", 1);
    root.AddValueBool("yes", true);
    root.AddValueBool("no", false);
    root.AddValueInteger("min", INT_MIN);
    root.AddValueInteger("max", INT_MAX);
    root.AddValueFloat("float", 3.14159274f);
    root.AddValueFloat("tiny float", 1.17549435e-3f);
    root.AddValueDouble("big", 1.0e300);
    root.AddValueDouble("negative", -1234.5678);
    // The empty string is a usable key.
    root.AddValueString("", "under the empty key");
    // Whitespace-only text reads back as an empty string, and the next value loses its outer
    // blanks with inner runs reduced to one, as CheckTree expects.
    root.AddValueString("blanks", "   ");
    root.AddValueString("spaced", "  My  level  ");
    // Markup characters in keys and values, and multibyte UTF-8, must be escaped on writing and
    // restored on reading.
    root.AddValueString("markup <&>\"'", "value <&>\"' \xC3\xA9\xE2\x82\xAC");
    // Character references, well formed or not, are left as typed rather than decoded.
    root.AddValueString("reference", "&#xZ; and &#x41; stay  as typed");
    // An array is a dictionary whose keys are the positions 0, 1 and 2.
    DataDictionary* array = new DataDictionary;
    array->AddValueInteger("0", 5);
    DataDictionary* inner = new DataDictionary;
    inner->AddValueString("k", "v");
    inner->AddValueArray("empty array", new DataDictionary);
    array->AddValueDictionary("1", inner);
    array->AddValueString("2", "");
    root.AddValueArray("array", array);
    root.AddValueDictionary("empty dict", new DataDictionary);
    // Replaced last: keeps its second place and is written once.
    root.AddValueDouble("alpha", 0.25);
}

// Checks a copy against FillTree: the 17 keys in insertion order, each value with its exact type
// and bits, and the nested array's three elements.
void CheckTree(const DataDictionary& copy)
{
    const char* keys[] = {"zeta",   "alpha", "yes",    "no",     "min",          "max",
                          "float",  "tiny float", "big", "negative", "",       "blanks",
                          "spaced", "markup <&>\"'", "reference", "array", "empty dict"};
    const int count = static_cast<int>(sizeof(keys) / sizeof(keys[0]));
    ASSERT_EQ(count, copy.Size());
    ASSERT_EQ(count, copy.GetKeys().size());
    for (int i = 0; i < count; ++i)
        EXPECT_STREQ(keys[i], copy.GetKeys()[i].c_str()) << "position " << i;

    EXPECT_EQ("first key, not sorted", std::string(copy.GetValueString("zeta").c_str()));
    // alpha reads as the replacing double, not the first integer.
    EXPECT_EQ(0.25, copy.GetValueDouble("alpha"));
    EXPECT_TRUE(copy.GetValueBool("yes"));
    EXPECT_FALSE(copy.GetValueBool("no"));
    // false is stored as its own object type.
    EXPECT_EQ(Containers::OBJECT_TYPE_FALSE, copy.GetValueType("no"));
    EXPECT_EQ(INT_MIN, copy.GetValueInteger("min"));
    EXPECT_EQ(INT_MAX, copy.GetValueInteger("max"));
    // Floats must come back bit for bit, so exact equality is used.
    EXPECT_EQ(3.14159274f, copy.GetValueFloat("float"));
    EXPECT_EQ(1.17549435e-3f, copy.GetValueFloat("tiny float"));
    EXPECT_EQ(1.0e300, copy.GetValueDouble("big"));
    EXPECT_EQ(-1234.5678, copy.GetValueDouble("negative"));
    EXPECT_EQ("under the empty key", std::string(copy.GetValueString("").c_str()));
    EXPECT_EQ("", std::string(copy.GetValueString("blanks").c_str()));
    EXPECT_EQ("My level", std::string(copy.GetValueString("spaced").c_str()));
    EXPECT_EQ("value <&>\"' \xC3\xA9\xE2\x82\xAC", std::string(copy.GetValueString("markup <&>\"'").c_str()));
    EXPECT_EQ("&#xZ; and &#x41; stay  as typed", std::string(copy.GetValueString("reference").c_str()));

    const DataDictionary* array = copy.GetValueArray("array");
    ASSERT_EQ(3, array->Size());
    EXPECT_EQ(5, array->GetValueInteger(0));
    EXPECT_EQ("v", std::string(array->GetValueDictionary(1)->GetValueString("k").c_str()));
    EXPECT_EQ(0, array->GetValueDictionary(1)->GetValueArray("empty array")->Size());
    EXPECT_EQ("", std::string(array->GetValueString(2).c_str()));
    EXPECT_EQ(0, copy.GetValueDictionary("empty dict")->Size());
}

// One way of copying a tree into another; copy returns whether it succeeded.
struct Channel
{
    const char* name;
    std::function<bool(const DataDictionary&, DataDictionary&)> copy;
};

} // namespace

TEST(DataDictionaryRoundTrip, TextAndFileKeepTheTree)
{
    const Channel channels[] = {
        {"ToString then FromString",
         [](const DataDictionary& from, DataDictionary& to) {
             lang::String text;
             from.ToString(text);
             return to.FromString(text);
         }},
        {"Save then Load from application data",
         [](const DataDictionary& from, DataDictionary& to) {
             // Load with false takes a name under application data.
             return from.Save("roundtrip.plist") && to.Load("roundtrip.plist", false);
         }},
        {"Save then Load by full path",
         [](const DataDictionary& from, DataDictionary& to) {
             // Load with true takes the path as given.
             return from.Save("roundtrip.plist") &&
                    to.Load(AppDataPath("roundtrip.plist").c_str(), true);
         }},
    };

    DataDictionary original;
    FillTree(original);
    const std::string text = Text(original);
    // The replaced key is written once.
    EXPECT_EQ(text.find("<key>alpha</key>"), text.rfind("<key>alpha</key>"));

    for (const Channel& channel : channels)
    {
        SCOPED_TRACE(channel.name);
        DataDictionary copy;
        // Each channel fills a fresh copy, so a passing CheckTree comes from that channel alone.
        ASSERT_TRUE(channel.copy(original, copy));
        CheckTree(copy);
    }
}

TEST(DataDictionaryRoundTrip, SavedFileIsTheEncipheredText)
{
    DataDictionary dictionary;
    dictionary.AddValueString("level", "one");
    ASSERT_TRUE(dictionary.Save("enciphered.plist"));
    const std::string bytes = ReadFile(AppDataPath("enciphered.plist"));
    // The file's bytes are exactly the text enciphered with the game's key.
    EXPECT_EQ(Encipher(Text(dictionary), gw::GameParams::CryptingKey), bytes);
    // AES works in 16-byte blocks.
    EXPECT_EQ(0u, bytes.size() % 16);
    // No temporary file is left beside it.
    EXPECT_NE(0, access(AppDataPath("enciphered.plist.tmp").c_str(), F_OK));
}

// Refused input: false, no assertion, and the dictionary as it was.

namespace
{

/** count attributes, " a0=\"0\" a1=\"1\" ...". */
std::string AttributeList(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text;
}

/** A root element with the given number of attributes around an empty dictionary. */
std::string Attributes(int count)
{
    return "<plist" + AttributeList(count) + "><dict/></plist>";
}

// The root plist, its dictionary and the given number of nested arrays under key k: Nest(n) is n +
// 2 levels deep, so 63 arrays make 65 and 62 make 64.
std::string Nest(int arrays)
{
    std::string text = "<plist><dict><key>k</key>";
    for (int i = 0; i < arrays; ++i)
        text += "<array>";
    for (int i = 0; i < arrays; ++i)
        text += "</array>";
    return text + "</dict></plist>";
}

// A refused input leaves the one entry keep = 1 and the same text as before.
void ExpectUnchanged(const DataDictionary& dictionary, const std::string& before)
{
    EXPECT_EQ(1, dictionary.Size());
    EXPECT_EQ(1, dictionary.GetValueInteger("keep"));
    EXPECT_EQ(before, Text(dictionary));
}

} // namespace

// Each case parses into a dictionary already holding keep = 1 and must return false without
// asserting.
TEST(DataDictionaryRefusal, TextsThatGiveFalse)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    // A whole valid document, used cut in half and with a truncated UTF-8 sequence appended.
    const std::string valid = Doc("<key>a</key><integer>1</integer><key>b</key><string>x</string>");
    // The bounds shown: integers must fit 32 bits, reals must be finite, nesting stops at 64
    // levels, an element takes at most 16 attributes, and a good entry before a bad one is not
    // kept either.
    const Case cases[] = {
        {"empty text", ""},
        {"not XML", "this is not a property list"},
        {"declaration only", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"},
        {"cut text", valid.substr(0, valid.size() / 2)},
        {"unclosed root", "<plist><dict><key>a</key><integer>1</integer></dict>"},
        {"mismatched end tag", "<plist><dict></array></plist>"},
        {"root without children", "<plist version=\"1.0\" />"},
        {"root whose first child is text", "<plist version=\"1.0\">text<dict/></plist>"},
        {"root whose first child is a comment", "<plist><!-- c --><dict/></plist>"},
        {"unknown element after a good entry", Doc("<key>a</key><integer>1</integer><data>AA==</data>")},
        {"unknown container", "<plist><list><integer>1</integer></list></plist>"},
        {"case differs from the tag", Doc("<key>a</key><Integer>1</Integer>")},
        {"integer without text", Doc("<key>a</key><integer></integer>")},
        {"integer as empty element", Doc("<key>a</key><integer/>")},
        {"real without text", Doc("<key>a</key><real/>")},
        {"integer above 32 bits", Doc("<key>a</key><integer>2147483648</integer>")},
        {"integer below 32 bits", Doc("<key>a</key><integer>-2147483649</integer>")},
        {"integer beyond long", Doc("<key>a</key><integer>99999999999999999999999</integer>")},
        {"infinite real", Doc("<key>a</key><real>inf</real>")},
        {"NaN real", Doc("<key>a</key><real>nan</real>")},
        {"real that overflows", Doc("<key>a</key><real>1e999</real>")},
        {"value refused deep inside", Doc("<key>a</key><array><dict><key>b</key><real>-inf</real></dict></array>")},
        {"nesting of 65", Nest(63)},
        {"nesting of 100000", Nest(100000)},
        {"root with 17 attributes", Attributes(17)},
        {"value element with 17 attributes", Doc("<key>a</key><integer" + AttributeList(17) + ">1</integer>")},
        {"cut UTF-8 sequence", Doc("<key>a</key><string>\xC3</string>")},
        {"UTF-8 sequence cut by the end", valid + "\xE2\x82"},
        {"cut UTF-8 sequence before a quote", "<plist version=\"1.0\xE2\"><dict/></plist>"},
        {"unclosed comment", "<plist><dict><!-- no end </dict></plist>"},
        {"unclosed attribute value", "<plist version=\"1.0><dict/></plist>"},
        {"declaration hiding markup in a quote", "<?xml foo\"bar version=\"x?><plist><dict/></plist>\"?>"},
        {"declaration value with a bracket", "<?xml version=\"1>0\"?><plist><dict/></plist>"},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataDictionary dictionary;
        // The existing entry shows that a refused parse neither clears the dictionary nor keeps
        // the entries read before the fault.
        dictionary.AddValueInteger("keep", 1);
        const std::string before = Text(dictionary);
        EXPECT_FALSE(Parse(dictionary, c.text));
        ExpectUnchanged(dictionary, before);
    }
}

TEST(DataDictionaryRefusal, NestingUpToTheLimitIsAccepted)
{
    // The root, its dictionary and 62 arrays: 64 levels.
    DataDictionary dictionary;
    ASSERT_TRUE(Parse(dictionary, Nest(62)));
    const DataDictionary* level = &dictionary;
    int arrays = 0;
    // Walks down the nesting: the dictionary holds the outer array under k, and each array holds
    // the next under position 0; the walk stops at the innermost, empty array.
    while (level->ContainsKey(arrays == 0 ? "k" : "0"))
    {
        level = level->GetValueArray(arrays == 0 ? "k" : "0");
        ++arrays;
    }
    EXPECT_EQ(62, arrays);
}

TEST(DataDictionaryRefusal, SixteenAttributesAreAccepted)
{
    DataDictionary dictionary;
    // Sixteen attributes on the root pass, while Attributes(17) is refused.
    EXPECT_TRUE(Parse(dictionary, Attributes(16)));
    // Quoted '=' signs are values, not attributes.
    EXPECT_TRUE(Parse(dictionary, "<plist version=\"a=b=c=d=e=f=g=h=i=j=k=l=m=n=o=p=q=r\"><dict/></plist>"));
}

TEST(DataDictionaryReading, ManyEntriesReadInOrder)
{
    // Each entry is handed over once and each end tag found by one forward
    // scan, so this reads in well under a second; with work quadratic in the
    // entries it would take minutes and run into the test time-out.
    const int count = 200000;
    std::string entries;
    for (int i = 0; i < count; ++i)
        entries += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    DataDictionary dictionary;
    // An entry already present stays first, and parsed entries are appended after it, hence the
    // offset of one in the key positions.
    dictionary.AddValueInteger("first", -1);
    ASSERT_TRUE(Parse(dictionary, Doc(entries)));

    // The count plus the one earlier entry, in both the size and the key list.
    ASSERT_EQ(count + 1, dictionary.Size());
    ASSERT_EQ(count + 1, dictionary.GetKeys().size());
    EXPECT_EQ("first", std::string(dictionary.GetKeys()[0].c_str()));
    // Spot checks at the ends and the middle rather than all 200000.
    for (int i : {0, 1, count / 2, count - 1})
    {
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(key, std::string(dictionary.GetKeys()[i + 1].c_str()));
        EXPECT_EQ(i, dictionary.GetValueInteger(key.c_str()));
    }
}

TEST(DataDictionaryRefusal, FilesThatGiveFalse)
{
    DataDictionary good;
    good.AddValueInteger("a", 1);
    const std::string plain = Text(good);
    const std::string cipher = Encipher(plain, gw::GameParams::CryptingKey);
    // A key that differs from the game's in one byte, flipped by XOR.
    lang::Array<unsigned char> otherKey = gw::GameParams::CryptingKey;
    otherKey[0] = static_cast<unsigned char>(otherKey[0] ^ 0x5A);

    struct Case
    {
        const char* name;
        bool present;
        std::string bytes;
    };
    // Each file fails at a different stage: absence, zero length, a length off the 16-byte blocks,
    // a cut that keeps whole blocks, text never enciphered, the wrong key, and a sound cipher
    // whose text holds an integer beyond 32 bits.
    const Case cases[] = {
        {"missing file", false, ""},
        {"empty file", true, ""},
        {"length not a multiple of 16", true, cipher.substr(0, cipher.size() - 5)},
        {"cut at a block boundary", true, cipher.substr(0, cipher.size() - 16)},
        {"plain text, not enciphered", true, plain},
        {"made with another key", true, Encipher(plain, otherKey)},
        {"enciphered text that is refused", true,
         Encipher(Doc("<key>a</key><integer>4294967296</integer>"), gw::GameParams::CryptingKey)},
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string name = "refused.plist";
        // The earlier case's file is removed first, so the missing-file case really has none.
        std::remove(AppDataPath(name).c_str());
        if (c.present)
            WriteFile(AppDataPath(name), c.bytes);

        // The same bytes are loaded both by application-data name and by full path.
        for (bool fromBundle : {false, true})
        {
            DataDictionary dictionary;
            dictionary.AddValueInteger("keep", 1);
            const std::string before = Text(dictionary);
            EXPECT_FALSE(fromBundle ? dictionary.Load(AppDataPath(name).c_str(), true)
                                    : dictionary.Load(name.c_str(), false));
            ExpectUnchanged(dictionary, before);
        }
    }

    // The control: the intact file loads.
    WriteFile(AppDataPath("refused.plist"), cipher);
    DataDictionary loaded;
    EXPECT_TRUE(loaded.Load("refused.plist", false));
    EXPECT_EQ(1, loaded.GetValueInteger("a"));
}

TEST(DataDictionarySave, AFailedSaveThrowsAndKeepsThePreviousFile)
{
    const std::string name = "atomic.plist";
    DataDictionary previous;
    previous.AddValueString("version", "previous");
    ASSERT_TRUE(previous.Save(name.c_str()));
    // The previous file's bytes, to compare after the failed save.
    const std::string bytes = ReadFile(AppDataPath(name));

    // A folder where the temporary file goes: the save cannot create it,
    // whatever the permissions (the tests may run as root).
    const std::string temp = AppDataPath(name) + io::AppDataOutputStream::TEMP_SUFFIX;
    ASSERT_EQ(0, mkdir(temp.c_str(), 0777));

    DataDictionary next;
    next.AddValueString("version", "next");
    // A failed save throws rather than returning false.
    EXPECT_THROW(next.Save(name.c_str()), io::IOException);
    // The folder is removed so that the later Load sees the directory without it.
    rmdir(temp.c_str());

    // The previous file's bytes are untouched and it still loads.
    EXPECT_EQ(bytes, ReadFile(AppDataPath(name)));
    DataDictionary loaded;
    ASSERT_TRUE(loaded.Load(name.c_str(), false));
    EXPECT_EQ("previous", std::string(loaded.GetValueString("version").c_str()));
}

TEST(DataDictionarySave, ANameThatLeavesTheRootThrows)
{
    DataDictionary dictionary;
    dictionary.AddValueInteger("a", 1);
    // A name climbing out of the application data root is refused: Save throws, and Load of the
    // same name returns false.
    EXPECT_THROW(dictionary.Save("../escape.plist"), io::IOException);
    DataDictionary loaded;
    EXPECT_FALSE(loaded.Load("../escape.plist", false));
}
