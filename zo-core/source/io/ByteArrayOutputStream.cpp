/*
 * Appends written bytes to a lang::Array. The array is either the stream's own, deleted in the
 * destructor, or one the caller passes in, which is cleared at construction and never deleted.
 * m_external records which.
 */
#include <io/ByteArrayOutputStream.h>

#include <lang/assert.h>

#include <climits>
#include <cstring>

namespace io
{

ByteArrayOutputStream::ByteArrayOutputStream(int capacity)
    : m_buffer(new lang::Array<unsigned char>), m_external(false)
{
    if (capacity > 0)
        m_buffer->setNewCapacity(capacity);
}

ByteArrayOutputStream::ByteArrayOutputStream(lang::Array<unsigned char>* buffer)
    : m_buffer(buffer), m_external(true)
{
    ZO_ASSERT(0 != m_buffer);
    m_buffer->clear();
}

ByteArrayOutputStream::~ByteArrayOutputStream()
{
    if (!m_external)
        delete m_buffer;
}

void ByteArrayOutputStream::write(const void* data, int size)
{
    ZO_ASSERT(size >= 0);
    if (size == 0)
        return;
    ZO_ASSERT(data != 0);
    // The array grows to at + size, and the bytes are copied into the new tail. The assert keeps
    // the new size within int.
    const int at = m_buffer->size();
    ZO_ASSERT(size <= INT_MAX - at);
    m_buffer->resize(at + size);
    std::memcpy(m_buffer->data() + at, data, static_cast<size_t>(size));
}

lang::String ByteArrayOutputStream::toString() const
{
    return "ByteArrayOutputStream";
}

} // namespace io
