/*
 * Keeps its own copy of a byte block and hands it out through read, skip and seek. m_index is the
 * read position; seek holds it within [0, m_size], and read and available check it against m_size.
 * reset() replaces the copy and rewinds to the start.
 */
#include <io/ByteArrayInputStream.h>

#include <lang/Array.h>

#include <cstring>
#include <new>
#include <utility>

namespace io
{

ByteArrayInputStream::ByteArrayInputStream() : m_size(0), m_index(0) {}

ByteArrayInputStream::ByteArrayInputStream(const void* data, int size) : m_size(0), m_index(0)
{
    reset(data, size);
}

void ByteArrayInputStream::reset(const void* data, int size)
{
    std::unique_ptr<char[]> bytes;
    // A size of zero or less leaves m_data empty and m_size 0. Null data with a positive size
    // gives that many zero bytes.
    if (size > 0)
    {
        // Copied in one pass: the bytes are not cleared first.
        bytes.reset(data ? new (std::nothrow) char[size] : new (std::nothrow) char[size]());
        if (!bytes)
            lang::throw_OutOfMemoryException();
        if (data)
            std::memcpy(bytes.get(), data, static_cast<size_t>(size));
    }
    // data may lie within the old copy: released only now.
    m_data = std::move(bytes);
    m_size = size > 0 ? size : 0;
    m_index = 0;
}

int ByteArrayInputStream::read(void* data, int size)
{
    const int total = m_size;
    // The position is clamped first, so left is never negative. Example: m_size 10, m_index 7,
    // size 5 gives count 3 and leaves m_index at 10. A size of zero or less, or a read at the end,
    // returns 0.
    if (m_index > total)
        m_index = total;
    const int left = total - m_index;
    const int count = size < left ? size : left;
    if (count <= 0)
        return 0;
    std::memcpy(data, m_data.get() + m_index, static_cast<size_t>(count));
    m_index += count;
    return count;
}

int ByteArrayInputStream::skip(int n)
{
    // A negative n, or no bytes left, returns 0 and does not move the position.
    const int left = available();
    const int count = n < left ? n : left;
    if (count <= 0)
        return 0;
    m_index += count;
    return count;
}

bool ByteArrayInputStream::seek(int offset, SeekMode mode)
{
    // Computed wide so that no offset can overflow, then held to the bytes.
    long long pos;
    switch (mode)
    {
    case SEEKMODE_BEGIN:
        pos = offset;
        break;
    case SEEKMODE_CURRENT:
        pos = static_cast<long long>(m_index) + offset;
        break;
    case SEEKMODE_END:
        pos = static_cast<long long>(m_size) + offset;
        break;
    default:
        return true;
    }
    // The result is clamped to the data. Example: with 10 bytes, SEEKMODE_END and offset -3 give
    // 7, and offset 5 gives 10.
    if (pos < 0)
        pos = 0;
    if (pos > m_size)
        pos = m_size;
    m_index = static_cast<int>(pos);
    return true;
}

int ByteArrayInputStream::available() const
{
    const int left = m_size - m_index;
    return left > 0 ? left : 0;
}

lang::String ByteArrayInputStream::toString() const
{
    return "ByteArrayInputStream";
}

} // namespace io
