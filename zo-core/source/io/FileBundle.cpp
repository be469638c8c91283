/*
 * Maps file names to where each file's bytes lie inside a bundle file: the bundle's name, a byte
 * offset and a size. addFile records an entry, and each getter looks the name up through find,
 * which throws lang::Exception for a name never added, so containsFile is the way to test first.
 */
#include <io/FileBundle.h>

#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/assert.h>

namespace io
{

FileBundle::FileBundle() {}

void FileBundle::addFile(const lang::String& name, const lang::String& bundle, int offset, int size)
{
    ZO_ASSERT(offset >= 0 && size >= 0);
    m_files.put(name, FileDescriptor(bundle, offset, size));
}

bool FileBundle::containsFile(const lang::String& name) const
{
    return m_files.containsKey(name);
}

const FileDescriptor& FileBundle::find(const lang::String& name) const
{
    if (!m_files.containsKey(name))
        throw lang::Exception(lang::Format("File not found in bundle"));
    return m_files[name];
}

const lang::String& FileBundle::getBundle(const lang::String& name) const
{
    return find(name).m_bundle;
}

int FileBundle::getOffset(const lang::String& name) const
{
    return find(name).m_offset;
}

int FileBundle::getSize(const lang::String& name) const
{
    return find(name).m_size;
}

} // namespace io
