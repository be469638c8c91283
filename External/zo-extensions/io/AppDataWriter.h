#ifndef IO_APPDATAWRITER_H
#define IO_APPDATAWRITER_H

#include <lang/String.h>

#include <cstddef>

namespace io
{

/**
 * Saves application-data files on one writer thread, so that the wait for
 * the disk (the sync of each save) is not the caller's.
 *
 * save() hands over a file's next content and returns at once; the writer
 * saves it as io::AppDataOutputStream does (temporary file, flush, sync,
 * checked close, rename), so a kill at any moment leaves each file either
 * as it was or as saved, never half written. Only the latest content of a
 * file waits: a newer save of the same file replaces one not yet begun. A
 * save that fails leaves the file as it was and is reported on standard
 * error ("Failed to save ..."); there is no caller left to tell.
 *
 * Whoever reads, copies, tests or deletes a file first waits for its
 * pending save (flush(name)): io::AppDataInputStream and the io::AppData
 * operations on a name do so. flushAll() waits for every save; it runs at
 * the process's exit as well, once anything was saved.
 *
 * Any thread; the writer thread starts with the first save.
 */
class AppDataWriter
{
public:
    /** Queues the bytes as the content of the file name (relative to the root). */
    static void save(const lang::String& name, const void* data, size_t size);

    /** Waits until the file's queued content, if any, has been saved or refused. */
    static void flush(const lang::String& name);

    /** Waits until every queued content has been saved or refused. */
    static void flushAll();

    /** Saves completed or refused by the writer since the process started. */
    static unsigned long long completedSaves();

    /** Saves the writer refused (and reported) since the process started. */
    static unsigned long long failedSaves();
};

} // namespace io

#endif
