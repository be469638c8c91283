#include <io/AppData.h>

#include <io/AppDataWriter.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/Format.h>
#include <lang/Functor.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace io
{

// The mutex is defined before the task list, so that the list goes first at
// exit: releasing it waits for the remaining deletions.
lang::Mutex AppData::s_tasksMutex;
lang::Array<lang::Ptr<AppData::DeleteTask> > AppData::deleteTasks;

AppData::DeleteTask::DeleteTask(const lang::String& path) : m_done(false)
{
    // The thread's callable holds a plain pointer: the task outlives its
    // thread, since releasing the task waits for the thread.
    m_thread = new lang::Thread(lang::Functor(this, &DeleteTask::DoDelete, path), true);
}

AppData::DeleteTask::~DeleteTask()
{
    m_thread.reset();
}

bool AppData::DeleteTask::DoDelete(const lang::String& path)
{
    // The full path was made by the caller: the worker reads nothing shared
    // and cannot see a root that changed or went away under it.
    const bool removed = std::remove(path.c_str()) == 0;
    m_done.store(true, std::memory_order_release);
    return removed;
}

bool AppData::IsKnownRoot(const lang::String& root)
{
    return root.length() > 0 && root.c_str()[0] == '/';
}

lang::String AppData::getFullPath(const lang::String& name)
{
    if (!IsSafeName(name))
        throw IOException(lang::Format("Invalid application-data name {0}", ShortName(name)));
    const lang::String root = AppDataOutputStream::rootPath();
    if (!IsKnownRoot(root))
        throw IOException(lang::Format("No application-data folder for {0}", ShortName(name)));
    return PathName(root, name).toString();
}

bool AppData::Exists(const lang::String& name)
{
    AppDataWriter::flush(name);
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
    AppDataWriter::flush(name);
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
    AppDataWriter::flush(from);
    AppDataWriter::flush(to);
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
    // A save on its way must not bring the file back.
    AppDataWriter::flush(name);
    lang::String path;
    try
    {
        path = getFullPath(name);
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
        deleteTasks.add(lang::Ptr<DeleteTask>(new DeleteTask(path)));
    }
    catch (...)
    {
        return false;
    }
    return true;
}

void AppData::FinishDeletions()
{
    // Taken out under the lock and released outside it: a release waits
    // for its thread, and other threads may start deletions meanwhile.
    lang::Array<lang::Ptr<DeleteTask> > pending;
    {
        lang::MutexLock lock(s_tasksMutex);
        pending = deleteTasks;
        deleteTasks.clear();
    }
    pending.clear();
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

namespace
{

bool EndsWith(const char* text, const char* suffix)
{
    const size_t n = std::strlen(text);
    const size_t m = std::strlen(suffix);
    return n > m && std::strcmp(text + n - m, suffix) == 0;
}

// Removes the regular files "<name>.tmp" in folder and, down to depth more
// levels, in its subfolders; links are neither followed nor removed.
int RemoveTemporariesIn(const std::string& folder, int depth)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode))
        {
            if (depth > 0)
                removed += RemoveTemporariesIn(path, depth - 1);
        }
        else if (S_ISREG(st.st_mode) && EndsWith(name, AppDataOutputStream::TEMP_SUFFIX))
        {
            if (::unlink(path.c_str()) == 0)
                ++removed;
        }
    }
    ::closedir(dir);
    return removed;
}

} // namespace

lang::Array<lang::String> AppData::ListFiles(const lang::String& path)
{
    AppDataWriter::flushAll();
    lang::Array<lang::String> names;
    std::string folder;
    try
    {
        folder = getFullPath(path).c_str();
    }
    catch (...)
    {
        return names;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
    {
        struct stat st;
        const std::string full = folder + "/" + entry->d_name;
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.add(lang::String(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

int AppData::RemoveStaleTemporaries()
{
    // The writer's own temporary files are not stale.
    AppDataWriter::flushAll();
    const lang::String root = AppDataOutputStream::rootPath();
    if (!IsKnownRoot(root))
        return 0;
    std::string folder(root.c_str());
    while (folder.size() > 1 && folder[folder.size() - 1] == '/')
        folder.erase(folder.size() - 1);
    return RemoveTemporariesIn(folder, StaleTemporaryDepth);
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
