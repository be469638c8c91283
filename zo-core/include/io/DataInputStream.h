#ifndef IO_DATAINPUTSTREAM_H
#define IO_DATAINPUTSTREAM_H

#include <io/DataInput.h>
#include <io/FilterInputStream.h>
#include <lang/Array.h>

namespace io
{

/**
 * Reader of typed big-endian values over another stream (not owned).
 *
 * Every typed read goes through readFully, which throws io::IOException
 * "Unexpected end of file in {0}." when the wrapped stream cannot deliver
 * the bytes asked for. After such a failure the wrapped stream stands after
 * the bytes that were read.
 */
class DataInputStream : public FilterInputStream, public DataInput
{
public:
    /** Reads from in, which must not be null and must outlive this stream. */
    explicit DataInputStream(InputStream* in);
    ~DataInputStream() override;

    int read(void* data, int size) override;
    int skip(int n) override;
    bool seek(int offset, SeekMode mode) override;

    /**
     * Makes one read of size bytes from the wrapped stream and throws
     * io::IOException when it returns any other count. It does not loop: the
     * wrapped stream must deliver all requested bytes in one call while they
     * exist.
     */
    void readFully(void* data, int size) override;

    /** One byte; true when it is not 0. */
    bool readBoolean() override;

    /** One byte as an unsigned value, 0 to 255. */
    int readByte() override;

    /** One byte as a signed value, -128 to 127. */
    int readChar() override;

    /**
     * n bytes read one at a time and appended in chunks of at most 249; each
     * chunk is taken as zero-terminated text, so a zero byte ends the rest of
     * its chunk. A negative n reads nothing.
     */
    lang::String readChars(int n) override;

    /** Eight bytes, the bit pattern of an IEEE 754 double. */
    double readDouble() override;

    /** Four bytes, the bit pattern of an IEEE 754 single. */
    float readFloat() override;

    /** Four bytes as a signed 32-bit value. */
    int readInt() override;

    /** Two bytes as a signed 16-bit value. */
    short readShort() override;

    /**
     * A signed 16-bit byte count followed by that many bytes of UTF-8 text.
     * A negative count throws "Invalid UTF-8 data in {0}."; bytes that do not
     * decode are skipped.
     */
    lang::String readUTF() override;

    /**
     * The same stored form copied undecoded into buffer, followed by a zero
     * byte. The count must be smaller than size, else io::IOException
     * "Too small buffer ({0}) for UTF-8 data in {1}." is thrown before any
     * text byte is read.
     */
    void readUTF(char* buffer, int size) override;

private:
    lang::Array<unsigned char> m_utf;
};

} // namespace io

#endif
