#ifndef IO_INPUTSTREAM_H
#define IO_INPUTSTREAM_H

#include <lang/Object.h>
#include <lang/String.h>

namespace io
{

/**
 * Source of bytes read in order: a file, a stretch of a bundle file or a
 * block of memory. Every reader of encoded data takes one of these.
 *
 * Reads never throw: a short read shows as a smaller count, and 0 means that
 * nothing is left. toString() gives the text by which failure messages name
 * the stream.
 */
class InputStream : public lang::Object
{
public:
    /** Where a seek offset counts from. */
    enum SeekMode : int
    {
        /** From the start of the stream. */
        SEEKMODE_BEGIN = 0,
        /** From the current read position. */
        SEEKMODE_CURRENT = 1,
        /** From the end: the offset is added to the size, so it is zero or negative. */
        SEEKMODE_END = 2,
    };

    ~InputStream() override;

    /**
     * Copies at most size bytes into data and returns how many were copied;
     * 0 means that nothing is left.
     */
    virtual int read(void* data, int size) = 0;

    /**
     * Passes over at most n bytes (n >= 0) and returns how many were passed.
     * This default reads through a 256-byte scratch area, asking each time
     * for the smaller of 256 and the bytes still to pass, until n bytes are
     * passed or a read returns 0. Streams that can move their position
     * override it.
     */
    virtual int skip(int n);

    /** Moves the read position. */
    virtual bool seek(int offset, SeekMode mode) = 0;

    /** Bytes between the read position and the end. */
    virtual int available() const = 0;

    /** Name of the stream in messages. */
    virtual lang::String toString() const = 0;
};

} // namespace io

#endif
