/*
 * Hands out scratch memory from the current thread's lang_Globals as a stack. Each buffer takes
 * the next span of the shared region, with its size rounded up to a multiple of 16, and also takes
 * the next slot of the globals table. Buffers may be destroyed in any order, but memory is only
 * reclaimed from the top.
 */
#include <lang/ByteTempBuffer.h>

#include <lang/assert.h>
#include <lang/lang_Globals.h>

namespace lang
{

static_assert(ByteTempBuffer::MAX_TEMP_BUFFERS == lang_Globals::TEMP_BUFFER_SLOTS,
              "one table slot per scratch buffer");

ByteTempBuffer::ByteTempBuffer() : m_data(nullptr), m_size(0), m_index(-1), m_globals(nullptr)
{
}

ByteTempBuffer::ByteTempBuffer(int n) : m_data(nullptr), m_size(0), m_index(-1), m_globals(nullptr)
{
    ZO_ASSERT(n >= 0);
    lang_Globals& glob = lang_Globals::get();
    ZO_ASSERT(glob.tempBufferCount < ByteTempBuffer::MAX_TEMP_BUFFERS);

    // Rounded in 64 bits so that no request can overflow the arithmetic.
    const int64_t size = (static_cast<int64_t>(n) + 15) & ~static_cast<int64_t>(15);
    uint8_t* data = glob.tempBufferMem + glob.tempBufferMemUsed;
    // Rounding examples: n = 1 takes 16 bytes, n = 17 takes 32, and n = 0 takes nothing but still
    // gets a slot.
    glob.tempBufferMemUsed += size;
    ZO_ASSERT(glob.tempBufferMemUsed <= glob.tempBufferMemTotal);

    m_data = data;
    m_size = static_cast<int>(size);
    m_index = glob.tempBufferCount++;
    m_globals = &glob;
    glob.tempBuffers[m_index].data = data;
    glob.tempBuffers[m_index].size = size;
}

ByteTempBuffer::~ByteTempBuffer()
{
    if (!m_data)
        return;

    // A buffer goes back to the stack of the thread that took it.
    ZO_ASSERT(lang_Globals::current() == m_globals);
    lang_Globals& glob = *m_globals;
    ZO_ASSERT(glob.tempBufferCount > 0);

    glob.tempBuffers[m_index].data = nullptr;
    // Freeing a lower slot only marks it empty. Freeing the top slot pops every empty slot under
    // it. Example: with A, B and C in slots 0 to 2, freeing B leaves the count at 3, and then
    // freeing C pops slots 2 and 1, leaving 1.
    if (m_index == glob.tempBufferCount - 1)
    {
        while (glob.tempBufferCount > 0 && glob.tempBuffers[glob.tempBufferCount - 1].data == nullptr)
        {
            glob.tempBufferMemUsed -= glob.tempBuffers[glob.tempBufferCount - 1].size;
            ZO_ASSERT(glob.tempBufferMemUsed >= 0);
            --glob.tempBufferCount;
        }
    }
}

} // namespace lang
