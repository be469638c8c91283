/*
 * Opens one application-data file for reading under a root shared by every stream of the class.
 * Before opening, it refuses unsafe names and an unknown root, and it waits for any save of that
 * name still queued on the writer thread. It also refuses a folder once opened. After that, read,
 * seek and available work directly on the stdio handle, and every failure surfaces as
 * io::IOException.
 */
#include <io/AppDataInputStream.h>

#include <io/AppDataWriter.h>

#include <io/AppData.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <climits>
#include <sys/stat.h>

namespace io
{

lang::String AppDataInputStream::m_rootPath;

AppDataInputStream::AppDataInputStream(const lang::String& name) : m_fh(nullptr)
{
    if (!AppData::IsSafeName(name))
        throw IOException(lang::Format("Invalid application-data name {0}", AppData::ShortName(name)));
    // Without a root a name would be taken from the working folder.
    if (!AppData::IsKnownRoot(m_rootPath))
        throw IOException(lang::Format("No application-data folder for {0}", AppData::ShortName(name)));
    m_path = PathName(m_rootPath, name).toString();

    // A save of the file still on its way is read as saved.
    AppDataWriter::flush(name);
    m_fh = std::fopen(m_path.c_str(), "rb");
    if (!m_fh)
        throw IOException(lang::Format("Failed to open {0}", AppData::ShortName(m_path)));
    // A folder opens for reading on Linux but has no bytes, and its seek end
    // is a huge number that callers would size buffers by.
    struct stat st;
    if (::fstat(fileno(m_fh), &st) == 0 && S_ISDIR(st.st_mode))
    {
        // The destructor does not run when the constructor throws, so the handle is closed here
        // before the exception leaves.
        std::fclose(m_fh);
        m_fh = nullptr;
        throw IOException(lang::Format("Failed to open {0}", AppData::ShortName(m_path)));
    }
}

AppDataInputStream::~AppDataInputStream()
{
    if (m_fh)
        std::fclose(m_fh);
}

int AppDataInputStream::read(void* data, int size)
{
    ZO_ASSERT(size >= 0);
    if (size == 0)
        return 0;
    const int got = static_cast<int>(std::fread(data, 1, static_cast<size_t>(size), m_fh));
    // A short count without a stream error is the end of the file and is returned as is, so a
    // caller loops until it gets 0.
    if (got < size && std::ferror(m_fh))
        throw IOException(lang::Format("Failed to read {1} bytes from {0}", m_path, size));
    return got;
}

bool AppDataInputStream::seek(int offset, SeekMode mode)
{
    int whence;
    switch (mode)
    {
    case SEEKMODE_BEGIN:
        whence = SEEK_SET;
        break;
    case SEEKMODE_CURRENT:
        whence = SEEK_CUR;
        break;
    case SEEKMODE_END:
        whence = SEEK_END;
        break;
    default:
        return false;
    }
    return std::fseek(m_fh, offset, whence) == 0;
}

int AppDataInputStream::available() const
{
    if (!m_fh)
        return 0;
    // The size is found by seeking to the end and back, so the handle's position moves briefly
    // even though the method is const. For position 100 in a 250-byte file the result is 150.
    const long pos = std::ftell(m_fh);
    bool ok = pos >= 0 && std::fseek(m_fh, 0, SEEK_END) == 0;
    const long end = ok ? std::ftell(m_fh) : -1;
    ok = ok && end >= 0 && std::fseek(m_fh, pos, SEEK_SET) == 0;
    if (!ok || std::ferror(m_fh))
        throw IOException(lang::Format("Failed to seek {0}", m_path));

    const long left = end - pos;
    // A position past the end, which fseek allows, gives a negative difference and so 0.
    if (left <= 0)
        return 0;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

lang::String AppDataInputStream::toString() const
{
    return m_path;
}

void AppDataInputStream::setRootPath(const lang::String& path)
{
    m_rootPath = path;
}

const lang::String& AppDataInputStream::rootPath()
{
    return m_rootPath;
}

} // namespace io
