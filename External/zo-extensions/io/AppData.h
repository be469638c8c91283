#ifndef IO_APPDATA_H
#define IO_APPDATA_H

#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <lang/Array.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <lang/Thread.h>

#include <atomic>

namespace io
{

/**
 * Whole-file operations on the application data: full paths, existence,
 * copies, folders and deletion on worker threads.
 *
 * The application-data root is found by a probe: the first getFullPath call
 * creates "rootpath.test" through io::AppDataOutputStream, keeps the stream's
 * folder (ending in "/") as the root and deletes the probe file. The root is
 * kept until the streams are given another root, which probes again. While
 * the probe fails, the root stays empty and the next call probes again.
 *
 * Names with a ".." segment (once "\" has become "/") are refused everywhere:
 * names from downloads must not reach outside the root. getFullPath throws
 * for them; Exists, Copy, CreateDirectory and Delete report no exceptions and
 * return false for them and for over-long names.
 *
 * All operations may be called from any thread: the main thread and the
 * network threads both save files and start deletions.
 */
class AppData
{
public:
    /**
     * One deletion on a thread of its own. The task owns the thread and
     * waits for it when released; the thread touches only its task.
     */
    class DeleteTask : public lang::Object
    {
    public:
        /** Starts the thread that deletes name at once. */
        explicit DeleteTask(const lang::String& name);
        ~DeleteTask() override;

        /**
         * Runs on the worker thread: removes the file at getFullPath(name),
         * sets the done flag and returns whether the removal succeeded.
         */
        bool DoDelete(const lang::String& name);

        /** Whether DoDelete has run. */
        bool isDone() const { return m_done.load(std::memory_order_acquire); }

    private:
        std::atomic<bool> m_done;
        lang::Ptr<lang::Thread> m_thread;
    };

    /**
     * root/name as text, after probing the root on the first call. Throws
     * io::IOException for a name with a ".." segment or an over-long name.
     */
    static lang::String getFullPath(const lang::String& name);

    /** Whether a file or folder exists at the full path of name. */
    static bool Exists(const lang::String& name);

    /**
     * Whether the file at name exists and holds exactly the size bytes of
     * data; never throws. Saves use it to leave a file that would be written
     * with the same content alone (no temporary file, no sync, no rename).
     */
    static bool HasContent(const lang::String& name, const void* data, int size);

    /**
     * Copies the file from to the file to, replacing it as a whole; never
     * throws. False when from cannot be read (to is then not touched) or to
     * cannot be saved (the old to stays as it was).
     */
    static bool Copy(const lang::String& from, const lang::String& to);

    /**
     * Creates the folders of path one level at a time (mode 0777), ignoring
     * those that exist. Returns whether the last folder exists afterwards.
     */
    static bool CreateDirectory(const lang::String& path);

    /**
     * Prunes the deletions that have ended, then starts one thread that
     * deletes name and returns true without waiting. False when the name is
     * refused or no thread could be started.
     */
    static bool Delete(const lang::String& name);

    /** Deletions started and not yet pruned. */
    static int deleteTaskCount();

    /** Deletions started whose thread has not yet deleted its file. */
    static int runningDeleteTaskCount();

    /** Whether name has no ".." segment once "\" has become "/". */
    static bool IsSafeName(const lang::String& name);

    /**
     * A name for messages: up to 128 characters whole, a longer one as
     * "... " and its last 124 characters.
     */
    static lang::String ShortName(const lang::String& name);

private:
    static lang::String s_root;
    // The streams' root the probe ran under: a new root probes again.
    static lang::String s_probedFor;
    static bool s_probed;
    static lang::Mutex s_rootMutex;
    static lang::Mutex s_tasksMutex;
    static lang::Array<lang::Ptr<DeleteTask> > deleteTasks;
};

} // namespace io

#endif
