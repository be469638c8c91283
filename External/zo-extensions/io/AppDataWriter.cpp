/*
 * Saves application-data files on one detached background thread. save() stores a name's latest
 * bytes in a map and wakes the thread, which takes one entry at a time and writes it through
 * AppDataOutputStream with the lock released. flush() and flushAll() block on the same condition
 * variable until the named file, or every file, is neither queued nor being written. All state
 * sits in one Writer guarded by one mutex, and a thread-local flag lets the writer's own streams
 * skip the flush their constructor asks for.
 */
#include <io/AppDataWriter.h>

#include <io/AppDataOutputStream.h>
#include <io/IOException.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace io
{

namespace
{

// Set on the writer thread: its own streams do not wait for themselves.
thread_local bool t_writerThread = false;

// The writer's state: files waiting (latest content each), the file being
// written, and the thread. Made on first use and never destroyed: the
// thread ends with the process, after the exit's flush.
struct Writer
{
    std::mutex mutex;
    std::condition_variable changed;
    // Ordered by name, so files are written in name order rather than in the order they were
    // saved.
    std::map<std::string, std::vector<unsigned char>> waiting;
    std::string writing;
    bool busy = false;
    unsigned long long completed = 0;
    unsigned long long failed = 0;
    bool started = false;

    void run()
    {
        t_writerThread = true;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;)
        {
            changed.wait(lock, [this] { return !waiting.empty(); });
            auto first = waiting.begin();
            writing = first->first;
            std::vector<unsigned char> bytes = std::move(first->second);
            waiting.erase(first);
            busy = true;
            // While unlocked, a new save of the same name goes back into waiting and is written on
            // a later pass; pending() still reports the file through busy and writing.
            lock.unlock();
            const bool saved = write(writing, bytes);
            lock.lock();
            if (!saved)
                ++failed;
            busy = false;
            writing.clear();
            ++completed;
            changed.notify_all();
        }
    }

    static bool write(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        try
        {
            // The stream's constructor calls flush(name); without t_writerThread that flush would
            // wait for this very write forever.
            AppDataOutputStream out(lang::String(name.c_str()));
            if (!bytes.empty())
                out.write(bytes.data(), static_cast<int>(bytes.size()));
            out.close();
            return true;
        }
        catch (const IOException& e)
        {
            std::fprintf(stderr, "%s\n", e.getMessage().format().c_str());
            return false;
        }
    }

    bool pending(const std::string& name) const
    {
        return waiting.count(name) != 0 || (busy && writing == name);
    }
};

Writer& TheWriter()
{
    // Allocated and never freed, so neither the detached thread nor the exit flush can reach a
    // destroyed object.
    static Writer* writer = new Writer;
    return *writer;
}

void FlushAtExit()
{
    AppDataWriter::flushAll();
}

} // namespace

void AppDataWriter::save(const lang::String& name, const void* data, size_t size)
{
    Writer& w = TheWriter();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        // operator[] creates the slot or overwrites content the writer has not yet taken; a size
        // of 0 queues an empty file.
        std::vector<unsigned char>& slot = w.waiting[std::string(name.c_str())];
        slot.assign(p, p + size);
        if (!w.started)
        {
            w.started = true;
            // Started under the lock, so only the first save starts the thread and registers the
            // exit flush.
            std::thread(&Writer::run, &w).detach();
            std::atexit(&FlushAtExit);
        }
    }
    w.changed.notify_all();
}

void AppDataWriter::flush(const lang::String& name)
{
    if (t_writerThread)
        return;
    Writer& w = TheWriter();
    const std::string key(name.c_str());
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&] { return !w.pending(key); });
}

void AppDataWriter::flushAll()
{
    if (t_writerThread)
        return;
    Writer& w = TheWriter();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&] { return w.waiting.empty() && !w.busy; });
}

unsigned long long AppDataWriter::completedSaves()
{
    Writer& w = TheWriter();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.completed;
}

unsigned long long AppDataWriter::failedSaves()
{
    Writer& w = TheWriter();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.failed;
}

} // namespace io
