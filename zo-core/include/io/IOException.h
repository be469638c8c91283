#ifndef IO_IOEXCEPTION_H
#define IO_IOEXCEPTION_H

#include <lang/Exception.h>

namespace io
{

/**
 * Failure of a file, stream, path or property set. The message names the
 * stream or file it concerns.
 */
class IOException : public lang::Exception
{
public:
    IOException() {}
    IOException(const lang::Format& message) : lang::Exception(message) {}
};

} // namespace io

#endif
