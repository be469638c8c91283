#ifndef IO_BYTEARRAYOUTPUTSTREAM_H
#define IO_BYTEARRAYOUTPUTSTREAM_H

#include <io/OutputStream.h>
#include <lang/Array.h>

namespace io
{

/**
 * Output stream that appends to a byte array: either one of its own, or one
 * that the caller owns and reads the result from.
 */
class ByteArrayOutputStream : public OutputStream
{
public:
    /** Writes into an array of its own with room for capacity bytes; size 0. */
    explicit ByteArrayOutputStream(int capacity = 0);

    /**
     * Appends to the caller's array, which is emptied first. The caller owns
     * the array and keeps it alive while the stream is used; it must not be
     * null.
     */
    explicit ByteArrayOutputStream(lang::Array<unsigned char>* buffer);

    ~ByteArrayOutputStream() override;

    ByteArrayOutputStream(const ByteArrayOutputStream&) = delete;
    ByteArrayOutputStream& operator=(const ByteArrayOutputStream&) = delete;

    /** Appends the size bytes of data at the end of the array. */
    void write(const void* data, int size) override;

    /** "ByteArrayOutputStream". */
    lang::String toString() const override;

    /** The bytes written so far. */
    const lang::Array<unsigned char>& buffer() const { return *m_buffer; }

    /** Number of bytes written so far. */
    int size() const { return m_buffer->size(); }

private:
    lang::Array<unsigned char>* m_buffer;
    bool m_external;
};

} // namespace io

#endif
