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
 * The application-data root is the root of io::AppDataOutputStream, which
 * the platform shell sets before the application object exists; it is
 * known before the first look-up and nothing is written to find it. A root
 * that is empty or not an absolute path is unknown: getFullPath then throws
 * io::IOException "No application-data folder for {0}", the streams refuse
 * to open, and Exists, Copy, CreateDirectory and Delete return false. No
 * path is ever relative to the working folder, so nothing is read, written,
 * created or deleted outside the data folder. A read-only data folder is
 * still read.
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
     * waits for it when released; the thread touches only its task and the
     * full path it was given.
     */
    class DeleteTask : public lang::Object
    {
    public:
        /** Starts the thread that deletes the file at the full path at once. */
        explicit DeleteTask(const lang::String& path);
        ~DeleteTask() override;

        /**
         * Runs on the worker thread: removes the file at path, sets the done
         * flag and returns whether the removal succeeded.
         */
        bool DoDelete(const lang::String& path);

        /** Whether DoDelete has run. */
        bool isDone() const { return m_done.load(std::memory_order_acquire); }

    private:
        std::atomic<bool> m_done;
        lang::Ptr<lang::Thread> m_thread;
    };

    /**
     * root/name as text. Throws io::IOException for a name with a ".."
     * segment, an over-long name, or while the root is unknown.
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
     * deletes the file at name's full path (made here, on the calling
     * thread) and returns true without waiting. False when the name is
     * refused, the root is unknown or no thread could be started.
     */
    static bool Delete(const lang::String& name);

    /**
     * Waits until every started deletion has run and releases the tasks.
     * The application object's teardown calls it before the roots go, and
     * the task list's own release at exit does the same for a program that
     * ends without one: no deletion outlives the program.
     */
    static void FinishDeletions();

    /**
     * The names of the regular files in the folder path, in no particular
     * order; empty when the folder cannot be read, the name is refused or
     * the root is unknown. Links are left out.
     */
    static lang::Array<lang::String> ListFiles(const lang::String& path);

    /**
     * Removes the temporary files that saves leave behind when the program
     * is killed inside them: regular files named "<name>.tmp" in the root
     * and its folders down to StaleTemporaryDepth levels. Called once at
     * start, before anything is saved. Returns how many went; 0 while the
     * root is unknown.
     */
    static int RemoveStaleTemporaries();

    /** Folder levels below the root that RemoveStaleTemporaries searches. */
    enum { StaleTemporaryDepth = 3 };

    /** Whether root can be the application-data root: not empty and absolute. */
    static bool IsKnownRoot(const lang::String& root);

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
    static lang::Mutex s_tasksMutex;
    static lang::Array<lang::Ptr<DeleteTask> > deleteTasks;
};

} // namespace io

#endif
