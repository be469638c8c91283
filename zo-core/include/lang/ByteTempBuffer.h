#ifndef LANG_BYTETEMPBUFFER_H
#define LANG_BYTETEMPBUFFER_H

#include <cstdint>

namespace lang
{

class lang_Globals;

/**
 * Short-lived scratch memory from the calling thread's 64 KB stack
 * (lang::lang_Globals).
 *
 * Sizes are rounded up to a multiple of 16. At most MAX_TEMP_BUFFERS buffers
 * may be taken at once and together they may not pass the stack's size;
 * both are programming errors and stop the program. A buffer released out of
 * order keeps its memory until every buffer above it is released.
 *
 * Keep buffers short and small (a line of an image, a converted text), and
 * release them on the thread that took them.
 */
class ByteTempBuffer
{
public:
    enum { MAX_TEMP_BUFFERS = 32 };

    /** Holds nothing; its destruction does nothing. */
    ByteTempBuffer();

    /** A buffer of at least n bytes (n >= 0). */
    explicit ByteTempBuffer(int n);

    ~ByteTempBuffer();

    ByteTempBuffer(const ByteTempBuffer&) = delete;
    ByteTempBuffer& operator=(const ByteTempBuffer&) = delete;

    /** The memory, or null for a default-constructed buffer. */
    uint8_t* data() const { return m_data; }

    /** The rounded size in bytes. */
    int size() const { return m_size; }

private:
    uint8_t* m_data;
    int m_size;
    int m_index;
    lang_Globals* m_globals;
};

} // namespace lang

#endif
