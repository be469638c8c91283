#include <io/FileBundle.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

class FileInputStreamTest : public ::testing::Test
{
protected:
    std::string dir;

    void SetUp() override
    {
        char pattern[] = "/tmp/zo_fis_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
    }

    void TearDown() override
    {
        io::FileInputStream::sm_fileBundle = nullptr;
        const std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, std::system(cmd.c_str()));
    }

    // A file of n bytes whose byte i is i * 7 + 3 (mod 256).
    std::string makeFile(const std::string& name, int n)
    {
        const std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, f);
        for (int i = 0; i < n; ++i)
            std::fputc((i * 7 + 3) & 0xff, f);
        std::fclose(f);
        return path;
    }

    static std::string message(const io::IOException& e) { return e.getMessage().format().c_str(); }
};

TEST_F(FileInputStreamTest, MissingFileNamesPathAndErrno)
{
    const std::string path = dir + "/missing.bin";
    try
    {
        io::FileInputStream in(path.c_str());
        FAIL() << "opened a missing file";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + path + " with errno " + std::to_string(ENOENT), message(e));
    }
}

TEST_F(FileInputStreamTest, LongMissingPathIsShortenedToItsTail)
{
    std::string path = dir + "/";
    while (path.size() < 200)
        path += "x";
    try
    {
        io::FileInputStream in(path.c_str());
        FAIL() << "opened a missing file";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open ... " + path.substr(200 - 124) + " with errno " + std::to_string(ENOENT),
                  message(e));
    }
}

// A folder would open for reading and report a huge size by its seek end.
TEST_F(FileInputStreamTest, FolderIsRefusedAtOpen)
{
    try
    {
        io::FileInputStream in(dir.c_str());
        FAIL() << "opened a folder";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open " + dir + " with errno " + std::to_string(EISDIR), message(e));
    }

    // The same through a bundle entry whose bundle file is a folder.
    io::FileBundle bundle;
    bundle.addFile("c.png", dir.c_str(), 0, 10);
    io::FileInputStream::sm_fileBundle = &bundle;
    try
    {
        io::FileInputStream in("c.png");
        FAIL() << "opened an entry of a folder";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open c.png with errno " + std::to_string(EISDIR), message(e));
    }
}

TEST_F(FileInputStreamTest, OrdinaryFileReadsSkipsAndSeeks)
{
    const std::string path = makeFile("plain.bin", 100);
    lang::Ptr<io::FileInputStream> in = new io::FileInputStream(path.c_str());
    EXPECT_STREQ(path.c_str(), in->toString().c_str());
    EXPECT_EQ(100, in->available());

    unsigned char buf[128];
    ASSERT_EQ(10, in->read(buf, 10));
    EXPECT_EQ(3, buf[0]);
    EXPECT_EQ(90, in->available());

    EXPECT_EQ(5, in->skip(5));
    ASSERT_EQ(1, in->read(buf, 1));
    EXPECT_EQ((15 * 7 + 3) & 0xff, buf[0]);

    ASSERT_TRUE(in->seek(-4, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(4, in->available());
    EXPECT_EQ(4, in->skip(50));
    EXPECT_EQ(0, in->read(buf, sizeof(buf)));

    ASSERT_TRUE(in->seek(95, io::InputStream::SEEKMODE_BEGIN));
    ASSERT_TRUE(in->seek(-5, io::InputStream::SEEKMODE_CURRENT));
    ASSERT_EQ(10, in->read(buf, sizeof(buf)));
    EXPECT_EQ((90 * 7 + 3) & 0xff, buf[0]);
    EXPECT_EQ(0, in->read(buf, sizeof(buf)));

    ASSERT_TRUE(in->seek(0, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(0, in->available());
    EXPECT_FALSE(in->seek(0, static_cast<io::InputStream::SeekMode>(3)));
}

TEST_F(FileInputStreamTest, BundleEntryIsReadInPlaceOfItsName)
{
    const std::string pack = makeFile("pack0.bin", 2048);
    io::FileBundle bundle;
    bundle.addFile("a.png", pack.c_str(), 1024, 300);
    io::FileInputStream::sm_fileBundle = &bundle;

    lang::Ptr<io::FileInputStream> in = new io::FileInputStream("a.png");
    EXPECT_STREQ("a.png", in->toString().c_str());
    EXPECT_EQ(300, in->available());

    std::vector<unsigned char> buf(1000);
    ASSERT_EQ(300, in->read(buf.data(), 1000));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(((1024 + i) * 7 + 3) & 0xff, buf[i]) << i;
    EXPECT_EQ(0, in->read(buf.data(), 1000));
    EXPECT_EQ(0, in->available());

    ASSERT_TRUE(in->seek(10, io::InputStream::SEEKMODE_BEGIN));
    EXPECT_EQ(290, in->available());
    EXPECT_EQ(20, in->skip(20));
    EXPECT_EQ(270, in->available());
    ASSERT_EQ(1, in->read(buf.data(), 1));
    EXPECT_EQ(((1024 + 30) * 7 + 3) & 0xff, buf[0]);

    ASSERT_TRUE(in->seek(-8, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(8, in->available());
    EXPECT_EQ(8, in->skip(100));
    ASSERT_TRUE(in->seek(0, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(0, in->available());

    // Positions outside the entry are refused and change nothing.
    ASSERT_TRUE(in->seek(100, io::InputStream::SEEKMODE_BEGIN));
    EXPECT_FALSE(in->seek(301, io::InputStream::SEEKMODE_BEGIN));
    EXPECT_FALSE(in->seek(-1, io::InputStream::SEEKMODE_BEGIN));
    EXPECT_FALSE(in->seek(201, io::InputStream::SEEKMODE_CURRENT));
    EXPECT_FALSE(in->seek(-101, io::InputStream::SEEKMODE_CURRENT));
    EXPECT_FALSE(in->seek(1, io::InputStream::SEEKMODE_END));
    EXPECT_FALSE(in->seek(-301, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(200, in->available());
    ASSERT_EQ(1, in->read(buf.data(), 1));
    EXPECT_EQ(((1024 + 100) * 7 + 3) & 0xff, buf[0]);

    // Names the bundle does not list are opened directly.
    const std::string plain = makeFile("plain.bin", 12);
    EXPECT_EQ(12, io::FileInputStream(plain.c_str()).available());
}

TEST_F(FileInputStreamTest, BundleEntryInMissingBundleFileFailsToOpen)
{
    io::FileBundle bundle;
    const std::string pack = dir + "/nothere.bin";
    bundle.addFile("b.png", pack.c_str(), 0, 10);
    io::FileInputStream::sm_fileBundle = &bundle;
    try
    {
        io::FileInputStream in("b.png");
        FAIL() << "opened an entry of a missing bundle file";
    }
    catch (const io::IOException& e)
    {
        EXPECT_EQ("Failed to open b.png with errno " + std::to_string(ENOENT), message(e));
    }
}

} // namespace
