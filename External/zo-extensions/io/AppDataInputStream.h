#ifndef IO_APPDATAINPUTSTREAM_H
#define IO_APPDATAINPUTSTREAM_H

#include <io/InputStream.h>
#include <lang/String.h>

#include <cstdio>

namespace io
{

/**
 * Reads a file of the application data by its name relative to the root.
 *
 * The root is this class's own and is set once, before the first frame,
 * through setRootPath (the platform shell sets it to the documents folder).
 * Names with a ".." segment (after "\" has become "/") are refused: a name
 * that comes from a download must not reach outside the root.
 */
class AppDataInputStream : public InputStream
{
public:
    /**
     * Opens root/name for reading. Throws io::IOException
     * "Invalid application-data name {0}" for a name with a ".." segment,
     * "No application-data folder for {0}" while the root is empty or not
     * an absolute path, the path's "Too long path name" message for an
     * over-long name, and "Failed to open {0}" ({0} the full path, its last 124 characters after
     * "... " when it has 129 or more) when the file cannot be opened or is
     * a folder.
     */
    explicit AppDataInputStream(const lang::String& name);
    ~AppDataInputStream() override;

    AppDataInputStream(const AppDataInputStream&) = delete;
    AppDataInputStream& operator=(const AppDataInputStream&) = delete;

    /**
     * Reads up to size bytes; 0 at the end. Throws
     * "Failed to read {1} bytes from {0}" when the file reports an error.
     */
    int read(void* data, int size) override;

    /** Seeks from the start, the current position or the end; false for another mode or a failed seek. */
    bool seek(int offset, SeekMode mode) override;

    /** Bytes from the position to the end. Throws "Failed to seek {0}" when they cannot be found. */
    int available() const override;

    /** The full path. */
    lang::String toString() const override;

    /** Sets the root of every later stream of this class. */
    static void setRootPath(const lang::String& path);

    /** The root of this class's streams. */
    static const lang::String& rootPath();

private:
    FILE* m_fh;
    lang::String m_path;

    static lang::String m_rootPath;
};

} // namespace io

#endif
