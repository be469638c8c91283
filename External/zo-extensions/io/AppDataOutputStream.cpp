#include <io/AppDataOutputStream.h>

#include <io/AppData.h>
#include <io/AppDataWriter.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/Format.h>
#include <lang/assert.h>

#include <cerrno>
#include <unistd.h>

namespace io
{

lang::String AppDataOutputStream::m_rootPath;
const char* const AppDataOutputStream::TEMP_SUFFIX = ".tmp";

AppDataOutputStream::AppDataOutputStream(const lang::String& name) : m_fh(nullptr), m_failed(false), m_saved(false)
{
    if (!AppData::IsSafeName(name))
        throw IOException(lang::Format("Invalid application-data name {0}", AppData::ShortName(name)));
    // Without a root a name would be taken from the working folder.
    if (!AppData::IsKnownRoot(m_rootPath))
        throw IOException(lang::Format("No application-data folder for {0}", AppData::ShortName(name)));
    m_path = PathName(m_rootPath, name).toString();
    m_tempPath = m_path + TEMP_SUFFIX;

    // A save of the same file on the writer thread ends first: the two would
    // share the temporary file, and this one is the newer.
    AppDataWriter::flush(name);
    m_fh = std::fopen(m_tempPath.c_str(), "wb");
    if (!m_fh)
    {
        const int err = errno;
        throw IOException(lang::Format("Failed to open {0} for writing, with errno {1}", m_path, err));
    }
}

AppDataOutputStream::~AppDataOutputStream()
{
    if (!m_saved)
        discard();
}

void AppDataOutputStream::discard()
{
    if (m_fh)
    {
        std::fclose(m_fh);
        m_fh = nullptr;
    }
    std::remove(m_tempPath.c_str());
}

void AppDataOutputStream::write(const void* data, int size)
{
    ZO_ASSERT(size >= 0);
    if (m_saved || m_failed || !m_fh)
    {
        m_failed = true;
        throw IOException(lang::Format("Failed to write {1} bytes to {0}", m_path, size));
    }
    if (size == 0)
        return;
    const size_t written = std::fwrite(data, 1, static_cast<size_t>(size), m_fh);
    if (written < static_cast<size_t>(size))
    {
        m_failed = true;
        throw IOException(lang::Format("Failed to write {1} bytes to {0}", m_path, size));
    }
}

void AppDataOutputStream::close()
{
    if (m_saved)
        return;

    errno = 0;
    int err = 0;
    if (m_failed || !m_fh)
        err = EIO;
    else if (std::fflush(m_fh) != 0 || std::ferror(m_fh))
        err = errno ? errno : EIO;
    else if (fsync(fileno(m_fh)) != 0)
        err = errno;

    if (m_fh)
    {
        const int closed = std::fclose(m_fh);
        m_fh = nullptr;
        if (closed != 0 && err == 0)
            err = errno ? errno : EIO;
    }
    if (err == 0 && std::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
        err = errno ? errno : EIO;

    if (err != 0)
    {
        m_failed = true;
        discard();
        throw IOException(lang::Format("Failed to save {0} with errno {1}", m_path, err));
    }
    m_saved = true;
}

lang::String AppDataOutputStream::toString() const
{
    return m_path;
}

void AppDataOutputStream::setRootPath(const lang::String& path)
{
    // Saves queued under the old root belong there: they are written before
    // the root changes, and the writer thread reads the root only while it
    // writes.
    AppDataWriter::flushAll();
    m_rootPath = path;
}

const lang::String& AppDataOutputStream::rootPath()
{
    return m_rootPath;
}

} // namespace io
