#ifndef LANG_LANG_GLOBALS_H
#define LANG_LANG_GLOBALS_H

#include <cstdint>

namespace lang
{

/**
 * The scratch-buffer stack of one thread, used by lang::ByteTempBuffer.
 *
 * Every thread has its own: it is created with 65536 bytes on the thread's
 * first scratch buffer and freed when the thread ends. A stack is not locked
 * and belongs to its thread alone; a scratch buffer must be released on the
 * thread that took it.
 */
class lang_Globals
{
public:
    /** Total bytes of every stack. */
    static const int TEMP_BUFFER_MEM_TOTAL = 65536;

    /** Table slots of every stack (lang::ByteTempBuffer::MAX_TEMP_BUFFERS). */
    static const int TEMP_BUFFER_SLOTS = 32;

    /** One table entry: a live buffer, or a released one (null data). */
    struct TempBuffer
    {
        uint8_t* data;
        int64_t size;
    };

    /** Allocates the scratch memory; throws lang::OutOfMemoryException. */
    lang_Globals();

    /** Frees the scratch memory; every buffer must have been released. */
    ~lang_Globals();

    lang_Globals(const lang_Globals&) = delete;
    lang_Globals& operator=(const lang_Globals&) = delete;

    /**
     * Replaces the calling thread's stack by a new, empty one. The old stack
     * must have no buffer in use. Throws lang::OutOfMemoryException.
     */
    static void init();

    /** The calling thread's stack, created on first use. */
    static lang_Globals& get();

    /** The calling thread's stack, or null while it has none. */
    static lang_Globals* current();

    uint8_t* tempBufferMem;
    int64_t tempBufferMemUsed;
    int64_t tempBufferMemTotal;
    TempBuffer tempBuffers[TEMP_BUFFER_SLOTS];
    int tempBufferCount;
};

} // namespace lang

#endif
