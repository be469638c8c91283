#ifndef IO_FILEBUNDLE_H
#define IO_FILEBUNDLE_H

#include <io/FileDescriptor.h>
#include <lang/Hashtable.h>
#include <lang/String.h>

namespace io
{

/**
 * Directory of files packed into larger bundle files: for a file name, the
 * bundle file that holds it, the offset of its bytes there and their size.
 *
 * Names are kept exactly as given: no normalisation, and letter case counts.
 */
class FileBundle
{
public:
    FileBundle();

    /**
     * Lists name at offset and size bytes of the bundle file (replacing an
     * earlier entry of the same name). Offset and size must not be negative:
     * whoever reads a bundle index checks its numbers before adding them.
     */
    void addFile(const lang::String& name, const lang::String& bundle, int offset, int size);

    /** Whether the bundle lists name. */
    bool containsFile(const lang::String& name) const;

    /** Path of the bundle file holding name; throws lang::Exception "File not found in bundle". */
    const lang::String& getBundle(const lang::String& name) const;

    /** Offset of name in its bundle file; throws lang::Exception "File not found in bundle". */
    int getOffset(const lang::String& name) const;

    /** Size of name in bytes; throws lang::Exception "File not found in bundle". */
    int getSize(const lang::String& name) const;

private:
    lang::Hashtable<lang::String, FileDescriptor> m_files;

    const FileDescriptor& find(const lang::String& name) const;
};

} // namespace io

#endif
