/*
 * Exercises the io streams against the behaviour each row or case expects: typed big-endian reads
 * through DataInputStream over a ByteArrayInputStream, seek clamping, the stream's private copy of
 * its bytes, the default skip of InputStream, FilterInputStream forwarding and
 * ByteArrayOutputStream writing into its own or a caller's array. The table-driven tests build a
 * fresh stream for every row. They turn a thrown IOException into text, so the result and the
 * count of bytes left are compared in one place. Death tests match the assertion text printed when
 * a precondition fails.
 */
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/DataInputStream.h>
#include <io/FilterInputStream.h>
#include <io/IOException.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Unsigned so that literals such as 0xFF fit into the rows without narrowing.
typedef std::vector<unsigned char> Bytes;

// %.17g prints every double, and every float promoted to one, with enough digits to read back
// exactly, and prints whole values without a point. For example, -2 becomes "-2", so every typed
// read can be compared as text.
std::string number(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.17g", v);
    return buf;
}

// Prints n bytes as two-digit uppercase hex separated by single spaces. For example, {'a','b'}
// gives "61 62". The cast keeps bytes like 0xEE from sign-extending, and buf holds a space, two
// digits and the terminator.
std::string hex(const char* p, int n)
{
    std::string s;
    char buf[4];
    for (int i = 0; i < n; ++i)
    {
        std::snprintf(buf, sizeof(buf), i ? " %02X" : "%02X", static_cast<unsigned char>(p[i]));
        s += buf;
    }
    return s;
}

// One read case: a label for the trace, the input bytes, a lambda that performs the read and
// returns its result as text, and the expected text.
struct TypedRead
{
    const char* what;
    Bytes bytes;
    std::function<std::string(io::DataInputStream&)> read;
    std::string expected; // the value as text, or "throw: " and the message
    // Bytes still unread after the read returns or throws, which shows how far the read got. For
    // example, a negative UTF count leaves the one byte after the two-byte count.
    int availableAfter;
};

} // namespace

TEST(DataInputStream, TypedReads)
{
    typedef io::DataInputStream In;
    // The rows pin down signedness: readByte of FF gives 255 while readChar gives -1, and
    // readBoolean is true for any nonzero byte. readUTF takes a two-byte big-endian count and
    // drops bytes it cannot decode, so 61 FF 62 80 63 gives "abc". A zero count leaves the
    // following byte unread.
    const std::vector<TypedRead> rows = {
        {"readShort FF FE", {0xFF, 0xFE}, [](In& in) { return number(in.readShort()); }, "-2", 0},
        {"readShort 7F FF", {0x7F, 0xFF}, [](In& in) { return number(in.readShort()); }, "32767", 0},
        {"readByte FF", {0xFF}, [](In& in) { return number(in.readByte()); }, "255", 0},
        {"readChar FF", {0xFF}, [](In& in) { return number(in.readChar()); }, "-1", 0},
        {"readChar 7F", {0x7F}, [](In& in) { return number(in.readChar()); }, "127", 0},
        {"readBoolean 02", {0x02}, [](In& in) { return number(in.readBoolean()); }, "1", 0},
        {"readBoolean 00", {0x00}, [](In& in) { return number(in.readBoolean()); }, "0", 0},
        {"readInt 00 00 01 00", {0, 0, 1, 0}, [](In& in) { return number(in.readInt()); }, "256", 0},
        {"readInt 80 00 00 01", {0x80, 0, 0, 1}, [](In& in) { return number(in.readInt()); }, "-2147483647", 0},
        {"readFloat 3F 80 00 00", {0x3F, 0x80, 0, 0}, [](In& in) { return number(in.readFloat()); }, "1", 0},
        {"readFloat C0 49 0F DB", {0xC0, 0x49, 0x0F, 0xDB}, [](In& in) { return number(in.readFloat()); },
         number(-3.14159274101257324), 0},
        {"readDouble pi", {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18},
         [](In& in) { return number(in.readDouble()); }, number(3.141592653589793), 0},
        {"readDouble -0.5", {0xBF, 0xE0, 0, 0, 0, 0, 0, 0}, [](In& in) { return number(in.readDouble()); }, "-0.5", 0},
        {"readUTF empty", {0x00, 0x00, 0x61}, [](In& in) { return std::string(in.readUTF().c_str()); }, "", 1},
        {"readUTF abc", {0x00, 0x03, 0x61, 0x62, 0x63}, [](In& in) { return std::string(in.readUTF().c_str()); },
         "abc", 0},
        {"readUTF two-byte letter", {0x00, 0x02, 0xC3, 0xA9}, [](In& in) { return std::string(in.readUTF().c_str()); },
         "\xC3\xA9", 0},
        {"readUTF skips undecodable", {0x00, 0x05, 0x61, 0xFF, 0x62, 0x80, 0x63},
         [](In& in) { return std::string(in.readUTF().c_str()); }, "abc", 0},
        {"readUTF negative count", {0x80, 0x00, 0x61}, [](In& in) { return std::string(in.readUTF().c_str()); },
         "throw: Invalid UTF-8 data in ByteArrayInputStream.", 1},
        {"readUTF short data", {0x00, 0x05, 0x61, 0x62}, [](In& in) { return std::string(in.readUTF().c_str()); },
         "throw: Unexpected end of file in ByteArrayInputStream.", 0},
        {"readUTF buffer 3", {0x00, 0x03, 0x61, 0x62, 0x63},
         [](In& in) {
             // Filled with 0xEE so any byte the read leaves untouched shows up in the hex result.
             char buf[3] = {'\xEE', '\xEE', '\xEE'};
             // Three bytes cannot hold "abc" plus its terminator, so this throws after only the
             // count is consumed, leaving 3 bytes.
             in.readUTF(buf, 3);
             return hex(buf, 3);
         },
         "throw: Too small buffer (3) for UTF-8 data in ByteArrayInputStream.", 3},
        {"readUTF buffer 4", {0x00, 0x03, 0x61, 0x62, 0x63},
         [](In& in) {
             char buf[5] = {'\xEE', '\xEE', '\xEE', '\xEE', '\xEE'};
             // A size of 4 fits "abc" and the zero terminator. The fifth byte staying EE shows
             // that nothing is written past the given size.
             in.readUTF(buf, 4);
             return hex(buf, 5);
         },
         "61 62 63 00 EE", 0},
        {"readUTF buffer negative count", {0xFF, 0xFF},
         [](In& in) {
             char buf[4];
             // The count FF FF is negative, so the read throws without copying into buf.
             in.readUTF(buf, 4);
             return std::string("read");
         },
         "throw: Invalid UTF-8 data in ByteArrayInputStream.", 0},
        {"readFully 4 of 3", {1, 2, 3},
         [](In& in) {
             char buf[4];
             // Asking for 4 of 3 bytes throws, yet all 3 bytes are consumed, as the 0 in this row
             // shows.
             in.readFully(buf, 4);
             return std::string("read");
         },
         "throw: Unexpected end of file in ByteArrayInputStream.", 0},
        {"readInt of 3", {1, 2, 3}, [](In& in) { return number(in.readInt()); },
         "throw: Unexpected end of file in ByteArrayInputStream.", 0},
        {"readDouble of 7", {1, 2, 3, 4, 5, 6, 7}, [](In& in) { return number(in.readDouble()); },
         "throw: Unexpected end of file in ByteArrayInputStream.", 0},
        {"readByte at end", {}, [](In& in) { return number(in.readByte()); },
         "throw: Unexpected end of file in ByteArrayInputStream.", 0},
    };

    // Each row gets its own streams, so availableAfter measures only that row's read.
    for (const TypedRead& row : rows)
    {
        SCOPED_TRACE(row.what);
        io::ByteArrayInputStream bytes(row.bytes.data(), static_cast<int>(row.bytes.size()));
        io::DataInputStream in(&bytes);
        std::string got;
        try
        {
            got = row.read(in);
        }
        catch (const io::IOException& e)
        {
            // Prefixed to match the "throw: " rows, so failures compare in the same EXPECT_EQ as
            // values.
            got = std::string("throw: ") + e.getMessage().format().c_str();
        }
        EXPECT_EQ(row.expected, got);
        // Checked on the throwing path as well, to pin down how much a failed read consumed.
        EXPECT_EQ(row.availableAfter, bytes.available());
    }
}

TEST(DataInputStream, ReadCharsAppendsChunksAsZeroTerminatedText)
{
    // 300 letters: chunks of 249 and 51 characters.
    std::vector<char> data(300);
    // The letters cycle through a to z, so a wrong chunk boundary changes the text.
    for (int i = 0; i < 300; ++i)
        data[i] = static_cast<char>('a' + i % 26);
    const std::string all(data.begin(), data.end());

    {
        io::ByteArrayInputStream bytes(data.data(), 300);
        io::DataInputStream in(&bytes);
        // Both chunks are appended into one 300-character string.
        EXPECT_EQ(all, in.readChars(300).c_str());
        EXPECT_EQ(0, bytes.available());
    }

    // A zero byte at 10 ends the first chunk there; the second chunk is whole.
    // A zero byte at 260 ends the second chunk there.
    std::vector<char> zeros(data);
    // Index 10 is in the first chunk (0 to 248); index 260 is in the second (249 to 299).
    zeros[10] = 0;
    zeros[260] = 0;
    {
        io::ByteArrayInputStream bytes(zeros.data(), 300);
        io::DataInputStream in(&bytes);
        const lang::String s = in.readChars(300);
        // Expected text is 10 letters from chunk one plus the 11 letters 249 to 259 from chunk
        // two. The length is passed so an embedded zero would fail the comparison.
        EXPECT_EQ(all.substr(0, 10) + all.substr(249, 11), std::string(s.c_str(), s.length()));
        // All 300 bytes are consumed even though the text stops at each zero.
        EXPECT_EQ(0, bytes.available());
    }

    // Too few bytes: the typed read fails like every other.
    {
        io::ByteArrayInputStream bytes(data.data(), 5);
        io::DataInputStream in(&bytes);
        EXPECT_THROW(in.readChars(6), io::IOException);
        io::ByteArrayInputStream empty;
        io::DataInputStream none(&empty);
        // A negative count returns an empty string, even over an empty stream, rather than
        // throwing.
        EXPECT_EQ(0, none.readChars(-3).length());
    }
}

TEST(ByteArrayInputStream, SeekToEndThenSkipAndRead)
{
    const char data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    io::ByteArrayInputStream in(data, 10);
    // Two bytes before the end of 10 is position 8.
    EXPECT_TRUE(in.seek(-2, io::InputStream::SEEKMODE_END));
    EXPECT_EQ(2, in.available());
    // skip returns the count actually passed: only the 2 bytes left, not 5.
    EXPECT_EQ(2, in.skip(5));
    char buf[4];
    // Reading at the end returns 0 instead of throwing; only the typed reads of DataInputStream
    // throw.
    EXPECT_EQ(0, in.read(buf, 4));
    EXPECT_EQ(0, in.available());
}

TEST(ByteArrayInputStream, SeekClampsEveryOffsetToTheBytes)
{
    // Each row skips from bytes first, then seeks by offset in mode. Position is where the stream
    // must land. The rows show mode 0 counting from the start, 1 from the current position and 2
    // from the end.
    struct Row
    {
        int from;
        int offset;
        int mode;
        int position;
    };
    // Results are clamped to 0..10, and INT_MIN and INT_MAX land on the edges without wrapping.
    const Row rows[] = {
        {4, -5, 0, 0},
        {4, 3, 0, 3},
        {4, 11, 0, 10},
        {4, INT_MIN, 0, 0},
        {4, -100, 1, 0},
        {4, 2, 1, 6},
        {4, INT_MAX, 1, 10},
        {4, INT_MIN, 1, 0},
        {4, 5, 2, 10},
        {4, -10, 2, 0},
        {4, INT_MIN, 2, 0},
        {4, 1, 3, 4}, // unknown mode: position kept
        {4, 1, -1, 4},
    };
    const char data[10] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "from " << row.from << " offset " << row.offset << " mode " << row.mode);
        io::ByteArrayInputStream in(data, 10);
        ASSERT_EQ(row.from, in.skip(row.from));
        // The cast lets the out-of-range modes 3 and -1 reach seek, which still returns true and
        // keeps the position.
        EXPECT_TRUE(in.seek(row.offset, static_cast<io::InputStream::SeekMode>(row.mode)));
        EXPECT_EQ(10 - row.position, in.available());
        char c = 0;
        if (row.position < 10)
        {
            ASSERT_EQ(1, in.read(&c, 1));
            // data holds 10 plus its index, so the byte read names the position. For example,
            // position 6 reads 16.
            EXPECT_EQ(10 + row.position, c);
        }
        else
        {
            EXPECT_EQ(0, in.read(&c, 1));
        }
    }
}

TEST(ByteArrayInputStream, KeepsItsOwnCopy)
{
    char data[4] = {1, 2, 3, 4};
    io::ByteArrayInputStream in(data, 4);
    // Changing the caller's array after construction does not reach the stream.
    data[0] = 9;
    EXPECT_EQ(1, in.data()[0]);
    EXPECT_NE(data, in.data());

    // A negative skip passes nothing; a partial read copies what is left.
    EXPECT_EQ(0, in.skip(-3));
    EXPECT_EQ(4, in.available());
    EXPECT_EQ(1, in.skip(1));
    char buf[8] = {};
    EXPECT_EQ(3, in.read(buf, 8));
    EXPECT_EQ(2, buf[0]);
    EXPECT_EQ(4, buf[2]);
    // A negative size reads nothing and returns 0.
    EXPECT_EQ(0, in.read(buf, -1));

    // reset replaces the bytes and rewinds; null data gives zero bytes.
    in.reset(nullptr, 3);
    EXPECT_EQ(3, in.available());
    EXPECT_EQ(0, in.data()[0]);
    EXPECT_EQ(0, in.data()[2]);
    // ... also from the stream's own bytes.
    const char more[4] = {5, 6, 7, 8};
    in.reset(more, 4);
    // The source points into the stream's own bytes; the result 6 7 8 shows they are read
    // correctly even so.
    in.reset(in.data() + 1, 3);
    EXPECT_EQ(3, in.read(buf, 8));
    EXPECT_EQ(6, buf[0]);
    EXPECT_EQ(8, buf[2]);
    in.reset(data, 0);
    EXPECT_EQ(0, in.available());
    EXPECT_EQ(0, in.read(buf, 8));
    EXPECT_STREQ("ByteArrayInputStream", in.toString().c_str());
}

namespace
{

/** Delivers `left` bytes in reads of at most 256 and records what was asked. */
class CountingStream : public io::InputStream
{
public:
    // read never touches the buffer. It returns the smaller of size and the bytes left, so the
    // stream runs dry after left bytes.
    explicit CountingStream(int left) : m_left(left) {}

    // Every size passed to read, in call order; got holds what each call returned.
    std::vector<int> asked;
    std::vector<int> got;

    int read(void*, int size) override
    {
        asked.push_back(size);
        const int n = size < m_left ? size : m_left;
        m_left -= n;
        got.push_back(n);
        return n;
    }
    // Seeking is unsupported, which lets FilterInputStream's forwarding of false be seen.
    bool seek(int, SeekMode) override { return false; }
    int available() const override { return m_left; }
    lang::String toString() const override { return "CountingStream"; }

private:
    int m_left;
};

} // namespace

TEST(InputStream, DefaultSkipReadsThroughAScratchArea)
{
    CountingStream in(300);
    // The default skip reads in pieces of at most 256. It asks 256 and gets 256, then gets 44 and
    // then 0, and stops on the zero, giving 300.
    EXPECT_EQ(300, in.skip(1000));
    EXPECT_EQ((std::vector<int>{256, 256, 256}), in.asked);
    EXPECT_EQ((std::vector<int>{256, 44, 0}), in.got);

    CountingStream small(300);
    EXPECT_EQ(10, small.skip(10));
    // A request below 256 is passed on whole, in a single read.
    EXPECT_EQ((std::vector<int>{10}), small.asked);
    EXPECT_EQ(0, small.skip(0));
    EXPECT_EQ(290, small.available());
}

TEST(FilterInputStream, ForwardsToTheWrappedStream)
{
    CountingStream inner(50);
    io::FilterInputStream in(&inner);
    EXPECT_EQ(50, in.available());
    EXPECT_STREQ("CountingStream", in.toString().c_str());
    EXPECT_FALSE(in.seek(0, io::InputStream::SEEKMODE_BEGIN));
    // Skip reaches the inner stream as one read of 20, then the read of 40 gets the 30 left.
    EXPECT_EQ(20, in.skip(20));
    char buf[40];
    EXPECT_EQ(30, in.read(buf, 40));
    EXPECT_EQ((std::vector<int>{20, 40}), inner.asked);
}

TEST(StreamDeathTest, NegativeSkipIsAProgrammingError)
{
    CountingStream inner(10);
    // skip asserts n >= 0 on the base stream, and the filter passes the same check on.
    EXPECT_DEATH(inner.skip(-1), "n >= 0");
    io::FilterInputStream filter(&inner);
    EXPECT_DEATH(filter.skip(-1), "n >= 0");
}

TEST(ByteArrayOutputStream, EmptiesAndFillsTheCallersArray)
{
    lang::Array<unsigned char> array;
    array.add(7);
    array.add(8);
    io::ByteArrayOutputStream out(&array);
    // Wrapping a caller's array empties it first; the 7 and 8 are gone.
    EXPECT_EQ(0, array.size());

    const unsigned char a[] = {1, 2, 3};
    const unsigned char b[] = {4, 5};
    out.write(a, 3);
    out.write(b, 2);
    // A null pointer with size 0 writes nothing.
    out.write(nullptr, 0);
    ASSERT_EQ(5, array.size());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i + 1, array[i]);
    // buffer() returns the caller's array itself, not a copy.
    EXPECT_EQ(&array, &out.buffer());
    EXPECT_STREQ("ByteArrayOutputStream", out.toString().c_str());
}

TEST(ByteArrayOutputStream, OwnArrayGrowsPastItsCapacity)
{
    io::ByteArrayOutputStream out(4);
    EXPECT_EQ(0, out.size());
    EXPECT_GE(out.buffer().capacity(), 4);

    unsigned char data[100];
    for (int i = 0; i < 100; ++i)
        data[i] = static_cast<unsigned char>(i * 3);
    out.write(data, 3);
    // This write of 97 runs well past the initial capacity of 4.
    out.write(data + 3, 97);
    ASSERT_EQ(100, out.size());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(data[i], out.buffer()[i]);
}

// Writes that end exactly at the array's capacity, then one byte past it:
// every byte lands where it belongs and the size counts each one, for the
// stream's own array and for the caller's.
TEST(ByteArrayOutputStream, WritesUpToTheCapacityAndOneBytePast)
{
    lang::Array<unsigned char> callers;
    callers.setNewCapacity(16);
    io::ByteArrayOutputStream own(16);
    io::ByteArrayOutputStream external(&callers);
    for (io::ByteArrayOutputStream* out : {&own, &external})
    {
        SCOPED_TRACE(out == &own ? "own array" : "caller's array");
        // The real capacity may exceed the 16 asked for, so the test reads it back before writing.
        const int capacity = out->buffer().capacity();
        ASSERT_GE(capacity, 16);
        std::vector<unsigned char> data(static_cast<size_t>(capacity) + 1);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<unsigned char>(0x40 + i);
        out->write(data.data(), capacity - 1);
        // The second write ends exactly at capacity, which must not grow the array.
        out->write(data.data() + capacity - 1, 1);
        ASSERT_EQ(capacity, out->size());
        EXPECT_EQ(capacity, out->buffer().capacity());
        // One byte past capacity forces growth, and earlier bytes must survive it.
        out->write(data.data() + capacity, 1);
        ASSERT_EQ(capacity + 1, out->size());
        for (int i = 0; i <= capacity; ++i)
            ASSERT_EQ(data[static_cast<size_t>(i)], out->buffer()[i]) << i;
    }
}

TEST(StreamDeathTest, NullCallerArrayIsAProgrammingError)
{
    // Constructing over a null caller array fails the assertion shown.
    EXPECT_DEATH(io::ByteArrayOutputStream(static_cast<lang::Array<unsigned char>*>(nullptr)), "0 != m_buffer");
}
