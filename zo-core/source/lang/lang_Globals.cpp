#include <lang/lang_Globals.h>

#include <lang/OutOfMemoryException.h>
#include <lang/assert.h>

#include <cstdlib>
#include <memory>

namespace lang
{

namespace
{
// The calling thread's stack; freed by the thread's end.
thread_local std::unique_ptr<lang_Globals> t_globals;
} // namespace

lang_Globals::lang_Globals()
    : tempBufferMem(nullptr),
      tempBufferMemUsed(0),
      tempBufferMemTotal(TEMP_BUFFER_MEM_TOTAL),
      tempBuffers(),
      tempBufferCount(0)
{
    tempBufferMem = static_cast<uint8_t*>(std::malloc(TEMP_BUFFER_MEM_TOTAL));
    if (!tempBufferMem)
        throw_OutOfMemoryException();
}

lang_Globals::~lang_Globals()
{
    ZO_ASSERT(tempBufferMemUsed == 0);
    std::free(tempBufferMem);
}

void lang_Globals::init()
{
    // The old stack is checked (and freed) before the new one is made.
    t_globals.reset();
    t_globals.reset(new lang_Globals);
}

lang_Globals& lang_Globals::get()
{
    if (!t_globals)
        t_globals.reset(new lang_Globals);
    return *t_globals;
}

lang_Globals* lang_Globals::current()
{
    return t_globals.get();
}

} // namespace lang
