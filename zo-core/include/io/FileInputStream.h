#ifndef IO_FILEINPUTSTREAM_H
#define IO_FILEINPUTSTREAM_H

#include <io/InputStream.h>
#include <lang/String.h>

#include <cstdio>

namespace io
{

class FileBundle;

/**
 * Reads a data file by its path, through the C library's file functions.
 *
 * When sm_fileBundle is set and lists the path, the stream reads that entry
 * (a stretch of a larger bundle file) instead: positions, sizes and seeks
 * then count within the entry, and the stream still names itself by the
 * path it was given. The program never sets sm_fileBundle, so normally every
 * file is opened directly.
 *
 * Failures throw io::IOException naming the file by its path; in the open
 * failure a path of 129 or more characters appears as "... " and its last
 * 124 characters.
 */
class FileInputStream : public InputStream
{
public:
    /** Bundle through which paths are redirected; null unless set. */
    static FileBundle* sm_fileBundle;

    /**
     * Opens path for reading. Throws io::IOException
     * "Failed to open {0} with errno {1}" (also for a folder, with EISDIR),
     * or "Failed to seek {0}" when the start of a bundle entry cannot be
     * reached.
     */
    explicit FileInputStream(const lang::String& path);
    ~FileInputStream() override;

    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    /**
     * Reads up to size bytes (never past the end of a bundle entry); 0 at the
     * end. Throws "Failed to read {1} bytes from {0}" when the file reports
     * an error.
     */
    int read(void* data, int size) override;

    /**
     * Passes over the smaller of n and available() bytes by seeking. Throws
     * "Failed to skip {1} bytes from {0}" when the seek fails.
     */
    int skip(int n) override;

    /**
     * Moves the read position from the start, the current position or the
     * end. Returns false, changing nothing, for another mode, a failed seek,
     * or a position outside a bundle entry.
     */
    bool seek(int offset, SeekMode mode) override;

    /**
     * Bytes left to read. Throws "Failed to seek {0}" when the file's size
     * cannot be found.
     */
    int available() const override;

    /** The path as the caller gave it. */
    lang::String toString() const override;

private:
    FILE* m_fh;
    lang::String m_name;
    int m_entryOffset;
    int m_entrySize;
    int m_left; // bytes left in the entry; -1 for an ordinary file
};

} // namespace io

#endif
