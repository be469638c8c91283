#ifndef IO_FILEDESCRIPTOR_H
#define IO_FILEDESCRIPTOR_H

#include <lang/String.h>

namespace io
{

/** Where a file's bytes lie inside a bundle file. */
class FileDescriptor
{
public:
    /** Path of the bundle file that holds the entry. */
    lang::String m_bundle;
    /** Offset of the entry's first byte in the bundle file. */
    int m_offset;
    /** Size of the entry in bytes. */
    int m_size;

    FileDescriptor() : m_offset(0), m_size(0) {}

    FileDescriptor(const lang::String& bundle, int offset, int size)
        : m_bundle(bundle), m_offset(offset), m_size(size)
    {
    }
};

} // namespace io

#endif
