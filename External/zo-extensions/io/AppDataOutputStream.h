#ifndef IO_APPDATAOUTPUTSTREAM_H
#define IO_APPDATAOUTPUTSTREAM_H

#include <io/OutputStream.h>
#include <lang/String.h>

#include <cstdio>

namespace io
{

/**
 * Saves a file of the application data by its name relative to the root,
 * without ever leaving a half-written file in its place.
 *
 * The bytes go to a temporary file beside the target: the target's full path
 * followed by ".tmp". close() flushes and syncs it, checks the close and
 * renames it over the target. Until then the target stays as it was: a
 * failed write, a failed close, or a stream destroyed without close()
 * removes the temporary file and leaves the old target byte for byte.
 * Every writer therefore ends with close().
 *
 * The root is this class's own and is set once, before the first frame,
 * through setRootPath. Names with a ".." segment (after "\" has become "/")
 * are refused.
 *
 * One thread at a time uses a stream; two streams must not save the same
 * target at once (they would share the temporary file).
 */
class AppDataOutputStream : public OutputStream
{
public:
    /**
     * Creates the temporary file for root/name. Throws io::IOException
     * "Invalid application-data name {0}" for a name with a ".." segment,
     * "No application-data folder for {0}" while the root is empty or not
     * an absolute path, the path's "Too long path name" message for an
     * over-long name, and
     * "Failed to open {0} for writing, with errno {1}" ({0} the full path of
     * the target, never shortened) when the temporary file cannot be created.
     */
    explicit AppDataOutputStream(const lang::String& name);

    /** Removes the temporary file unless close() has completed the save. */
    ~AppDataOutputStream() override;

    AppDataOutputStream(const AppDataOutputStream&) = delete;
    AppDataOutputStream& operator=(const AppDataOutputStream&) = delete;

    /**
     * Writes the bytes. Throws "Failed to write {1} bytes to {0}" when they
     * cannot all be written; the save can then no longer complete.
     */
    void write(const void* data, int size) override;

    /**
     * Completes the save: flushes, syncs and closes the temporary file and
     * renames it over the target. Throws "Failed to save {0} with errno {1}"
     * when any step fails, or when an earlier write failed; the temporary
     * file is then removed and the target is as it was. Calling it again
     * after a completed save does nothing.
     */
    void close();

    /** The full path of the target. */
    lang::String toString() const override;

    /** Sets the root of every later stream of this class. */
    static void setRootPath(const lang::String& path);

    /** The root of this class's streams. */
    static const lang::String& rootPath();

    /** Suffix of the temporary file, appended to the target's full path. */
    static const char* const TEMP_SUFFIX;

private:
    FILE* m_fh;
    lang::String m_path;
    lang::String m_tempPath;
    bool m_failed;
    bool m_saved;

    static lang::String m_rootPath;

    void discard();
};

} // namespace io

#endif
