/*
 * Tests PathName: joining a folder and a name, normalising separators and dot segments, splitting
 * into drive, folder, basename and suffix, parent(), copying, and the length limits. It ends with
 * the file-format guess taken from the end of a name. Table rows are built by one() for a single
 * path and two() for a folder plus name, and each row is checked against every accessor and
 * length().
 */
#include <support/LangValues.h>
#include <io/FileFormat.h>
#include <io/IOException.h>
#include <io/PathName.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using test::MessageOf;

// Expected results of one case; when twoArgs is false, dir holds the whole input path and name
// stays empty.
struct PathRow
{
    std::string dir; // used with name when twoArgs
    std::string name;
    bool twoArgs;
    const char* path;
    const char* drive;
    const char* folder;
    const char* basename;
    const char* suffix;
};

// Puts the single input path into the dir field.
PathRow one(const std::string& path, const char* whole, const char* drv, const char* dir, const char* base,
            const char* suffix)
{
    return PathRow{path, "", false, whole, drv, dir, base, suffix};
}

PathRow two(const std::string& dir, const std::string& name, const char* whole, const char* drv, const char* folder,
            const char* base, const char* suffix)
{
    return PathRow{dir, name, true, whole, drv, folder, base, suffix};
}

std::string repeat(const std::string& s, int n)
{
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

} // namespace

TEST(PathName, JoinsNormalisesAndSplits)
{
    // 83 * 3 = 249 characters, one below the 250 that InputLimits shows is refused.
    const std::string dotsUp = repeat("../", 83); // 249 characters
    // By the rows: backslashes become slashes, and one doubled separator at the join collapses
    // ("root/" + "/Levels\\1\\3.plist" gives root/Levels/1/3.plist, folder root/Levels/1/,
    // basename 3, suffix .plist). The drive runs up to the first ":" ("a/b:c.txt" gives drive
    // a/b:). The suffix starts at the last dot of the final segment ("...." gives basename ... and
    // suffix .). A leading ".." is left as written ("../a/./b" stays whole).
    const std::vector<PathRow> rows = {
        // Joining and splitting.
        two("Documents", "State/Profile0", "Documents/State/Profile0", "", "Documents/State/", "Profile0", ""),
        two("root/", "/Levels\\1\\3.plist", "root/Levels/1/3.plist", "", "root/Levels/1/", "3", ".plist"),
        one("C:textures/a.b.ntx", "C:textures/a.b.ntx", "C:", "textures/", "a.b", ".ntx"),
        two("root\\", "\\x.png", "root/x.png", "", "root/", "x", ".png"),
        two("root", "//x", "root//x", "", "root//", "x", ""),
        two("", "/abs/x.y", "/abs/x.y", "", "/abs/", "x", ".y"),
        two("a", "", "a/", "", "a/", "", ""),
        one("", "", "", "", "", ""),
        one("x.y/z", "x.y/z", "", "x.y/", "z", ""),
        one(".hidden", ".hidden", "", "", "", ".hidden"),
        // Dot segments.
        one("a/./b", "a/b", "", "a/", "b", ""),
        one("./x", "x", "", "", "x", ""),
        one("a/b/../c", "a/c", "", "a/", "c", ""),
        one("b/../c", "c", "", "", "c", ""),
        one("../x", "../x", "", "../", "x", ""),
        one("a/../../b", "../b", "", "../", "b", ""),
        one("../a/./b", "../a/./b", "", "../a/./", "b", ""),
        one("/a/../b", "/b", "", "/", "b", ""),
        one("/../x", "/../x", "", "/../", "x", ""),
        one("a/.", "a/.", "", "a/", "", "."),
        one("a/..", "a/..", "", "a/", ".", "."),
        one("a/./", "a/", "", "a/", "", ""),
        one("a/b/./../c/.", "a/c/.", "", "a/c/", "", "."),
        two("Downloaded", "x/../y.plist", "Downloaded/y.plist", "", "Downloaded/", "y", ".plist"),
        // Names that merely contain dots are ordinary segments.
        one("a/b./c", "a/b./c", "", "a/b./", "c", ""),
        one("D/x..y/z", "D/x..y/z", "", "D/x..y/", "z", ""),
        one("a/.../b", "a/.../b", "", "a/.../", "b", ""),
        one("a/..b/../c", "a/c", "", "a/", "c", ""),
        // Odd input normalises without harm.
        one("////", "////", "", "////", "", ""),
        one("\\\\", "//", "", "//", "", ""),
        one("....", "....", "", "", "...", "."),
        one(":::", ":::", ":", "", "::", ""),
        one("a:b:c/d.e", "a:b:c/d.e", "a:", "b:c/", "d", ".e"),
        one("a/b:c.txt", "a/b:c.txt", "a/b:", "", "c", ".txt"),
        one(dotsUp, dotsUp.c_str(), "", dotsUp.c_str(), "", ""),
    };

    for (const PathRow& row : rows)
    {
        SCOPED_TRACE(row.twoArgs ? "\"" + row.dir + "\" + \"" + row.name + "\"" : "\"" + row.dir + "\"");
        // The joining constructor takes two C strings; a single path goes through lang::String.
        const io::PathName p = row.twoArgs ? io::PathName(row.dir.c_str(), row.name.c_str())
                                           : io::PathName(lang::String(row.dir.c_str()));
        EXPECT_STREQ(row.path, p.toString());
        EXPECT_STREQ(row.drive, p.drive());
        EXPECT_STREQ(row.folder, p.dir());
        EXPECT_STREQ(row.basename, p.basename());
        EXPECT_STREQ(row.suffix, p.suffix());
        // length() counts the normalised path, not the input.
        EXPECT_EQ(static_cast<int>(std::strlen(row.path)), p.length());
    }
}

TEST(PathName, Parent)
{
    struct Row
    {
        const char* path;
        const char* parent;
        const char* folder;
        const char* basename;
    };
    const Row rows[] = {
        {"a/b/c.png", "a/b", "a/", "b"},
        {"a/b/", "a", "", "a"},
        {"c.png", "", "", ""},
        {"/x", "", "", ""},
        {"", "", "", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.path);
        // The parent drops the last segment; with a trailing slash that segment is the one before
        // it ("a/b/" gives "a"), and "/x" gives "" rather than "/".
        const io::PathName p = io::PathName(lang::String(row.path)).parent();
        EXPECT_STREQ(row.parent, p.toString());
        EXPECT_STREQ(row.folder, p.dir());
        EXPECT_STREQ(row.basename, p.basename());
    }
}

TEST(PathName, InputLimits)
{
    const std::string path249(249, 'p');
    // 249 characters is the longest single path accepted.
    EXPECT_EQ(249, io::PathName(lang::String(path249.c_str())).length());

    const std::string path250(250, 'p');
    try
    {
        io::PathName p{lang::String(path250.c_str())};
        ADD_FAILURE() << "250 characters accepted";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Too long path name: \"" + path250 + "\"", MessageOf(e));
    }

    const std::string dir200(200, 'd');
    const std::string name52(52, 'n');
    // Joined length is folder + "/" + name: 200 + 1 + 52 = 253 is accepted, and one more character
    // in the name (254) is refused.
    EXPECT_EQ(253, io::PathName(dir200.c_str(), name52.c_str()).length());

    const std::string name53(53, 'n');
    try
    {
        io::PathName p(dir200.c_str(), name53.c_str());
        ADD_FAILURE() << "name of 53 characters accepted";
    }
    catch (const io::IOException& e)
    {
        // The joined form's message quotes both pieces, separated by "and".
        EXPECT_EQ("Too long path name: \"" + dir200 + "\" and \"" + name53 + "\"", MessageOf(e));
    }

    // A folder over the limit fails even with an empty name.
    EXPECT_THROW(io::PathName(path250.c_str(), ""), io::IOException);
    // 249 + 1 + 3 = 253 passes and 249 + 1 + 4 = 254 fails, matching the 200 + 52 case.
    EXPECT_NO_THROW(io::PathName(path249.c_str(), "abc"));
    EXPECT_THROW(io::PathName(path249.c_str(), "abcd"), io::IOException);
}

TEST(PathName, LongJoinedPathKeepsEveryPiece)
{
    // 200 + "/" + 52 = 253 characters.
    const std::string dir = "C:" + std::string(198, 'f');
    const std::string name = "sub/" + std::string(44, 'n') + ".png";
    ASSERT_EQ(200u, dir.size());
    ASSERT_EQ(52u, name.size());

    const io::PathName p(dir.c_str(), name.c_str());
    EXPECT_EQ(dir + "/" + name, p.toString());
    EXPECT_STREQ("C:", p.drive());
    // The drive is split off, so the folder starts after "C:" and includes the name's "sub/".
    EXPECT_EQ(std::string(198, 'f') + "/sub/", p.dir());
    EXPECT_EQ(std::string(44, 'n'), p.basename());
    EXPECT_STREQ(".png", p.suffix());

    // Copies keep their own pieces.
    io::PathName copy;
    // Copy assignment into a default-constructed PathName; the copy's basename is read after the
    // assignment.
    copy = p;
    EXPECT_EQ(std::string(44, 'n'), copy.basename());
    EXPECT_EQ(p.toString(), std::string(copy.toString()));
}

TEST(FileFormat, GuessedFromTheLastThreeLetters)
{
    struct Row
    {
        const char* name;
        io::FileFormat format;
    };
    // Matching ignores letter case ("A.PNG" is PNG) and needs no dot ("abpng" is PNG), yet ".png"
    // alone is unknown. Only the last three letters count, so "a.jpeg" and "a.tiff" are unknown,
    // and non-ASCII bytes match nothing.
    const Row rows[] = {
        {"img.Ntx", io::FILEFORMAT_NTX},
        {".png", io::FILEFORMAT_UNKNOWN},
        {"sound.mp3", io::FILEFORMAT_MP3},
        {"a.jpeg", io::FILEFORMAT_UNKNOWN},
        {"a.tiff", io::FILEFORMAT_UNKNOWN},
        {"A.PNG", io::FILEFORMAT_PNG},
        {"", io::FILEFORMAT_UNKNOWN},
        {"abpng", io::FILEFORMAT_PNG},
        {"a.bmp", io::FILEFORMAT_BMP},
        {"a.tga", io::FILEFORMAT_TGA},
        {"a.jpg", io::FILEFORMAT_JPG},
        {"a.dds", io::FILEFORMAT_DDS},
        {"a.psd", io::FILEFORMAT_PSD},
        {"a.pcx", io::FILEFORMAT_PCX},
        {"a.pnm", io::FILEFORMAT_PNM},
        {"a.gif", io::FILEFORMAT_GIF},
        {"a.tif", io::FILEFORMAT_TIF},
        {"a.PVR", io::FILEFORMAT_PVR},
        {"a.wav", io::FILEFORMAT_WAV},
        {"a.hgr", io::FILEFORMAT_HGR},
        {"a.txt", io::FILEFORMAT_UNKNOWN},
        {"a.\xC3\x89\x41", io::FILEFORMAT_UNKNOWN},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.format, io::guessFileFormat(row.name));
    }
    // The numeric values of two enumerators are fixed, so reordering the enumeration fails here.
    EXPECT_EQ(11, io::FILEFORMAT_NTX);
    EXPECT_EQ(15, io::FILEFORMAT_HGR);
}
