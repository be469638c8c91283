#ifndef IO_BYTEARRAYINPUTSTREAM_H
#define IO_BYTEARRAYINPUTSTREAM_H

#include <io/InputStream.h>

#include <memory>

namespace io
{

/**
 * Input stream over its own copy of a block of bytes.
 *
 * The read position always stays within 0 and the size: seek clamps the
 * position it computes into that range, so no offset can make a later read
 * copy from outside the bytes.
 */
class ByteArrayInputStream : public InputStream
{
public:
    /** Empty data, position 0. */
    ByteArrayInputStream();

    /**
     * Copies size bytes of data (nothing when size is not positive; a null
     * data with a positive size gives size zero bytes); position 0.
     */
    ByteArrayInputStream(const void* data, int size);

    /** Replaces the bytes as the constructor does and puts the position at 0. */
    void reset(const void* data, int size);

    /** First byte of the stream's copy (null while the stream is empty). */
    const char* data() const { return m_data.get(); }

    /** Copies the smaller of size and the bytes left; 0 at the end. */
    int read(void* data, int size) override;

    /** Passes the smaller of n and the bytes left; a negative n passes nothing. */
    int skip(int n) override;

    /**
     * Sets the position to offset, position + offset or size + offset for
     * the three modes, clamped to 0 .. size; returns true. Any other mode
     * leaves the position and returns true.
     */
    bool seek(int offset, SeekMode mode) override;

    int available() const override;

    /** "ByteArrayInputStream". */
    lang::String toString() const override;

private:
    /** The copy, written once (never cleared first); null when empty. */
    std::unique_ptr<char[]> m_data;
    int m_size;
    int m_index;
};

} // namespace io

#endif
