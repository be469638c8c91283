#include <io/AppData.h>

#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/Format.h>
#include <lang/Functor.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <sys/types.h>

namespace io
{

// Defined in this order so that the task list goes first at exit: releasing
// it waits for the remaining threads, which may still use the root.
lang::String AppData::s_root;
lang::String AppData::s_probedFor;
bool AppData::s_probed = false;
lang::Mutex AppData::s_rootMutex;
lang::Mutex AppData::s_tasksMutex;
lang::Array<lang::Ptr<AppData::DeleteTask> > AppData::deleteTasks;

namespace
{

const char PROBE_NAME[] = "rootpath.test";
const int PROBE_NAME_LENGTH = sizeof(PROBE_NAME) - 1;

} // namespace

AppData::DeleteTask::DeleteTask(const lang::String& name) : m_done(false)
{
    // The thread's callable holds a plain pointer: the task outlives its
    // thread, since releasing the task waits for the thread.
    m_thread = new lang::Thread(lang::Functor(this, &DeleteTask::DoDelete, name), true);
}

AppData::DeleteTask::~DeleteTask()
{
    m_thread.reset();
}

bool AppData::DeleteTask::DoDelete(const lang::String& name)
{
    bool removed = false;
    try
    {
        const lang::String path = getFullPath(name);
        removed = std::remove(path.c_str()) == 0;
    }
    catch (...)
    {
        removed = false;
    }
    m_done.store(true, std::memory_order_release);
    return removed;
}

lang::String AppData::getFullPath(const lang::String& name)
{
    lang::String root;
    {
        lang::MutexLock lock(s_rootMutex);
        const lang::String streamsRoot = AppDataOutputStream::rootPath();
        if (s_probed && !(s_probedFor == streamsRoot))
        {
            // The streams have a new root: the old one must not be used.
            s_root = lang::String();
            s_probed = false;
        }
        if (!s_probed)
        {
            try
            {
                AppDataOutputStream probe(PROBE_NAME);
                const lang::String full = probe.toString();
                probe.close();
                s_root = full.substring(0, full.length() - PROBE_NAME_LENGTH);
                s_probedFor = streamsRoot;
                s_probed = true;
                Delete(PROBE_NAME);
            }
            catch (...)
            {
                // The root stays as it was; the next call probes again.
            }
        }
        root = s_root;
    }

    if (!IsSafeName(name))
        throw IOException(lang::Format("Invalid application-data name {0}", ShortName(name)));
    return PathName(root, name).toString();
}

bool AppData::Exists(const lang::String& name)
{
    try
    {
        const lang::String path = getFullPath(name);
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }
    catch (...)
    {
        return false;
    }
}

bool AppData::HasContent(const lang::String& name, const void* data, int size)
{
    if (size < 0 || (size > 0 && !data))
        return false;
    try
    {
        const lang::String path = getFullPath(name);
        FILE* fh = std::fopen(path.c_str(), "rb");
        if (!fh)
            return false;
        struct stat st;
        bool same = ::fstat(fileno(fh), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == size;
        const unsigned char* expected = static_cast<const unsigned char*>(data);
        unsigned char chunk[4096];
        int compared = 0;
        while (same && compared < size)
        {
            const size_t want = std::min(sizeof(chunk), static_cast<size_t>(size - compared));
            const size_t got = std::fread(chunk, 1, want, fh);
            same = got == want && std::memcmp(chunk, expected + compared, got) == 0;
            compared += static_cast<int>(got);
        }
        // Nothing may follow: the file grew since fstat.
        same = same && std::fgetc(fh) == EOF && !std::ferror(fh);
        std::fclose(fh);
        return same;
    }
    catch (...)
    {
        return false;
    }
}

bool AppData::Copy(const lang::String& from, const lang::String& to)
{
    if (!IsSafeName(from) || !IsSafeName(to))
        return false;
    try
    {
        AppDataInputStream in(from);
        AppDataOutputStream out(to);
        lang::Array<unsigned char> buffer(in.available());
        int total = 0;
        while (total < buffer.size())
        {
            const int got = in.read(buffer.data() + total, buffer.size() - total);
            if (got <= 0)
                break;
            total += got;
        }
        out.write(buffer.data(), total);
        out.close();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

bool AppData::CreateDirectory(const lang::String& path)
{
    lang::String full;
    try
    {
        full = getFullPath(path);
    }
    catch (...)
    {
        return false;
    }

    // Folders are created one level at a time; existing ones (the root
    // among them) fail quietly.
    const lang::Array<lang::String> pieces = full.split("/");
    lang::String folder;
    for (int i = 0; i < pieces.size(); ++i)
    {
        folder += pieces[i];
        folder += "/";
        ::mkdir(folder.c_str(), 0777);
    }

    struct stat st;
    return ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool AppData::Delete(const lang::String& name)
{
    try
    {
        getFullPath(name);
    }
    catch (...)
    {
        return false;
    }

    lang::MutexLock lock(s_tasksMutex);
    for (int i = deleteTasks.size() - 1; i >= 0; --i)
    {
        if (deleteTasks[i]->isDone())
            deleteTasks.remove(i); // the last reference: waits for the ended thread
    }
    try
    {
        deleteTasks.add(lang::Ptr<DeleteTask>(new DeleteTask(name)));
    }
    catch (...)
    {
        return false;
    }
    return true;
}

int AppData::deleteTaskCount()
{
    lang::MutexLock lock(s_tasksMutex);
    return deleteTasks.size();
}

int AppData::runningDeleteTaskCount()
{
    lang::MutexLock lock(s_tasksMutex);
    int running = 0;
    for (int i = 0; i < deleteTasks.size(); ++i)
    {
        if (!deleteTasks[i]->isDone())
            ++running;
    }
    return running;
}

bool AppData::IsSafeName(const lang::String& name)
{
    const char* s = name.c_str();
    const int n = name.length();
    int start = 0;
    for (int i = 0; i <= n; ++i)
    {
        if (i == n || s[i] == '/' || s[i] == '\\')
        {
            if (i - start == 2 && s[start] == '.' && s[start + 1] == '.')
                return false;
            start = i + 1;
        }
    }
    return true;
}

lang::String AppData::ShortName(const lang::String& name)
{
    if (name.length() < 129)
        return name;
    return lang::String("... ") + name.substring(name.length() - 124);
}

} // namespace io
