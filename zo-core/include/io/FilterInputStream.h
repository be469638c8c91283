#ifndef IO_FILTERINPUTSTREAM_H
#define IO_FILTERINPUTSTREAM_H

#include <io/InputStream.h>

namespace io
{

/**
 * Input stream that forwards to another one. The wrapped stream is not
 * owned: the caller keeps it alive for the filter's lifetime.
 */
class FilterInputStream : public InputStream
{
public:
    /** Wraps in, which must not be null. */
    explicit FilterInputStream(InputStream* in);

    int read(void* data, int size) override;

    /** Forwards; n must not be negative. */
    int skip(int n) override;

    bool seek(int offset, SeekMode mode) override;
    int available() const override;
    lang::String toString() const override;

private:
    InputStream* m_in;
};

} // namespace io

#endif
