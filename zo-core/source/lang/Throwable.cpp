/*
 * Builds throwables that keep their message and print it through Debug when created; also gives a
 * plain function that throws OutOfMemoryException.
 */
#include <lang/Throwable.h>

#include <lang/Debug.h>
#include <lang/OutOfMemoryException.h>

namespace lang
{

Throwable::Throwable() {}

Throwable::Throwable(const Format& message) : m_message(message)
{
    char buf[256];
    message.format(buf, static_cast<int>(sizeof(buf)));
    Debug::printf("Created Throwable( \"%s\" )\n", buf);
}

void throw_OutOfMemoryException()
{
    throw OutOfMemoryException();
}

} // namespace lang
