/*
 * Passes each stream call unchanged to the InputStream given at construction, which must not be
 * null.
 */
#include <io/FilterInputStream.h>

#include <lang/assert.h>

namespace io
{

FilterInputStream::FilterInputStream(InputStream* in) : m_in(in)
{
    ZO_ASSERT(in != 0);
}

int FilterInputStream::read(void* data, int size)
{
    return m_in->read(data, size);
}

int FilterInputStream::skip(int n)
{
    ZO_ASSERT(n >= 0);
    return m_in->skip(n);
}

bool FilterInputStream::seek(int offset, SeekMode mode)
{
    return m_in->seek(offset, mode);
}

int FilterInputStream::available() const
{
    return m_in->available();
}

lang::String FilterInputStream::toString() const
{
    return m_in->toString();
}

} // namespace io
