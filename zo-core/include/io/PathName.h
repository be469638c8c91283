#ifndef IO_PATHNAME_H
#define IO_PATHNAME_H

#include <lang/String.h>

namespace io
{

/**
 * A normalised path, split into drive, folder, base name and suffix.
 *
 * Building one from a folder and a name joins them with one "/" (a leading
 * "/" or "\" of the name is dropped when the folder is not empty), turns
 * every "\" into "/" and removes dot segments:
 * - a "." segment is removed ("a/./b" is "a/b", "./x" is "x");
 * - a ".." segment is removed together with the ordinary segment before it
 *   ("a/b/../c" is "a/c");
 * - a ".." that has no ordinary segment before it (at the start of the path,
 *   or right after a leading "/") is kept, and so is everything after it
 *   ("../x" and "a/../../x" give "../x");
 * - the last segment is kept as it stands, also when it is "." or "..".
 * Only whole segments count: names such as "b." or "x..y" are ordinary.
 *
 * Splitting: the drive is the text up to and including the first ":" (empty
 * when there is none); of the rest, the folder is the text up to and
 * including the last "/"; of what remains, the suffix runs from the last "."
 * on, the base name is the text before it.
 *
 * Inputs are limited to 249 characters (a path, or a folder) and 252 minus
 * the folder's length (a name); longer ones throw io::IOException before
 * anything is stored.
 */
class PathName
{
public:
    /** Longest path, or folder, accepted. */
    enum { MAX_PATH_INPUT = 249 };
    /** Longest folder and name together. */
    enum { MAX_JOINED_INPUT = 252 };

    /** The empty path. */
    PathName();

    /**
     * Normalises and splits path; throws io::IOException
     * "Too long path name: \"{0}\"" when it is longer than 249 characters.
     */
    explicit PathName(const lang::String& path);

    /**
     * Joins dir and name, normalises and splits the result; throws
     * io::IOException "Too long path name: \"{0}\" and \"{1}\"" when dir is
     * longer than 249 characters or name longer than 252 minus the length of
     * dir. An empty dir gives the normalised name alone.
     */
    PathName(const lang::String& dir, const lang::String& name);

    /**
     * The folder that holds this path: one trailing "/" is dropped, then
     * everything from the last "/" on; the empty path when no "/" is left.
     */
    PathName parent() const;

    /** The whole normalised path. */
    const char* toString() const { return m_path.c_str(); }
    /** The drive, up to and including the first ":". */
    const char* drive() const { return m_drv.c_str(); }
    /** The folder, after the drive, up to and including the last "/". */
    const char* dir() const { return m_dir.c_str(); }
    /** The file name without its suffix. */
    const char* basename() const { return m_basename.c_str(); }
    /** The suffix, from the last "." of the file name on. */
    const char* suffix() const { return m_suffix.c_str(); }

    /** Length of the whole path. */
    int length() const { return m_path.length(); }

private:
    lang::String m_path;
    lang::String m_drv;
    lang::String m_dir;
    lang::String m_basename;
    lang::String m_suffix;

    /** Joins, normalises and splits. */
    void parse(const lang::String& dir, const lang::String* name);

    /** Takes an already normalised path and splits it. */
    void split(const lang::String& path);
};

} // namespace io

#endif
