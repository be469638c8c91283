/*
 * Tests FileInputStream on real files in a new temporary folder, opened either directly by path or
 * through a FileBundle entry that maps a name onto a byte range of a bundle file. SetUp makes the
 * folder and makeFile writes pattern files into it. A test may point the static sm_fileBundle at a
 * bundle on its own stack, and TearDown clears that pointer and removes the folder. Expected bytes
 * are recomputed from the same i * 7 + 3 formula, so a wrong offset shows as a wrong value.
 * StreamEnds then runs one set of end-of-stream checks over six kinds of stream.
 */
#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <io/FileBundle.h>
#include <io/FileInputStream.h>
#include <io/FilterInputStream.h>
#include <io/IOException.h>
#include <lang/Ptr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{

class FileInputStreamTest : public ::testing::Test
{
protected:
    // Absolute path of this test's temporary folder; file paths and expected messages are built
    // from it.
    std::string dir;

    void SetUp() override
    {
        // mkdtemp rewrites the six X characters in place, so the pattern must be a writable array,
        // not a string literal.
        char pattern[] = "/tmp/zo_fis_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir = pattern;
    }

    void TearDown() override
    {
        // sm_fileBundle is static and shared by every test, and tests point it at a bundle that
        // dies with the test body, so it must be reset before the next test opens any name.
        io::FileInputStream::sm_fileBundle = nullptr;
        // The quotes keep the shell from splitting the path; mkdtemp fills the pattern with
        // letters and digits only.
        const std::string cmd = "rm -rf '" + dir + "'";
        EXPECT_EQ(0, std::system(cmd.c_str()));
    }

    // A file of n bytes whose byte i is i * 7 + 3 (mod 256).
    std::string makeFile(const std::string& name, int n)
    {
        const std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, f);
        // Byte i is formed as, for example, i = 15 gives 15 * 7 + 3 = 108; the & 0xff wraps larger
        // values into one byte.
        for (int i = 0; i < n; ++i)
            std::fputc((i * 7 + 3) & 0xff, f);
        std::fclose(f);
        return path;
    }

    // Turns the message into a std::string so EXPECT_EQ compares the whole text and prints both
    // sides on a mismatch.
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
        // The message carries the full path and the numeric errno.
        EXPECT_EQ("Failed to open " + path + " with errno " + std::to_string(ENOENT), message(e));
    }
}

TEST_F(FileInputStreamTest, LongMissingPathIsShortenedToItsTail)
{
    // The name is padded with x until the whole path is 200 characters.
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
        // Only the last 124 characters of the path are kept after "... ": 200 - 124 = 76, so the
        // tail starts at index 76.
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
    // The entry's bundle file is the temporary folder itself, at offset 0 with size 10.
    bundle.addFile("c.png", dir.c_str(), 0, 10);
    io::FileInputStream::sm_fileBundle = &bundle;
    try
    {
        io::FileInputStream in("c.png");
        FAIL() << "opened an entry of a folder";
    }
    catch (const io::IOException& e)
    {
        // For a bundle entry the message names the entry, not the bundle file's path.
        EXPECT_EQ("Failed to open c.png with errno " + std::to_string(EISDIR), message(e));
    }
}

TEST_F(FileInputStreamTest, OrdinaryFileReadsSkipsAndSeeks)
{
    const std::string path = makeFile("plain.bin", 100);
    lang::Ptr<io::FileInputStream> in = new io::FileInputStream(path.c_str());
    // toString gives back the path exactly as passed to the constructor.
    EXPECT_STREQ(path.c_str(), in->toString().c_str());
    EXPECT_EQ(100, in->available());

    unsigned char buf[128];
    ASSERT_EQ(10, in->read(buf, 10));
    EXPECT_EQ(3, buf[0]);
    EXPECT_EQ(90, in->available());

    // After 10 bytes read and 5 skipped, the position is 15, so the next byte is byte 15.
    EXPECT_EQ(5, in->skip(5));
    ASSERT_EQ(1, in->read(buf, 1));
    EXPECT_EQ((15 * 7 + 3) & 0xff, buf[0]);

    // Four bytes before the end is position 96; a skip of 50 then returns only the 4 bytes that
    // are left.
    ASSERT_TRUE(in->seek(-4, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(4, in->available());
    EXPECT_EQ(4, in->skip(50));
    EXPECT_EQ(0, in->read(buf, sizeof(buf)));

    // 95 from the start, then -5 from there, lands on 90, so the large read returns the last 10
    // bytes.
    ASSERT_TRUE(in->seek(95, io::InputStream::SEEKMODE_BEGIN));
    ASSERT_TRUE(in->seek(-5, io::InputStream::SEEKMODE_CURRENT));
    ASSERT_EQ(10, in->read(buf, sizeof(buf)));
    EXPECT_EQ((90 * 7 + 3) & 0xff, buf[0]);
    EXPECT_EQ(0, in->read(buf, sizeof(buf)));

    ASSERT_TRUE(in->seek(0, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(0, in->available());
    // A seek mode cast from 3 is refused with false rather than thrown.
    EXPECT_FALSE(in->seek(0, static_cast<io::InputStream::SeekMode>(3)));
}

TEST_F(FileInputStreamTest, BundleEntryIsReadInPlaceOfItsName)
{
    const std::string pack = makeFile("pack0.bin", 2048);
    io::FileBundle bundle;
    // Entry a.png covers bytes 1024 to 1323 of the 2048-byte pack, so 724 file bytes follow the
    // entry.
    bundle.addFile("a.png", pack.c_str(), 1024, 300);
    io::FileInputStream::sm_fileBundle = &bundle;

    lang::Ptr<io::FileInputStream> in = new io::FileInputStream("a.png");
    EXPECT_STREQ("a.png", in->toString().c_str());
    EXPECT_EQ(300, in->available());

    std::vector<unsigned char> buf(1000);
    // A read of 1000 stops at the entry's end (300) even though the bundle file goes on past it.
    ASSERT_EQ(300, in->read(buf.data(), 1000));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(((1024 + i) * 7 + 3) & 0xff, buf[i]) << i;
    EXPECT_EQ(0, in->read(buf.data(), 1000));
    EXPECT_EQ(0, in->available());

    ASSERT_TRUE(in->seek(10, io::InputStream::SEEKMODE_BEGIN));
    EXPECT_EQ(290, in->available());
    // The skip moves from entry position 10 to 30, so the byte read is file byte 1054.
    EXPECT_EQ(20, in->skip(20));
    EXPECT_EQ(270, in->available());
    ASSERT_EQ(1, in->read(buf.data(), 1));
    EXPECT_EQ(((1024 + 30) * 7 + 3) & 0xff, buf[0]);

    // Eight before the entry's end is entry position 292; the skip of 100 returns just those 8.
    ASSERT_TRUE(in->seek(-8, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(8, in->available());
    EXPECT_EQ(8, in->skip(100));
    ASSERT_TRUE(in->seek(0, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(0, in->available());

    // Positions outside the entry are refused and change nothing.
    ASSERT_TRUE(in->seek(100, io::InputStream::SEEKMODE_BEGIN));
    // From position 100, each refused target is one step outside 0..300: 301 or -1 from the start,
    // 100 + 201 or 100 - 101 from here, and 300 + 1 or 300 - 301 from the end.
    EXPECT_FALSE(in->seek(301, io::InputStream::SEEKMODE_BEGIN));
    EXPECT_FALSE(in->seek(-1, io::InputStream::SEEKMODE_BEGIN));
    EXPECT_FALSE(in->seek(201, io::InputStream::SEEKMODE_CURRENT));
    EXPECT_FALSE(in->seek(-101, io::InputStream::SEEKMODE_CURRENT));
    EXPECT_FALSE(in->seek(1, io::InputStream::SEEKMODE_END));
    EXPECT_FALSE(in->seek(-301, io::InputStream::SEEKMODE_END));
    // 200 bytes are still available, so the position stayed at 100 through every refused seek.
    EXPECT_EQ(200, in->available());
    ASSERT_EQ(1, in->read(buf.data(), 1));
    EXPECT_EQ(((1024 + 100) * 7 + 3) & 0xff, buf[0]);

    // Names the bundle does not list are opened directly.
    const std::string plain = makeFile("plain.bin", 12);
    // plain.bin is not listed in the bundle, so it is opened as a path even while sm_fileBundle is
    // set.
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
        // A missing bundle file reports ENOENT under the entry's name.
        EXPECT_EQ("Failed to open b.png with errno " + std::to_string(ENOENT), message(e));
    }
}

} // namespace

namespace
{

// The ends of every kind of input stream: a read of exactly the bytes left,
// one byte more, the last byte alone, skips and seeks to the end. Counts and
// a guard byte after the caller's buffer show a read past the end in any
// build, not only where the sanitizer watches the memory (a bundle entry's
// next byte is an ordinary byte of the bundle file).
class StreamEnds : public FileInputStreamTest
{
protected:
    // Same byte formula as makeFile, so byte k of a stream starting at pattern byte `first` is
    // EndsByte(first + k).
    static int EndsByte(int i) { return (i * 7 + 3) & 0xff; }

    // Reads the stream of ten bytes, the first being byte `first` of the pattern.
    static void ExpectEnds(const std::function<io::InputStream*()>& open, int first, bool dataInput)
    {
        // Bytes beyond what a read may fill keep this value; if it changes, the stream wrote past
        // the count it returned.
        const unsigned char guard = 0xA5;
        unsigned char buf[16];
        // Refills the whole buffer with the guard before each case and takes ownership of the new
        // stream.
        auto fresh = [&](io::InputStream* in) {
            std::fill(buf, buf + sizeof buf, guard);
            return lang::Ptr<io::InputStream>(in);
        };
        {
            SCOPED_TRACE("exactly the bytes left");
            lang::Ptr<io::InputStream> in = fresh(open());
            ASSERT_EQ(10, in->available());
            ASSERT_EQ(10, in->read(buf, 10));
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(EndsByte(first + i), buf[i]) << i;
            EXPECT_EQ(guard, buf[10]);
            EXPECT_EQ(0, in->available());
            // A one-byte read at the end must return 0 and leave the guard at buf[10] untouched.
            EXPECT_EQ(0, in->read(buf + 10, 1));
            EXPECT_EQ(guard, buf[10]);
        }
        {
            SCOPED_TRACE("one byte more than is left");
            lang::Ptr<io::InputStream> in = fresh(open());
            // Asking for 11 of 10 bytes returns 10 and leaves the eleventh slot unwritten.
            EXPECT_EQ(10, in->read(buf, 11));
            EXPECT_EQ(guard, buf[10]);
            EXPECT_EQ(0, in->read(buf, 11));
            EXPECT_EQ(0, in->available());
        }
        {
            SCOPED_TRACE("the last byte");
            lang::Ptr<io::InputStream> in = fresh(open());
            ASSERT_EQ(9, in->skip(9));
            EXPECT_EQ(1, in->available());
            ASSERT_EQ(1, in->read(buf, 2));
            EXPECT_EQ(EndsByte(first + 9), buf[0]);
            EXPECT_EQ(guard, buf[1]);
        }
        {
            SCOPED_TRACE("skips to the end and past it");
            lang::Ptr<io::InputStream> in = fresh(open());
            EXPECT_EQ(10, in->skip(10));
            EXPECT_EQ(0, in->skip(1));
            EXPECT_EQ(0, in->available());
            EXPECT_EQ(0, in->read(buf, 1));
            // The skip of 11 returns only the 10 bytes that exist; no buffer is involved, so fresh
            // is not needed.
            lang::Ptr<io::InputStream> past = open();
            EXPECT_EQ(10, past->skip(11));
            EXPECT_EQ(0, past->available());
        }
        {
            SCOPED_TRACE("seeks to the end and before the last byte");
            lang::Ptr<io::InputStream> in = fresh(open());
            ASSERT_TRUE(in->seek(0, io::InputStream::SEEKMODE_END));
            EXPECT_EQ(0, in->available());
            EXPECT_EQ(0, in->read(buf, 1));
            ASSERT_TRUE(in->seek(-1, io::InputStream::SEEKMODE_END));
            ASSERT_EQ(1, in->read(buf, 2));
            EXPECT_EQ(EndsByte(first + 9), buf[0]);
            EXPECT_EQ(guard, buf[1]);
            // A seek to exactly the length is allowed and leaves nothing to read.
            ASSERT_TRUE(in->seek(10, io::InputStream::SEEKMODE_BEGIN));
            EXPECT_EQ(0, in->read(buf, 1));
        }
        if (dataInput)
        {
            SCOPED_TRACE("typed reads up to the end and one byte past it");
            lang::Ptr<io::InputStream> in = fresh(open());
            // A reference dynamic_cast throws std::bad_cast if the stream is not a
            // DataInputStream; only rows with dataInput set reach this.
            io::DataInputStream& data = dynamic_cast<io::DataInputStream&>(*in);
            data.readFully(buf, 6);
            // readInt is big-endian over bytes 6 to 9; the first is widened to uint32_t so that
            // shifting a byte of 128 or more into bit 31 is defined before the conversion to int.
            EXPECT_EQ(static_cast<int>((static_cast<uint32_t>(EndsByte(first + 6)) << 24) |
                                       (EndsByte(first + 7) << 16) | (EndsByte(first + 8) << 8) | EndsByte(first + 9)),
                      data.readInt());
            // Once all ten bytes are used, any further typed read throws instead of returning a
            // short result.
            EXPECT_THROW(data.readByte(), io::IOException);
            lang::Ptr<io::InputStream> short1 = fresh(open());
            io::DataInputStream& eleven = dynamic_cast<io::DataInputStream&>(*short1);
            // readFully of 11 bytes throws, and the guard shows it did not store an eleventh byte.
            EXPECT_THROW(eleven.readFully(buf, 11), io::IOException);
            EXPECT_EQ(guard, buf[10]);
        }
    }
};

TEST_F(StreamEnds, NoStreamReadsPastItsLastByte)
{
    // Ten bytes alone, and ten in the middle of a bundle file (at 20).
    const std::string ten = makeFile("ten.bin", 10);
    // The entry covers bytes 20 to 29 of a 64-byte pack, so its rows use first = 20 and real bytes
    // lie on both sides of it.
    const std::string pack = makeFile("pack.bin", 64);
    unsigned char bytes[10];
    for (int i = 0; i < 10; ++i)
        bytes[i] = static_cast<unsigned char>(EndsByte(i));
    io::FileBundle bundle;
    bundle.addFile("entry.bin", pack.c_str(), 20, 10);
    io::FileInputStream::sm_fileBundle = &bundle;
    // The wrapped streams live as long as the test.
    std::vector<lang::Ptr<io::InputStream>> inner;
    // Hands back the same pointer, so the wrapped stream can be passed straight into the wrapper's
    // constructor.
    auto keep = [&](io::InputStream* in) {
        inner.push_back(in);
        return in;
    };

    // Each row gives a factory for a new stream of ten bytes, its starting pattern byte, and
    // whether the typed-read checks apply.
    const struct
    {
        const char* name;
        std::function<io::InputStream*()> open;
        int first;
        bool dataInput;
    } rows[] = {
        {"byte array", [&] { return new io::ByteArrayInputStream(bytes, 10); }, 0, false},
        {"file", [&] { return new io::FileInputStream(ten.c_str()); }, 0, false},
        {"bundle entry", [&] { return new io::FileInputStream("entry.bin"); }, 20, false},
        {"filter over a byte array",
         [&] { return new io::FilterInputStream(keep(new io::ByteArrayInputStream(bytes, 10))); }, 0, false},
        {"data input over a byte array",
         [&] { return new io::DataInputStream(keep(new io::ByteArrayInputStream(bytes, 10))); }, 0, true},
        {"data input over a bundle entry",
         [&] { return new io::DataInputStream(keep(new io::FileInputStream("entry.bin"))); }, 20, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // SCOPED_TRACE names the row, so a failure inside ExpectEnds shows both the stream kind
        // and the case.
        ExpectEnds(row.open, row.first, row.dataInput);
    }
}

} // namespace
