/*
 * Reads bytes from a disk file, or from one entry inside a bundle file when the FileBundle in
 * sm_fileBundle lists the path. The constructor opens and positions the file. m_left then holds
 * the bytes left in the entry, or -1 for a plain file, and read, skip, seek and available all
 * consult it, so an entry behaves like a file of m_entrySize bytes. Open, read, skip and measuring
 * errors throw IOException; seek returns false for a move it refuses or that fseek rejects.
 */
#include <io/FileInputStream.h>

#include <io/FileBundle.h>
#include <io/IOException.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace io
{

// Consulted by each constructor; while it is null, paths are opened directly.
FileBundle* FileInputStream::sm_fileBundle = nullptr;

namespace
{

// Names of up to 128 characters are shown whole, longer ones as "... " and
// their last 124 characters.
lang::String shortName(const lang::String& name)
{
    // A 200-character name becomes "... " plus its last 124 characters, 128 in all.
    if (name.length() < 129)
        return name;
    return lang::String("... ") + name.substring(name.length() - 124);
}

} // namespace

FileInputStream::FileInputStream(const lang::String& path)
    : m_fh(nullptr), m_name(path), m_entryOffset(0), m_entrySize(0), m_left(-1)
{
    lang::String file = path;
    if (sm_fileBundle && sm_fileBundle->containsFile(path))
    {
        file = sm_fileBundle->getBundle(path);
        m_entryOffset = sm_fileBundle->getOffset(path);
        m_entrySize = sm_fileBundle->getSize(path);
        m_left = m_entrySize;
    }

    m_fh = std::fopen(file.c_str(), "rb");
    if (!m_fh)
    {
        const int err = errno;
        throw IOException(lang::Format("Failed to open {0} with errno {1}", shortName(m_name), err));
    }
    // A folder opens for reading on Linux but has no bytes, and its seek end
    // is a huge number that callers would size buffers by.
    struct stat st;
    if (::fstat(fileno(m_fh), &st) == 0 && S_ISDIR(st.st_mode))
    {
        std::fclose(m_fh);
        m_fh = nullptr;
        throw IOException(lang::Format("Failed to open {0} with errno {1}", shortName(m_name), EISDIR));
    }

    if (m_entryOffset > 0 && std::fseek(m_fh, m_entryOffset, SEEK_SET) != 0)
    {
        std::fclose(m_fh);
        m_fh = nullptr;
        throw IOException(lang::Format("Failed to seek {0}", m_name));
    }
}

FileInputStream::~FileInputStream()
{
    if (m_fh)
        std::fclose(m_fh);
}

int FileInputStream::read(void* data, int size)
{
    ZO_ASSERT(size >= 0);
    int ask = size;
    // Within an entry a read never passes its end: with 30 bytes left, a request for 64 asks fread
    // for 30.
    if (m_left >= 0 && m_left < ask)
        ask = m_left;
    // A zero request or an exhausted entry returns 0 without touching the file.
    if (ask == 0)
        return 0;

    const int got = static_cast<int>(std::fread(data, 1, static_cast<size_t>(ask), m_fh));
    // A short count without a stream error means the end of the file and is returned as is.
    if (got < ask && std::ferror(m_fh))
        throw IOException(lang::Format("Failed to read {1} bytes from {0}", m_name, ask));
    if (m_left > 0)
        m_left -= got;
    return got;
}

int FileInputStream::skip(int n)
{
    ZO_ASSERT(n >= 0);
    // Skipping stops at the end of the entry or file, so the count returned may be smaller than n.
    const int avail = available();
    const int count = n < avail ? n : avail;
    if (std::fseek(m_fh, count, SEEK_CUR) != 0)
        throw IOException(lang::Format("Failed to skip {1} bytes from {0}", m_name, count));
    if (m_left > 0)
        m_left -= count;
    return count;
}

bool FileInputStream::seek(int offset, SeekMode mode)
{
    const bool entry = m_left >= 0;
    switch (mode)
    {
    case SEEKMODE_BEGIN:
        // For an entry at offset 1000 of size 200, seek(50) moves to byte 1050 and leaves 150
        // bytes. For a plain file m_entryOffset is 0 and the offset is absolute.
        if (entry && (offset < 0 || offset > m_entrySize))
            return false;
        if (std::fseek(m_fh, static_cast<long>(m_entryOffset) + offset, SEEK_SET) != 0)
            return false;
        if (entry)
            m_left = m_entrySize - offset;
        return true;

    case SEEKMODE_CURRENT:
        // Within an entry the new position must stay between its start and its end.
        if (entry && (static_cast<long>(offset) > m_left ||
                      static_cast<long>(m_entrySize) - m_left + offset < 0))
            return false;
        if (std::fseek(m_fh, offset, SEEK_CUR) != 0)
            return false;
        if (entry)
            m_left -= offset;
        return true;

    case SEEKMODE_END:
    {
        if (entry && (offset > 0 || -static_cast<long>(offset) > m_entrySize))
            return false;
        // available() is the distance to the end, so moving by it plus offset from the current
        // position lands offset bytes from the end. With 150 left, seek(-20) moves 130 forward and
        // leaves 20.
        const long move = static_cast<long>(offset) + available();
        if (std::fseek(m_fh, move, SEEK_CUR) != 0)
            return false;
        if (entry)
            m_left = -offset;
        return true;
    }

    default:
        return false;
    }
}

int FileInputStream::available() const
{
    if (m_left >= 0)
        return m_left;

    // A plain file's length is measured by seeking to its end and back; the position is restored
    // before returning.
    const long pos = std::ftell(m_fh);
    if (pos < 0)
        throw IOException(lang::Format("Failed to seek {0}", m_name));
    if (std::fseek(m_fh, 0, SEEK_END) != 0)
        throw IOException(lang::Format("Failed to seek {0}", m_name));
    const long end = std::ftell(m_fh);
    if (end < 0)
        throw IOException(lang::Format("Failed to seek {0}", m_name));
    if (std::fseek(m_fh, pos, SEEK_SET) != 0)
        throw IOException(lang::Format("Failed to seek {0}", m_name));

    const long left = end - pos;
    if (left <= 0)
        return 0;
    // A position past the end counts as 0 left, and larger counts are clamped to INT_MAX.
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

lang::String FileInputStream::toString() const
{
    return m_name;
}

} // namespace io
